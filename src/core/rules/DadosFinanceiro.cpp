#include "Dados.h"

#include "Abort.h"
#include "Mensagem.h"
#include "db/KeyNumbering.h"
#include "db/ScriptSplitter.h"
#include "sys/Clock.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <optional>

namespace tavo {

namespace {

// The original pasted Valor into the statement, so a text carried its own quotes; here it
// is bound, without them.
QString valorDoFiltro(const QString &valor)
{
    const QString v = valor.trimmed();
    if (v.size() >= 2 && v.startsWith(QLatin1Char('\'')) && v.endsWith(QLatin1Char('\'')))
        return v.mid(1, v.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
    return v;
}

QString brasileiro(const Currency &valor)
{
    // "0.00": two decimals, decimal comma, no grouping.
    return valor.format(2).remove(QLatin1Char('.'));
}

// The remittance folder of every company's bank settings.
QStringList pastasDeRemessa(db::Connection &conn)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select DIRENVIA from CBR_CONFIG where DIRENVIA is not null"));
    q.open();
    QStringList pastas;
    for (; !q.eof(); q.next())
        pastas << q.field(0).asString();
    return pastas;
}

bool dentroDe(const QString &arquivo, const QString &pasta)
{
    const QString dir = QFileInfo(pasta).canonicalFilePath();
    const QString file = QFileInfo(arquivo).canonicalFilePath();
    return !dir.isEmpty() && !file.isEmpty() && file.startsWith(dir + QLatin1Char('/'));
}

struct RemessaDaVenda
{
    QString arquivo;
    QString uuid;
    bool temOutrasVendas = false;
};

// The remittance of the sale's first receivable, when it names both its file and its UUID.
std::optional<RemessaDaVenda> remessaDaVenda(db::Connection &conn, int codigo)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("select first 1 REMESSA_ARQUIVO, ID_CBR_REMESSA_UUID from CRECEBER "
                            "where FK_VENDA = :VENDA order by CODIGO"));
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(codigo);
    q.open();
    RemessaDaVenda r{q.field(0).asString().trimmed(), q.field(1).asString().trimmed()};
    if (q.isEmpty() || r.arquivo.isEmpty() || r.uuid.isEmpty())
        return std::nullopt;
    db::Query outras(conn);
    outras.setSql(QStringLiteral("select count(*) from CRECEBER where ID_CBR_REMESSA_UUID = :UUID "
                                 "and FK_VENDA is distinct from :VENDA"));
    outras.paramByName(QStringLiteral("UUID")).setAsString(r.uuid);
    outras.paramByName(QStringLiteral("VENDA")).setAsInteger(codigo);
    outras.open();
    r.temOutrasVendas = outras.field(0).asInteger() > 0;
    return r;
}

void executa(db::Connection &conn, const QString &sql, int codigo)
{
    db::Query q(conn);
    q.setSql(sql);
    q.paramByName(QStringLiteral("ID")).setAsInteger(codigo);
    q.execSql();
}

// The customer's used credit goes down by what the sale's receivables had raised it.
void devolveCredito(db::Connection &conn, int codigo)
{
    executa(conn,
            QStringLiteral("update PESSOA P set CREDITO_USADO = maxvalue(0, coalesce(P.CREDITO_USADO, 0) - "
                           "(select coalesce(sum(R.VALOR), 0) from CRECEBER R where R.FK_VENDA = :ID "
                           "and R.FKCLIENTE = P.CODIGO)) "
                           "where P.CODIGO in (select FKCLIENTE from CRECEBER where FK_VENDA = :ID)"),
            codigo);
}

void apagaMovimentosDaVenda(db::Connection &conn, int codigo)
{
    executa(conn, QStringLiteral("delete from CAIXA where FKVENDA = :ID"), codigo);
    devolveCredito(conn, codigo);
    executa(conn, QStringLiteral("delete from CRECEBER where FK_VENDA = :ID"), codigo);
    executa(conn, QStringLiteral("delete from PESSOA_CONTA where FKVENDA = :ID"), codigo);
    executa(conn, QStringLiteral("delete from CONTAS_MOVIMENTO where FKVENDA = :ID"), codigo);
}

void avisaRemessaMantida()
{
    ExibirAviso(QStringLiteral("A remessa bancária desta venda também tem boletos de outras vendas: "
                               "o arquivo e a remessa foram mantidos."));
}

// Runs a statement of the caller's on qryConsulta with its first parameter bound.
void abreComPrimeiroParametro(db::Query &q, const QString &sql, const QString &valor)
{
    q.close();
    q.setSql(sql);
    const QStringList nomes = db::parseParams(sql).names;
    if (!nomes.isEmpty())
        q.paramByName(nomes.first()).setAsString(valor);
    q.open();
}

} // namespace

// ---- key numbering ------------------------------------------------------------------------

// Keys come from the table's generator; with a filter it is the gapless number of the rows
// whose `where` column holds Valor (largest plus one).
int TDados::Numerador(const QString &Tabela, const QString &Campo, const QString &filtra,
                      const QString &where, const QString &Valor)
{
    const QString tabela = Tabela.trimmed().toUpper();
    const QString campo = Campo.trimmed().toUpper();
    if (filtra == QLatin1String("N"))
        return int(db::nextKey(Conexao, tabela, campo));
    if (filtra == QLatin1String("S"))
        return int(db::nextNumber(Conexao, tabela, campo, {{where.trimmed().toUpper(), valorDoFiltro(Valor)}}));
    throw db::DbError(QStringLiteral("Numerador: filtro \"%1\" desconhecido.").arg(filtra),
                      db::DbError::Kind::Refused);
}

// ---- shared lookups -------------------------------------------------------------------------

int TDados::buscafpg(TipoPagamento tipo)
{
    db::Query q(Conexao);
    q.setSql(QStringLiteral("select first 1 CODIGO from FORMA_PAGAMENTO where TIPO = :TIPO order by CODIGO"));
    q.paramByName(QStringLiteral("TIPO")).setAsString(Texto(tipo));
    q.open();
    return int(q.field(0).asInteger());
}

bool TDados::checanfce(int codigo)
{
    return NumeroNFCeGerada(codigo) > 0;
}

int TDados::NumeroNFCeGerada(int codigo)
{
    try {
        db::Query q(Conexao);
        q.setSql(QStringLiteral("select first 1 NUMERO from NFCE_MASTER where FK_VENDA = :VENDA "
                                "and coalesce(SITUACAO, '') not in ('G', 'O', 'P', 'I') order by CODIGO"));
        q.paramByName(QStringLiteral("VENDA")).setAsInteger(codigo);
        q.open();
        return q.isEmpty() ? 0 : int(std::max<std::int64_t>(q.field(0).asInteger(), 0));
    } catch (const db::DbError &e) {
        throw std::runtime_error(TextoDoErro(e).toStdString());  // the statement goes to the log
    }
}

int TDados::BuscaCodigoIbge(const QString &cidade, const QString &uf)
{
    db::Query q(Conexao);
    q.setSql(QStringLiteral("select first 1 CODIGO from CIDADE where DESCRICAO = :CIDADE and UF = :UF"));
    q.paramByName(QStringLiteral("CIDADE")).setAsString(cidade);
    q.paramByName(QStringLiteral("UF")).setAsString(uf);
    q.open();
    return int(q.field(0).asInteger());
}

Currency TDados::BuscaIcms(const QString &, const QString &UFOrigem, const QString &UFDestino)
{
    qryBuscaIcms.close();
    qryBuscaIcms.paramByName(QStringLiteral("ORIGEM")).setAsString(UFOrigem);
    qryBuscaIcms.open();
    if (qryBuscaIcms.isEmpty())
        return {};
    // PI and TO are P_I and T_O in the table: TO is a reserved word.
    QString coluna = UFDestino.trimmed().toUpper();
    if (coluna == QLatin1String("PI") || coluna == QLatin1String("TO"))
        coluna = coluna.left(1) + QLatin1Char('_') + coluna.right(1);
    db::Field *taxa = coluna == QLatin1String("ORIGEM") ? nullptr : qryBuscaIcms.findField(coluna);
    if (!taxa)
        throw db::DbError(QStringLiteral("Campo '%1' não encontrado").arg(UFDestino), db::DbError::Kind::Refused);
    return taxa->asCurrency();
}

QString TDados::GetParcelas(int codigo)
{
    db::Query q(Conexao);
    q.setSql(QStringLiteral("select DTVENCIMENTO, VALOR from CRECEBER where FK_VENDA = :VENDA order by CODIGO"));
    q.paramByName(QStringLiteral("VENDA")).setAsInteger(codigo);
    q.open();
    QString texto;
    for (; !q.eof(); q.next())
        texto += QLatin1Char(' ') + q.field(0).asDate().toString(QStringLiteral("dd/MM/yyyy"))
                 + QLatin1Char(' ') + brasileiro(q.field(1).asCurrency());
    return texto;
}

// ---- reversal of a cancelled sale -----------------------------------------------------------

// Ledger rows, receivables, account rows, till movements and the remittance flag go together
// or not at all; the customer's credit comes back with them. A remittance that also holds
// other sales' slips is kept whole, and its file is deleted only after the outermost commit.
void TDados::EstornaFinanceiro(int codigo)
{
    std::optional<RemessaDaVenda> remessa;
    db::inTransaction(Conexao, [&] {
        remessa = remessaDaVenda(Conexao, codigo);
        if (remessa && !remessa->temOutrasVendas) {
            cancelaRemessa(remessa->uuid);
            apagaArquivoRemessa(remessa->arquivo);
        }
        apagaMovimentosDaVenda(Conexao, codigo);
    });
    if (remessa && remessa->temOutrasVendas)
        avisaRemessaMantida();
}

void TDados::DeletaRemessa(const QString &Caminho, const QString &Arquivo)
{
    db::inTransaction(Conexao, [&] {
        if (!Arquivo.trimmed().isEmpty())
            cancelaRemessa(Arquivo.trimmed());
        apagaArquivoRemessa(Caminho);
    });
}

void TDados::cancelaRemessa(const QString &uuid)
{
    qryUpdate.close();
    qryUpdate.setSql(QStringLiteral("update cbr_remessa set CANCELADA='S' where ID_CBR_REMESSA_UUID=:ID"));
    qryUpdate.paramByName(QStringLiteral("ID")).setAsString(uuid);
    qryUpdate.execSql();
    Conexao.commit();
}

// The path comes from the database: only a file inside a configured remittance folder goes,
// and only once the work that cancelled its remittance is committed (a rollback keeps it).
void TDados::apagaArquivoRemessa(const QString &caminho)
{
    if (caminho.trimmed().isEmpty() || !QFileInfo(caminho).isFile())
        return;
    for (const QString &pasta : pastasDeRemessa(Conexao))
        if (dentroDe(caminho, pasta)) {
            Conexao.afterCommit([caminho] { QFile::remove(caminho); });
            return;
        }
}

// ---- routines of the back office ------------------------------------------------------------

void TDados::InsereCaixa(int Empresa, int IDCR, int FKPLANO, int FKCONTA, int ID_USUARIO,
                         const QString &TIPO_MOVIMENTO, int FPG, const QString &DOC,
                         const QString &HISTORICO, int TRANSFERENCIA, const QString &ECARTAO,
                         Currency ENTRADA)
{
    qryExecute.close();
    qryExecute.setSql(QStringLiteral(
        "insert into CAIXA (CODIGO, EMPRESA, EMISSAO, HORA_EMISSAO, DT_CADASTRO, FKRECEBER, FKPLANO, "
        "FKCONTA, ID_USUARIO, TIPO_MOVIMENTO, FPG, DOC, HISTORICO, TRANSFERENCIA, ECARTAO, ENTRADA, SAIDA) "
        "values (:CODIGO, :EMPRESA, :EMISSAO, :HORA, :EMISSAO, :IDCR, :FKPLANO, :FKCONTA, :ID_USUARIO, "
        ":TIPO_MOVIMENTO, :FPG, :DOC, :HISTORICO, :TRANSFERENCIA, :ECARTAO, :ENTRADA, 0)"));
    auto p = [this](const char *nome) -> db::Param & { return qryExecute.paramByName(QString::fromLatin1(nome)); };
    p("EMPRESA").setAsInteger(Empresa);
    p("EMISSAO").setAsDate(Clock::today());
    p("HORA").setAsTime(Clock::time());
    p("IDCR").setAsInteger(IDCR);
    p("FKPLANO").setAsInteger(FKPLANO);
    p("FKCONTA").setAsInteger(FKCONTA);
    p("ID_USUARIO").setAsInteger(ID_USUARIO);
    p("TIPO_MOVIMENTO").setAsString(TIPO_MOVIMENTO);
    p("FPG").setAsInteger(FPG);
    p("DOC").setAsString(DOC);
    p("HISTORICO").setAsString(HISTORICO);
    p("TRANSFERENCIA").setAsInteger(TRANSFERENCIA);
    p("ECARTAO").setAsString(ECARTAO);
    p("ENTRADA").setAsCurrency(ENTRADA);
    db::insertWithNextKey(Conexao, QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](std::int64_t chave) {
        p("CODIGO").setAsInteger(chave);
        qryExecute.execSql();
    });
}

void TDados::EstornaEstoque(int codigo, Currency QtdAtual, Currency QtdFiscal, quint16 op)
{
    if (op != 0)
        return;
    qryExecute.close();
    qryExecute.setSql(QStringLiteral(
        "update produto set qtd_atual = qtd_atual + :qtd, e_medio = e_medio + :qtd1 where codigo=:cod"));
    qryExecute.paramByName(QStringLiteral("qtd")).setAsCurrency(QtdAtual);
    qryExecute.paramByName(QStringLiteral("qtd1")).setAsCurrency(QtdFiscal);
    qryExecute.paramByName(QStringLiteral("cod")).setAsInteger(codigo);
    qryExecute.execSql();
    Conexao.commit();
}

int TDados::buscacodigoPessoa(const QString &sql, const QString &referencia)
{
    abreComPrimeiroParametro(qryConsulta, sql, referencia);
    return int(qryConsulta.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

int TDados::buscacodigoProduto(const QString &sql, const QString &parametro)
{
    abreComPrimeiroParametro(qryConsulta, sql, parametro);
    if (qryConsulta.isEmpty())
        throw std::runtime_error("Produto não encontrado!");
    return int(qryConsulta.field(0).asInteger());
}

void TDados::limpaFlagCR(int codigo)
{
    executa(Conexao, QStringLiteral("update creceber set flag='N' where fkcliente=:id"), codigo);
    Conexao.commit();
}

void TDados::limpaFlagCP(int codigo)
{
    executa(Conexao, QStringLiteral("update cpagar set flag='N' where FKFORNECE=:id"), codigo);
    Conexao.commit();
}

// ---- ledger events --------------------------------------------------------------------------

void TDados::ligaCaixa()
{
    // Keys from each table's generator, taken at the insert itself.
    qryCaixa.setNumberedKey(QStringLiteral("CODIGO"));
    qryTransf.setNumberedKey(QStringLiteral("CODIGO"));
    qryCC.setNumberedKey(QStringLiteral("CODIGO"));
    qryCaixa.onNewRecord = [this](db::Query &q) { qryCaixaNewRecord(q); };
    qryCaixa.afterPost = [this](db::Query &q) { qryCaixaAfterPost(q); };
}

void TDados::qryCaixaNewRecord(db::Query &DataSet)
{
    DataSet.fieldByName(QStringLiteral("DT_CADASTRO")).setAsDate(Clock::today());
}

// The row and, for a transfer, its mirror are one transaction: the row is not committed
// before its mirror is written, and a mirror that fails undoes the row (and the till's
// dataset stops showing it).
void TDados::qryCaixaAfterPost(db::Query &DataSet)
{
    try {
        db::inTransaction(Conexao, [&] {
            qryTransf.close();
            qryTransf.open();
            if (DataSet.fieldByName(QStringLiteral("TRANSFERENCIA")).asInteger() == 1)
                lancaEspelho(DataSet);
        });
    } catch (...) {
        qryTransf.cancel();
        try {
            DataSet.refresh();
        } catch (...) {
            // the error that undid the transfer is the one to report
        }
        throw;
    }
}

// The other account's side of a transfer, written through qryTransf so that it does not
// mirror itself.
void TDados::lancaEspelho(db::Query &origem)
{
    auto de = [&origem](const char *nome) -> db::Field & { return origem.fieldByName(QString::fromLatin1(nome)); };
    auto para = [this](const char *nome) -> db::Field & { return qryTransf.fieldByName(QString::fromLatin1(nome)); };
    const Currency entrada = de("SAIDA").asCurrency();
    const Currency saida = de("ENTRADA").asCurrency();
    qryTransf.append();
    // CAIXA.EMPRESA is required: the mirror belongs to the company of its origin.
    para("EMPRESA").setValue(de("EMPRESA").value());
    para("EMISSAO").setAsDate(Clock::today());
    para("DOC").setAsString(QStringLiteral("TRF.") + de("CODIGO").asString());
    para("FKPLANO").setAsInteger(0);
    para("FKCONTA").setValue(de("FK_CONTA1").value());
    para("HISTORICO").setAsString(QStringLiteral("TRANSFERENCIA P/ CAIXA Nº") + de("FKCONTA").asString());
    para("ENTRADA").setAsCurrency(entrada);
    para("SAIDA").setAsCurrency(saida);
    para("SALDO").setAsCurrency(Currency());
    para("FK_PAI").setValue(de("FKCONTA").value());
    para("BLOQUEADO").setAsString(QStringLiteral("S"));
    para("FKVENDA").setValue(de("FKVENDA").value());
    if (saida > Currency())
        para("FKPLANO").setValue(qryEmpresa.fieldByName(QStringLiteral("ID_PLANO_TRANSFERENCIA_D")).value());
    if (entrada > Currency())
        para("FKPLANO").setValue(qryEmpresa.fieldByName(QStringLiteral("ID_PLANO_TRANSFERENCIA_C")).value());
    para("TRANSFERENCIA").setAsInteger(1);
    qryTransf.post();
}

} // namespace tavo
