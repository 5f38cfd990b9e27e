/*
 * Builds what the sales and purchase reports need: titles, sort items, layout names, the PARAMETRO
 * text and the datasets a layout is filled from. PreencheVendas runs kVendas with every filter
 * bound, keys each row as TIPO-number and sorts the rows in emOrdem. On request it also reads the
 * lines and payments of the listed orders and invoices through detalhes, which links them by the
 * same key. PreencheCompras does the same for purchases, reading item details only for the
 * detailed report. Both finish with the company row and PARAMETRO, and the statements' column
 * names reach the layouts in lower case.
 */
#include "ParametrosRelatorio.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace tavo {

namespace {

// Orders and invoices of customers identified by a CPF or CNPJ (neither empty nor a pattern
// of zeros, in both halves); orders paid or settled only (not cancelled, 'C', nor still open,
// 'X'); invoices issued ('2') by the back office on their own (no order behind them) that
// move stock. Every filter is bound: 0 stands for "all". The rows are sorted by the caller.
const QString kVendas = QStringLiteral(
    "select TIPO, EMISSAO, NUMERO, CNPJ, CLIENTE, VENDEDOR, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL from ("
    "select 'PDV' as TIPO, vm.DATA_EMISSAO as EMISSAO, vm.CODIGO as NUMERO, vm.SUBTOTAL, vm.DESCONTO, "
    "vm.ACRESCIMO, vm.TOTAL, cli.CNPJ as CNPJ, cli.RAZAO as CLIENTE, ven.NOME as VENDEDOR "
    "from VENDAS_MASTER vm "
    "left join PESSOA cli on cli.CODIGO = vm.ID_CLIENTE "
    "left join VENDEDORES ven on ven.CODIGO = vm.FK_VENDEDOR "
    "where vm.SITUACAO not in ('C', 'A', 'X') "
    "and cli.CNPJ not in ('000.000.000-00', '00.000.000/0000-00', '') "
    "and vm.DATA_EMISSAO >= :DATA1 and vm.DATA_EMISSAO <= :DATA2 "
    "and (:CLIENTE = 0 or vm.ID_CLIENTE = :CLIENTE) and (:VENDEDOR = 0 or vm.FK_VENDEDOR = :VENDEDOR) "
    "union all "
    "select 'NFE', nm.DATA_EMISSAO, nm.NUMERO, nm.SUBTOTAL, nm.DESCONTO, "
    "(nm.DESPESAS + nm.FRETE + nm.OUTROS + nm.TOTAL_IPI + nm.SEGURO), nm.TOTAL, cli.CNPJ, cli.RAZAO, ven.NOME "
    "from NFE_MASTER nm "
    "left join PESSOA cli on cli.CODIGO = nm.ID_CLIENTE "
    "left join VENDEDORES ven on ven.CODIGO = nm.FK_VENDEDOR "
    "where nm.SITUACAO = '2' and nm.FKVENDA is null and nm.GERA_ES = 'S' "
    "and cli.CNPJ not in ('000.000.000-00', '00.000.000/0000-00', '') "
    "and nm.DATA_EMISSAO >= :DATA1 and nm.DATA_EMISSAO <= :DATA2 "
    "and (:CLIENTE = 0 or nm.ID_CLIENTE = :CLIENTE) and (:VENDEDOR = 0 or nm.FK_VENDEDOR = :VENDEDOR))");

// The details are read over the span of the listed numbers and kept for the listed ones only;
// the first column is the number of the row they belong to.
const QString kItensVenda = QStringLiteral(
    "select D.FKVENDA as NUMERO, D.*, P.DESCRICAO from VENDAS_DETALHE D left join PRODUTO P on P.CODIGO = D.ID_PRODUTO "
    "where D.FKVENDA between :DE and :ATE order by D.FKVENDA, D.ITEM");
// The first column, FKNFE, is the invoice number that detalhes filters and keys on, so it must
// stay first.
const QString kItensNFe = QStringLiteral(
    "select D.FKNFE, D.ITEM, D.ID_PRODUTO, P.DESCRICAO, D.QTD, D.PRECO, D.TOTAL from NFE_DETALHE D "
    "left join PRODUTO P on P.CODIGO = D.ID_PRODUTO where D.FKNFE between :DE and :ATE "
    "order by D.FKNFE, D.ITEM");
// The first column is the order number. Payments of 0 or less are left out, and each order's
// payments keep their CODIGO order.
const QString kFpgVenda = QStringLiteral(
    "select V.VENDAS_MASTER, F.DESCRICAO, V.VALOR from VENDAS_FPG V "
    "left join FORMA_PAGAMENTO F on F.CODIGO = V.ID_FORMA "
    "where V.VENDAS_MASTER between :DE and :ATE and V.VALOR > 0 order by V.VENDAS_MASTER, V.CODIGO");
// An invoice's payments are its cash entries in CAIXA, shown as 'A VISTA', and the sum of its
// receivables as one 'A PRAZO' row. Ordering by the first and fourth columns puts the cash rows
// before the term row of the same invoice.
const QString kFpgNFe = QStringLiteral(
    "select FK_NFE, 'A VISTA' as DESCRICAO, ENTRADA as VALOR, 1 as ORDEM from CAIXA "
    "where FK_NFE between :DE and :ATE and ENTRADA > 0 "
    "union all "
    "select FK_NFE, 'A PRAZO', sum(VALOR), 2 from CRECEBER where FK_NFE between :DE and :ATE "
    "group by FK_NFE having sum(VALOR) > 0 "
    "order by 1, 4");

// Finished purchases in the period of their emission (or entry, with :ENTRADA 1) of one
// supplier or all (0). The summary lists only suppliers marked as such.
const QString kComprasResumo = QStringLiteral(
    "select co.*, pes.RAZAO from COMPRA co left join PESSOA pes on pes.CODIGO = co.FORNECEDOR "
    "where pes.FORN = 'S' and co.STATUS = 'F' "
    "and ((:ENTRADA = 0 and co.DTEMISSAO >= :DATA1 and co.DTEMISSAO <= :DATA2) "
    "or (:ENTRADA = 1 and co.DTENTRADA >= :DATA1 and co.DTENTRADA <= :DATA2)) "
    "and (:FORNECEDOR = 0 or co.FORNECEDOR = :FORNECEDOR)");
// Matches the summary statement, except that it does not require the supplier to be marked FORN =
// 'S'.
const QString kComprasDetalhe = QStringLiteral(
    "select co.*, pes.RAZAO from COMPRA co left join PESSOA pes on pes.CODIGO = co.FORNECEDOR "
    "where co.STATUS = 'F' "
    "and ((:ENTRADA = 0 and co.DTEMISSAO >= :DATA1 and co.DTEMISSAO <= :DATA2) "
    "or (:ENTRADA = 1 and co.DTENTRADA >= :DATA1 and co.DTENTRADA <= :DATA2)) "
    "and (:FORNECEDOR = 0 or co.FORNECEDOR = :FORNECEDOR)");
// NUMERO comes first so that detalhes reads the purchase number from column 0.
const QString kItensCompra = QStringLiteral(
    "select I.FK_COMPRA as NUMERO, I.*, P.DESCRICAO from COMPRA_ITENS I left join PRODUTO P on P.CODIGO = I.FK_PRODUTO "
    "where I.FK_COMPRA between :DE and :ATE order by I.FK_COMPRA, I.ITEM");

// Links a row to its details; for example, type PDV and number 15 give "PDV-15". An order and an
// invoice can share a number, and the type keeps them apart.
QString chave(const QString &tipo, std::int64_t numero)
{
    return tipo + QLatin1Char('-') + QString::number(numero);
}

// A dataset's value as the report layer shows it.
report::Valor valor(const db::Value &v)
{
    // Each kind of dataset value maps to the same kind of report value. Strings are trimmed of
    // padding, NULL becomes an empty value, and any other kind is shown as its text.
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return qint64(*i);
    if (const auto *c = std::get_if<Currency>(&v))
        return *c;
    if (const auto *d = std::get_if<QDate>(&v))
        return *d;
    if (const auto *t = std::get_if<QDateTime>(&v))
        return *t;
    if (const auto *s = std::get_if<QString>(&v))
        return s->trimmed();
    if (db::isNull(v))
        return std::monostate{};
    return db::valueToText(v);
}

// The columns' names as the layouts use them: in lower case.
QStringList nomesDasColunas(db::Query &q)
{
    QStringList nomes;
    for (int c = 0; c < q.fieldCount(); ++c)
        nomes << q.field(c).fieldName().toLower();
    return nomes;
}

// Every column of the current row, by its name in `nomes`.
report::Linha linhaAtual(db::Query &q, const QStringList &nomes)
{
    report::Linha l;
    // Relies on nomes having been built from this same query, so that index c names column c.
    for (int c = 0; c < q.fieldCount(); ++c)
        l.insert(nomes[c], valor(q.field(c).value()));
    return l;
}

// A row with the keys it is sorted by.
struct LinhaOrdenada
{
    QDate data;
    qint64 numero = 0;
    Currency total;
    report::Linha linha;
};

// With ordena false, the rows keep the order they were read in. Otherwise porValor sorts by total,
// highest first, or else by date, earliest first, and ties fall to the number, lowest first. The
// sort is stable, so rows equal on every key keep their read order. The rows are moved out, so
// linhas is spent afterwards.
QList<report::Linha> emOrdem(std::vector<LinhaOrdenada> &linhas, bool porValor, bool ordena)
{
    if (ordena)
        std::stable_sort(linhas.begin(), linhas.end(), [porValor](const LinhaOrdenada &a, const LinhaOrdenada &b) {
            if (porValor && a.total != b.total)
                return a.total > b.total;
            if (!porValor && a.data != b.data)
                return a.data < b.data;
            return a.numero < b.numero;
        });
    QList<report::Linha> out;
    out.reserve(qsizetype(linhas.size()));
    for (LinhaOrdenada &l : linhas)
        out.append(std::move(l.linha));
    return out;
}

// The rows of `sql` over the numbers from `de` to `ate`, kept when `numeros` holds the value of
// their first column, each with CHAVE = `tipo`-number.
QList<report::Linha> detalhes(db::Connection &c, const QString &sql, const QString &tipo,
                              const QSet<qint64> &numeros)
{
    QList<report::Linha> linhas;
    // No listed number means no detail query at all; minmax_element below also needs a non-empty
    // set.
    if (numeros.isEmpty())
        return linhas;
    // One query covers the span from the smallest to the largest number. For example, numbers 5
    // and 9 read 5 through 9, and the check below drops 6, 7 and 8.
    const auto [de, ate] = std::minmax_element(numeros.begin(), numeros.end());
    db::Query q(c);
    q.setSql(sql);
    q.paramByName(QStringLiteral("DE")).setAsInteger(*de);
    q.paramByName(QStringLiteral("ATE")).setAsInteger(*ate);
    q.open();
    const QStringList nomes = nomesDasColunas(q);
    for (; !q.eof(); q.next()) {
        // Column 0 carries the number, which is why each detail statement selects it first.
        const qint64 numero = q.field(0).asInteger();
        if (!numeros.contains(numero))
            continue;
        report::Linha l = linhaAtual(q, nomes);
        l.insert(QStringLiteral("chave"), chave(tipo, numero));
        linhas.append(l);
    }
    return linhas;
}

QString dataCurta(const QDate &d)
{
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

TParametrosRelatorio::TParametrosRelatorio(db::Connection &conexao) : m_conexao(conexao) {}

bool TParametrosRelatorio::EhVenda(const QString &vtipo)
{
    // Types 1, 2 and 4 are the sales reports; 3 is purchases.
    return vtipo == QLatin1String("1") || vtipo == QLatin1String("2") || vtipo == QLatin1String("4");
}

QString TParametrosRelatorio::Titulo(const QString &vtipo)
{
    if (vtipo == QLatin1String("1"))
        return QStringLiteral("Rel. de Vendas p/ Cliente");
    if (vtipo == QLatin1String("2"))
        return QStringLiteral("Rel. de Vendas p/ Vendedor");
    if (vtipo == QLatin1String("3"))
        return QStringLiteral("Histórico de Compras");
    if (vtipo == QLatin1String("4"))
        return QStringLiteral("Vendas Identificada pelo CPF/CNPJ");
    return QString();
}

QStringList TParametrosRelatorio::Ordens(const QString &vtipo)
{
    // Sales offer DATA (0) and VALOR (1). Purchases offer EMISSÃO (0), ENTRADA (1) and VALOR (2),
    // matching how PreencheVendas and PreencheCompras read f.ordem.
    if (EhVenda(vtipo))
        return {QStringLiteral("DATA"), QStringLiteral("VALOR")};
    if (vtipo == QLatin1String("3"))
        return {QStringLiteral("EMISSÃO"), QStringLiteral("ENTRADA"), QStringLiteral("VALOR")};
    return {};
}

QString TParametrosRelatorio::Layout(const TFiltroRelatorio &f)
{
    if (EhVenda(f.vtipo)) {
        // For sales, the item of Tipo chooses the layout: 0 gives the identified summary and 1 the
        // detailed history. A typed text (-1) or any other item gives no layout.
        if (f.tipoIndice == 0)
            return QStringLiteral("Report/A4/VendasPDVIdentificada");
        if (f.tipoIndice == 1)
            return QStringLiteral("Report/A4/HistoricoVendasDetalhada");
        return QString();
    }
    // Purchases choose by the text: RESUMIDO gives the summary layout, and any other text gives
    // the detailed one.
    if (f.vtipo == QLatin1String("3"))
        return f.tipoTexto == QLatin1String("RESUMIDO") ? QStringLiteral("Relatorio/RelHist_Compras")
                                                         : QStringLiteral("Relatorio/RelHist_ComprasD");
    return QString();
}

QString TParametrosRelatorio::Parametro(const TFiltroRelatorio &f)
{
    QString texto;
    if (f.vtipo == QLatin1String("1"))
        texto = QStringLiteral(" CLIENTE:") + f.textoCliente;
    else if (f.vtipo == QLatin1String("2"))
        texto = QStringLiteral(" VENDEDOR:") + f.textoVendedor;
    else if (f.vtipo == QLatin1String("3"))
        texto = QStringLiteral(" FORNECEDOR:") + f.textoFornecedor;
    else if (f.vtipo == QLatin1String("4"))
        texto = QStringLiteral(" CLIENTE:") + f.textoCliente + QStringLiteral(" VENDEDOR:") + f.textoVendedor;
    // The period goes after the filter text, in dd/MM/yyyy. A vtipo outside 1 to 4 gives the
    // period alone, or an empty text.
    if (f.periodo)
        texto += QStringLiteral(" | PERÍODO DE:") + dataCurta(f.inicio) + QStringLiteral(" ATÉ ") + dataCurta(f.fim);
    return texto;
}

QString TParametrosRelatorio::SqlVendas(int)
{
    // The same statement serves every sort item; the sorting is done afterwards in emOrdem.
    return kVendas;
}

QString TParametrosRelatorio::SqlCompras(bool resumido, int)
{
    // The sort item does not change the statement; the ENTRADA parameter chooses whether emission
    // or entry dates are compared.
    return resumido ? kComprasResumo : kComprasDetalhe;
}

std::pair<QDate, QDate> TParametrosRelatorio::PeriodoVendas(const TFiltroRelatorio &f)
{
    if (f.periodo)
        return {f.inicio, f.fim};
    // The bounds are wide enough that the date filter in kVendas lets every order and invoice
    // through.
    return {QDate(1900, 1, 1), QDate(9999, 12, 31)};
}

std::pair<QDate, QDate> TParametrosRelatorio::PeriodoCompras(const TFiltroRelatorio &f)
{
    if (f.periodo)
        return {f.inicio, f.fim};
    db::Query q(m_conexao);
    // Both aggregates are NULL when no purchase is finished, a case PreencheCompras checks through
    // isValid.
    q.setSql(QStringLiteral("select min(dtemissao) menor, max(dtemissao) maior from COMPRA CO where STATUS='F'"));
    q.open();
    return {q.field(0).asDate(), q.field(1).asDate()};
}

void TParametrosRelatorio::PreencheEmpresa(report::Dados &dados)
{
    db::Query q(m_conexao);
    // Only the company with the lowest CODIGO is read. An empty EMPRESA table still sets
    // "empresa", with no rows.
    q.setSql(QStringLiteral("select first 1 FANTASIA, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, "
                            "FONE, EMAIL from EMPRESA order by CODIGO"));
    q.open();
    QList<report::Linha> empresa;
    if (!q.isEmpty())
        empresa.append(linhaAtual(q, nomesDasColunas(q)));
    dados.conjunto(QStringLiteral("empresa"), empresa);
}

int TParametrosRelatorio::PreencheVendas(const TFiltroRelatorio &f, report::Dados &dados, bool comDetalhes)
{
    const auto [inicio, fim] = PeriodoVendas(f);
    db::Query q(m_conexao);
    q.setSql(kVendas);
    q.paramByName(QStringLiteral("DATA1")).setAsDate(inicio);
    q.paramByName(QStringLiteral("DATA2")).setAsDate(fim);
    // A customer or seller of 0 means "all", through the statement's (:X = 0 or ...) tests.
    q.paramByName(QStringLiteral("CLIENTE")).setAsInteger(f.cliente);
    q.paramByName(QStringLiteral("VENDEDOR")).setAsInteger(f.vendedor);
    q.open();
    const QStringList nomes = nomesDasColunas(q);
    std::vector<LinhaOrdenada> linhas;
    linhas.reserve(size_t(q.recordCount()));
    QSet<qint64> pedidos, notas;
    const QString tipoPedido = QStringLiteral("PDV"), campoChave = QStringLiteral("chave");
    for (; !q.eof(); q.next()) {
        // Columns are read by position in the outer select of kVendas: 1 EMISSAO, 2 NUMERO and 9
        // TOTAL, with 0 TIPO read below. Reordering that select list breaks these reads.
        LinhaOrdenada l{q.field(1).asDate(), q.field(2).asInteger(), q.field(9).asCurrency(), linhaAtual(q, nomes)};
        const QString tipo = q.field(0).asString();
        l.linha.insert(campoChave, chave(tipo, l.numero));
        (tipo == tipoPedido ? pedidos : notas).insert(l.numero);
        linhas.push_back(std::move(l));
    }
    // Counted before emOrdem moves the rows out.
    const int n = int(linhas.size());
    // Item 1 sorts by value and item 0 by date; any other item keeps the statement's order.
    dados.conjunto(QStringLiteral("rel"), emOrdem(linhas, f.ordem == 1, f.ordem == 0 || f.ordem == 1));
    if (comDetalhes) {
        const QString rel = QStringLiteral("rel"), c = QStringLiteral("chave");
        // Each detail dataset is tied to "rel" by the chave column on both sides, so a row shows
        // only the lines and payments of its own type and number.
        dados.detalhe(QStringLiteral("itensv"), detalhes(m_conexao, kItensVenda, QStringLiteral("PDV"), pedidos), rel, c, c);
        dados.detalhe(QStringLiteral("itensnfe"), detalhes(m_conexao, kItensNFe, QStringLiteral("NFE"), notas), rel, c, c);
        dados.detalhe(QStringLiteral("fpg"), detalhes(m_conexao, kFpgVenda, QStringLiteral("PDV"), pedidos), rel, c, c);
        dados.detalhe(QStringLiteral("fpgnfe"), detalhes(m_conexao, kFpgNFe, QStringLiteral("NFE"), notas), rel, c, c);
    }
    PreencheEmpresa(dados);
    dados.variavel(QStringLiteral("PARAMETRO"), Parametro(f));
    return n;
}

int TParametrosRelatorio::PreencheCompras(const TFiltroRelatorio &f, report::Dados &dados)
{
    const bool resumido = f.tipoTexto == QLatin1String("RESUMIDO");
    const auto [inicio, fim] = PeriodoCompras(f);
    db::Query q(m_conexao);
    q.setSql(SqlCompras(resumido, f.ordem));
    // Item 1 compares entry dates; items 0 and 2 compare emission dates.
    q.paramByName(QStringLiteral("ENTRADA")).setAsInteger(f.ordem == 1 ? 1 : 0);
    // No finished purchase gives no period: the dates stay NULL and nothing is listed.
    q.paramByName(QStringLiteral("DATA1")).setValue(inicio.isValid() ? db::Value(inicio) : db::Value());
    q.paramByName(QStringLiteral("DATA2")).setValue(fim.isValid() ? db::Value(fim) : db::Value());
    q.paramByName(QStringLiteral("FORNECEDOR")).setAsInteger(f.fornecedor);
    q.open();
    const QStringList nomes = nomesDasColunas(q);
    // Sorted by emission, or entry for item 1, or value for item 2.
    const QString data = f.ordem == 1 ? QStringLiteral("DTENTRADA") : QStringLiteral("DTEMISSAO");
    std::vector<LinhaOrdenada> linhas;
    QSet<qint64> compras;
    for (; !q.eof(); q.next()) {
        const qint64 id = q.fieldByName(QStringLiteral("ID")).asInteger();
        // The number key is left at 0, so rows equal on date or total keep the statement's order
        // through the stable sort.
        LinhaOrdenada l{q.fieldByName(data).asDate(), 0, q.fieldByName(QStringLiteral("TOTAL")).asCurrency(),
                        linhaAtual(q, nomes)};
        l.linha.insert(QStringLiteral("chave"), chave(QStringLiteral("CO"), id));
        compras.insert(id);
        linhas.push_back(std::move(l));
    }
    const int n = int(linhas.size());
    // Purchases are always sorted, by total for item 2 and otherwise by the date chosen above.
    dados.conjunto(QStringLiteral("compra"), emOrdem(linhas, f.ordem == 2, true));
    // Only the detailed report reads the items, keyed CO-id like the purchase rows.
    if (!resumido)
        dados.detalhe(QStringLiteral("itensco"), detalhes(m_conexao, kItensCompra, QStringLiteral("CO"), compras),
                      QStringLiteral("compra"), QStringLiteral("chave"), QStringLiteral("chave"));
    PreencheEmpresa(dados);
    dados.variavel(QStringLiteral("PARAMETRO"), Parametro(f));
    return n;
}

QString TParametrosRelatorio::LayoutPadrao()
{
    // The sections (empresa, rel) and fields of this layout match the datasets and lower-case
    // column names that PreencheEmpresa and PreencheVendas produce.
    return QStringLiteral(
        "<html><head><meta name=\"pagina\" content=\"A4\">"
        "<meta name=\"rodape\" content=\"Relatório emitido em {{EMITIDO}} - Pág.[pagina]\"></head>"
        "<body style=\"font-family: 'DejaVu Sans'; font-size: 9pt\">"
        "{{#empresa}}<p><b>{{fantasia}}</b><br>{{razao}}<br>END: {{endereco}}, {{numero}} {{bairro}}"
        "<br>FONE: {{fone}}<br>EMAIL: {{email}}</p>{{/empresa}}"
        "<h3 align=\"center\">HISTÓRICO DE VENDAS - RESUMO</h3><p>{{PARAMETRO}}</p>"
        "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">"
        "<tr><th align=\"left\">EMISSÃO</th><th align=\"left\">NÚMERO</th><th align=\"left\">CPF/CNPJ</th>"
        "<th align=\"left\">CLIENTE</th><th align=\"right\">TOTAL</th></tr>"
        "{{#rel}}<tr><td>{{emissao}}</td><td>{{numero}}</td><td>{{cnpj}}</td><td>{{cliente}}</td>"
        "<td align=\"right\">{{total_num}}</td></tr>{{/rel}}"
        "<tr><td colspan=\"4\" align=\"right\"><b>Total de Vendas&gt;&gt;&gt;</b></td>"
        "<td align=\"right\"><b>{{soma_rel_total_num}}</b></td></tr></table></body></html>");
}

} // namespace tavo
