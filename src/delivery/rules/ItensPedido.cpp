/*
 * Manages a delivery order's lines in VENDAS_DETALHE: it finds products under the company's rules,
 * checks stock, grid and discount, inserts a line together with its kit components, deletes lines,
 * renumbers ITEM and applies add-ons to the current line. Each write runs inside a transaction
 * that also recomputes the order's money columns through AtualizaTotais and moves stock last
 * through TDMEstoque; afterwards qryItens is reopened on the affected line. Company settings are
 * read fresh into Regras on every operation. Member queries reused across calls go through abre,
 * which keeps their prepared statements. The free helpers write and read the observation format:
 * flavours after " + ", add-ons in brackets and a free note after " OBS.: ".
 */
#include "ItensPedido.h"

#include "Dados.h"
#include "PedidoVenda.h"
#include "TotaisPedido.h"
#include "constantes/SituacaoNFCe.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "sys/Clock.h"

#include <exception>
#include <limits>

namespace tavo {

namespace {

// Inclusive upper limit for the quantity of a single line.
const Quantidade kQuantidadeMaxima = Currency::fromInt(9999);

QString cortaObservacao(const QString &texto)
{
    // Every observation written to VENDAS_DETALHE passes through this cut, so appended flavours
    // and add-ons cannot exceed kTamanhoObservacao.
    return texto.left(kTamanhoObservacao);
}

QString mensagemNFCe(const QString &rotulo, int numero)
{
    // The label is joined straight to the number: "NFC-e Número" with 57 ends the text with "NFC-e
    // Número57".
    return QStringLiteral("Operação não permitida, Já existe NFC-e gerada para esta venda!\n%1%2")
        .arg(rotulo)
        .arg(numero);
}

// A failure inside the one transaction of a line: the caught text and where to turn.
QString mensagemDeFalha(const std::exception &e)
{
    return QString::fromUtf8(e.what()) + QStringLiteral("\nEntre em contato com o suporte!");
}

// Opens `q` on `sql`; a query kept across calls keeps its prepared statement.
db::Query &abre(db::Query &q, const QString &sql, const QString &param, std::int64_t valor)
{
    // When the same statement is reopened it is only closed, which keeps its preparation; in
    // either case the parameter is set afterwards.
    if (q.sql() != sql)
        q.setSql(sql);
    else
        q.close();
    q.paramByName(param).setAsInteger(valor);
    q.open();
    return q;
}

// A line another terminal deleted first: its deletion here undoes itself.
struct LinhaJaExcluida {};

// Only active products of the company given in :EMP are selected; LocalizaProduto appends the
// stock and key conditions to this text.
const QString kCamposProduto = QStringLiteral(
    "SELECT PRO.CODIGO, PRO.DESCRICAO, PRO.CODBARRA, PRO.UNIDADE, PRO.PR_VENDA, PRO.GRUPO, "
    "PRO.QTD_SABORES, PRO.COMPOSICAO, PRO.GRADE, PRO.SERVICO FROM PRODUTO PRO "
    "WHERE (PRO.EMPRESA = :EMP) AND (PRO.ATIVO = 'S')");

} // namespace

Currency ValorItem(Quantidade quantidade, Currency preco)
{
    // The value is rounded to 2 decimals by Currency's multipliedAbnt; for example, 1,5 × 10,00
    // gives 15,00.
    return quantidade.multipliedAbnt(preco, 2);
}

void AplicaSabor(Currency &preco, QString &observacao, const SaborEscolhido &sabor)
{
    // A line takes the price of its dearest flavour: at 30,00, a flavour at 35,00 raises it to
    // 35,00, while one at 25,00 leaves 30,00.
    observacao = cortaObservacao(observacao + QStringLiteral(" + ") + sabor.descricao);
    if (preco < sabor.prVenda)
        preco = sabor.prVenda;
}

// Trailing zeros are dropped, then a decimal comma left bare: "2,500" becomes "2,5" and "3,000"
// becomes "3".
QString NumeroSimples(Currency valor)
{
    QString texto = valor.format(Currency::Decimals);
    while (texto.endsWith(QLatin1Char('0')))
        texto.chop(1);
    if (texto.endsWith(QLatin1Char(',')))
        texto.chop(1);
    return texto;
}

// Worked example: "sem cebola + Calabresa + Frango[Bacon /+Queijo] OBS.: bem passada" gives the
// flavours Calabresa and Frango, the add-ons "Bacon /+Queijo" and the note "sem cebola bem
// passada".
PartesObservacao SeparaObservacao(const QString &observacao)
{
    PartesObservacao partes;
    QString resto = observacao;
    const QString marcaNota = QStringLiteral(" OBS.: ");
    // Only the first marker is honoured; everything after it, brackets included, becomes the note.
    const int nota = resto.indexOf(marcaNota);
    if (nota >= 0) {
        partes.nota = resto.mid(nota + marcaNota.size()).trimmed();
        resto.truncate(nota);
    }
    QStringList adicionais;
    // After each removal the search starts over from the beginning; a '[' with no closing ']'
    // takes the rest of the text as its add-on.
    for (int inicio = resto.indexOf(QLatin1Char('[')); inicio >= 0; inicio = resto.indexOf(QLatin1Char('['))) {
        const int fim = resto.indexOf(QLatin1Char(']'), inicio);
        const QString trecho = resto.mid(inicio + 1, fim < 0 ? -1 : fim - inicio - 1).trimmed();
        if (!trecho.isEmpty())
            adicionais.append(trecho);
        resto.remove(inicio, fim < 0 ? resto.size() - inicio : fim - inicio + 1);
    }
    partes.adicionais = adicionais.join(QStringLiteral(" /"));
    // The text before the first " + " is the free part, not a flavour; blank pieces between
    // markers are skipped.
    const QStringList pedacos = resto.split(QStringLiteral(" + "));
    for (int i = 1; i < pedacos.size(); ++i)
        if (!pedacos[i].trimmed().isEmpty())
            partes.sabores.append(pedacos[i].trimmed());
    const QString livre = pedacos.value(0).trimmed();
    if (!livre.isEmpty())
        partes.nota = partes.nota.isEmpty() ? livre : livre + QLatin1Char(' ') + partes.nota;
    return partes;
}

// A description starting with '+' is joined with a space, any other with " /": ["Bacon",
// "+Queijo", "Ovo"] gives "Bacon +Queijo /Ovo".
QString DescricaoAdicionais(const QList<AdicionalEscolhido> &escolhidos)
{
    QString texto;
    for (const AdicionalEscolhido &a : escolhidos) {
        if (texto.isEmpty())
            texto = a.descricao;
        else if (a.descricao.startsWith(QLatin1Char('+')))
            texto += QLatin1Char(' ') + a.descricao;
        else
            texto += QStringLiteral(" /") + a.descricao;
    }
    return texto;
}

// The company settings the line rules follow, those of the order's company.
struct TItensPedido::Regras
{
    // Stays 0, with every flag off, when the order has no VENDAS_MASTER row.
    int empresa = 0;
    bool porCodigoDeBarras = false;
    bool soComEstoque = false;     // CHECA_ESTOQUE_FISCAL 'N': only products in stock are found
    bool bloqueiaEstoque = false;  // BLOQUEAR_ESTOQUE_NEGATIVO 'S'
    bool descontoNaPromocao = false;
};

// qryItens gets its statement once here; AbreItens sets :CODIGO each time it opens it.
TItensPedido::TItensPedido(TDados &dados, TPedidoVenda &pedido, TDMEstoque &estoque)
    : qryItens(dados.Conexao), m_dados(dados), m_pedido(pedido), m_estoque(estoque), m_regras(dados.Conexao),
      m_produto(dados.Conexao), m_kit(dados.Conexao), m_proximo(dados.Conexao),
      m_insere(dados.Conexao), m_componentes(dados.Conexao), m_insereKit(dados.Conexao), m_troco(dados.Conexao)
{
    qryItens.setSql(QStringLiteral("SELECT * FROM VENDAS_DETALHE WHERE FKVENDA = :CODIGO ORDER BY ITEM"));
    qryItens.setUpdateTable(QStringLiteral("VENDAS_DETALHE"));
}

// An order code already known is preferred; otherwise the CODIGO of the open order row is used,
// and 0 means there is no order yet.
int TItensPedido::codigoPedido() const
{
    if (const int codigo = m_pedido.codigo(); codigo > 0)
        return codigo;
    db::Query &venda = m_pedido.qryVenda;
    if (!venda.isActive() || venda.isEmpty())
        return 0;
    db::Field *campo = venda.findField(QStringLiteral("CODIGO"));
    return campo ? int(campo->asInteger()) : 0;
}

TItensPedido::Regras TItensPedido::regras(int pedido)
{
    db::Query &q = m_regras;
    // EMPRESA is left-joined, so an order whose company is missing still yields its FKEMPRESA.
    abre(q, QStringLiteral(
             "SELECT V.FKEMPRESA, E.PESQUISA_POR_CODBARRA, E.CHECA_ESTOQUE_FISCAL, "
             "E.BLOQUEAR_ESTOQUE_NEGATIVO, E.DESCONTO_PROD_PROMO FROM VENDAS_MASTER V "
             "LEFT JOIN EMPRESA E ON E.CODIGO = V.FKEMPRESA WHERE V.CODIGO = :CODIGO"),
         QStringLiteral("CODIGO"), pedido);
    Regras r;
    if (q.isEmpty())
        return r;
    const auto sim = [&q](const char *coluna, const char *valor) {
        return q.fieldByName(QLatin1String(coluna)).asString() == QLatin1String(valor);
    };
    r.empresa = int(q.fieldByName(QStringLiteral("FKEMPRESA")).asInteger());
    r.porCodigoDeBarras = sim("PESQUISA_POR_CODBARRA", "S");
    r.soComEstoque = sim("CHECA_ESTOQUE_FISCAL", "N");
    r.bloqueiaEstoque = sim("BLOQUEAR_ESTOQUE_NEGATIVO", "S");
    r.descontoNaPromocao = sim("DESCONTO_PROD_PROMO", "S");
    return r;
}

// The lookup goes by barcode or by product code, depending on the company. A code must be a
// positive 32-bit integer ("0012" finds 12, while "abc" or "0" find nothing). With several
// products sharing a barcode, the lowest CODIGO is returned.
std::optional<ProdutoVenda> TItensPedido::LocalizaProduto(const QString &codigo)
{
    const QString texto = codigo.trimmed();
    if (texto.isEmpty())
        return std::nullopt;
    const Regras r = regras(codigoPedido());
    QString sql = kCamposProduto;
    // Only with CHECA_ESTOQUE_FISCAL 'N' does stock hide products from the search.
    if (r.soComEstoque)
        sql += QStringLiteral(" AND (PRO.QTD_ATUAL > 0)");
    db::Query q(m_dados.Conexao);
    if (r.porCodigoDeBarras) {
        q.setSql(sql + QStringLiteral(" AND PRO.CODBARRA = :CODBARRA ORDER BY CODIGO"));
        q.paramByName(QStringLiteral("CODBARRA")).setAsString(texto);
    } else {
        bool numero = false;
        const qlonglong valor = texto.toLongLong(&numero);
        if (!numero || valor <= 0 || valor > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        q.setSql(sql + QStringLiteral(" AND PRO.CODIGO = :CODIGO ORDER BY CODIGO"));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(valor);
    }
    q.paramByName(QStringLiteral("EMP")).setAsInteger(r.empresa);
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    const auto texto_ = [&q](const char *c) { return q.fieldByName(QLatin1String(c)).asString(); };
    ProdutoVenda p;
    p.codigo = int(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
    p.descricao = texto_("DESCRICAO");
    p.codBarra = texto_("CODBARRA").trimmed();
    p.unidade = texto_("UNIDADE");
    p.prVenda = q.fieldByName(QStringLiteral("PR_VENDA")).asCurrency();
    p.grupo = int(q.fieldByName(QStringLiteral("GRUPO")).asInteger());
    p.qtdSabores = int(q.fieldByName(QStringLiteral("QTD_SABORES")).asInteger());
    p.composicao = texto_("COMPOSICAO") == QLatin1String("S");
    p.grade = texto_("GRADE") == QLatin1String("S");
    p.servico = texto_("SERVICO") == QLatin1String("S");
    return p;
}

std::optional<QString> TItensPedido::nfceEmitida(int pedido, const QString &rotulo)
{
    if (const int numero = m_dados.NumeroNFCeGerada(pedido); numero > 0)
        return mensagemNFCe(rotulo, numero);
    return std::nullopt;
}

// Only the first NFC-e of the order, by CODIGO, is considered. No NFC-e, a null SITUACAO,
// Cancelada or Aberta gives an empty text. Any other situation, including one SituacaoNFCeDe
// cannot map, gives the warning with the number.
QString TItensPedido::AvisoNFCe()
{
    db::Query q(m_dados.Conexao);
    abre(q, QStringLiteral("select NUMERO, SITUACAO from nfce_master where fk_venda=:venda order by CODIGO"), QStringLiteral("venda"),
         codigoPedido());
    if (q.isEmpty() || q.field(1).isNull())
        return QString();
    const std::optional<SituacaoNFCe> situacao = SituacaoNFCeDe(q.field(1).asString());
    if (situacao == SituacaoNFCe::Cancelada || situacao == SituacaoNFCe::Aberta)
        return QString();
    return QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:") + q.field(0).asString();
}

bool TItensPedido::TemAdicionais(int grupo)
{
    db::Query q(m_dados.Conexao);
    abre(q, QStringLiteral("SELECT FIRST 1 CODIGO FROM ADICIONAL WHERE ID_GRUPO = :GRUPO"), QStringLiteral("GRUPO"),
         grupo);
    return !q.isEmpty();
}

// Stock, grid and discount: nothing when the product may be sold at `preco`, else the message.
// The product's row stays in m_produto for the line that follows (barcode, unit, average cost).
std::optional<QString> TItensPedido::ValidaProduto(const Regras &r, int produto, Quantidade quantidade,
                                                   Currency preco)
{
    db::Query &q = m_produto;
    abre(q, QStringLiteral("SELECT QTD_ATUAL, SERVICO, GRADE, PR_VENDA, PRECO_PROMO_VAREJO, DESCONTO, "
                           "INICIO_PROMOCAO, FIM_PROMOCAO, CODBARRA, UNIDADE, E_MEDIO FROM PRODUTO "
                           "WHERE CODIGO = :CODIGO"),
         QStringLiteral("CODIGO"), produto);
    // An empty message is still a refusal: callers stop on any value, so a product missing here
    // cannot be inserted.
    if (q.isEmpty())
        return QString();
    const auto campo = [&q](const char *c) -> db::Field & { return q.fieldByName(QLatin1String(c)); };
    if (r.bloqueiaEstoque) {
        // A first look, before anything is written; the line's move checks it again against
        // the row as other terminals leave it.
        const bool servico = campo("SERVICO").asString() == QLatin1String("S");
        // Services never take stock, so only their grid is checked.
        if (!servico)
            if (auto recusa = RecusaEstoque(campo("QTD_ATUAL").asCurrency(), quantidade, false))
                return recusa;
        if (campo("GRADE").asString() == QLatin1String("S")) {
            // Order entry has no grid choice: the line's grid entry is 0, which no row has.
            db::Query grade(m_dados.Conexao);
            abre(grade, QStringLiteral("SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = :COD"),
                 QStringLiteral("COD"), 0);
            const Quantidade naGrade = grade.isEmpty() ? Quantidade() : grade.field(0).asCurrency();
            if (quantidade > naGrade)
                return QStringLiteral("Quantidade Grade Insuficiente");
        }
    }

    const QDate hoje = Clock::today();
    const QDate inicio = campo("INICIO_PROMOCAO").asDate();
    const QDate fim = campo("FIM_PROMOCAO").asDate();
    // The promotion needs both dates set, and its first and last days both count.
    const bool emPromocao = inicio.isValid() && fim.isValid() && inicio <= hoje && hoje <= fim;
    const Currency prVenda = campo("PR_VENDA").asCurrency();
    const Currency descontoMaximo = campo("DESCONTO").asCurrency();
    Currency referencia = prVenda;
    if (emPromocao) {
        const Currency promocional = campo("PRECO_PROMO_VAREJO").asCurrency();
        // A promotional price of zero or less falls back to PR_VENDA as the reference.
        referencia = promocional > Currency() ? promocional : prVenda;
        // Without DESCONTO_PROD_PROMO, any price below the reference is refused and any other
        // price is accepted, with no check against the maximum discount.
        if (!r.descontoNaPromocao)
            return preco < referencia
                       ? std::optional<QString>(
                             QStringLiteral("Não é permitido descontos para produtos em promoção!"))
                       : std::nullopt;
    }
    if (descontoMaximo > Currency() && referencia > Currency()) {
        // Worked example: with a reference of 50,00 and a price of 45,00, the discount is 100 −
        // 0,9 × 100 = 10; with DESCONTO at 8 the line is refused with "...de8%".
        const Currency pedido = Currency::fromInt(100) - preco / referencia * 100;
        if (pedido > descontoMaximo)
            return QStringLiteral("Desconto máximo para este produto é de%1%")
                .arg(NumeroSimples(descontoMaximo));
    }
    return std::nullopt;
}

std::optional<QString> TItensPedido::VerificaEstoqueKit(const Regras &r, int produto, Quantidade quantidade)
{
    // Kit components are checked only when the company blocks negative stock.
    if (!r.bloqueiaEstoque)
        return std::nullopt;
    db::Query &q = m_kit;
    abre(q, QStringLiteral("SELECT C.QUANTIDADE, P.QTD_ATUAL FROM PRODUTO K "
                           "JOIN PRODUTO_COMPOSICAO C ON C.FK_PRODUTO = K.CODIGO "
                           "LEFT JOIN PRODUTO P ON P.CODIGO = C.ID_PRODUTO "
                           "WHERE K.CODIGO = :ID AND K.COMPOSICAO = 'S'"),
         QStringLiteral("ID"), produto);
    // Each component needs its per-kit quantity times the line's quantity: 2 per kit and 3 kits
    // check 6 against the component's QTD_ATUAL. The first shortfall ends the check.
    for (q.first(); !q.eof(); q.next())
        if (auto recusa = RecusaEstoque(q.field(1).asCurrency(), q.field(0).asCurrency() * quantidade, true))
            return recusa;
    return std::nullopt;
}

// Inserts one VENDAS_COMPOSICAO row per component, with the quantity scaled by the line's; a
// product that is not a kit selects no rows and gets none.
void TItensPedido::InsereComposicao(int produto, int linha, Quantidade quantidade)
{
    db::Query &componentes = m_componentes;
    abre(componentes, QStringLiteral("SELECT C.ID_PRODUTO, C.QUANTIDADE FROM PRODUTO K "
                                     "JOIN PRODUTO_COMPOSICAO C ON C.FK_PRODUTO = K.CODIGO "
                                     "WHERE K.CODIGO = :ID AND K.COMPOSICAO = 'S'"),
         QStringLiteral("ID"), produto);
    db::Query &insere = m_insereKit;
    const QString sqlInsere = QStringLiteral("INSERT INTO VENDAS_COMPOSICAO (CODIGO, FK_VENDA_DETALHE, ID_PRODUTO, "
                                             "QTD, QTD_DEVOLVIDA) VALUES (:CODIGO, :LINHA, :PRODUTO, :QTD, NULL)");
    if (insere.sql() != sqlInsere)
        insere.setSql(sqlInsere);
    for (componentes.first(); !componentes.eof(); componentes.next()) {
        const auto componente = componentes.field(0).asInteger();
        const Quantidade qtd = componentes.field(1).asCurrency() * quantidade;
        // insertWithNextKey supplies the new CODIGO for each row; the line's parameters are bound
        // again every time the callback runs.
        db::insertWithNextKey(m_dados.Conexao, QStringLiteral("VENDAS_COMPOSICAO"), QStringLiteral("CODIGO"),
                              [&](std::int64_t chave) {
                                  insere.paramByName(QStringLiteral("CODIGO")).setAsInteger(chave);
                                  insere.paramByName(QStringLiteral("LINHA")).setAsInteger(linha);
                                  insere.paramByName(QStringLiteral("PRODUTO")).setAsInteger(componente);
                                  insere.paramByName(QStringLiteral("QTD")).setAsCurrency(qtd);
                                  insere.execSql();
                              });
    }
}

// The order's money columns from its lines, with the fee in force and the change it has.
void TItensPedido::atualizaTotais(int pedido)
{
    db::Query &troco = m_troco;
    abre(troco, QStringLiteral("SELECT TROCO FROM VENDAS_MASTER WHERE CODIGO = :CODIGO"),
         QStringLiteral("CODIGO"), pedido);
    // The order's current TROCO is passed back in, as 0 when its row is missing.
    AtualizaTotais(m_dados.Conexao, pedido, m_pedido.cTaxaEntrega,
                   troco.isEmpty() ? Currency() : troco.field(0).asCurrency());
}

// ITEM 1..n in ITEM order; a line posted again keeps TOTAL = VALOR_ITEM − VDESCONTO + ACRESCIMO.
void TItensPedido::renumeraItens(int pedido)
{
    // Ties on ITEM are broken by CODIGO: ITEM values 1, 3, 3 become 1, 2, 3.
    db::Query linhas(m_dados.Conexao);
    abre(linhas, QStringLiteral("SELECT CODIGO FROM VENDAS_DETALHE WHERE FKVENDA = :CODIGO ORDER BY ITEM, CODIGO"),
         QStringLiteral("CODIGO"), pedido);
    db::Query grava(m_dados.Conexao);
    grava.setSql(QStringLiteral("UPDATE VENDAS_DETALHE SET ITEM = :ITEM, TOTAL = COALESCE(VALOR_ITEM, 0) - "
                                "COALESCE(VDESCONTO, 0) + COALESCE(ACRESCIMO, 0) WHERE CODIGO = :CODIGO"));
    int item = 0;
    for (linhas.first(); !linhas.eof(); linhas.next()) {
        grava.paramByName(QStringLiteral("ITEM")).setAsInteger(++item);
        grava.paramByName(QStringLiteral("CODIGO")).setAsInteger(linhas.field(0).asInteger());
        grava.execSql();
    }
}

void TItensPedido::RenumeraItens()
{
    const int pedido = codigoPedido();
    if (pedido <= 0)
        return;
    // The current line is remembered before the transaction so that the reopened view returns to
    // it.
    const int atual = qryItens.isActive() && !qryItens.isEmpty()
                          ? int(qryItens.fieldByName(QStringLiteral("CODIGO")).asInteger())
                          : 0;
    db::inTransaction(m_dados.Conexao, [&] { renumeraItens(pedido); });
    AbreItens(atual);
}

void TItensPedido::AbreItens(int codigoLinha)
{
    qryItens.close();
    qryItens.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigoPedido());
    qryItens.open();
    // With codigoLinha 0 the view stays on its first row.
    if (codigoLinha > 0)
        qryItens.locate(QStringLiteral("CODIGO"), db::Value(std::int64_t(codigoLinha)));
}

std::optional<QString> TItensPedido::InsereItem(const ProdutoVenda &produto, Quantidade quantidade,
                                                Currency preco, const QString &observacao)
{
    // Pending edits to the order header are posted and committed before anything else, so the
    // checks and the line's transaction work on the stored order.
    if (m_pedido.qryVenda.isEditing()) {
        m_pedido.qryVenda.post();
        m_dados.Conexao.commit();
    }
    const int pedido = codigoPedido();
    // Missing product, missing order, a blank description or one starting with '*' are refused
    // with an empty message.
    if (produto.codigo <= 0 || pedido <= 0 || produto.descricao.trimmed().isEmpty()
        || produto.descricao.startsWith(QLatin1Char('*')))
        return QString();
    if (auto recusa = nfceEmitida(pedido, QStringLiteral("NFC-e Número")))
        return recusa;
    if (preco <= Currency())
        return QStringLiteral("Produto está com o preço inválido");
    // The line's quantity as VENDAS_DETALHE.QTD keeps it (three decimals): what is checked,
    // priced and moved is what is stored (0,0001 would be a line of nothing).
    quantidade = quantidade.rounded(3);
    // The check runs after rounding: 0,0004 becomes 0 and is refused.
    if (quantidade <= Quantidade() || quantidade > kQuantidadeMaxima)
        return QStringLiteral("Produto está com a quantidade inválida");
    // The settings are read once, then used for validation and for the stock move in the
    // transaction.
    const Regras r = regras(pedido);
    if (auto recusa = ValidaProduto(r, produto.codigo, quantidade, preco))
        return recusa;
    if (auto recusa = VerificaEstoqueKit(r, produto.codigo, quantidade))
        return recusa;

    int linha = 0;
    try {
        // The transaction may run this body more than once, so each pass recomputes the next ITEM
        // and redoes the insert, components, totals and stock move; linha holds the last pass's
        // key.
        db::inRetriedTransaction(m_dados.Conexao, [&] {
            const auto lido = [this](const char *coluna) -> db::Field & {
                return m_produto.fieldByName(QLatin1String(coluna));
            };
            db::Query &proximo = m_proximo;
            abre(proximo, QStringLiteral("SELECT COALESCE(MAX(ITEM), 0) + 1 FROM VENDAS_DETALHE WHERE FKVENDA = :CODIGO"),
                 QStringLiteral("CODIGO"), pedido);
            const Currency valor = ValorItem(quantidade, preco);
            db::Query &insere = m_insere;
            const QString sqlInsere = QStringLiteral(
                "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, UNIDADE, OBSERVACAO, "
                "PRECO, VALOR_ITEM, COD_BARRA, DESCRICAO_SL, ID_SERIAL, E_MEDIO, FK_MESA, TOTAL, "
                "QTD_DEVOLVIDA, FK_GRADE) VALUES (:CODIGO, :FKVENDA, :ITEM, :ID_PRODUTO, :QTD, :UNIDADE, "
                ":OBSERVACAO, :PRECO, :VALOR_ITEM, :COD_BARRA, :DESCRICAO_SL, 0, :E_MEDIO, 0, :VALOR_ITEM, "
                "0, 0) RETURNING CODIGO");
            if (insere.sql() != sqlInsere)
                insere.setSql(sqlInsere);
            const auto param = [&insere](const char *nome) -> db::Param & {
                return insere.paramByName(QLatin1String(nome));
            };
            param("FKVENDA").setAsInteger(pedido);
            param("ITEM").setAsInteger(proximo.field(0).asInteger());
            param("ID_PRODUTO").setAsInteger(produto.codigo);
            param("QTD").setAsCurrency(quantidade);
            param("UNIDADE").setAsString(lido("UNIDADE").asString());
            param("OBSERVACAO").setAsString(cortaObservacao(observacao));
            param("PRECO").setAsCurrency(preco);
            param("VALOR_ITEM").setAsCurrency(valor);
            param("COD_BARRA").setAsString(lido("CODBARRA").asString().trimmed());
            param("DESCRICAO_SL").setAsString(produto.descricao);
            param("E_MEDIO").setAsCurrency(lido("E_MEDIO").asCurrency());
            db::insertWithNextKey(m_dados.Conexao, QStringLiteral("VENDAS_DETALHE"), QStringLiteral("CODIGO"),
                                  [&](std::int64_t chave) {
                                      param("CODIGO").setAsInteger(chave);
                                      insere.execSql();
                                  });
            // The key comes from RETURNING CODIGO, read on insere after the insert has run.
            linha = int(insere.fieldByName(QStringLiteral("CODIGO")).asInteger());
            InsereComposicao(produto.codigo, linha, quantidade);
            atualizaTotais(pedido);
            // Stock last: the rows every terminal wants are held only until the commit, and
            // always after the order's own row (as a cancel takes them).
            m_estoque.MovimentaLinhas({{produto.codigo, quantidade, QStringLiteral("S"), QStringLiteral("R"), 0, true}},
                                      r.bloqueiaEstoque);
        });
    } catch (const EstoqueInsuficiente &e) {
        return QString::fromUtf8(e.what());
    } catch (const std::exception &e) {
        return mensagemDeFalha(e);
    }
    // Runs only after success, reopening the lines positioned on the new one.
    AbreItens(linha);
    return std::nullopt;
}

QString TItensPedido::MsgLinhaJaExcluida()
{
    return QStringLiteral("Este item já foi excluído em outro terminal.");
}

// A line that no longer exists is refused with an empty message. Lines whose OS is 'S' skip the
// NFC-e check and give back no stock.
std::optional<QString> TItensPedido::ExcluiItem(int codigoLinha)
{
    db::Query q(m_dados.Conexao);
    abre(q, QStringLiteral("SELECT FKVENDA, ID_PRODUTO, QTD, FK_GRADE, OS FROM VENDAS_DETALHE WHERE CODIGO = :CODIGO"),
         QStringLiteral("CODIGO"), codigoLinha);
    if (q.isEmpty())
        return QString();
    const int pedido = int(q.field(0).asInteger());
    const int produto = int(q.field(1).asInteger());
    const Quantidade quantidade = q.field(2).asCurrency();
    const int grade = int(q.field(3).asInteger());
    const bool movimentaEstoque = q.field(4).asString() != QLatin1String("S");
    if (movimentaEstoque) {
        if (auto recusa = nfceEmitida(pedido, QStringLiteral("NFC-e número")))
            return recusa;
    }
    try {
        db::inRetriedTransaction(m_dados.Conexao, [&] {
            db::Query apaga(m_dados.Conexao);
            // Component rows point at the line through FK_VENDA_DETALHE, so they are removed
            // before it.
            apaga.setSql(QStringLiteral("DELETE FROM VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = :CODIGO"));
            apaga.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigoLinha);
            apaga.execSql();
            apaga.setSql(QStringLiteral("DELETE FROM VENDAS_DETALHE WHERE CODIGO = :CODIGO"));
            apaga.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigoLinha);
            // Deleted by another terminal since it was read: its stock went back there.
            if (apaga.execSql() == 0)
                throw LinhaJaExcluida{};
            // The discount goes with a line, unless a service order or a budget set it.
            apaga.setSql(QStringLiteral("UPDATE VENDAS_MASTER SET DESCONTO = 0 WHERE CODIGO = :CODIGO "
                                        "AND COALESCE(FK_OS, 0) = 0 AND COALESCE(FKORCAMENTO, 0) = 0"));
            apaga.paramByName(QStringLiteral("CODIGO")).setAsInteger(pedido);
            apaga.execSql();
            // Gaps are closed within the same transaction: deleting item 2 of 1, 2, 3 leaves 1, 2.
            renumeraItens(pedido);
            atualizaTotais(pedido);
            if (movimentaEstoque)  // last, as for a new line
                m_estoque.MovimentaLinhas(
                    {{produto, quantidade, QStringLiteral("E"), QStringLiteral("R"), grade, true}});
        });
    } catch (const LinhaJaExcluida &) {
        // The view is reopened so the line another terminal deleted disappears from it.
        AbreItens();
        return MsgLinhaJaExcluida();
    } catch (const std::exception &e) {
        return mensagemDeFalha(e);
    }
    AbreItens();
    return std::nullopt;
}

// Works on qryItens's current row. Every chosen add-on's price is added to the unit price, the
// add-ons are appended in brackets with an optional " OBS.: " note, and VALOR_ITEM and TOTAL are
// recomputed. Worked example: price 30,00, add-ons 3,00 and 2,00, and QTD 2 give 35,00 and 70,00;
// a VDESCONTO of 5,00 leaves TOTAL 65,00.
void TItensPedido::AplicaAdicionais(const QList<AdicionalEscolhido> &escolhidos, const QString &nota)
{
    if (!qryItens.isActive() || qryItens.isEmpty())
        return;
    const int linha = int(qryItens.fieldByName(QStringLiteral("CODIGO")).asInteger());
    const int pedido = int(qryItens.fieldByName(QStringLiteral("FKVENDA")).asInteger());
    db::inTransaction(m_dados.Conexao, [&] {
        db::Query q(m_dados.Conexao);
        abre(q, QStringLiteral("SELECT PRECO, QTD, OBSERVACAO, VDESCONTO, ACRESCIMO FROM VENDAS_DETALHE "
                               "WHERE CODIGO = :CODIGO"),
             QStringLiteral("CODIGO"), linha);
        // When the line has vanished, nothing is written, though the view is still reopened.
        if (q.isEmpty())
            return;
        Currency preco = q.field(0).asCurrency();
        for (const AdicionalEscolhido &a : escolhidos)
            preco += a.preco;
        // With no add-ons chosen this still appends "[]", which SeparaObservacao drops when it
        // reads the observation back.
        QString observacao = q.field(2).asString() + QLatin1Char('[') + DescricaoAdicionais(escolhidos)
                             + QLatin1Char(']');
        if (!nota.isEmpty())
            observacao += QStringLiteral(" OBS.: ") + nota;
        db::Query grava(m_dados.Conexao);
        grava.setSql(QStringLiteral(
            "UPDATE VENDAS_DETALHE SET PRECO = :PRECO, VALOR_ITEM = :VALOR, OBSERVACAO = :OBS, "
            "TOTAL = :TOTAL WHERE CODIGO = :CODIGO"));
        const Currency valor = ValorItem(q.field(1).asCurrency(), preco);
        grava.paramByName(QStringLiteral("PRECO")).setAsCurrency(preco);
        grava.paramByName(QStringLiteral("VALOR")).setAsCurrency(valor);
        grava.paramByName(QStringLiteral("TOTAL")).setAsCurrency(valor - q.field(3).asCurrency()
                                                                 + q.field(4).asCurrency());
        grava.paramByName(QStringLiteral("OBS")).setAsString(cortaObservacao(observacao));
        grava.paramByName(QStringLiteral("CODIGO")).setAsInteger(linha);
        grava.execSql();
        atualizaTotais(pedido);
    });
    AbreItens(linha);
}

} // namespace tavo
