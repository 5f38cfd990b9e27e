/*
 * Fills the SPED staging tables of one batch (CodSped) from a period's purchases, invoices and
 * receipts: participants, units, products and the opening inventory. The document records are
 * delegated to TDadosSpedDocumentos. Each import first checks that a batch is set, then runs in a
 * single transaction on conexao(). It reads a period query and writes rows through Gravador, which
 * lets the data layer number CODIGO and cuts text to the column's width. ApagaRegistro removes the
 * batch's rows for its company, lines before headers. Product import maps units through the
 * batch's SPED_UNIDADE rows, so products get a unit key only when units were staged first;
 * otherwise the key is 0.
 */
#include "DadosSped.h"

#include "DadosSpedDocumentos.h"

#include "Dados.h"
#include "db/Connection.h"
#include "db/Currency.h"
#include "db/Query.h"

#include <QHash>
#include <QSet>

#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace tavo {

namespace {

const QString Codigo = QStringLiteral("CODIGO");

struct Coluna
{
    const char *nome;
    db::Value valor;
};

// Writes the rows of one staging table through a dataset of its columns, each keyed by the
// data layer's numbering. Text is cut to its column's width as the database declares it, so a
// long name from the back office never stops a run.
class Gravador
{
public:
    // vazio: the table's columns and no row, found through the key's index ("SELECT * FROM T
    // WHERE CODIGO IS NULL"; "WHERE 1 = 0" would read the whole table, which keeps every batch).
    Gravador(db::Connection &c, const QString &tabela, const QString &vazio) : m_q(c)
    {
        m_q.setSql(vazio);
        m_q.setUpdateTable(tabela);
        m_q.setNumberedKey(Codigo);
        // Opening the empty query gives the column list and each field's declared size, which
        // insere uses for cutting.
        m_q.open();
    }

    // The new row's key.
    int insere(const std::vector<Coluna> &colunas)
    {
        m_q.append();
        for (const Coluna &c : colunas) {
            db::Field &f = m_q.fieldByName(QString::fromLatin1(c.nome));
            const QString *texto = std::get_if<QString>(&c.valor);
            // A size of 0 means no declared width, so the text is stored whole. A 60-character
            // name going into a 50-character column keeps its first 50.
            if (texto && f.size() > 0 && texto->size() > f.size())
                f.setValue(texto->left(f.size()));
            else
                f.setValue(c.valor);
        }
        m_q.post();
        // The numbered key is filled in by the time post returns, so callers can link child rows
        // to it.
        return int(m_q.fieldByName(Codigo).asInteger());
    }

private:
    db::Query m_q;
};

// A query of the period and the company, its parameters bound.
std::unique_ptr<db::Query> periodo(db::Connection &c, const QString &sql, const QDate &dtini, const QDate &dtfim,
                                   int empresa)
{
    auto q = std::make_unique<db::Query>(c);
    q->setSql(sql);
    // INI and FIM are bound only if the SQL uses them, while EMP must be present, since
    // paramByName is used for it.
    if (auto *p = q->findParam(QStringLiteral("INI")))
        p->setAsDate(dtini);
    if (auto *p = q->findParam(QStringLiteral("FIM")))
        p->setAsDate(dtfim);
    q->paramByName(QStringLiteral("EMP")).setAsInteger(empresa);
    return q;
}

// 0 when there is no Dados module, so the stored user is 0 rather than a failure.
int usuario() { return Dados ? Dados->idUsuario : 0; }

// Unlike TDMSat::Coluna, the text is not trimmed.
QString texto(db::Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); }

// Every person a document header of the period names: the supplier of a finished or cancelled
// purchase of the bookkeeping's models and the issuer of an incoming invoice ("1"), the
// customer of an outgoing invoice or a receipt ("2").
const QString SqlParticipantes = QStringLiteral(
    "SELECT X.LADO, X.PESSOA, P.CNPJ, P.IE, P.RAZAO, P.ENDERECO, P.NUMERO, P.BAIRRO, P.CODMUN FROM ("
    " SELECT 1 AS LADO, C.FORNECEDOR AS PESSOA FROM COMPRA C"
    "  WHERE C.DTENTRADA BETWEEN :INI AND :FIM AND C.EMPRESA = :EMP AND C.STATUS IN ('F', 'C')"
    "  AND C.MODELO IN ('01', '1B', '04', '55', '65')"
    " UNION SELECT 1, N.ID_CLIENTE FROM NFE_MASTER N JOIN CFOP F ON F.CODIGO = N.CFOP"
    "  WHERE N.DATA_EMISSAO BETWEEN :INI AND :FIM AND N.ID_EMITENTE = :EMP AND N.SITUACAO IN ('2', '3', '6')"
    "  AND F.TIPO = 'E'"
    " UNION SELECT 2, N.ID_CLIENTE FROM NFE_MASTER N"
    "  WHERE N.DATA_EMISSAO BETWEEN :INI AND :FIM AND N.FKEMPRESA = :EMP AND N.SITUACAO = '2'"
    " UNION SELECT 2, N.ID_CLIENTE FROM NFE_MASTER N JOIN CFOP F ON F.CODIGO = N.CFOP"
    "  WHERE N.DATA_EMISSAO BETWEEN :INI AND :FIM AND N.FKEMPRESA = :EMP AND N.SITUACAO IN ('3', '5', '6')"
    "  AND F.TIPO = 'S'"
    " UNION SELECT 2, R.ID_CLIENTE FROM NFCE_MASTER R"
    "  WHERE R.DATA_EMISSAO BETWEEN :INI AND :FIM AND R.FKEMPRESA = :EMP AND R.SITUACAO IN ('T', 'C')"
    ") X JOIN PESSOA P ON P.CODIGO = X.PESSOA ORDER BY X.LADO, X.PESSOA");

// Only units of finished purchases are staged. Products that come only from invoices or receipts
// get the fallback unit of Unidades::de.
const QString SqlUnidades = QStringLiteral(
    "SELECT DISTINCT U.CODIGO, U.DESCRICAO FROM COMPRA C JOIN COMPRA_ITENS I ON I.FK_COMPRA = C.ID "
    "JOIN PRODUTO P ON P.CODIGO = I.FK_PRODUTO JOIN UNIDADE U ON U.CODIGO = P.UNIDADE "
    "WHERE C.DTENTRADA BETWEEN :INI AND :FIM AND C.STATUS = 'F' AND C.EMPRESA = :EMP ORDER BY U.CODIGO");

// The products of the period's finished purchases and, with :TODOS 1, of every line the
// document staging writes: authorised invoices (issued by the company or incoming), outgoing
// invoices, receipts issued or cancelled.
const QString SqlProdutos = QStringLiteral(
    "SELECT P.CODIGO, P.DESCRICAO, P.CODBARRA, P.UNIDADE, P.TIPO, P.NCM FROM ("
    " SELECT I.FK_PRODUTO AS PRODUTO FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA"
    "  WHERE C.DTENTRADA BETWEEN :INI AND :FIM AND C.STATUS = 'F' AND C.EMPRESA = :EMP"
    " UNION SELECT D.ID_PRODUTO FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE"
    "  WHERE :TODOS = 1 AND N.DATA_EMISSAO BETWEEN :INI AND :FIM AND N.ID_EMITENTE = :EMP AND N.SITUACAO = '2'"
    " UNION SELECT D.ID_PRODUTO FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE"
    "  JOIN CFOP F ON F.CODIGO = N.CFOP WHERE :TODOS = 1 AND N.DATA_EMISSAO BETWEEN :INI AND :FIM"
    "  AND N.ID_EMITENTE = :EMP AND N.SITUACAO IN ('2', '3', '6') AND F.TIPO = 'E'"
    " UNION SELECT D.ID_PRODUTO FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE"
    "  JOIN CFOP F ON F.CODIGO = N.CFOP WHERE :TODOS = 1 AND N.DATA_EMISSAO BETWEEN :INI AND :FIM"
    "  AND N.FKEMPRESA = :EMP AND N.SITUACAO = '2' AND F.TIPO = 'S'"
    " UNION SELECT D.ID_PRODUTO FROM NFCE_DETALHE D JOIN NFCE_MASTER R ON R.CODIGO = D.FKVENDA"
    "  WHERE :TODOS = 1 AND R.DATA_EMISSAO BETWEEN :INI AND :FIM AND R.FKEMPRESA = :EMP AND R.SITUACAO IN ('T', 'C')"
    ") X JOIN PRODUTO P ON P.CODIGO = X.PRODUTO ORDER BY P.CODIGO");

// Fiscal balances per product up to and including the inventory day, positive ones only.
const QString SqlInventario = QStringLiteral(
    "SELECT P.CODIGO, P.DESCRICAO, P.PR_CUSTO, SUM(M.QE) - SUM(M.QS) AS SALDO FROM ("
    " SELECT I.FK_PRODUTO AS PRODUTO, COALESCE(I.QTD, 0) AS QE, CAST(0 AS NUMERIC(18,3)) AS QS"
    "  FROM COMPRA_ITENS I JOIN COMPRA C ON C.ID = I.FK_COMPRA"
    "  WHERE C.DTENTRADA <= :DIA AND C.STATUS = 'F' AND C.EHFISCAL = 'S' AND C.EMPRESA = :EMP"
    " UNION ALL SELECT D.ID_PRODUTO, COALESCE(D.QTD, 0), 0 FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE"
    "  WHERE N.DATA_EMISSAO <= :DIA AND N.SITUACAO = '2' AND N.MOVIMENTO = 'E' AND N.FKEMPRESA = :EMP"
    " UNION ALL SELECT D.ID_PRODUTO, 0, COALESCE(D.QTD, 0) FROM NFE_DETALHE D JOIN NFE_MASTER N ON N.CODIGO = D.FKNFE"
    "  WHERE N.DATA_EMISSAO <= :DIA AND N.SITUACAO = '2' AND N.MOVIMENTO = 'S' AND N.FKEMPRESA = :EMP"
    " UNION ALL SELECT D.ID_PRODUTO, 0, COALESCE(D.QTD, 0) FROM NFCE_DETALHE D"
    "  JOIN NFCE_MASTER R ON R.CODIGO = D.FKVENDA"
    "  WHERE R.DATA_EMISSAO <= :DIA AND R.SITUACAO = 'T' AND R.FKEMPRESA = :EMP"
    ") M JOIN PRODUTO P ON P.CODIGO = M.PRODUTO GROUP BY P.CODIGO, P.DESCRICAO, P.PR_CUSTO "
    "HAVING SUM(M.QE) - SUM(M.QS) > 0 ORDER BY P.DESCRICAO, P.CODIGO");

int cidadeDaEmpresa(db::Connection &c, int empresa)
{
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT ID_CIDADE FROM EMPRESA WHERE CODIGO = :E"));
    q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
    q.open();
    // 0 when the company row is missing; ImportaParticipante then stores 0 for a person without a
    // city.
    return q.isEmpty() ? 0 : int(q.field(0).asInteger());
}

// The batch's unit lookup: abbreviation to key, the first staged unit as the fallback.
struct Unidades
{
    QHash<QString, int> porSigla;
    int primeira = 0;

    // An unknown abbreviation maps to the first staged unit; with no units staged, both the map
    // and the fallback give 0.
    int de(const QString &sigla) const { return porSigla.value(sigla, primeira); }
};

Unidades unidadesDoLote(db::Connection &c, int lote, int empresa)
{
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT CODIGO, UNIDADE FROM SPED_UNIDADE WHERE FK_SPED = :S AND FK_EMPRESA = :E "
                            "ORDER BY CODIGO"));
    q.paramByName(QStringLiteral("S")).setAsInteger(lote);
    q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
    q.open();
    Unidades u;
    for (; !q.eof(); q.next()) {
        const int codigo = int(q.field(0).asInteger());
        // Rows come in CODIGO order, so the fallback is the lowest key. A repeated abbreviation
        // also keeps its lowest key.
        if (u.porSigla.isEmpty())
            u.primeira = codigo;
        if (!u.porSigla.contains(q.field(1).asString()))
            u.porSigla.insert(q.field(1).asString(), codigo);
    }
    return u;
}

// The company a batch belongs to: its SPED row's, else the current company's.
int empresaDoLote(db::Connection &c, int lote)
{
    db::Query q(c);
    q.setSql(QStringLiteral("SELECT FK_EMPRESA FROM SPED WHERE CODIGO = :S"));
    q.paramByName(QStringLiteral("S")).setAsInteger(lote);
    q.open();
    // A batch with no SPED row, or with a null FK_EMPRESA, falls back to the current company row.
    if (!q.isEmpty() && !q.field(0).isNull())
        return int(q.field(0).asInteger());
    if (Dados && Dados->qryEmpresa.isActive() && !Dados->qryEmpresa.isEmpty())
        return int(Dados->qryEmpresa.fieldByName(Codigo).asInteger());
    throw std::runtime_error("O lote do SPED não tem empresa: nada foi apagado.");
}

// COD_PART: the side's digit followed by the person's code, read as a number; one that the
// integer column cannot hold stops the run with the person named.
qint64 codigoParticipante(int lado, qint64 pessoa)
{
    // Side 2 and person 1234 give "21234", so 21234. Side 2 and person 999999999 give 2999999999,
    // which exceeds 2147483647 and throws.
    const qint64 codigo = (QString::number(lado) + QString::number(pessoa)).toLongLong();
    if (codigo > std::numeric_limits<qint32>::max())
        throw std::runtime_error(QStringLiteral("O código da pessoa %1 é longo demais para o código do participante "
                                                "do SPED: nada foi importado.")
                                     .arg(pessoa)
                                     .toStdString());
    return codigo;
}

} // namespace

// ---- rules ----------------------------------------------------------------------------------

QString LimpaDocumento(const QString &texto)
{
    QString limpo = QStringLiteral("");  // empty, not NULL, when nothing is left
    for (const QChar ch : texto)
        if (!QStringLiteral(" ()-,./").contains(ch))
            limpo += ch;
    return limpo;
}

DocumentoParticipante SeparaDocumento(const QString &documento, const QString &ie)
{
    DocumentoParticipante d;
    const QString limpo = LimpaDocumento(documento);
    // Exactly 14 characters after cleaning means a CNPJ. Any other length, including 11 or 0, is
    // stored as a CPF, and the IE is kept only for a CNPJ.
    if (limpo.size() == 14) {
        d.empresa = true;
        d.cnpj = limpo;
        d.ie = LimpaDocumento(ie);
    } else {
        d.cpf = limpo;
    }
    return d;
}

// A start in any month of year Y gives December 31 of year Y-1, the closing day of the previous
// year.
QDate DataInventario(const QDate &dtini) { return QDate(dtini.year() - 1, 12, 31); }

// Counts days from 1899-12-30: that day is 0 and the next is 1.
int DiaSped(const QDate &data) { return int(QDate(1899, 12, 30).daysTo(data)); }

// ---- the module -----------------------------------------------------------------------------

TDadosSped::TDadosSped(QObject *parent) : TDataModule(QStringLiteral("DadosSped"), parent) {}

// The connection set on the module, when there is one, else the program's main connection.
db::Connection &TDadosSped::conexao() { return m_conexao ? *m_conexao : Dados->Conexao; }

void TDadosSped::exigeLote() const
{
    // A zero or negative batch stops every import before its transaction starts.
    if (CodSped <= 0)
        throw std::runtime_error("Informe o lote do SPED antes de importar.");
}

void TDadosSped::ApagaRegistro()
{
    exigeLote();
    db::Connection &c = conexao();
    db::inTransaction(c, [&] {
        // Resolved inside the transaction, so a batch without a company throws before any row is
        // deleted.
        const int empresa = empresaDoLote(c, CodSped);
        // Lines first: they reach the batch only through their headers.
        static const char *const comandos[] = {
            "DELETE FROM SPED_H010 WHERE FK_H005 IN "
            "(SELECT CODIGO FROM SPED_H005 WHERE FK_SPED = :S AND FK_EMPRESA = :E)",
            "DELETE FROM SPED_H005 WHERE FK_SPED = :S AND FK_EMPRESA = :E",
            "DELETE FROM SPED_C190 WHERE FK_C100 IN "
            "(SELECT CODIGO FROM SPED_C100 WHERE FK_SPED = :S AND FK_EMPRESA = :E)",
            "DELETE FROM SPED_C170 WHERE FK_C100 IN "
            "(SELECT CODIGO FROM SPED_C100 WHERE FK_SPED = :S AND FK_EMPRESA = :E)",
            "DELETE FROM SPED_C100 WHERE FK_SPED = :S AND FK_EMPRESA = :E",
            "DELETE FROM SPED_PRODUTOS WHERE FK_SPED = :S AND FK_EMPRESA = :E",
            "DELETE FROM SPED_PARTICIPANTES WHERE FK_SPED = :S AND FK_EMPRESA = :E",
            "DELETE FROM SPED_UNIDADE WHERE FK_SPED = :S AND FK_EMPRESA = :E",
        };
        // The eight deletes share one transaction, so a failure in any of them leaves the batch
        // untouched.
        for (const char *sql : comandos) {
            db::Query q(c);
            q.setSql(QString::fromLatin1(sql));
            q.paramByName(QStringLiteral("S")).setAsInteger(CodSped);
            q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
            q.execSql();
        }
    });
}

void TDadosSped::ImportaParticipante(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    exigeLote();
    db::Connection &c = conexao();
    db::inTransaction(c, [&] {
        // Read once per run; it fills COD_MUN for people with no city code.
        const int cidade = cidadeDaEmpresa(c, Empresa);
        auto q = periodo(c, SqlParticipantes, dtini, dtfim, Empresa);
        q->open();
        Gravador g(c, QStringLiteral("SPED_PARTICIPANTES"),
                   QStringLiteral("SELECT * FROM SPED_PARTICIPANTES WHERE CODIGO IS NULL"));
        for (; !q->eof(); q->next()) {
            // Field 0 is the side and field 1 the person. The UNION removes repeated pairs, but a
            // person on both sides gets two participants with different codes.
            const qint64 codPart = codigoParticipante(int(q->field(0).asInteger()), q->field(1).asInteger());
            const DocumentoParticipante doc = SeparaDocumento(texto(*q, "CNPJ"), texto(*q, "IE"));
            const int codmun = int(q->fieldByName(QStringLiteral("CODMUN")).asInteger());
            const QString rua = texto(*q, "ENDERECO");
            // CNPJ and IE are filled only for companies and CPF only for individuals, and the
            // unused columns are stored as NULL. A blank address is stored as the placeholder
            // text.
            g.insere({{"FK_SPED", CodSped},
                      {"COD_PART", codPart},
                      {"NOME", texto(*q, "RAZAO")},
                      {"COD_PAIS", QStringLiteral("1058")},
                      {"CNPJ", doc.empresa ? db::Value(doc.cnpj) : db::Value()},
                      {"CPF", doc.empresa ? db::Value() : db::Value(doc.cpf)},
                      {"IE", doc.empresa ? db::Value(doc.ie) : db::Value()},
                      {"COD_MUN", codmun > 0 ? codmun : cidade},
                      {"ENDERECO", rua.trimmed().isEmpty() ? QStringLiteral("SEM ENDEREÇO") : rua},
                      {"NUMERO", texto(*q, "NUMERO")},
                      {"COMPLEMENTO", QStringLiteral("")},
                      {"BAIRRO", texto(*q, "BAIRRO")},
                      {"FK_EMPRESA", Empresa},
                      {"FK_USUARIO", usuario()}});
        }
    });
}

void TDadosSped::ImportaUNidade(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    exigeLote();
    db::Connection &c = conexao();
    db::inTransaction(c, [&] {
        auto q = periodo(c, SqlUnidades, dtini, dtfim, Empresa);
        q->open();
        Gravador g(c, QStringLiteral("SPED_UNIDADE"),
                   QStringLiteral("SELECT * FROM SPED_UNIDADE WHERE CODIGO IS NULL"));
        for (; !q->eof(); q->next()) {
            const QString sigla = q->field(0).asString();
            // A blank unit code is skipped, so products with that unit use the fallback of
            // Unidades::de.
            if (sigla.trimmed().isEmpty())
                continue;
            g.insere({{"FK_SPED", CodSped},
                      {"UNIDADE", sigla},
                      {"DESCRICAO", sigla + QStringLiteral("-") + q->field(1).asString()},
                      {"FK_EMPRESA", Empresa},
                      {"FK_USUARIO", usuario()}});
        }
    });
}

void TDadosSped::ImportaProduto(const QDate &dtini, const QDate &dtfim, int Empresa, const QString &Tela)
{
    exigeLote();
    db::Connection &c = conexao();
    db::inTransaction(c, [&] {
        auto q = periodo(c, SqlProdutos, dtini, dtfim, Empresa);
        // Tela "P" adds the invoice and receipt products; any other value stages only products of
        // finished purchases.
        q->paramByName(QStringLiteral("TODOS")).setAsInteger(Tela == QLatin1String("P") ? 1 : 0);
        q->open();
        const Unidades unidades = unidadesDoLote(c, CodSped, Empresa);
        Gravador g(c, QStringLiteral("SPED_PRODUTOS"),
                   QStringLiteral("SELECT * FROM SPED_PRODUTOS WHERE CODIGO IS NULL"));
        // Stages each product once within this call even if the result repeats it.
        QSet<std::int64_t> gravados;
        for (; !q->eof(); q->next()) {
            const std::int64_t produto = q->field(0).asInteger();
            if (gravados.contains(produto))
                continue;
            gravados.insert(produto);
            g.insere({{"FK_SPED", CodSped},
                      {"FK_PRODUTO", produto},
                      {"FK_UNIDADE", unidades.de(texto(*q, "UNIDADE"))},
                      {"DESCRICAO", texto(*q, "DESCRICAO")},
                      {"COD_BARRA", texto(*q, "CODBARRA")},
                      {"TIPO_ITEM", texto(*q, "TIPO").left(2)},
                      {"COD_NCM", texto(*q, "NCM")},
                      {"ALIQ_ICMS", Currency()},
                      {"FK_EMPRESA", Empresa},
                      {"FK_USUARIO", usuario()}});
        }
    });
}

void TDadosSped::ImportaInventario(const QDate &dtini, const QDate & /*dtfim*/, int Empresa)
{
    exigeLote();
    db::Connection &c = conexao();
    db::inTransaction(c, [&] {
        const QDate dia = DataInventario(dtini);
        db::Query q(c);
        q.setSql(SqlInventario);
        q.paramByName(QStringLiteral("DIA")).setAsDate(dia);
        q.paramByName(QStringLiteral("EMP")).setAsInteger(Empresa);
        q.open();
        // With no positive balance, no header is written and the transaction ends with nothing
        // staged.
        if (q.isEmpty())
            return;
        Gravador cabecalho(c, QStringLiteral("SPED_H005"),
                   QStringLiteral("SELECT * FROM SPED_H005 WHERE CODIGO IS NULL"));
        Gravador linhas(c, QStringLiteral("SPED_H010"),
                   QStringLiteral("SELECT * FROM SPED_H010 WHERE CODIGO IS NULL"));
        // The header is written first with a zero value so the lines can reference its key. DT_INV
        // holds the day number from DiaSped.
        const int h005 = cabecalho.insere({{"FK_SPED", CodSped},
                                           {"DT_INV", Currency::fromInt(DiaSped(dia))},
                                           {"VL_INV", Currency()},
                                           {"FK_EMPRESA", Empresa},
                                           {"FK_USUARIO", usuario()}});
        Currency total;
        for (; !q.eof(); q.next()) {
            const Currency saldo = q.fieldByName(QStringLiteral("SALDO")).asCurrency();
            const Currency custo = q.fieldByName(QStringLiteral("PR_CUSTO")).asCurrency();
            // Each line value is rounded to cents before it is added to the total, so VL_INV
            // equals the sum of the stored VL_ITEM values. For example, 3 units at 1.50 give 4.50.
            const Currency item = (saldo * custo).rounded(2);
            linhas.insere({{"QTD", saldo},
                           {"VL_UNIT", custo.rounded(2)},
                           {"VL_ITEM", item},
                           {"IND_PROP", QStringLiteral("0")},
                           {"FK_H005", h005},
                           {"FK_PRODUTO", q.field(0).asInteger()},
                           {"FK_EMPRESA", Empresa},
                           {"FK_USUARIO", usuario()}});
            total = total + item;
        }
        db::Query u(c);
        u.setSql(QStringLiteral("UPDATE SPED_H005 SET VL_INV = :V WHERE CODIGO = :C"));
        u.paramByName(QStringLiteral("V")).setAsCurrency(total);
        u.paramByName(QStringLiteral("C")).setAsInteger(h005);
        // Written last, once every line has been summed into total.
        u.execSql();
    });
}

int TDadosSped::ImportaEntradaCompra(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    exigeLote();
    // Each document import builds a fresh TDadosSpedDocumentos on the same connection and batch,
    // and returns its count.
    return TDadosSpedDocumentos(conexao(), CodSped).ImportaEntradaCompra(dtini, dtfim, Empresa);
}

int TDadosSped::ImportaEntradaNFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    exigeLote();
    return TDadosSpedDocumentos(conexao(), CodSped).ImportaEntradaNFe(dtini, dtfim, Empresa);
}

int TDadosSped::ImportaSaidaNCFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    exigeLote();
    return TDadosSpedDocumentos(conexao(), CodSped).ImportaSaidaNCFe(dtini, dtfim, Empresa);
}

int TDadosSped::ImportaSaidaNFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    exigeLote();
    return TDadosSpedDocumentos(conexao(), CodSped).ImportaSaidaNFe(dtini, dtfim, Empresa);
}

int TDadosSped::REGC190()
{
    exigeLote();
    return TDadosSpedDocumentos(conexao(), CodSped).REGC190();
}

} // namespace tavo
