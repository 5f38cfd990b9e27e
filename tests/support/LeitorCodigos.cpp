#include "LeitorCodigos.h"

#include <QProcess>

namespace tavo::test {

QString leCodigos(const QString &arquivoImagem)
{
    QProcess zbar;
    zbar.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), arquivoImagem});
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return QStringLiteral("<não leu: %1>").arg(QString::fromLocal8Bit(zbar.readAllStandardError()));
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

} // namespace tavo::test
