#include "Utilitarios.h"

#include "Dados.h"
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

// Statements are built only from these names; the keys the program and the back office
// number by their largest value.
struct AlvoTexto
{
    const char *tabela;
    const char *campo;
    const char *filtros;
};

constexpr AlvoTexto AlvosTexto[] = {
    {"ACERTA_ESTOQUE", "CODIGO", ""},
    {"CAIXA", "CODIGO", "EMPRESA"},
    {"CBR_REMESSA", "ID_CBR_REMESSA", ""},
    {"CBR_RETORNO", "ID_CBR_RETORNO", ""},
    {"CBR_RETORNO_TITULOS", "ID_CBR_RETORNO_TITULOS", "ID_CBR_RETORNO"},
    {"CBR_TITULOS", "ID_CBR_TITULOS", ""},
    {"CONTAS_MOVIMENTO", "CODIGO", ""},
    {"CONTAS_MOVIMENTO", "LOTE", ""},
    {"CRECEBER", "CODIGO", ""},
    {"CRECEBER", "NBOLETO", "TIPO,FKEMPRESA"},
    {"ENDERECO", "CODIGO", "FK_PESSOA"},
    {"ETIQUETAS", "CODIGO", ""},
    {"ETIQUETA_CAMPOS", "CODIGO", ""},
    {"GRUPO", "CODIGO", ""},
    {"IDIOMAS", "CODIGO", ""},
    {"NFCE_DETALHE", "CODIGO", ""},
    {"NFCE_MASTER", "CODIGO", ""},
    {"NFCE_MASTER", "NUMERO", "FKEMPRESA,SERIE"},
    {"NFE_MASTER", "NUMERO", "FKEMPRESA,SERIE"},
    {"PESSOA", "CODIGO", ""},
    {"PESSOA_CONTA", "CODIGO", ""},
    {"PESSOA_CONTATO", "CODIGO", "FK_PESSOA"},
    {"RESUMO_CAIXA", "CODIGO", ""},
    {"SPED_C100", "CODIGO", ""},
    {"SPED_C170", "CODIGO", ""},
    {"SPED_C190", "CODIGO", ""},
    {"SPED_H005", "CODIGO", ""},
    {"SPED_H010", "CODIGO", ""},
    {"SPED_PARTICIPANTES", "CODIGO", ""},
    {"SPED_PRODUTOS", "CODIGO", ""},
    {"SPED_UNIDADE", "CODIGO", ""},
    {"TRADUTOR", "CODIGO", ""},
    {"TRANSPORTADORA", "CODIGO", ""},
    {"TRANSPORTADORA_MOTORISTA", "CODIGO", ""},
    {"UCTABUSERS", "UCIDUSER", ""},
    {"VEICULOS_REBOQUE", "CODIGO", ""},
    {"VENDAS_COMPOSICAO", "CODIGO", "FK_VENDA_DETALHE"},
    {"VENDAS_DETALHE", "CODIGO", ""},
    {"VENDAS_DETALHE", "ITEM", "FKVENDA"},
    {"VENDAS_FPG", "CODIGO", ""},
    {"VENDAS_MASTER", "CODIGO", ""},
};

QList<TDB::Alvo> buildAlvos()
{
    QList<TDB::Alvo> alvos;
    for (const AlvoTexto &t : AlvosTexto)
        alvos.append({QString::fromLatin1(t.tabela), QString::fromLatin1(t.campo),
                      QString::fromLatin1(t.filtros).split(QLatin1Char(','), Qt::SkipEmptyParts)});
    return alvos;
}

[[noreturn]] void recusa(const QString &mensagem)
{
    throw std::invalid_argument(mensagem.toStdString());
}

// Closes the shared query however the routine ends.
struct FechaConsulta
{
    db::Query &q;
    ~FechaConsulta() { q.close(); }
};

} // namespace

TDB *ObjDB = &theDB;
TUtil *ObjUtil = &theUtil;
TLog *ObjLog = &theLog;

// ---- TDB ----------------------------------------------------------------------------------

const QList<TDB::Alvo> &TDB::Alvos()
{
    static const QList<Alvo> alvos = buildAlvos();
    return alvos;
}

const TDB::Alvo &TDB::alvo(const QString &vTabela, const QString &vCampo, const QList<Condicao> &vCondicao)
{
    const QString tabela = vTabela.trimmed().toUpper();
    const QString campo = vCampo.trimmed().toUpper();
    for (const Alvo &a : Alvos()) {
        if (a.tabela != tabela || a.campo != campo)
            continue;
        for (const Condicao &c : vCondicao) {
            if (!a.filtros.contains(c.campo.trimmed().toUpper()))
                recusa(QStringLiteral("Erro com a função Máximo, condição não permitida: %1.").arg(c.campo));
        }
        return a;
    }
    recusa(QStringLiteral("Erro com a função Máximo, tabela ou campo não permitido: %1.%2.").arg(vTabela, vCampo));
}

QString TDB::comando(const Alvo &a, const QList<Condicao> &vCondicao)
{
    QString sql = QStringLiteral("SELECT MAX(%1) from %2 ").arg(a.campo, a.tabela);
    QStringList partes;
    for (qsizetype i = 0; i < vCondicao.size(); ++i)
        partes << QStringLiteral("%1 = :F%2").arg(vCondicao[i].campo.trimmed().toUpper()).arg(i);
    if (!partes.isEmpty())
        sql += QStringLiteral(" WHERE %1 ").arg(partes.join(QStringLiteral(" AND ")));
    return sql;
}

int TDB::GetMaximo(const QString &vTabela, const QString &vCampo, const QList<Condicao> &vCondicao) const
{
    if (vTabela.trimmed().isEmpty() || vCampo.trimmed().isEmpty())
        recusa(ErroParametros);
    const Alvo &a = alvo(vTabela, vCampo, vCondicao);
    if (!Dados)
        throw std::logic_error("TDB::GetMaximo sem o módulo de dados");
    db::Query &q = Dados->qryConsulta;
    q.close();
    FechaConsulta fecha{q};
    std::int64_t maior = 0;
    try {
        q.setSql(comando(a, vCondicao));
        for (qsizetype i = 0; i < vCondicao.size(); ++i)
            q.paramByName(QStringLiteral("F%1").arg(i)).setValue(vCondicao[i].valor);
        q.open();
        maior = q.isEmpty() ? 0 : q.field(0).asInteger();
    } catch (const db::DbError &e) {
        throw db::DbError(QStringLiteral("Erro com a função Máximo, erro na execução :\n%1").arg(e.message()),
                          e.kind(), e.gdsCode(), e.sqlState(), e.detail(), e.gdsCodes());
    }
    if (maior >= std::numeric_limits<int>::max())
        throw std::overflow_error(QStringLiteral("Erro com a função Máximo, %1.%2 chegou ao maior valor possível.")
                                      .arg(a.tabela, a.campo)
                                      .toStdString());
    return int(maior) + 1;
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

void TLog::Logar(const QString &aLog) const
{
    const QDateTime agora = Clock::now();
    const QString pasta = pastaLog();
    if (!QDir(pasta).exists() && !QDir().mkdir(pasta))
        throw EInOutError(QStringLiteral("Não foi possível criar a pasta de log %1.").arg(pasta).toStdString());
    QFile arquivo(QDir(pasta).filePath(nomeArquivo(agora.date())));
    const QByteArray linha =
        (QStringLiteral("#>_ ") + agora.time().toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('|') + aLog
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
