#include "DadosSpedDocumentos.h"
#include "Rateio.h"
#include "constantes/SituacaoCompra.h"
#include "constantes/SituacaoNFe.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QHash>
#include <QXmlStreamReader>

#include <functional>
#include <limits>
#include <map>
#include <vector>

namespace tavo {

using db::Query;
using db::Value;

namespace {

// A staging table written row by row: the dataset of an empty selection, its key from the
// table's generator. Each value is made to fit its column: text cut to the width, decimals
// rounded half away from zero, a NULL number written as 0 (as the sources read it).
class Destino
{
public:
    Destino(db::Connection &conn, const QString &sql, const QString &tabela) : m_q(conn)
    {
        m_q.setSql(sql);
        m_q.setUpdateTable(tabela, {QStringLiteral("CODIGO")});
        m_q.setNumberedKey(QStringLiteral("CODIGO"));
        m_q.open();
    }

    Query &dataset() { return m_q; }

    void novo()
    {
        // The written rows are not needed again: a fresh selection keeps the memory flat.
        if (m_q.recordCount() >= 500) {
            m_q.close();
            m_q.open();
        }
        m_q.append();
    }

    void poe(int campo, const Value &v) { poe(m_q.field(campo), v); }
    void poe(const char *campo, const Value &v) { poe(m_q.fieldByName(QLatin1String(campo)), v); }

    int grava()
    {
        m_q.post();
        return int(m_q.fieldByName(QStringLiteral("CODIGO")).asInteger());
    }

private:
    static Currency numero(const Value &v)
    {
        if (auto c = std::get_if<Currency>(&v))
            return *c;
        if (auto i = std::get_if<std::int64_t>(&v))
            return Currency::fromInt(*i);
        if (auto d = std::get_if<double>(&v))
            return Currency::fromDouble(*d);
        return {};
    }

    static void poe(db::Field &f, const Value &v)
    {
        if (f.dataType() == db::FieldType::Numeric)
            f.setValue(numero(v).rounded(f.decimals()));
        else if (auto s = std::get_if<QString>(&v); s && f.size() > 0 && s->size() > f.size())
            f.setValue(s->left(f.size()));
        else
            f.setValue(v);
    }

    Query m_q;
};

// Pairs (source column, staged column) of the columns a source statement names after the
// staged ones; the key is never copied.
std::vector<std::pair<int, int>> colunasComuns(Query &origem, Query &destino)
{
    std::vector<std::pair<int, int>> pares;
    for (int i = 0; i < origem.fieldCount(); ++i) {
        const QString &nome = origem.field(i).fieldName();
        if (nome == QLatin1String("CODIGO"))
            continue;
        if (db::Field *f = destino.findField(nome))
            pares.emplace_back(i, f->index());
    }
    return pares;
}

Currency dinheiro(Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asCurrency();
}

// The batch's unit lookup: the line's abbreviation, else the unit staged for the product,
// else the batch's first unit (0 when none is staged).
class Unidades
{
public:
    Unidades(db::Connection &conn, int codSped)
    {
        Query q(conn);
        q.setSql(QStringLiteral("select UNIDADE, CODIGO from SPED_UNIDADE where FK_SPED = :SPED order by CODIGO"));
        q.paramByName(QStringLiteral("SPED")).setAsInteger(codSped);
        q.open();
        for (q.first(); !q.eof(); q.next()) {
            const int codigo = int(q.field(1).asInteger());
            if (m_primeira == 0)
                m_primeira = codigo;
            const QString sigla = q.field(0).asString().trimmed();
            if (!m_porSigla.contains(sigla))  // the first unit of an abbreviation
                m_porSigla.insert(sigla, codigo);
        }
        q.close();
        q.setSql(QStringLiteral("select FK_PRODUTO, FK_UNIDADE from SPED_PRODUTOS where FK_SPED = :SPED "
                                "and FK_UNIDADE is not null order by CODIGO"));
        q.paramByName(QStringLiteral("SPED")).setAsInteger(codSped);
        q.open();
        for (q.first(); !q.eof(); q.next())
            if (!m_porProduto.contains(int(q.field(0).asInteger())))
                m_porProduto.insert(int(q.field(0).asInteger()), int(q.field(1).asInteger()));
    }

    int de(const QString &sigla, int produto) const
    {
        if (auto u = m_porSigla.constFind(sigla.trimmed()); u != m_porSigla.constEnd())
            return *u;
        return m_porProduto.value(produto, m_primeira);
    }

private:
    QHash<QString, int> m_porSigla;
    QHash<int, int> m_porProduto;
    int m_primeira = 0;
};

// What a stored receipt (its nfeProc, or the signed NFe) declares: the totals vNF is made of
// and each item's operation value (vProd - vDesc + vFrete + vSeg + vOutro; a receipt carries
// no ST or IPI), in the items' order, which is the order of its lines, and its modFrete. Not
// `valido` when the text holds no ICMSTot.
struct Declarado
{
    bool valido = false;
    Currency vNF, vFrete, vSeg, vOutro;
    std::vector<Currency> itens;
    int modFrete = -1;  // none declared
};

Currency decimalXml(const QString &texto)
{
    return Currency::parse(QString(texto).replace(QLatin1Char('.'), QLatin1Char(','))).value_or(Currency());
}

Declarado declarado(const QString &xml)
{
    Declarado d;
    if (xml.isEmpty())
        return d;
    QXmlStreamReader r(xml);
    bool emTotal = false, emProd = false;
    Currency item;
    while (!r.atEnd() && !r.hasError()) {
        r.readNext();
        if (r.isEndElement()) {
            if (r.name() == u"ICMSTot")
                emTotal = false;
            else if (r.name() == u"prod") {
                emProd = false;
                d.itens.push_back(item);
            }
            continue;
        }
        if (!r.isStartElement())
            continue;
        const QString nome = r.name().toString();
        if (nome == u"ICMSTot") {
            emTotal = d.valido = true;
        } else if (nome == u"prod") {
            emProd = true;
            item = {};
        } else if (emProd && (nome == u"vProd" || nome == u"vFrete" || nome == u"vSeg" || nome == u"vOutro")) {
            item += decimalXml(r.readElementText());
        } else if (emProd && nome == u"vDesc") {
            item -= decimalXml(r.readElementText());
        } else if (nome == u"modFrete") {
            bool ok = false;
            const int m = r.readElementText().toInt(&ok);
            d.modFrete = ok ? m : -1;
        } else if (emTotal && (nome == u"vNF" || nome == u"vFrete" || nome == u"vSeg" || nome == u"vOutro")) {
            const Currency v = decimalXml(r.readElementText());
            (nome == u"vNF" ? d.vNF : nome == u"vFrete" ? d.vFrete : nome == u"vSeg" ? d.vSeg : d.vOutro) = v;
        }
    }
    if (r.hasError())
        return {};
    return d;
}

// What a purchase gives each of its lines: the difference between its total and the sum of
// its parts goes to the ICMS share of the lines with an ST base; the ST a line lacks comes
// from the purchase's ST rate. Both are 0 when the purchase has no ST base.
struct RateioCompra
{
    Currency diferenca, baseIcms, baseSt, totalSt;
    bool comSt() const { return baseSt > Currency(); }
};

} // namespace

// ---- the sources --------------------------------------------------------------------------

namespace {

// A source of documents: its headers (parameters DTINI, DTFIM, EMPRESA; DOC the document, PART
// the person's code, the rest named after the staged header's columns) and its lines
// (parameter DOC; FK_PRODUTO, the unit as UNIDADE_LINHA or UNIDADE_PRODUTO, SIT_PIS, SIT_COFINS,
// the rest named after the staged line's columns).
struct Origem
{
    QString cabecalhos;
    QString linhas;
    char participante = '1';
    bool compra = false;       // NR_NOTA for the number; the difference and the ST rate
    bool pisCofins49 = false;  // outgoing invoices: both situations "49"
    bool declarado = false;    // receipts: the values their stored document (DOCUMENTO_XML) declares
    const char *unidade = "UNIDADE_LINHA";  // or UNIDADE_PRODUTO
    std::function<bool(Query &)> temLinhas;
};

const char SqlLinhasCompra[] =
    "select i.FK_PRODUTO, p.DESCRICAO, p.UNIDADE as UNIDADE_PRODUTO, coalesce(i.QTD, 0) as QTD, "
    "coalesce(i.VL_ITEM, 0) as VL_ITEM, coalesce(i.DESCONTO, 0) as VL_DESC, '0' as IND_MOV, "
    "i.CST_ICM as CST_ICMS, i.CFOP, "
    "coalesce(i.BASE_ICMS, 0) as VL_BC_ICMS, coalesce(i.ALIQ_ICMS, 0) as ALIQ_ICM, coalesce(i.VL_ICMS, 0) as VL_ICMS, "
    "coalesce(i.BASE_ST, 0) as VL_BC_ICMS_ST, coalesce(i.ALIQ_ST, 0) as ALIQ_ST, coalesce(i.VL_ST, 0) as VL_ST, "
    "i.CST_IPI, coalesce(i.BASE_IPI, 0) as VL_BC_IPI, coalesce(i.ALIQ_IPI, 0) as ALIQ_IPI, "
    "coalesce(i.VL_IPI, 0) as VL_IPI, "
    "coalesce(i.BASE_PIS, 0) as VL_BC_PIS, coalesce(i.ALIQ_PIS, 0) as ALIQ_PIS_PERC, coalesce(i.VL_PIS, 0) as VL_PIS, "
    "coalesce(i.BASE_COF, 0) as VL_BC_COFINS, coalesce(i.ALIQ_COF, 0) as ALIQ_COFINS_PERC, "
    "coalesce(i.VL_COF, 0) as VL_COFINS, i.CST_PIS as SIT_PIS, i.CST_COF as SIT_COFINS, "
    "coalesce(i.VL_ITEM, 0) + coalesce(i.VL_IPI, 0) + coalesce(i.SEGURO, 0) + coalesce(i.DESPESA, 0) "
    "+ coalesce(i.FRETE1, 0) + coalesce(i.VL_ST, 0) - coalesce(i.DESCONTO, 0) as VL_OPR "
    "from COMPRA_ITENS i left join PRODUTO p on p.CODIGO = i.FK_PRODUTO where i.FK_COMPRA = :DOC "
    "order by i.ITEM";

// Invoice lines in and out: invoices in take the unit of the product, invoices out the line's.
const char SqlLinhasNFe[] =
    "select d.ID_PRODUTO as FK_PRODUTO, p.DESCRICAO, p.UNIDADE as UNIDADE_PRODUTO, d.UNIDADE as UNIDADE_LINHA, "
    "d.QTD, d.TOTAL as VL_ITEM, d.DESCONTO as VL_DESC, '0' as IND_MOV, d.CST as CST_ICMS, d.CFOP, "
    "d.BASE_ICMS as VL_BC_ICMS, d.ALIQ_ICMS as ALIQ_ICM, d.VALOR_ICMS as VL_ICMS, d.BASE_ICMS_ST as VL_BC_ICMS_ST, "
    "d.ALIQ_ICMS_ST as ALIQ_ST, d.VALOR_ICMS_ST as VL_ICMS_ST, "
    "d.CST_IPI, d.BASE_IPI as VL_BC_IPI, d.ALIQ_IPI, d.VALOR_IPI as VL_IPI, d.BASE_PIS_ICMS as VL_BC_PIS, "
    "d.ALIQ_PIS_ICMS as ALIQ_PIS_PERC, d.VALOR_PIS_ICMS as VL_PIS, d.BASE_COFINS_ICMS as VL_BC_COFINS, "
    "d.ALIQ_COFINS_ICMS as ALIQ_COFINS_PERC, d.VALOR_COFINS_ICMS as VL_COFINS, d.CST_PIS as SIT_PIS, "
    "d.CST_COFINS as SIT_COFINS, coalesce(d.TOTAL, 0) + coalesce(d.VALOR_IPI, 0) + coalesce(d.SEGURO, 0) "
    "+ coalesce(d.DESPESAS, 0) + coalesce(d.FRETE, 0) + coalesce(d.VALOR_ICMS_ST, 0) "
    "- coalesce(d.DESCONTO, 0) as VL_OPR "
    "from NFE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO where d.FKNFE = :DOC order by d.ITEM";

// Receipt lines: VALOR_ITEM is the line's gross value and TOTAL its value net of its discount
// with its surcharge (VALOR_ITEM − VDESCONTO + OUTROS), the operation's value; a line without
// TOTAL (written before the numbering kept it) is worth the same sum. No ST or IPI on a receipt.
const char SqlLinhasNFCe[] =
    "select d.ID_PRODUTO as FK_PRODUTO, p.DESCRICAO, d.UNIDADE as UNIDADE_LINHA, d.QTD, "
    "coalesce(d.VALOR_ITEM, 0) as VL_ITEM, d.VDESCONTO as VL_DESC, '0' as IND_MOV, d.CST as CST_ICMS, d.CFOP, "
    "d.BASE_ICMS as VL_BC_ICMS, d.ALIQ_ICMS as ALIQ_ICM, d.VALOR_ICMS as VL_ICMS, 0 as VL_BC_ICMS_ST, 0 as ALIQ_ST, "
    "0 as VL_ICMS_ST, '99' as CST_IPI, 0 as VL_BC_IPI, 0 as ALIQ_IPI, 0 as VL_IPI, d.BASE_PIS_ICMS as VL_BC_PIS, "
    "d.ALIQ_PIS_ICMS as ALIQ_PIS_PERC, d.VALOR_PIS_ICMS as VL_PIS, d.BASE_COFINS_ICMS as VL_BC_COFINS, "
    "d.ALIQ_COFINS_ICMS as ALIQ_COFINS_PERC, d.VALOR_COFINS_ICMS as VL_COFINS, d.CST_PIS as SIT_PIS, "
    "d.CST_COFINS as SIT_COFINS, coalesce(d.TOTAL, coalesce(d.VALOR_ITEM, 0) - coalesce(d.VDESCONTO, 0) "
    "+ coalesce(d.OUTROS, 0)) as VL_OPR "
    "from NFCE_DETALHE d left join PRODUTO p on p.CODIGO = d.ID_PRODUTO where d.FKVENDA = :DOC "
    "order by d.ITEM, d.CODIGO";

const char SqlCabecalhosCompra[] =
    "select c.ID as DOC, c.FORNECEDOR as PART, c.STATUS, c.NR_NOTA, '0' as IND_OPER, '1' as IND_EMIT, "
    "c.MODELO as COD_MOD, decode(c.STATUS, 'F', '00', 'C', '02') as COD_SIT, c.SERIE as SER, c.CHAVE as CHV_NFE, "
    "c.DTEMISSAO as DT_DOC, c.DTENTRADA as DT_E_S, c.TOTAL as VL_DOC, '9' as IND_PGTO, c.DESCONTO as VL_DESC, "
    "c.SUBTOTAL as VL_MERC, 2 as IND_FRT, c.SEGURO as VL_SEGURO, c.DESPESAS as VL_OUT_DA, c.FRETE as VL_FRETE, "
    "c.BASE_ICM as VL_BC_ICMS, c.TOTAL_ICM as VL_ICMS, c.BASE_ST as VL_BC_ICMS_ST, c.TOTAL_ST as VL_ICMS_ST, "
    "c.TOTAL_IPI as VL_IPI, c.TOTAL_PIS as VL_PIS, c.TOTAL_COF as VL_COFINS "
    "from COMPRA c where c.DTENTRADA between :DTINI and :DTFIM and c.STATUS in ('F', 'C') "
    "and c.MODELO in ('01', '1B', '04', '55', '65') and c.EMPRESA = :EMPRESA order by c.NR_NOTA, c.ID";

const char SqlCabecalhosNFeEntrada[] =
    "select m.CODIGO as DOC, m.ID_CLIENTE as PART, m.SITUACAO, '0' as IND_OPER, '0' as IND_EMIT, '55' as COD_MOD, "
    "decode(m.SITUACAO, '2', '00', '3', '02', '6', '04') as COD_SIT, m.SERIE as SER, m.NUMERO as NUM_DOC, "
    "m.CHAVE as CHV_NFE, m.DATA_EMISSAO as DT_DOC, m.DATA_EMISSAO as DT_E_S, m.TOTAL as VL_DOC, '9' as IND_PGTO, "
    "m.DESCONTO as VL_DESC, m.SUBTOTAL as VL_MERC, 9 as IND_FRT, m.SEGURO as VL_SEGURO, m.DESPESAS as VL_OUT_DA, "
    "m.FRETE as VL_FRETE, m.BASEICMS as VL_BC_ICMS, m.TOTALICMS as VL_ICMS, m.BASE_ST as VL_BC_ICMS_ST, "
    "m.TOTAL_ST as VL_ICMS_ST, m.TOTAL_IPI as VL_IPI, m.TOTALICMSPIS as VL_PIS, m.TOTALICMSCOFINS as VL_COFINS "
    "from NFE_MASTER m join CFOP f on f.CODIGO = m.CFOP and f.TIPO = 'E' "
    "where m.DATA_EMISSAO between :DTINI and :DTFIM and m.SITUACAO in ('2', '3', '6') and m.ID_EMITENTE = :EMPRESA "
    "order by m.NUMERO, m.CODIGO";

const char SqlCabecalhosNFeSaida[] =
    "select m.CODIGO as DOC, m.ID_CLIENTE as PART, m.SITUACAO, '1' as IND_OPER, '0' as IND_EMIT, '55' as COD_MOD, "
    "decode(m.SITUACAO, '2', '00', '3', '02', '6', '04') as COD_SIT, m.SERIE as SER, m.NUMERO as NUM_DOC, "
    "m.CHAVE as CHV_NFE, m.DATA_EMISSAO as DT_DOC, m.DATA_EMISSAO as DT_E_S, m.TOTAL as VL_DOC, '9' as IND_PGTO, "
    "m.DESCONTO as VL_DESC, m.SUBTOTAL as VL_MERC, 9 as IND_FRT, m.SEGURO as VL_SEGURO, m.DESPESAS as VL_OUT_DA, "
    "m.FRETE as VL_FRETE, m.BASEICMS as VL_BC_ICMS, m.TOTALICMS as VL_ICMS, m.BASE_ST as VL_BC_ICMS_ST, "
    "m.TOTAL_ST as VL_ICMS_ST, m.TOTAL_IPI as VL_IPI, m.TOTALICMSPIS as VL_PIS, m.TOTALICMSCOFINS as VL_COFINS "
    "from NFE_MASTER m join CFOP f on f.CODIGO = m.CFOP and f.TIPO = 'S' "
    "where m.DATA_EMISSAO between :DTINI and :DTFIM and m.SITUACAO in ('2', '3', '5', '6') and m.FKEMPRESA = :EMPRESA "
    "order by m.CODIGO";

// Receipts: the document's value is what the receipt declares, its vNF, which adds the sale's
// delivery fee to the receipt's TOTAL. Until the stored document says otherwise (its own totals
// win, see Declarado) the fee is staged where the receipt declares it: a delivered order's
// (one with its delivery address) as freight, with the shop's modFrete 1; a counter sale's among
// the other charges, with no freight (9).
const char SqlNotasNFCe[] =
    "select m.CODIGO as DOC, m.ID_CLIENTE as PART, '1' as IND_OPER, '0' as IND_EMIT, '65' as COD_MOD, "
    "decode(m.SITUACAO, 'T', '00', 'C', '02') as COD_SIT, m.SERIE as SER, m.NUMERO as NUM_DOC, m.CHAVE as CHV_NFE, "
    "m.DATA_EMISSAO as DT_DOC, m.DATA_EMISSAO as DT_E_S, m.TOTAL + coalesce(v.TAXA_ENTREGA, 0) as VL_DOC, "
    "'9' as IND_PGTO, m.DESCONTO as VL_DESC, "
    "m.SUBTOTAL as VL_MERC, iif(e.CODIGO is null, 9, 1) as IND_FRT, 0 as VL_SEGURO, "
    "coalesce(m.OUTROS, 0) + iif(e.CODIGO is null, coalesce(v.TAXA_ENTREGA, 0), 0) as VL_OUT_DA, "
    "iif(e.CODIGO is null, 0, coalesce(v.TAXA_ENTREGA, 0)) as VL_FRETE, m.BASEICMS as VL_BC_ICMS, "
    "m.TOTALICMS as VL_ICMS, 0 as VL_BC_ICMS_ST, 0 as VL_ICMS_ST, 0 as VL_IPI, m.TOTALICMSPIS as VL_PIS, "
    "m.TOTALICMSCOFINS as VL_COFINS, m.XML as DOCUMENTO_XML "
    "from NFCE_MASTER m left join VENDAS_MASTER v on v.CODIGO = m.FK_VENDA "
    "left join ENDERECO e on e.CODIGO = v.ID_ENDERECO and v.ID_ENDERECO > 0 "
    "where m.FKEMPRESA = :EMPRESA and m.DATA_EMISSAO between :DTINI and :DTFIM "
    "and m.SITUACAO in ('T', 'C') order by m.CODIGO";

// The staging tables' columns and no row, found through the key's index (a condition that
// is merely false would read the whole table).
const char SqlNovoC100[] = "select * from SPED_C100 where CODIGO is null";
const char SqlNovoC170[] = "select * from SPED_C170 where CODIGO is null";
const char SqlNovoC190[] = "select * from SPED_C190 where CODIGO is null";

// A whole number from a text column ("000123" is 123); 0 when it is not one.
std::int64_t numeroDoTexto(const QString &texto)
{
    bool ok = false;
    const std::int64_t n = texto.trimmed().toLongLong(&ok);
    return ok ? n : 0;
}

} // namespace

// ---- the rules ----------------------------------------------------------------------------

std::pair<QString, QString> TDadosSpedDocumentos::SituacoesPisCofins(const QString &pis, const QString &cofins)
{
    static const std::map<QString, QString> traducao{
        {QStringLiteral("01"), QStringLiteral("50")}, {QStringLiteral("02"), QStringLiteral("50")},
        {QStringLiteral("03"), QStringLiteral("50")}, {QStringLiteral("04"), QStringLiteral("50")},
        {QStringLiteral("05"), QStringLiteral("50")}, {QStringLiteral("06"), QStringLiteral("50")},
        {QStringLiteral("07"), QStringLiteral("71")}, {QStringLiteral("08"), QStringLiteral("74")},
        {QStringLiteral("09"), QStringLiteral("72")}, {QStringLiteral("49"), QStringLiteral("99")},
    };
    if (auto t = traducao.find(pis.trimmed()); t != traducao.end())
        return {t->second, t->second};
    return {cofins, QString()};
}

Currency TDadosSpedDocumentos::Proporcao(Currency valor, Currency parte, Currency todo)
{
    if (todo.isZero())
        return {};
    // raw values carry four decimals: valor × parte / todo in cents is
    // (valor.raw × parte.raw) / (todo.raw × 100), rounded half away from zero here, once.
    const Currency::Raw n = valor.raw() * parte.raw();
    const Currency::Raw d = todo.raw() * 100;
    Currency::Raw q = n / d;
    const Currency::Raw r = n % d;
    const Currency::Raw absR = r < 0 ? -r : r;
    const Currency::Raw absD = d < 0 ? -d : d;
    if (2 * absR >= absD)
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return Currency::fromRaw(q * 100);
}

int TDadosSpedDocumentos::CodigoParticipante(char prefixo, std::int64_t codigo)
{
    if (codigo <= 0)
        return 0;
    const std::int64_t n = QStringLiteral("%1%2").arg(QLatin1Char(prefixo)).arg(codigo).toLongLong();
    return n > std::numeric_limits<int>::max() ? 0 : int(n);
}

QString TDadosSpedDocumentos::SqlCabecalhosNFCe()
{
    return QString::fromLatin1(SqlNotasNFCe);
}

namespace {

// One run of an importer over a company's period: each document's header, then its lines when
// it carries them.
class Importacao
{
public:
    Importacao(db::Connection &conn, const Origem &o, int codSped, int empresa)
        : m_o(o), m_codSped(codSped), m_empresa(empresa), m_unidades(conn, codSped), m_cab(conn), m_lin(conn),
          m_c100(conn, QString::fromLatin1(SqlNovoC100), QStringLiteral("SPED_C100")),
          m_c170(conn, QString::fromLatin1(SqlNovoC170), QStringLiteral("SPED_C170"))
    {
        m_cab.setSql(o.cabecalhos);
        m_lin.setSql(o.linhas);
    }

    int executa(const QDate &dtini, const QDate &dtfim)
    {
        m_cab.paramByName(QStringLiteral("DTINI")).setAsDate(dtini);
        m_cab.paramByName(QStringLiteral("DTFIM")).setAsDate(dtfim);
        m_cab.paramByName(QStringLiteral("EMPRESA")).setAsInteger(m_empresa);
        m_cab.open();
        const auto colunas = colunasComuns(m_cab, m_c100.dataset());
        for (m_cab.first(); !m_cab.eof(); m_cab.next()) {
            const RateioCompra rateio = m_o.compra ? rateioDaCompra() : RateioCompra();
            m_declarado = m_o.declarado ? declarado(m_cab.fieldByName(QStringLiteral("DOCUMENTO_XML")).asString())
                                        : Declarado();
            const int c100 = gravaCabecalho(colunas, rateio);
            if (m_o.temLinhas(m_cab))
                gravaLinhas(c100, rateio);
        }
        return m_cab.recordCount();
    }

private:
    // The difference between the purchase's total and the sum of its parts.
    RateioCompra rateioDaCompra()
    {
        Query &c = m_cab;
        const Currency soma = dinheiro(c, "VL_MERC") + dinheiro(c, "VL_FRETE") + dinheiro(c, "VL_SEGURO")
                              + dinheiro(c, "VL_OUT_DA") - dinheiro(c, "VL_DESC") + dinheiro(c, "VL_IPI")
                              + dinheiro(c, "VL_ICMS_ST");
        return {dinheiro(c, "VL_DOC") - soma, dinheiro(c, "VL_BC_ICMS"), dinheiro(c, "VL_BC_ICMS_ST"),
                dinheiro(c, "VL_ICMS_ST")};
    }

    int gravaCabecalho(const std::vector<std::pair<int, int>> &colunas, const RateioCompra &rateio)
    {
        m_c100.novo();
        for (const auto &[de, para] : colunas)
            m_c100.poe(para, m_cab.field(de).value());
        m_c100.poe("FK_SPED", std::int64_t(m_codSped));
        m_c100.poe("FK_EMPRESA", std::int64_t(m_empresa));
        const int part = TDadosSpedDocumentos::CodigoParticipante(
            m_o.participante, m_cab.fieldByName(QStringLiteral("PART")).asInteger());
        m_c100.poe("FK_PARTICIPANTES", part ? Value(std::int64_t(part)) : Value());
        if (m_o.compra) {
            m_c100.poe("NUM_DOC", numeroDoTexto(m_cab.fieldByName(QStringLiteral("NR_NOTA")).asString()));
            m_c100.poe("VL_OUT_DA", dinheiro(m_cab, "VL_OUT_DA") + rateio.diferenca);
        }
        m_vlDoc = dinheiro(m_cab, "VL_DOC");
        if (m_declarado.valido) {
            // The document as issued: its vNF, and the fee in the field that carries it.
            m_vlDoc = m_declarado.vNF;
            m_c100.poe("VL_DOC", m_declarado.vNF);
            m_c100.poe("VL_FRETE", m_declarado.vFrete);
            m_c100.poe("VL_SEGURO", m_declarado.vSeg);
            m_c100.poe("VL_OUT_DA", m_declarado.vOutro);
            // The freight indicator takes the document's modFrete (the same codes).
            if (m_declarado.modFrete >= 0)
                m_c100.poe("IND_FRT", std::int64_t(m_declarado.modFrete));
        }
        return m_c100.grava();
    }

    // A receipt's lines' operation values, adding up to the document's value so that the
    // summaries by situation, CFOP and rate do too: each item's as its document declares it;
    // without the document (or when its items are not the lines), the lines' own, with what
    // the document's value has beyond them (the delivery fee) spread over them in proportion
    // to their values, as the receipt spreads the fee over its items.
    std::vector<Currency> operacoesDoCupom()
    {
        std::vector<Currency> operacoes, valores;
        for (m_lin.first(); !m_lin.eof(); m_lin.next()) {
            operacoes.push_back(dinheiro(m_lin, "VL_OPR"));
            valores.push_back(dinheiro(m_lin, "VL_ITEM"));
        }
        if (m_declarado.valido && m_declarado.itens.size() == operacoes.size())
            return m_declarado.itens;
        Currency soma;
        for (const Currency &o : operacoes)
            soma += o;
        const std::vector<Currency> partes = rateiaProporcional(m_vlDoc - soma, valores);
        for (size_t i = 0; i < operacoes.size(); ++i)
            operacoes[i] += partes[i];
        return operacoes;
    }

    void gravaLinhas(int c100, const RateioCompra &rateio)
    {
        m_lin.close();
        m_lin.paramByName(QStringLiteral("DOC")).setAsInteger(m_cab.fieldByName(QStringLiteral("DOC")).asInteger());
        m_lin.open();
        if (m_colunasLin.empty())
            m_colunasLin = colunasComuns(m_lin, m_c170.dataset());
        const std::vector<Currency> operacoes = m_o.declarado ? operacoesDoCupom() : std::vector<Currency>();
        size_t n = 0;
        for (m_lin.first(); !m_lin.eof(); m_lin.next(), ++n) {
            m_c170.novo();
            for (const auto &[de, para] : m_colunasLin)
                m_c170.poe(para, m_lin.field(de).value());
            m_c170.poe("FK_C100", std::int64_t(c100));
            m_c170.poe("FK_EMPRESA", std::int64_t(m_empresa));
            const int produto = int(m_lin.fieldByName(QStringLiteral("FK_PRODUTO")).asInteger());
            const QString sigla = m_lin.fieldByName(QLatin1String(m_o.unidade)).asString();
            m_c170.poe("FK_UNIDADE", std::int64_t(m_unidades.de(sigla, produto)));
            poeSituacoesPisCofins();
            if (m_o.compra)
                poeRateio(rateio);
            if (n < operacoes.size())
                m_c170.poe("VL_OPR", operacoes[n]);
            m_c170.grava();
        }
    }

    void poeSituacoesPisCofins()
    {
        const auto [pis, cofins] = m_o.pisCofins49
            ? std::pair{QStringLiteral("49"), QStringLiteral("49")}
            : TDadosSpedDocumentos::SituacoesPisCofins(m_lin.fieldByName(QStringLiteral("SIT_PIS")).asString(),
                                                       m_lin.fieldByName(QStringLiteral("SIT_COFINS")).asString());
        m_c170.poe("CST_PIS", pis);
        m_c170.poe("CST_COFINS", cofins.isEmpty() ? Value() : Value(cofins));
    }

    // A purchase line's missing ST at the purchase's ST rate, and its share of the difference
    // when it has an ST base.
    void poeRateio(const RateioCompra &rateio)
    {
        const Currency vlSt = dinheiro(m_lin, "VL_ST");
        const Currency baseSt = dinheiro(m_lin, "VL_BC_ICMS_ST");
        const Currency stDaCompra = rateio.comSt()
            ? TDadosSpedDocumentos::Proporcao(baseSt, rateio.totalSt, rateio.baseSt) : Currency();
        m_c170.poe("VL_ICMS_ST", vlSt > Currency() ? vlSt : stDaCompra);
        const Currency parte = rateio.comSt() && baseSt > Currency()
            ? TDadosSpedDocumentos::Proporcao(dinheiro(m_lin, "VL_BC_ICMS"), rateio.diferenca, rateio.baseIcms)
            : Currency();
        m_c170.poe("VL_OPR", dinheiro(m_lin, "VL_OPR") + parte);
    }

    const Origem &m_o;
    int m_codSped;
    int m_empresa;
    Unidades m_unidades;
    Query m_cab, m_lin;
    Destino m_c100, m_c170;
    std::vector<std::pair<int, int>> m_colunasLin;
    Declarado m_declarado;
    Currency m_vlDoc;
};

int importa(db::Connection &conn, int codSped, const Origem &o, const QDate &dtini, const QDate &dtfim, int empresa)
{
    return db::inTransaction(conn, [&] { return Importacao(conn, o, codSped, empresa).executa(dtini, dtfim); });
}

} // namespace

// ---- the importers ------------------------------------------------------------------------

TDadosSpedDocumentos::TDadosSpedDocumentos(db::Connection &conn, int CodSped) : m_conn(conn), m_codSped(CodSped) {}

int TDadosSpedDocumentos::ImportaEntradaCompra(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    Origem o{QString::fromLatin1(SqlCabecalhosCompra), QString::fromLatin1(SqlLinhasCompra), '1', true, false, false,
             "UNIDADE_PRODUTO",
             [](Query &c) {
                 return SituacaoCompraDe(c.fieldByName(QStringLiteral("STATUS")).asString())
                        == SituacaoCompra::Finalizada;
             }};
    return importa(m_conn, m_codSped, o, dtini, dtfim, Empresa);
}

int TDadosSpedDocumentos::ImportaEntradaNFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    Origem o{QString::fromLatin1(SqlCabecalhosNFeEntrada), QString::fromLatin1(SqlLinhasNFe), '1', false, false, false,
             "UNIDADE_PRODUTO", [](Query &) { return true; }};
    return importa(m_conn, m_codSped, o, dtini, dtfim, Empresa);
}

int TDadosSpedDocumentos::ImportaSaidaNCFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    Origem o{QString::fromLatin1(SqlNotasNFCe), QString::fromLatin1(SqlLinhasNFCe), '2', false, false, true,
             "UNIDADE_LINHA", [](Query &) { return true; }};
    return importa(m_conn, m_codSped, o, dtini, dtfim, Empresa);
}

int TDadosSpedDocumentos::ImportaSaidaNFe(const QDate &dtini, const QDate &dtfim, int Empresa)
{
    Origem o{QString::fromLatin1(SqlCabecalhosNFeSaida), QString::fromLatin1(SqlLinhasNFe), '2', false, true, false,
             "UNIDADE_LINHA",
             [](Query &c) {
                 return SituacaoNFeDe(c.fieldByName(QStringLiteral("SITUACAO")).asString())
                        == SituacaoNFe::Autorizada;
             }};
    return importa(m_conn, m_codSped, o, dtini, dtfim, Empresa);
}

// ---- the summaries ------------------------------------------------------------------------

int TDadosSpedDocumentos::REGC190()
{
    return db::inTransaction(m_conn, [&] {
        Query grupos(m_conn);
        grupos.setSql(QStringLiteral(
            "select c.CODIGO as FK_C100, c.FK_EMPRESA, l.CST_ICMS, l.CFOP, l.ALIQ_ICM as ALIQ_ICMS, "
            "sum(l.VL_OPR) as VL_OPR, sum(l.VL_BC_ICMS) as VL_BC_ICMS, sum(l.VL_ICMS) as VL_ICMS, "
            "sum(l.VL_BC_ICMS_ST) as VL_BC_ICMS_ST, "
            "sum(l.VL_ICMS_ST) as VL_ICMS_ST, sum(l.VL_IPI) as VL_IPI "
            "from SPED_C100 c join SPED_C170 l on l.FK_C100 = c.CODIGO "
            "where c.FK_SPED = :SPED and c.COD_MOD in ('55', '65') and c.COD_SIT not in ('02', '03', '04') "
            "and c.COD_SIT <> '' "
            "group by c.CODIGO, c.FK_EMPRESA, l.CST_ICMS, l.CFOP, l.ALIQ_ICM "
            "order by c.CODIGO, l.CST_ICMS, l.CFOP, l.ALIQ_ICM"));
        grupos.paramByName(QStringLiteral("SPED")).setAsInteger(m_codSped);
        grupos.open();
        Destino c190(m_conn, QString::fromLatin1(SqlNovoC190), QStringLiteral("SPED_C190"));
        const auto colunas = colunasComuns(grupos, c190.dataset());
        for (grupos.first(); !grupos.eof(); grupos.next()) {
            c190.novo();
            for (const auto &[de, para] : colunas)
                c190.poe(para, grupos.field(de).value());
            c190.grava();
        }
        return grupos.recordCount();
    });
}

} // namespace tavo
