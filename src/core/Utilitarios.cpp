#include "Utilitarios.h"

#include "Dados.h"
#include "db/KeyNumbering.h"
#include "sys/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <limits>

namespace tavo {

namespace {

// Created in this order and destroyed in the reverse one.
TDB theDB;
TUtil theUtil;
TLog theLog;

const QString ErroParametros = QStringLiteral("Erro com a função Máximo, paramentros informados.");

[[noreturn]] void recusa(const QString &mensagem)
{
    throw std::invalid_argument(mensagem.toStdString());
}

} // namespace

TDB *ObjDB = &theDB;
TUtil *ObjUtil = &theUtil;
TLog *ObjLog = &theLog;

// ---- TDB ----------------------------------------------------------------------------------

// The gapless number routine of the data layer, with this routine's messages.
int TDB::GetMaximo(const QString &vTabela, const QString &vCampo, const QList<Condicao> &vCondicao) const
{
    if (vTabela.trimmed().isEmpty() || vCampo.trimmed().isEmpty())
        recusa(ErroParametros);
    if (!Dados)
        throw std::logic_error("TDB::GetMaximo sem o módulo de dados");
    db::NumberGroup grupo;
    for (const Condicao &c : vCondicao)
        grupo.append({c.campo.trimmed().toUpper(), c.valor});
    const QString tabela = vTabela.trimmed().toUpper();
    const QString campo = vCampo.trimmed().toUpper();
    std::int64_t proximo = 0;
    try {
        proximo = db::nextNumber(Dados->Conexao, tabela, campo, grupo);
    } catch (const db::DbError &e) {
        throw db::DbError(QStringLiteral("Erro com a função Máximo, erro na execução :\n%1").arg(e.message()),
                          e.kind(), e.gdsCode(), e.sqlState(), e.detail(), e.gdsCodes());
    }
    if (proximo > std::numeric_limits<int>::max())
        throw std::overflow_error(QStringLiteral("Erro com a função Máximo, %1.%2 chegou ao maior valor possível.")
                                      .arg(tabela, campo)
                                      .toStdString());
    return int(proximo);
}

// ---- TUtil --------------------------------------------------------------------------------

QString TUtil::GetGUID() const
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

// ---- TLog ---------------------------------------------------------------------------------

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
    if (!QDir(pasta).exists() && !QDir().mkdir(pasta))
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta de log %1.").arg(pasta).toStdString());
    QFile arquivo(QDir(pasta).filePath(nomeArquivo(agora.date())));
    const QByteArray linha =
        (QStringLiteral("#>_ ") + agora.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('|') + umaLinha(aLog)
         + QLatin1Char('\n'))
            .toUtf8();
    // QFile closes itself on every path.
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Append) || arquivo.write(linha) != linha.size()
        || !arquivo.flush())
        throw EInOutError(QStringLiteral("Não foi possível gravar o log %1: %2.")
                              .arg(arquivo.fileName(), arquivo.errorString())
                              .toStdString());
}

} // namespace tavo
