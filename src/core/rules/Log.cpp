#include "Log.h"

#include "Dados.h"
#include "sys/ArquivoPrivado.h"
#include "sys/Clock.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace tavo {

namespace {
TLog theLog;
} // namespace

TLog *ObjLog = &theLog;

QString TLog::pastaLog() const
{
    QString base = m_programDir;
    if (base.isEmpty())
        base = Dados ? Dados->programDir() : QCoreApplication::applicationDirPath();
    return QDir(base).filePath(QStringLiteral("Log"));
}

QString TLog::nomeArquivo(const QDate &dia)
{
    return dia.toString(QStringLiteral("dd' _ 'MM' _ 'yyyy")) + QStringLiteral("_LOG.Txt");
}

namespace {

// One call, one line: a line break (or any other control character) inside the text, say a
// phone number typed with CR/LF, would start a line of its own that looks like a real entry.
QString umaLinha(const QString &texto)
{
    QString linha = texto;
    for (QChar &c : linha) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || u == 0x2028 || u == 0x2029)
            c = QLatin1Char(' ');
    }
    return linha;
}

} // namespace

void TLog::Logar(const QString &aLog) const
{
    const QDateTime agora = Clock::now();
    const QString pasta = pastaLog();
    // Only "Log" itself is made: a program folder that is gone is a failure, not a new tree.
    if (!QDir(pasta).exists() && (!QFileInfo(pasta).dir().exists() || !criaPastaPrivada(pasta)))
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta de log %1.").arg(pasta).toStdString());
    QFile arquivo(QDir(pasta).filePath(nomeArquivo(agora.date())));
    const QByteArray linha =
        (QStringLiteral("#>_ ") + agora.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('|') + umaLinha(aLog)
         + QLatin1Char('\n'))
            .toUtf8();
    // QFile closes itself on every path.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append) || !protegeArquivo(arquivo)
        || arquivo.write(linha) != linha.size()
        || !arquivo.flush())
        throw EInOutError(QStringLiteral("Não foi possível gravar o log %1: %2.")
                              .arg(arquivo.fileName(), arquivo.errorString())
                              .toStdString());
}

void RegistraNoLog(const QString &linha)
{
    if (!ObjLog)
        return;
    try {
        ObjLog->Logar(linha);
    } catch (const std::exception &) {
        // nowhere to write: the operation goes on
    }
}

} // namespace tavo
