#include "MovimentoCaixa.h"

#include "Dados.h"
#include "db/KeyNumbering.h"

namespace tavo {

namespace {

const QString kPrimeiraEmpresa = QStringLiteral("SELECT FIRST 1 CODIGO FROM EMPRESA ORDER BY CODIGO");
const QString kEmpresa = QStringLiteral(
    "SELECT CODIGO, ID_PLANO_ABERTURA, ID_CAIXA_GERAL FROM EMPRESA WHERE CODIGO = :CODIGO");
const QString kMovimento = QStringLiteral(
    "INSERT INTO CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, DATA, HORA, FKVENDA, LOTE, ID_USUARIO, HISTORICO, "
    "ENTRADA, SAIDA) VALUES (:CODIGO, :CONTA, :DATA, :HORA, 0, :LOTE, :USUARIO, :HISTORICO, :ENTRADA, :SAIDA)");

int inteiro(db::Query &q, const char *coluna)
{
    return int(q.fieldByName(QLatin1String(coluna)).asInteger());
}

} // namespace

TEmpresaCaixa LeEmpresaCaixa(TDados &dados)
{
    int codigo = 0;
    db::Query &e = dados.qryEmpresa;
    if (e.isActive() && !e.isEmpty()) {
        codigo = inteiro(e, "CODIGO");
    } else {
        db::Query primeira(dados.Conexao);
        primeira.setSql(kPrimeiraEmpresa);
        primeira.open();
        codigo = int(primeira.field(0).asInteger());
    }
    db::Query q(dados.Conexao);
    q.setSql(kEmpresa);
    q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
    q.open();
    TEmpresaCaixa empresa;
    empresa.codigo = codigo;
    if (!q.isEmpty()) {
        empresa.planoAbertura = inteiro(q, "ID_PLANO_ABERTURA");
        empresa.caixaGeral = inteiro(q, "ID_CAIXA_GERAL");
    }
    return empresa;
}

QDate DataDoServidor(db::Connection &conexao)
{
    db::Query q(conexao);
    q.setSql(QStringLiteral("SELECT CURRENT_DATE FROM RDB$DATABASE"));
    q.open();
    return q.field(0).asDate();
}

int LancaMovimentoCaixa(TDados &dados, const TMovimentoCaixa &m)
{
    db::Query q(dados.Conexao);
    q.setSql(kMovimento);
    auto p = [&q](const char *nome) -> db::Param & { return q.paramByName(QLatin1String(nome)); };
    p("CONTA").setAsInteger(m.conta);
    p("DATA").setAsDate(m.data);
    p("HORA").setAsTime(m.hora);
    p("LOTE").setAsInteger(m.lote);
    p("USUARIO").setAsInteger(m.usuario);
    p("HISTORICO").setAsString(m.historico);
    p("ENTRADA").setAsCurrency(m.entrada);
    p("SAIDA").setAsCurrency(m.saida);
    return int(db::insertWithNextKey(dados.Conexao, QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("CODIGO"),
                                     [&](std::int64_t chave) {
                                         p("CODIGO").setAsInteger(chave);
                                         q.execSql();
                                     }));
}

void LancaCaixaGeral(TDados &dados, const TEmpresaCaixa &empresa, const TLancamentoCaixaGeral &l)
{
    const int fpg = dados.buscafpg(TipoPagamento::Dinheiro);
    db::Query &c = dados.qryCaixa;
    // Opened on no rows: only the new row is wanted, not the company's day.
    c.close();
    c.paramByName(QStringLiteral("id")).setAsInteger(empresa.codigo);
    c.paramByName(QStringLiteral("data1")).setAsDate(l.emissao);
    c.paramByName(QStringLiteral("data2")).setAsDate(l.emissao.addDays(-1));
    c.open();
    c.append();
    auto f = [&c](const char *nome) -> db::Field & { return c.fieldByName(QLatin1String(nome)); };
    f("EMISSAO").setAsDate(l.emissao);
    f("EMPRESA").setAsInteger(empresa.codigo);
    f("DOC").setAsString(l.doc);
    f("ENTRADA").setAsCurrency(l.entrada);
    f("SAIDA").setAsCurrency(l.saida);
    f("HISTORICO").setAsString(l.historico);
    f("HORA_EMISSAO").setAsTime(l.hora);
    f("ID_USUARIO").setAsInteger(l.usuario);
    f("FKPLANO").setAsInteger(l.plano);
    f("FKCONTA").setAsInteger(empresa.caixaGeral);
    f("TIPO_MOVIMENTO").setAsString(QStringLiteral("VA"));
    f("FKVENDA").setAsInteger(0);
    f("TRANSFERENCIA").setAsInteger(0);
    f("FPG").setAsInteger(fpg);
    try {
        c.post();
    } catch (...) {
        c.cancel();
        throw;
    }
}

QString MsgPlanoNaoEncontrado()
{
    return QStringLiteral("Plano de contas não foi encontrado!");
}

} // namespace tavo
