// Writes the list of SQL texts written in the program's sources, for the statements test:
//   collect_sql OUTPUT.json SOURCE_ROOT FOLDER...
// Every .cpp and .h under each FOLDER (relative to SOURCE_ROOT) is read, at any depth, so
// files moved between folders stay covered.

#include "SqlCollector.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <algorithm>
#include <cstdio>

using namespace tavo::test;

int main(int argc, char **argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: collect_sql OUTPUT.json SOURCE_ROOT FOLDER...\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[2]));
    QStringList files;
    for (int a = 3; a < argc; ++a) {
        const QString folder = root.filePath(QString::fromLocal8Bit(argv[a]));
        if (!QFileInfo(folder).isDir()) {
            std::fprintf(stderr, "collect_sql: no folder %s\n", qPrintable(folder));
            return 1;
        }
        QDirIterator it(folder, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files << root.relativeFilePath(it.next());
    }
    std::sort(files.begin(), files.end());
    QList<CollectedStatement> statements;
    for (const QString &file : files) {
        QFile f(root.filePath(file));
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "collect_sql: cannot read %s\n", qPrintable(f.fileName()));
            return 1;
        }
        statements += collectSql(file, QString::fromUtf8(f.readAll()));
    }
    const QByteArray json = toJson(statements);
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(json) != json.size()) {
        std::fprintf(stderr, "collect_sql: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
