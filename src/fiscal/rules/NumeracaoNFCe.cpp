#include "NumeracaoNFCe.h"

#include "ColunasFiscais.h"
#include "Dados.h"
#include "ErroNFCe.h"
#include "Rateio.h"
#include "RegrasNFCe.h"
#include "constantes/AplicativoFiscal.h"
#include "constantes/SituacaoNFCe.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "nfe/ChaveAcesso.h"
#include "sys/Clock.h"

#include <QRegularExpression>

#include <vector>

namespace tavo {

namespace {

using colunas::abre;
using colunas::texto;
using colunas::valor;

using db::Query;

const QString Sim = QStringLiteral("S");

struct Venda
{
    db::Value empresa, observacoes, cliente, usuario, caixa, vendedor, cpfNota, tipoDesconto;
    Currency subtotal, acrescimo, desconto, troco, taxaEntrega;
};

struct LinhaPedido
{
    int produto = 0;
    db::Value similar;
    Currency qtd, preco, valorItem;
};

struct Produto
{
    QString descricao, unidade, tipo, cst, cfop, csosn, csts, cest, ncm, codBarra;
    Currency aliqIcms, aliqPis, aliqCofins;
};

// The IBPT rates of an NCM, in percent.
struct CargaTributaria
{
    Currency nacionalFederal, importadosFederal, estadual, municipal;
};

// The sums the header takes from its lines.
struct Somas
{
    Currency valorItem, desconto, outros, baseIcms, icms, basePis, pis, baseCofins, cofins;
    Currency tribMun, tribEst, tribFed, tribImp;
    int linhas = 0;
};

// An IBPT rate as the table keeps it: text with a decimal point ("4.20"; a comma is taken as
// well), whatever the machine's locale. Empty is 0.
std::optional<Currency> taxaIbpt(const QString &textoTaxa)
{
    QString t = textoTaxa.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (t.isEmpty())
        return Currency();
    static const QRegularExpression formato(QStringLiteral("^(\\d+)(?:\\.(\\d{1,8}))?$"));
    const QRegularExpressionMatch m = formato.match(t);
    if (!m.hasMatch() || m.captured(1).size() > 12)
        return std::nullopt;
    const QString fracao = m.captured(2);
    return Currency::fromScaled((m.captured(1) + fracao).toLongLong(), int(fracao.size()));
}

Venda leVenda(db::Connection &conn, int codigo)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT FKEMPRESA, OBSERVACOES, ID_CLIENTE, FK_USUARIO, FK_CAIXA, FK_VENDEDOR, CPF_NOTA, "
                           "TIPO_DESCONTO, SUBTOTAL, ACRESCIMO, DESCONTO, TROCO, TAXA_ENTREGA FROM VENDAS_MASTER "
                           "WHERE CODIGO = :V"),
         {{QStringLiteral("V"), std::int64_t(codigo)}});
    if (q.isEmpty())
        throw ErroNFCe(QStringLiteral("Venda %1 não encontrada.").arg(codigo));
    if (q.fieldByName(QStringLiteral("FKEMPRESA")).isNull())
        throw ErroNFCe(QStringLiteral("A venda %1 não informa a empresa emitente.").arg(codigo));
    auto v = [&](const char *c) { return q.fieldByName(QLatin1String(c)).value(); };
    return {v("FKEMPRESA"), v("OBSERVACOES"), v("ID_CLIENTE"), v("FK_USUARIO"), v("FK_CAIXA"), v("FK_VENDEDOR"),
            v("CPF_NOTA"), v("TIPO_DESCONTO"), valor(q, "SUBTOTAL"), valor(q, "ACRESCIMO"), valor(q, "DESCONTO"),
            valor(q, "TROCO"), valor(q, "TAXA_ENTREGA")};
}

std::vector<LinhaPedido> leLinhas(db::Connection &conn, int venda)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT ID_PRODUTO, ID_PRODUTO_SIMILAR, QTD, PRECO, VALOR_ITEM FROM VENDAS_DETALHE "
                           "WHERE FKVENDA = :V ORDER BY ITEM, CODIGO"),
         {{QStringLiteral("V"), std::int64_t(venda)}});
    std::vector<LinhaPedido> linhas;
    for (; !q.eof(); q.next()) {
        LinhaPedido l;
        l.produto = int(q.fieldByName(QStringLiteral("ID_PRODUTO")).asInteger());
        l.similar = q.fieldByName(QStringLiteral("ID_PRODUTO_SIMILAR")).value();
        l.qtd = valor(q, "QTD");
        l.preco = valor(q, "PRECO");
        l.valorItem = valor(q, "VALOR_ITEM");
        linhas.push_back(l);
    }
    return linhas;
}

Produto leProduto(Query &q, int codigo)
{
    abre(q, QStringLiteral("SELECT DESCRICAO, UNIDADE, TIPO, CSTICMS, CFOP, CSOSN, ALIQ_ICM, CSTS, CEST, ALIQ_PIS, "
                           "ALIQ_COF, NCM, CODBARRA FROM PRODUTO WHERE CODIGO = :P"),
         {{QStringLiteral("P"), std::int64_t(codigo)}});
    if (q.isEmpty())
        throw ErroNFCe(QStringLiteral("Produto %1 da venda não encontrado no cadastro.").arg(codigo));
    return {texto(q, "DESCRICAO"), texto(q, "UNIDADE"), texto(q, "TIPO"),   texto(q, "CSTICMS"),
            texto(q, "CFOP"),      texto(q, "CSOSN"),   texto(q, "CSTS"),   texto(q, "CEST"),
            texto(q, "NCM"),       texto(q, "CODBARRA"), valor(q, "ALIQ_ICM"), valor(q, "ALIQ_PIS"),
            valor(q, "ALIQ_COF")};
}

CargaTributaria leIbpt(Query &q, int codigo, const Produto &p)
{
    // An NCM with exceptions has several rows: the one without an exception code applies.
    abre(q, QStringLiteral("SELECT FIRST 1 NACIONALFEDERAL, IMPORTADOSFEDERAL, ESTADUAL, MUNICIPAL FROM IBPT "
                           "WHERE CODIGO = :NCM ORDER BY EX NULLS FIRST"),
         {{QStringLiteral("NCM"), p.ncm}});
    if (q.isEmpty())
        throw ErroNFCe(QStringLiteral("NCM do produto %1-%2\nNão foi encontrado!").arg(codigo).arg(p.descricao));
    auto taxa = [&](const char *coluna) {
        const QString t = texto(q, coluna);
        const std::optional<Currency> v = taxaIbpt(t);
        if (!v)
            throw ErroNFCe(QStringLiteral("Alíquota %1 do IBPT inválida para o NCM %2: \"%3\".")
                               .arg(QLatin1String(coluna), p.ncm, t));
        return *v;
    };
    return {taxa("NACIONALFEDERAL"), taxa("IMPORTADOSFEDERAL"), taxa("ESTADUAL"), taxa("MUNICIPAL")};
}

// The series as the document writes it: a number of at most three digits.
void confereSerie(const QString &serie)
{
    if (!TDados::SerieNFCeValida(serie))
        throw ErroNFCe(QStringLiteral("A série da NFC-e deste terminal (\"%1\") deve ser um número de 0 a 999. "
                                      "Corrija na retaguarda ou, neste computador, com: %2")
                           .arg(serie, TDados::ComandoNumeracaoNFCe()));
}

// Gives the row its number in the company's series, and the access key's random code.
void numera(db::Connection &conn, TNFCeNumerada &r, const db::Value &empresa, const TEntradaNumeracao &e)
{
    Query q(conn);
    q.setSql(QStringLiteral("UPDATE NFCE_MASTER SET SERIE = :SERIE, NUMERO = :NUMERO, CNF = :CNF WHERE CODIGO = :C"));
    db::insertWithNextNumber(conn, QStringLiteral("NFCE_MASTER"), QStringLiteral("NUMERO"),
                             {{QStringLiteral("FKEMPRESA"), empresa}, {QStringLiteral("SERIE"), r.serie}},
                             [&](std::int64_t proximo) {
                                 // A series without numbers (or whose largest is 0) starts at the
                                 // terminal's first number.
                                 int numero = int(proximo);
                                 if (proximo == 1) {
                                     if (!e.numeracaoInicial || *e.numeracaoInicial < 1)
                                         throw ErroNFCe(
                                             QStringLiteral("Informe a numeração inicial da NFC-e deste terminal "
                                                            "(1 ou mais) na retaguarda ou, neste computador, com: %1")
                                                 .arg(TDados::ComandoNumeracaoNFCe()));
                                     numero = *e.numeracaoInicial;
                                 }
                                 const QString cnf = nfe::sorteiaCNF(numero, e.sorteio);
                                 r.numero = numero;
                                 r.cnf = QString::number(cnf.toUInt());
                                 q.paramByName(QStringLiteral("SERIE")).setAsString(r.serie);
                                 q.paramByName(QStringLiteral("NUMERO")).setAsInteger(numero);
                                 q.paramByName(QStringLiteral("CNF")).setAsString(r.cnf);
                                 q.paramByName(QStringLiteral("C")).setAsInteger(r.codigo);
                                 q.execSql();
                             });
}

// The model of a new row by the kind of receipt: SAT and MF-e receipts are both CF-e, model 59.
QString modeloDoAplicativo(const QString &tipoAplicativo)
{
    const std::optional<AplicativoFiscal> a = AplicativoFiscalDe(tipoAplicativo.trimmed().toUpper());
    return a == AplicativoFiscal::Sat || a == AplicativoFiscal::Mfe ? QStringLiteral("59") : QStringLiteral("65");
}

// Finds the sale's row, or makes it; numbers it when it has no number yet.
TNFCeNumerada registro(db::Connection &conn, const TEntradaNumeracao &e, const Venda &venda)
{
    TNFCeNumerada r;
    Query q(conn);
    abre(q, QStringLiteral("SELECT FIRST 1 CODIGO, NUMERO, SERIE, MODELO, CNF, SITUACAO FROM NFCE_MASTER "
                           "WHERE FK_VENDA = :V ORDER BY CODIGO"),
         {{QStringLiteral("V"), std::int64_t(e.venda)}});
    if (!q.isEmpty()) {
        const QString situacao = texto(q, "SITUACAO").toUpper();
        r.codigo = int(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
        r.numero = int(q.fieldByName(QStringLiteral("NUMERO")).isNull() ? 0 : q.fieldByName(QStringLiteral("NUMERO")).asInteger());
        r.modelo = texto(q, "MODELO");
        r.cnf = texto(q, "CNF");
        const std::optional<SituacaoNFCe> s = SituacaoNFCeDe(situacao);
        if (!situacao.isEmpty() && s != SituacaoNFCe::Aberta && s != SituacaoNFCe::Gerada)
            throw ErroNFCe(QStringLiteral("A NFC-e %1 desta venda já foi emitida (situação %2) e não pode ser "
                                          "numerada de novo.")
                               .arg(r.numero)
                               .arg(situacao));
        // The number was drawn in its series: the series goes with it, whatever computer retries.
        r.serie = r.numero > 0 ? texto(q, "SERIE") : e.serie.trimmed();
    } else {
        r.nova = true;
        r.serie = e.serie.trimmed();
        r.modelo = modeloDoAplicativo(e.tipoAplicativo);
        Query ins(conn);
        ins.setSql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, MODELO, SERIE, SITUACAO, FK_VENDA, FKEMPRESA) "
                                  "VALUES (:C, :MODELO, :SERIE, :SITUACAO, :V, :E)"));
        r.codigo = int(db::insertWithNextKey(conn, QStringLiteral("NFCE_MASTER"), QStringLiteral("CODIGO"),
                                             [&](std::int64_t chave) {
                                                 ins.paramByName(QStringLiteral("C")).setAsInteger(chave);
                                                 ins.paramByName(QStringLiteral("MODELO")).setAsString(r.modelo);
                                                 ins.paramByName(QStringLiteral("SERIE")).setAsString(r.serie);
                                                 ins.paramByName(QStringLiteral("SITUACAO"))
                                                     .setAsString(Texto(SituacaoNFCe::Aberta));
                                                 ins.paramByName(QStringLiteral("V")).setAsInteger(e.venda);
                                                 ins.paramByName(QStringLiteral("E")).setValue(venda.empresa);
                                                 ins.execSql();
                                             }));
    }
    if (r.numero <= 0) {
        confereSerie(r.serie);
        numera(conn, r, venda.empresa, e);
    }
    return r;
}

// The company's settings the lines follow.
struct Regime
{
    bool simples = false;
    bool estoqueFiscal = false;
    bool informarGtin = false;
};

Regime leRegime(db::Connection &conn, const db::Value &empresa)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT CRT, EXIBE_ESTOQUE_FISCAL, INFORMAR_GTIN FROM EMPRESA WHERE CODIGO = :E"),
         {{QStringLiteral("E"), empresa}});
    Regime r;
    r.simples = !q.isEmpty() && !q.fieldByName(QStringLiteral("CRT")).isNull()
                && q.fieldByName(QStringLiteral("CRT")).asInteger() == 1;
    r.estoqueFiscal = !q.isEmpty() && texto(q, "EXIBE_ESTOQUE_FISCAL") == Sim;
    r.informarGtin = !q.isEmpty() && texto(q, "INFORMAR_GTIN") == Sim;
    return r;
}

// An order line as the receipt takes it: the product it goes out as, with its taxes.
struct LinhaFiscal
{
    LinhaPedido pedido;
    bool substituido = false;
    int codigoProduto = 0;
    Produto produto;
    CargaTributaria carga;
};

// Reads the sale's lines with their products and tax burden; nothing is written.
std::vector<LinhaFiscal> leLinhasFiscais(db::Connection &conn, int codigoVenda, const Regime &regime)
{
    Query produto(conn);
    Query ibpt(conn);
    std::vector<LinhaFiscal> r;
    for (const LinhaPedido &l : leLinhas(conn, codigoVenda)) {
        LinhaFiscal f;
        f.pedido = l;
        // A line the fiscal stock review pointed at a product with fiscal stock goes out as
        // one unit of that product, at the line's value.
        f.substituido = regime.estoqueFiscal && !db::isNull(l.similar);
        f.codigoProduto = f.substituido ? int(std::get<std::int64_t>(l.similar)) : l.produto;
        f.produto = leProduto(produto, f.codigoProduto);
        f.carga = leIbpt(ibpt, f.codigoProduto, f.produto);
        r.push_back(f);
    }
    return r;
}

// What the authority would refuse of the lines of an NFC-e, every line named; before a number
// is taken.
void confereLinhasNFCe(const std::vector<LinhaFiscal> &linhas, const Regime &regime)
{
    QStringList recusas;
    for (const LinhaFiscal &l : linhas) {
        const Produto &p = l.produto;
        const QString recusa = recusaNaNFCe({QStringLiteral("%1 - %2").arg(l.codigoProduto).arg(p.descricao),
                                             regime.simples, p.cst, p.csosn, p.cfop,
                                             gtinDoDocumento(p.codBarra, regime.informarGtin), p.cest});
        if (!recusa.isEmpty() && !recusas.contains(recusa))
            recusas << recusa;
    }
    if (!recusas.isEmpty())
        throw ErroNFCe(recusas.join(QLatin1Char('\n')));
}

// Rebuilds the row's lines; returns their sums. A line's value (TOTAL) is its value less its
// share of the discount plus its share of the surcharge, and every tax and the tax burden are
// on it; ICMS only for the codes whose group carries it, PIS and COFINS likewise. On an NFC-e
// the delivery fee the shop charges goes out with the lines (its share of each, spread as the
// build spreads it), so a taxed line's ICMS base is its TOTAL plus its share of the fee; the
// CF-e carries no fee.
Somas refazLinhas(db::Connection &conn, const TNFCeNumerada &r, const Venda &venda, const Regime &regime,
                  const std::vector<LinhaFiscal> &linhas)
{
    Query apaga(conn);
    apaga.setSql(QStringLiteral("DELETE FROM NFCE_DETALHE WHERE FKVENDA = :FK"));
    apaga.paramByName(QStringLiteral("FK")).setAsInteger(r.codigo);
    apaga.execSql();

    std::vector<Currency> valores;
    for (const LinhaFiscal &l : linhas)
        valores.push_back(l.pedido.valorItem);
    const std::vector<Currency> descontos = rateiaProporcional(venda.desconto, valores);
    const std::vector<Currency> acrescimos = rateiaProporcional(venda.acrescimo, valores);
    const std::vector<Currency> taxas =
        rateiaProporcional(r.modelo == QLatin1String("65") ? venda.taxaEntrega : Currency(), valores);

    Query ins(conn);
    ins.setSql(QStringLiteral(
        "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, ITEM, COD_BARRA, NCM, CFOP, CST, CSOSN, TIPO, "
        "CST_PIS, CST_COFINS, CEST, UNIDADE, QTD, PRECO, VALOR_ITEM, VDESCONTO, OUTROS, TOTAL, BASE_ICMS, ALIQ_ICMS, "
        "VALOR_ICMS, BASE_PIS_ICMS, ALIQ_PIS_ICMS, VALOR_PIS_ICMS, BASE_COFINS_ICMS, ALIQ_COFINS_ICMS, "
        "VALOR_COFINS_ICMS, BASE_ISS, ALIQ_ISS, VALOR_ISS, TRIB_MUN, TRIB_EST, TRIB_FED, TRIB_IMP) VALUES (:CODIGO, "
        ":FKVENDA, :ID_PRODUTO, :ITEM, :COD_BARRA, :NCM, :CFOP, :CST, :CSOSN, :TIPO, :CST_PIS, :CST_COFINS, :CEST, "
        ":UNIDADE, :QTD, :PRECO, :VALOR_ITEM, :VDESCONTO, :OUTROS, :TOTAL, :BASE_ICMS, :ALIQ_ICMS, :VALOR_ICMS, "
        ":BASE_PIS_ICMS, :ALIQ_PIS_ICMS, :VALOR_PIS_ICMS, :BASE_COFINS_ICMS, :ALIQ_COFINS_ICMS, :VALOR_COFINS_ICMS, "
        "0, 0, 0, :TRIB_MUN, :TRIB_EST, :TRIB_FED, :TRIB_IMP)"));
    auto p = [&](const char *nome) -> db::Param & { return ins.paramByName(QLatin1String(nome)); };

    Somas s;
    for (size_t i = 0; i < linhas.size(); ++i) {
        const LinhaPedido &l = linhas[i].pedido;
        const Produto &prod = linhas[i].produto;
        const CargaTributaria &carga = linhas[i].carga;
        const bool substituido = linhas[i].substituido;
        const Currency total = l.valorItem - descontos[i] + acrescimos[i];

        const bool comIcms = !regime.simples && icmsTemBase(cstIcmsDoDocumento(prod.cst));
        const Currency aliqIcms = comIcms ? prod.aliqIcms : Currency();
        // A tax of the line: its base (`sobre` when the code carries the tax and the rate is
        // above zero), its rate and its value.
        auto imposto = [&](bool temBase, Currency aliquota, Currency sobre, const char *base, const char *aliq,
                           const char *val) {
            const Currency a = temBase ? aliquota : Currency();
            const std::pair baseValor{a > Currency() ? sobre : Currency(), percentualArredondado(sobre, a)};
            p(base).setAsCurrency(baseValor.first);
            p(aliq).setAsCurrency(a);
            p(val).setAsCurrency(baseValor.second);
            return baseValor;
        };
        p("FKVENDA").setAsInteger(r.codigo);
        p("ID_PRODUTO").setAsInteger(linhas[i].codigoProduto);
        p("ITEM").setAsInteger(std::int64_t(i) + 1);
        p("COD_BARRA").setAsString(prod.codBarra);
        p("NCM").setAsString(prod.ncm);
        p("CFOP").setAsString(prod.cfop);
        p("CST").setAsString(prod.cst);
        p("CSOSN").setAsString(prod.csosn);
        p("TIPO").setAsString(prod.tipo);
        p("CST_PIS").setAsString(prod.csts);
        p("CST_COFINS").setAsString(prod.csts);
        p("CEST").setAsString(prod.cest);
        p("UNIDADE").setAsString(prod.unidade);
        p("QTD").setAsCurrency(substituido ? Currency::fromInt(1) : l.qtd);
        p("PRECO").setAsCurrency(substituido ? l.valorItem : l.preco);
        p("VALOR_ITEM").setAsCurrency(l.valorItem);
        p("VDESCONTO").setAsCurrency(descontos[i]);
        p("OUTROS").setAsCurrency(acrescimos[i]);
        p("TOTAL").setAsCurrency(total);
        const bool comPisCofins = pisCofinsTemBase(prod.csts);
        const auto [baseIcms, icms] =
            imposto(comIcms, aliqIcms, total + taxas[i], "BASE_ICMS", "ALIQ_ICMS", "VALOR_ICMS");
        const auto [basePis, pis] =
            imposto(comPisCofins, prod.aliqPis, total, "BASE_PIS_ICMS", "ALIQ_PIS_ICMS", "VALOR_PIS_ICMS");
        const auto [baseCofins, cofins] = imposto(comPisCofins, prod.aliqCofins, total, "BASE_COFINS_ICMS",
                                                  "ALIQ_COFINS_ICMS", "VALOR_COFINS_ICMS");
        const Currency tribMun = percentualArredondado(total, carga.municipal);
        const Currency tribEst = percentualArredondado(total, carga.estadual);
        const Currency tribFed = percentualArredondado(total, carga.nacionalFederal);
        const Currency tribImp = percentualArredondado(total, carga.importadosFederal);
        p("TRIB_MUN").setAsCurrency(tribMun);
        p("TRIB_EST").setAsCurrency(tribEst);
        p("TRIB_FED").setAsCurrency(tribFed);
        p("TRIB_IMP").setAsCurrency(tribImp);
        db::insertWithNextKey(conn, QStringLiteral("NFCE_DETALHE"), QStringLiteral("CODIGO"), [&](std::int64_t chave) {
            p("CODIGO").setAsInteger(chave);
            ins.execSql();
        });

        s.valorItem += l.valorItem;
        s.desconto += descontos[i];
        s.outros += acrescimos[i];
        s.baseIcms += baseIcms;
        s.icms += icms;
        s.basePis += basePis;
        s.pis += pis;
        s.baseCofins += baseCofins;
        s.cofins += cofins;
        s.tribMun += tribMun;
        s.tribEst += tribEst;
        s.tribFed += tribFed;
        s.tribImp += tribImp;
        ++s.linhas;
    }
    return s;
}

// The header from the sale and the sums of its lines. The delivery fee is not in TOTAL: the
// NFC-e adds it back as freight, the CF-e leaves it out. An offline receipt being corrected
// (its key's tpEmis 9) keeps the day it was issued.
void gravaCabecalho(db::Connection &conn, const TNFCeNumerada &r, const Venda &venda, const Somas &s)
{
    Query q(conn);
    q.setSql(QStringLiteral(
        "UPDATE NFCE_MASTER SET FKEMPRESA = :EMPRESA, "
        "DATA_EMISSAO = IIF(SUBSTRING(COALESCE(CHAVE, '') FROM 35 FOR 1) = '9', DATA_EMISSAO, CAST(:HOJE AS DATE)), "
        "DATA_SAIDA = IIF(SUBSTRING(COALESCE(CHAVE, '') FROM 35 FOR 1) = '9', DATA_SAIDA, CAST(:HOJE AS DATE)), "
        "OBSERVACOES = :OBSERVACOES, ID_CLIENTE = COALESCE(ID_CLIENTE, :CLIENTE), FK_USUARIO = :USUARIO, "
        "FK_CAIXA = :CAIXA, FK_VENDEDOR = :VENDEDOR, CPF_NOTA = :CPF_NOTA, TIPO_DESCONTO = :TIPO_DESCONTO, "
        "TROCO = :TROCO, DINHEIRO = :DINHEIRO, SUBTOTAL = :SUBTOTAL, DESCONTO = :DESCONTO, OUTROS = :OUTROS, "
        "TOTAL = :TOTAL, BASEICMS = :BASEICMS, TOTALICMS = :TOTALICMS, BASEICMSPIS = :BASEICMSPIS, "
        "TOTALICMSPIS = :TOTALICMSPIS, BASEICMSCOF = :BASEICMSCOF, TOTALICMSCOFINS = :TOTALICMSCOFINS, "
        "BASEISS = 0, TOTALISS = 0, TRIB_MUN = :TRIB_MUN, TRIB_EST = :TRIB_EST, TRIB_FED = :TRIB_FED, "
        "TRIB_IMP = :TRIB_IMP WHERE CODIGO = :C"));
    auto p = [&](const char *nome) -> db::Param & { return q.paramByName(QLatin1String(nome)); };
    p("EMPRESA").setValue(venda.empresa);
    p("HOJE").setAsDate(Clock::today());
    p("OBSERVACOES").setValue(venda.observacoes);
    p("CLIENTE").setValue(venda.cliente);
    p("USUARIO").setValue(venda.usuario);
    p("CAIXA").setValue(venda.caixa);
    p("VENDEDOR").setValue(venda.vendedor);
    p("CPF_NOTA").setValue(venda.cpfNota);
    p("TIPO_DESCONTO").setValue(venda.tipoDesconto);
    p("TROCO").setAsCurrency(venda.troco);
    p("DINHEIRO").setAsCurrency(venda.subtotal - venda.desconto);
    p("SUBTOTAL").setAsCurrency(s.valorItem);
    p("DESCONTO").setAsCurrency(s.desconto);
    p("OUTROS").setAsCurrency(s.outros);
    p("TOTAL").setAsCurrency(s.valorItem - s.desconto + s.outros);
    p("BASEICMS").setAsCurrency(s.baseIcms);
    p("TOTALICMS").setAsCurrency(s.icms);
    p("BASEICMSPIS").setAsCurrency(s.basePis);
    p("TOTALICMSPIS").setAsCurrency(s.pis);
    p("BASEICMSCOF").setAsCurrency(s.baseCofins);
    p("TOTALICMSCOFINS").setAsCurrency(s.cofins);
    p("TRIB_MUN").setAsCurrency(s.tribMun);
    p("TRIB_EST").setAsCurrency(s.tribEst);
    p("TRIB_FED").setAsCurrency(s.tribFed);
    p("TRIB_IMP").setAsCurrency(s.tribImp);
    p("C").setAsInteger(r.codigo);
    q.execSql();
}

} // namespace

TEntradaNumeracao TEntradaNumeracao::doTerminal(db::Connection &conn, int venda, const QString &terminal)
{
    TEntradaNumeracao e;
    e.venda = venda;
    Query q(conn);
    abre(q, QStringLiteral("SELECT SERIE, NUMERACAO_INICIAL FROM VENDAS_TERMINAIS WHERE NOME = :NOME"),
         {{QStringLiteral("NOME"), terminal}});
    if (q.isEmpty())
        throw ErroNFCe(QStringLiteral("Este computador (%1) não está cadastrado como terminal: cadastre-o com %2 "
                                      "e informe a série da NFC-e com %3")
                           .arg(terminal, TDados::ComandoTerminal(), TDados::ComandoNumeracaoNFCe()));
    e.serie = texto(q, "SERIE");
    if (!q.fieldByName(QStringLiteral("NUMERACAO_INICIAL")).isNull())
        e.numeracaoInicial = int(q.fieldByName(QStringLiteral("NUMERACAO_INICIAL")).asInteger());
    e.tipoAplicativo = TipoAplicativoDaVenda(conn, venda);
    return e;
}

QString TipoAplicativoDaVenda(db::Connection &conn, int venda)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT FIRST 1 P.TIPO_APLICATIVO FROM VENDAS_PARAMETROS P "
                           "JOIN VENDAS_MASTER V ON V.FKEMPRESA = P.EMPRESA WHERE V.CODIGO = :V"),
         {{QStringLiteral("V"), std::int64_t(venda)}});
    return q.isEmpty() ? QString() : texto(q, "TIPO_APLICATIVO");
}

QString ModeloDaVenda(db::Connection &conn, int venda, const QString &tipoAplicativo)
{
    Query q(conn);
    abre(q, QStringLiteral("SELECT FIRST 1 MODELO FROM NFCE_MASTER WHERE FK_VENDA = :V ORDER BY CODIGO"),
         {{QStringLiteral("V"), std::int64_t(venda)}});
    return q.isEmpty() ? modeloDoAplicativo(tipoAplicativo) : texto(q, "MODELO");
}

TNFCeNumerada RenumerarNFCe(db::Connection &conn, int codigo)
{
    return db::inTransaction(conn, [&] {
        Query q(conn);
        abre(q, QStringLiteral("SELECT FKEMPRESA, SERIE, MODELO FROM NFCE_MASTER WHERE CODIGO = :C AND NUMERO > 0"),
             {{QStringLiteral("C"), std::int64_t(codigo)}});
        if (q.isEmpty())
            throw ErroNFCe(QStringLiteral("NFC-e %1 sem número: nada a renumerar.").arg(codigo));
        TNFCeNumerada r;
        r.codigo = codigo;
        r.serie = texto(q, "SERIE");
        r.modelo = texto(q, "MODELO");
        // The series has numbers (this row's at least): the terminal's first number is not asked.
        numera(conn, r, q.fieldByName(QStringLiteral("FKEMPRESA")).value(), TEntradaNumeracao());
        return r;
    });
}

TNFCeNumerada NumerarNFCe(db::Connection &conn, const TEntradaNumeracao &entrada)
{
    return db::inTransaction(conn, [&] {
        const Venda venda = leVenda(conn, entrada.venda);
        const Regime regime = leRegime(conn, venda.empresa);
        const std::vector<LinhaFiscal> linhas = leLinhasFiscais(conn, entrada.venda, regime);
        if (ModeloDaVenda(conn, entrada.venda, entrada.tipoAplicativo) == QLatin1String("65"))
            confereLinhasNFCe(linhas, regime);
        TNFCeNumerada r = registro(conn, entrada, venda);
        const Somas s = refazLinhas(conn, r, venda, regime, linhas);
        gravaCabecalho(conn, r, venda, s);
        r.linhas = s.linhas;
        r.total = s.valorItem - s.desconto + s.outros;
        return r;
    });
}

} // namespace tavo
