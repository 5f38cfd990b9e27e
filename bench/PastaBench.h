#pragma once

#include <QDir>
#include <QString>

// The benchmarks' own folder: their databases are built once and kept there between runs.
inline QString benchDir()
{
    const QString dir = QDir::temp().filePath(QStringLiteral("tavo-bench"));
    QDir().mkpath(dir);
    return dir;
}
