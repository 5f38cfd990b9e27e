#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QString>

// The benchmarks' own folder: their databases are built once and kept there between runs.
inline QString benchDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("tavo-bench"));
    QDir().mkpath(dir);
    return dir;
}

// The folder holding db/schema.sql: beside the program after a full build, else the source
// tree above the build folder (bench/run builds only the benchmarks, not the copied scripts).
inline QString programDir()
{
    QDir dir(QCoreApplication::applicationDirPath());
    do {
        if (QFile::exists(dir.filePath(QStringLiteral("db/schema.sql"))))
            return dir.absolutePath();
    } while (dir.cdUp());
    qFatal("db/schema.sql not found beside the benchmark nor above it");
}
