#pragma once

// The report layouts beside a test's program folder, as the build copies them from resources/.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tavo::test {

inline void copiaLayouts(const QString &pastaPrograma)
{
    const QDir origem(QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("../../resources")));
    for (const char *sub : {"Report", "Relatorio"}) {
        QDirIterator it(origem.filePath(QLatin1String(sub)), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString arquivo = it.next();
            const QString destino = QDir(pastaPrograma).filePath(origem.relativeFilePath(arquivo));
            QDir().mkpath(QFileInfo(destino).absolutePath());
            QFile::copy(arquivo, destino);
        }
    }
}

} // namespace tavo::test
