/*
 * Checks order entry's lines in two layers. The first is the pure rules for a line's value,
 * flavours, add-ons, the observation's parts and plain numbers. The second is TItensPedido on a
 * real database, finding products, adding, deleting and renumbering lines and applying add-ons.
 * The fixture opens order 1 through TPedidoVenda and hands it, with a FakeEstoque, to
 * TItensPedido; the fake writes down every stock call and moves QTD_ATUAL itself, so each test
 * reads the calls, the stock, the lines and the order's totals afterwards. Some tests use the real
 * TDMEstoque, and two run two terminals' modules on the private server, one insert inside the
 * other.
 */
#include "ItensPedido.h"

#include "ModuloTest.h"
#include "PedidoVenda.h"
#include "constantes/SituacaoNFCe.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace tavo::test {
namespace {

// Texts compared as standard strings: readable when they differ.
std::string txt(const QString &s)
{
    return s.toStdString();
}
// Lines joined by line breaks, so a failure shows one per line.
std::string txt(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}
// An empty optional prints as "<nothing>", the same as std::nullopt below, so txt(r) ==
// txt(std::nullopt) means no message came back.
std::string txt(const std::optional<QString> &s)
{
    return s ? s->toStdString() : std::string("<nothing>");
}
std::string txt(std::nullopt_t)
{
    return "<nothing>";
}

// Money and quantities from Brazilian text: comma for decimals, dot for thousands.
Currency din(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

// The stock module as order entry sees it: every call written down in order, the quantity
// moved on QTD_ATUAL of the product (and of a kit's components) on the connection given, as
// relative updates; told to, it fails at a given call after its update, and it can run
// something of the test's at its first call (a second terminal in the middle of a line).
class FakeEstoque : public TDMEstoque
{
public:
    // The connection every move goes on; it must outlive the fake.
    explicit FakeEstoque(db::Connection &conexao) : m_conexao(conexao) {}

    // One text per call, in order, as "Estoque 20 2,000 S R"; tests clear it before the step they
    // check.
    QStringList chamadas;
    // The call, counted from 1, that throws after its update has run; 0 never matches, since the
    // count is at least 1 when compared.
    int falhaNaChamada = 0;
    // Runs at the start of a call whenever chamadas is empty, so again after each clear.
    std::function<void()> naPrimeiraChamada;

    // A set's lines one by one, in the caller's order, through the three routines below.
    void MovimentaLinhas(const std::vector<LinhaEstoque> &linhas, bool) override
    {
        for (const LinhaEstoque &l : linhas) {
            AtualizaEstoque(l.produto, l.quantidade, {}, l.movimento, l.tipo);
            // The grade call always gets an empty price, which the record shows as "0,00"; the
            // blocking flag is not used.
            AtualizaGrade(l.produto, l.grade, l.quantidade, l.movimento, Currency());
            // Only lines flagged with composition move their components.
            if (l.comComposicao)
                AtualizaComposicao(l.produto, l.quantidade, {}, l.movimento, l.tipo);
        }
    }
    // Moves the product itself by the line's quantity; the second quantity is ignored.
    void AtualizaEstoque(int produto, Quantidade quantidade, Quantidade, const QString &movimento,
                         const QString &tipo) override
    {
        inicio();
        move(produto, movimento, quantidade);
        fim(QStringLiteral("Estoque %1 %2 %3 %4").arg(produto).arg(quantidade.format(3), movimento, tipo));
    }
    // Records only: no grade stock is moved.
    void AtualizaGrade(int produto, int grade, Quantidade quantidade, const QString &movimento, Currency preco) override
    {
        inicio();
        fim(QStringLiteral("Grade %1 %2 %3 %4 %5")
                .arg(produto).arg(grade).arg(quantidade.format(3), movimento, preco.format(2)));
    }
    // Moves each component of a kit (COMPOSICAO = 'S') by its quantity per kit times the line's: a
    // line of 2 of kit 20 moves 21 by 1 × 2 = 2 and 22 by 0,5 × 2 = 1. The kit itself moves in
    // AtualizaEstoque.
    void AtualizaComposicao(int produto, Quantidade quantidade, Quantidade, const QString &movimento,
                            const QString &tipo) override
    {
        inicio();
        db::Query q(m_conexao);
        q.setSql(QStringLiteral("SELECT C.ID_PRODUTO, C.QUANTIDADE FROM PRODUTO_COMPOSICAO C JOIN PRODUTO K "
                                "ON K.CODIGO = C.FK_PRODUTO WHERE K.COMPOSICAO = 'S' AND C.FK_PRODUTO = :P"));
        q.paramByName(QStringLiteral("P")).setAsInteger(produto);
        q.open();
        for (q.first(); !q.eof(); q.next())
            move(int(q.field(0).asInteger()), movimento, q.field(1).asCurrency() * quantidade);
        fim(QStringLiteral("Composicao %1 %2 %3 %4").arg(produto).arg(quantidade.format(3), movimento, tipo));
    }

private:
    void inicio()
    {
        // The hook runs before this call's update, so the test's work lands ahead of this batch's
        // stock moves.
        if (chamadas.isEmpty() && naPrimeiraChamada)
            naPrimeiraChamada();
    }
    void fim(const QString &chamada)
    {
        chamadas << chamada;
        // The throw comes after the update and the record, so a failure leaves a move the caller
        // has to undo.
        if (chamadas.size() == falhaNaChamada)
            throw std::runtime_error("Saldo do estoque não pode ser negativo !");
    }
    void move(int produto, const QString &movimento, Quantidade quantidade)
    {
        db::Query q(m_conexao);
        q.setSql(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL + :D WHERE CODIGO = :P"));
        // "S" takes the quantity out; any other movement, as "E" on deletion, puts it back.
        q.paramByName(QStringLiteral("D")).setAsCurrency(movimento == QLatin1String("S") ? -quantidade : quantidade);
        q.paramByName(QStringLiteral("P")).setAsInteger(produto);
        q.execSql();
    }
    db::Connection &m_conexao;
};

// An order entry's data: a company, products of every kind the rules tell apart, two open
// orders; the lines' rules over them with the recording stock module.
class ItensPedidoTest : public ModuloTest
{
protected:
    using ModuloTest::ModuloTest;

    void SetUp() override
    {
        ModuloTest::SetUp();
        // Fixed within product 15's promotion, on its last day, as set below.
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(19, 0)));
        // Company 1: search by code, not barcode; CHECA_ESTOQUE_FISCAL and negative-stock blocking
        // on; no discount on products in promotion.
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_CODBARRA, CHECA_ESTOQUE_FISCAL, "
                           "BLOQUEAR_ESTOQUE_NEGATIVO, DESCONTO_PROD_PROMO) VALUES (1, 'PIZZARIA', 'N', 'S', 'S', 'N')"));
        // Columns as the INSERT below lists them: code, company, description, barcode, active,
        // price, stock, service, grade, promotional price, discount. Among them 10 has a barcode
        // with a trailing blank, 12 negative stock, 13 is a service, 14 a grade product, 17
        // inactive, 18 another company's, 19 without stock, 24 with only 1.
        const char *produtos[] = {
            "10, 1, 'PIZZA', '7891000000010 ', 'S', 30, 100, NULL, NULL, NULL, NULL",
            "11, 1, 'REFRI', NULL, 'S', 5, 2, NULL, NULL, NULL, NULL",
            "12, 1, 'AGUA', NULL, 'S', 3, -1, NULL, NULL, NULL, NULL",
            "13, 1, 'ENTREGA', NULL, 'S', 4, -5, 'S', NULL, NULL, NULL",
            "14, 1, 'CAMISA', NULL, 'S', 50, 100, NULL, 'S', NULL, NULL",
            "15, 1, 'PROMO', NULL, 'S', 10, 100, NULL, NULL, 8, NULL",
            "16, 1, 'DESCONTO', NULL, 'S', 10, 100, NULL, NULL, NULL, 10",
            "17, 1, 'INATIVO', NULL, 'N', 10, 100, NULL, NULL, NULL, NULL",
            "18, 2, 'OUTRA', NULL, 'S', 10, 100, NULL, NULL, NULL, NULL",
            "19, 1, 'SEM ESTOQUE', NULL, 'S', 10, 0, NULL, NULL, NULL, NULL",
            "20, 1, 'COMBO', '789020', 'S', 25, 100, NULL, NULL, NULL, NULL",
            "21, 1, 'HAMBURGUER', NULL, 'S', 15, 50, NULL, NULL, NULL, NULL",
            "22, 1, 'BATATA', NULL, 'S', 8, 50, NULL, NULL, NULL, NULL",
            "23, 1, 'KIT ESCASSO', NULL, 'S', 20, 100, NULL, NULL, NULL, NULL",
            "24, 1, 'MOLHO', NULL, 'S', 2, 1, NULL, NULL, NULL, NULL",
        };
        for (const char *p : produtos)
            sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, EMPRESA, DESCRICAO, CODBARRA, ATIVO, PR_VENDA, "
                               "QTD_ATUAL, SERVICO, GRADE, PRECO_PROMO_VAREJO, DESCONTO) VALUES (%1)")
                    .arg(QLatin1String(p)));
        sql(QStringLiteral("UPDATE PRODUTO SET INICIO_PROMOCAO = '2026-03-01', FIM_PROMOCAO = '2026-03-04' "
                           "WHERE CODIGO = 15"));
        // Products 20 and 23 become kits, with the average cost and unit a kit line copies.
        sql(QStringLiteral("UPDATE PRODUTO SET COMPOSICAO = 'S', E_MEDIO = 12.5, UNIDADE = 'UN' WHERE CODIGO IN (20, 23)"));
        // Kit 20 holds 1 of 21 and 0,5 of 22; kit 23 holds 2 of 24, more than 24's stock of 1.
        sql(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (20, 21, 1)"));
        sql(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (20, 22, 0.5)"));
        sql(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (23, 24, 2)"));
        // Orders 1 and 2 on the delivery screen, all totals zero.
        for (int codigo : {1, 2})
            sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, ID_CLIENTE, "
                               "SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO) "
                               "VALUES (%1, 1, 'X', 'DELIVERY', 1, 0, 0, 0, 0, 0, 0)").arg(codigo));
        // Built in this order because TItensPedido is given the module, the order and the stock
        // module by reference.
        estoque = std::make_unique<FakeEstoque>(dados->Conexao);
        pedido = abrePedido(*dados, 1);
        itens = std::make_unique<TItensPedido>(*dados, *pedido, *estoque);
    }

    void TearDown() override
    {
        // Torn down in reverse: the lines first, while what they refer to still exists.
        itens.reset();
        pedido.reset();
        estoque.reset();
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    // The order as order entry holds it, on a delivery terminal.
    static std::unique_ptr<TPedidoVenda> abrePedido(TDados &modulo, int codigo)
    {
        // The terminal kind is set on the module before the order is built and opened.
        modulo.FTIpoPDV = QStringLiteral("DELIVERY");
        auto p = std::make_unique<TPedidoVenda>(modulo);
        p->AbreVenda(codigo);
        return p;
    }

    // Only code and description: the rest of a line, as a kit's barcode and unit, comes from the
    // database.
    static ProdutoVenda produto(int codigo, const char *descricao = "PRODUTO")
    {
        ProdutoVenda p;
        p.codigo = codigo;
        p.descricao = QString::fromUtf8(descricao);
        return p;
    }

    std::optional<QString> insere(int codigo, const char *quantidade, const char *preco,
                                  const QString &observacao = QString())
    {
        return itens->InsereItem(produto(codigo), din(quantidade), din(preco), observacao);
    }

    // The CODIGO of the product's line in either order; 0 when there is none, from the empty list.
    int linhaDoProduto(int codigo)
    {
        return coluna(QStringLiteral("SELECT CODIGO FROM VENDAS_DETALHE WHERE ID_PRODUTO = %1").arg(codigo))
            .value(0).toInt();
    }

    // The stock as "20=98.000 21=48.000", ordered by code; produtos is a comma list pasted into
    // the SQL.
    QString estoqueDe(const QString &produtos)
    {
        return coluna(QStringLiteral("SELECT LIST(CODIGO || '=' || QTD_ATUAL, ' ') FROM (SELECT CODIGO, QTD_ATUAL "
                                     "FROM PRODUTO WHERE CODIGO IN (%1) ORDER BY CODIGO)").arg(produtos))
            .value(0);
    }

    // The order's subtotal, delivery fee, discount and total, as "51.00|5.00|0.00|56.00".
    QString dinheiro(int pedidoCodigo)
    {
        return coluna(QStringLiteral("SELECT SUBTOTAL || '|' || TAXA_ENTREGA || '|' || DESCONTO || '|' || TOTAL "
                                     "FROM VENDAS_MASTER WHERE CODIGO = %1").arg(pedidoCodigo))
            .value(0);
    }

    // Order 1's lines by ITEM, each as item and product, "1:20 2:10".
    QString linhas()
    {
        return coluna(QStringLiteral("SELECT LIST(ITEM || ':' || ID_PRODUTO, ' ') FROM (SELECT ITEM, ID_PRODUTO "
                                     "FROM VENDAS_DETALHE WHERE FKVENDA = 1 ORDER BY ITEM)"))
            .value(0);
    }

    std::unique_ptr<FakeEstoque> estoque;
    std::unique_ptr<TPedidoVenda> pedido;
    std::unique_ptr<TItensPedido> itens;
};

// The value is the exact product of quantity and price, rounded to cents by ABNT: past the cent, a
// digit over 5, or a 5 with anything after it, goes up; a 5 alone rounds to an even cent;
// negatives round by magnitude.
TEST(ValorItem, RoundsTheExactProductByAbnt)
{
    struct Caso {
        const char *quantidade, *preco, *valor;
    };
    const Caso casos[] = {
        {"2,5", "3,33", "8,32"},      // 8,325: a lone 5 after an even digit stays
        {"2,5", "3,35", "8,38"},      // 8,375: after an odd digit goes up
        {"3", "1,11", "3,33"},
        {"0,5", "0,01", "0,00"},      // 0,005
        {"2,005", "1,01", "2,03"},    // 2,02505: a 5 followed by more goes up
        {"1,235", "0,10", "0,12"},    // 0,1235
        {"-2,5", "3,33", "-8,32"},    // by the magnitude
        {"-2,5", "3,35", "-8,38"},
        {"1", "1,2345", "1,23"},      // a price of four decimals
        {"2", "0,0125", "0,02"},      // 0,025
        {"0,005", "2,9999", "0,01"},  // 0,0149995: no digit carried before the rule looks
        {"9999", "999,99", "9.998.900,01"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.quantidade) + " x " + c.preco);
        EXPECT_EQ(ValorItem(din(c.quantidade), din(c.preco)), din(c.valor));
    }
}

// A flavour raises the price only when its own is higher (30, then 35, which stays against 32) and
// appends " + name" to the observation, cut at 150 characters.
TEST(AplicaSabor, TakesTheHighestPriceAndListsTheFlavours)
{
    Currency preco = din("30");
    QString observacao;
    for (const SaborEscolhido &s : {SaborEscolhido{1, QStringLiteral("A"), din("35")},
                                    SaborEscolhido{2, QStringLiteral("B"), din("32")}})
        AplicaSabor(preco, observacao, s);
    EXPECT_EQ(preco, din("35"));
    EXPECT_EQ(txt(observacao), txt(QStringLiteral(" + A + B")));

    // 148 characters plus " + CALABRESA" would pass 150, so only " +" is kept, and its price of 1
    // changes nothing.
    QString longa(148, QLatin1Char('X'));
    AplicaSabor(preco, longa, SaborEscolhido{3, QStringLiteral("CALABRESA"), din("1")});
    EXPECT_EQ(preco, din("35"));
    EXPECT_EQ(txt(longa), txt(QString(148, QLatin1Char('X')) + QStringLiteral(" +")));
}

// Add-ons join in click order, duplicates kept, with " /" between them, except that a name
// starting with "+" follows after a blank only.
TEST(DescricaoAdicionais, JoinsTheClicksInOrder)
{
    const auto a = [](const char *d) { return AdicionalEscolhido{0, QString::fromUtf8(d), {}}; };
    EXPECT_EQ(txt(DescricaoAdicionais({})), txt(QString()));
    EXPECT_EQ(txt(DescricaoAdicionais({a("BACON"), a("BACON"), a("CHEDDAR")})), txt(QStringLiteral("BACON /BACON /CHEDDAR")));
    EXPECT_EQ(txt(DescricaoAdicionais({a("BACON"), a("+QUEIJO"), a("OVO")})), txt(QStringLiteral("BACON +QUEIJO /OVO")));
}

// The observation as the flavour and add-on windows write it, taken apart for the order note.
TEST(SeparaObservacao, FlavoursAddOnsAndNoteComeApart)
{
    // Each case: the observation and the flavours, add-ons and note expected. Flavours follow each
    // " + ", brackets hold add-ons (several brackets join with " /"), the note follows " OBS.: ",
    // and text before the first flavour goes in front of the note, trimmed.
    const struct
    {
        const char *observacao;
        QStringList sabores;
        const char *adicionais, *nota;
    } casos[] = {
        {"", {}, "", ""},
        {" SEM CEBOLA", {}, "", "SEM CEBOLA"},
        {" + CALABRESA + FRANGO", {QStringLiteral("CALABRESA"), QStringLiteral("FRANGO")}, "", ""},
        {" + CALABRESA[BACON /QUEIJO +EXTRA] OBS.: SEM SAL", {QStringLiteral("CALABRESA")}, "BACON /QUEIJO +EXTRA", "SEM SAL"},
        {"[BORDA][BACON] OBS.: ", {}, "BORDA /BACON", ""},
        {" + CALABRESA[BACON /QUEI", {QStringLiteral("CALABRESA")}, "BACON /QUEI", ""},  // cut at the column
        {"MEIA + A + B OBS.: BEM ASSADA", {QStringLiteral("A"), QStringLiteral("B")}, "", "MEIA BEM ASSADA"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.observacao);
        const PartesObservacao p = SeparaObservacao(QString::fromUtf8(c.observacao));
        EXPECT_EQ(p.sabores, c.sabores);
        EXPECT_EQ(txt(p.adicionais), txt(QString::fromUtf8(c.adicionais)));
        EXPECT_EQ(txt(p.nota), txt(QString::fromUtf8(c.nota)));
    }
}

// Decimal zeros at the end are dropped and thousands get a dot: 1234 gives "1.234", 0 gives "0".
TEST(NumeroSimples, DropsTheZerosTheDecimalsEndIn)
{
    const std::pair<const char *, const char *> casos[] = {
        {"10", "10"}, {"12,5", "12,5"}, {"0,333", "0,333"}, {"1234", "1.234"}, {"0", "0"},
    };
    for (const auto &[valor, texto] : casos)
        EXPECT_EQ(txt(NumeroSimples(din(valor))), txt(QString::fromUtf8(texto))) << valor;
}

// The text is a trimmed code or, with PESQUISA_POR_CODBARRA on, a barcode only. Inactive products,
// another company's and, with CHECA_ESTOQUE_FISCAL off, those without stock are not found; quoted
// SQL in the text finds nothing.
TEST_F(ItensPedidoTest, LocalizaProdutoFindsByCodeOrBarcodeInTheOrdersCompany)
{
    struct Caso {
        const char *porCodBarra, *checaFiscal, *texto;
        int codigo;  // 0: not found
    };
    const Caso casos[] = {
        {"N", "S", "10", 10},
        {"N", "S", " 10 ", 10},
        {"N", "S", "17", 0},  // inactive
        {"N", "S", "18", 0},  // another company
        {"N", "S", "19", 19},
        {"N", "N", "19", 0},  // no stock while only products in stock are sold
        {"N", "S", "10' OR '1'='1", 0},
        {"N", "S", "", 0},
        {"S", "S", "7891000000010", 10},
        {"S", "S", "10", 0},
        {"S", "S", "' OR ''='", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.porCodBarra) + c.checaFiscal + c.texto);
        sql(QStringLiteral("UPDATE EMPRESA SET PESQUISA_POR_CODBARRA = '%1', CHECA_ESTOQUE_FISCAL = '%2'")
                .arg(QLatin1String(c.porCodBarra), QLatin1String(c.checaFiscal)));
        const std::optional<ProdutoVenda> achado = itens->LocalizaProduto(QString::fromUtf8(c.texto));
        EXPECT_EQ(achado ? achado->codigo : 0, c.codigo);
    }
    // The stored barcode's trailing blank is not in the result.
    const ProdutoVenda pizza = *itens->LocalizaProduto(QStringLiteral("7891000000010"));
    EXPECT_EQ(txt(pizza.descricao), txt(QStringLiteral("PIZZA")));
    EXPECT_EQ(txt(pizza.codBarra), txt(QStringLiteral("7891000000010")));
    EXPECT_EQ(pizza.prVenda, din("30"));
    // value_or gives a default product, so the check fails rather than dereferencing when the kit
    // is not found.
    EXPECT_TRUE(itens->LocalizaProduto(QStringLiteral("789020")).value_or(ProdutoVenda{}).composicao);
}

// Every refusal returns a message, empty when the line is dropped without a word, and leaves no
// row and no stock call; every accepted line writes one row and makes three stock calls.
TEST_F(ItensPedidoTest, InsereItemRefusesWhatTheRulesRefuseAndWritesNothing)
{
    const QString qtdInvalida = QStringLiteral("Produto está com a quantidade inválida");
    struct Caso {
        const char *bloqueia;
        int codigo;
        const char *descricao, *quantidade, *preco;
        const char *mensagem;  // nullptr: added; "": refused without a word
    };
    const std::string q = qtdInvalida.toStdString();
    // With negative-stock blocking on, REFRI (stock 2) takes 2 but not 3, AGUA (stock -1) nothing,
    // the service passes at -5, the grade product and kit 23 (2 of 24 needed, 1 held) are refused;
    // off, all pass. Product 15 is refused below its promotional 8, and 16 below 9, 10% off its
    // price of 10.
    const Caso casos[] = {
        {"N", 10, "PIZZA", "9999", "30", nullptr},
        {"N", 10, "PIZZA", "10000", "30", q.c_str()},
        {"N", 10, "PIZZA", "0", "30", q.c_str()},
        {"N", 10, "PIZZA", "-1", "30", q.c_str()},
        // The quantity as the column keeps it, three decimals: 0,0001 and 0,0004 are nothing.
        {"N", 10, "PIZZA", "0,0001", "30", q.c_str()},
        {"N", 10, "PIZZA", "0,0004", "30", q.c_str()},
        {"N", 10, "PIZZA", "9999,0004", "30", nullptr},
        {"N", 10, "PIZZA", "1", "0", "Produto está com o preço inválido"},
        {"N", 10, "PIZZA", "1", "-1", "Produto está com o preço inválido"},
        {"N", 10, "*PIZZA", "1", "30", ""},
        {"N", 10, "  ", "1", "30", ""},
        {"N", 99, "NADA", "1", "30", ""},
        {"S", 11, "REFRI", "3", "5", "Estoque insuficiente!"},
        {"S", 11, "REFRI", "2", "5", nullptr},
        {"S", 12, "AGUA", "1", "3", "Estoque Negativo!"},
        {"S", 13, "ENTREGA", "1", "4", nullptr},  // a service with stock -5
        {"S", 14, "CAMISA", "1", "50", "Quantidade Grade Insuficiente"},
        {"S", 23, "KIT ESCASSO", "1", "20", "Estoque Insuficinete dos Itens deste KIT !"},
        {"N", 11, "REFRI", "3", "5", nullptr},
        {"N", 12, "AGUA", "1", "3", nullptr},
        {"N", 14, "CAMISA", "1", "50", nullptr},
        {"N", 23, "KIT ESCASSO", "1", "20", nullptr},
        {"N", 15, "PROMO", "1", "7,99", "Não é permitido descontos para produtos em promoção!"},
        {"N", 15, "PROMO", "1", "8", nullptr},
        {"N", 16, "DESCONTO", "1", "8,99", "Desconto máximo para este produto é de10%"},
        {"N", 16, "DESCONTO", "1", "9", nullptr},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.bloqueia) + " " + c.descricao + " " + c.quantidade + " x " + c.preco);
        // Accepted lines stay in order 1 and their stock moves carry over to the later cases.
        sql(QStringLiteral("UPDATE EMPRESA SET BLOQUEAR_ESTOQUE_NEGATIVO = '%1'").arg(QLatin1String(c.bloqueia)));
        const QStringList antes = coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE"));
        estoque->chamadas.clear();
        const std::optional<QString> r = itens->InsereItem(produto(c.codigo, c.descricao), din(c.quantidade),
                                                           din(c.preco), QString());
        if (!c.mensagem) {
            EXPECT_EQ(txt(r), txt(std::nullopt));
            EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE")).value(0).toInt(),
                      antes.value(0).toInt() + 1);
            // Three calls recorded for the one line.
            EXPECT_EQ(estoque->chamadas.size(), 3);
        } else {
            EXPECT_EQ(txt(r.value_or(QStringLiteral("<added>"))), txt(QString::fromUtf8(c.mensagem)));
            EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE"))), txt(antes));
            EXPECT_TRUE(estoque->chamadas.isEmpty());
        }
    }
    // A fourth decimal is rounded as the column rounds it, and the line is priced on that.
    ASSERT_EQ(txt(insere(10, "0,0005", "30")), txt(std::nullopt));
    EXPECT_EQ(coluna(QStringLiteral("SELECT QTD || ' ' || VALOR_ITEM FROM VENDAS_DETALHE WHERE QTD < 1")),
              QStringList{QStringLiteral("0.001 0.03")});
    // The day after the promotion the product sells below the promotional price.
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
    EXPECT_EQ(txt(insere(15, "1", "7,99")), txt(std::nullopt));
    // The discount rule needs a price to measure against.
    sql(QStringLiteral("UPDATE PRODUTO SET PR_VENDA = 0 WHERE CODIGO = 16"));
    EXPECT_EQ(txt(insere(16, "1", "1")), txt(std::nullopt));
}

// An authorized receipt for the order refuses both adding and deleting, with its number in the
// message; an open one lets both through.
TEST_F(ItensPedidoTest, AnIssuedReceiptRefusesAddingAndDeletingLines)
{
    ASSERT_EQ(txt(insere(10, "1", "30")), txt(std::nullopt));
    const int linha = linhaDoProduto(10);
    // Receipt number 15 of order 1; its SITUACAO is set per round.
    sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA) VALUES (1, 15, 'T', 1)"));
    const QString recusa = QStringLiteral("Operação não permitida, Já existe NFC-e gerada para esta venda!\n");
    struct Caso {
        SituacaoNFCe situacao;
        bool recusa;
    };
    // The authorized round comes first, so the pizza line is still there for the open round to
    // delete.
    for (const Caso &c : {Caso{SituacaoNFCe::Autorizada, true}, Caso{SituacaoNFCe::Aberta, false}}) {
        SCOPED_TRACE(Texto(c.situacao).toStdString());
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = '%1'").arg(Texto(c.situacao)));
        estoque->chamadas.clear();
        const std::optional<QString> insercao = insere(11, "1", "5");
        const std::optional<QString> exclusao = itens->ExcluiItem(linha);
        if (c.recusa) {
            // The two messages differ only in the case of "número".
            EXPECT_EQ(txt(insercao), txt(recusa + QStringLiteral("NFC-e Número15")));
            EXPECT_EQ(txt(exclusao), txt(recusa + QStringLiteral("NFC-e número15")));
            EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:10")));
            EXPECT_TRUE(estoque->chamadas.isEmpty());
        } else {
            EXPECT_EQ(txt(insercao), txt(std::nullopt));
            EXPECT_EQ(txt(exclusao), txt(std::nullopt));
            // With the pizza line deleted, the soft drink's line is item 1.
            EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:11")));
        }
    }
}

// The stock module itself under the lines: a kit line takes the kit and its components out,
// its deletion puts them back once; a component the database refuses to move leaves nothing of
// the line, its kit rows, the stock or the totals.
TEST_F(ItensPedidoTest, WithTheStockModuleALineAndItsDeletionMoveTheStockExactly)
{
    // Component 22 may not go below 48.5: one kit of 2 passes (50 - 1), a kit of 4 does not.
    // Set before any statement is prepared, as a database's rules are.
    sql(QStringLiteral("ALTER TABLE PRODUTO ADD CONSTRAINT CK_COMPONENTE_RESERVADO "
                       "CHECK (CODIGO <> 22 OR QTD_ATUAL >= 48.5)"));
    // The real stock module on the fixture's connection, in place of the fake.
    TDMEstoque modulo;
    modulo.setConexao(&dados->Conexao);
    TItensPedido comEstoque(*dados, *pedido, modulo);

    // Two kits: 20 goes from 100 to 98, 21 by 1 × 2 to 48, 22 by 0,5 × 2 to 49; the deletion puts
    // all back and removes the kit rows.
    ASSERT_EQ(txt(comEstoque.InsereItem(produto(20, "COMBO"), din("2"), din("25,5"), QString())), txt(std::nullopt));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=98.000 21=48.000 22=49.000")));
    ASSERT_EQ(txt(comEstoque.ExcluiItem(linhaDoProduto(20))), txt(std::nullopt));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=100.000 21=50.000 22=50.000")));
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO"))), txt(QStringList{QStringLiteral("0")}));

    const QString totaisAntes = dinheiro(1);
    // Four kits would take 22 to 48, under the constraint's 48,5: the database refuses, and the
    // message returned is not empty.
    const std::optional<QString> recusa =
        comEstoque.InsereItem(produto(20, "COMBO"), din("4"), din("25,5"), QString());
    ASSERT_TRUE(recusa.has_value());
    EXPECT_FALSE(recusa->isEmpty());
    // Nothing of the refused line remains: no line, no kit rows, no stock moved, the same totals.
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE"))), txt(QStringList{QStringLiteral("0")}));
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO"))), txt(QStringList{QStringLiteral("0")}));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=100.000 21=50.000 22=50.000")));
    EXPECT_EQ(txt(dinheiro(1)), txt(totaisAntes));
}

TEST_F(ItensPedidoTest, AKitLineWritesItsComponentsAndMovesTheStockOnce)
{
    // The delivery fee is held on the order object and goes into the total written.
    pedido->cTaxaEntrega = din("5");
    ASSERT_EQ(txt(itens->InsereItem(produto(20, "COMBO"), din("2"), din("25,5"), QStringLiteral(" + X"))), txt(std::nullopt));
    const int linha = linhaDoProduto(20);
    // The row: item 1, the kit's description, barcode and unit, price 25,50, value and total 2 ×
    // 25,50 = 51, the observation as given, the product's average cost 12,50, and zeros for
    // returned quantity, grade, serial and table.
    EXPECT_EQ(txt(coluna(QStringLiteral(
                  "SELECT FKVENDA || '|' || ITEM || '|' || DESCRICAO_SL || '|' || COD_BARRA || '|' || UNIDADE || '|' "
                  "|| QTD || '|' || PRECO || '|' || VALOR_ITEM || '|' || TOTAL || '|' || OBSERVACAO || '|' || E_MEDIO "
                  "|| '|' || QTD_DEVOLVIDA || '|' || FK_GRADE || '|' || ID_SERIAL || '|' || FK_MESA "
                  "FROM VENDAS_DETALHE WHERE CODIGO = %1").arg(linha))), txt(QStringList{QStringLiteral("1|1|COMBO|789020|UN|2.000|25.50|51.00|51.00| + X|12.50|0.000|0|0|0")}));
    // One kit row per component, its quantity per kit times the line's (1 × 2, 0,5 × 2), the
    // returned quantity left null and shown as -1 by COALESCE.
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT ID_PRODUTO || ' ' || QTD || ' ' || COALESCE(QTD_DEVOLVIDA, -1) FROM "
                                    "VENDAS_COMPOSICAO WHERE FK_VENDA_DETALHE = %1 ORDER BY ID_PRODUTO").arg(linha))), txt((QStringList{QStringLiteral("21 2.000 -1.000"), QStringLiteral("22 1.000 -1.000")})));
    // One batch of three calls, all taking out (S) with type R.
    EXPECT_EQ(txt(estoque->chamadas), txt((QStringList{QStringLiteral("Estoque 20 2,000 S R"),
                                              QStringLiteral("Grade 20 0 2,000 S 0,00"),
                                              QStringLiteral("Composicao 20 2,000 S R")})));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=98.000 21=48.000 22=49.000")));
    // Subtotal 51 plus the fee of 5 gives 56.
    EXPECT_EQ(txt(dinheiro(1)), txt(QStringLiteral("51.00|5.00|0.00|56.00")));
    // The items query stands on the new line.
    EXPECT_EQ(itens->qryItens.fieldByName(QStringLiteral("CODIGO")).asInteger(), linha);

    // The next line takes the next ITEM; an observation longer than its column is cut.
    ASSERT_EQ(txt(insere(10, "1", "30", QString(200, QLatin1Char('O')))), txt(std::nullopt));
    EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:20 2:10")));
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT CHAR_LENGTH(OBSERVACAO) FROM VENDAS_DETALHE WHERE ID_PRODUTO = 10"))),
              txt(QStringList{QStringLiteral("150")}));
}

TEST_F(ItensPedidoTest, DeletingTheMiddleLineGivesItsStockBackOnceAndRenumbers)
{
    ASSERT_EQ(txt(insere(10, "1", "30")), txt(std::nullopt));
    ASSERT_EQ(txt(insere(20, "2", "25")), txt(std::nullopt));
    ASSERT_EQ(txt(insere(11, "1", "5")), txt(std::nullopt));
    // Set straight in the table; the totals written on deletion have a discount of 0, so this
    // value does not survive.
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET DESCONTO = 3 WHERE CODIGO = 1"));
    const int kit = linhaDoProduto(20);
    estoque->chamadas.clear();

    ASSERT_EQ(txt(itens->ExcluiItem(kit)), txt(std::nullopt));
    EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:10 2:11")));
    EXPECT_EQ(txt(estoque->chamadas), txt((QStringList{QStringLiteral("Estoque 20 2,000 E R"),
                                              QStringLiteral("Grade 20 0 2,000 E 0,00"),
                                              QStringLiteral("Composicao 20 2,000 E R")})));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=100.000 21=50.000 22=50.000")));
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO"))), txt(QStringList{"0"}));
    // With the kit's 50 gone the subtotal is 30 + 5 = 35.
    EXPECT_EQ(txt(dinheiro(1)), txt(QStringLiteral("35.00|0.00|0.00|35.00")));
    EXPECT_EQ(itens->qryItens.recordCount(), 2);

    // Lines numbered with gaps (another program deleted some) are numbered again in order.
    sql(QStringLiteral("UPDATE VENDAS_DETALHE SET ITEM = ITEM * 3 WHERE FKVENDA = 1"));
    ASSERT_EQ(txt(insere(10, "1", "30")), txt(std::nullopt));
    EXPECT_EQ(txt(linhas()), txt(QStringLiteral("3:10 6:11 7:10")));
    itens->RenumeraItens();
    EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:10 2:11 3:10")));

    // A line that is not there any more: nothing moves.
    estoque->chamadas.clear();
    // An empty message, not std::nullopt: refused without a word.
    EXPECT_EQ(txt(itens->ExcluiItem(kit)), txt(QString()));
    EXPECT_TRUE(estoque->chamadas.isEmpty());
}

// A failure at the first, second or third stock call of a kit line stops at that call and undoes
// everything: the line, its kit rows, the updates already run and the totals.
TEST_F(ItensPedidoTest, AStockFailureInTheMiddleOfALineLeavesNothingWritten)
{
    ASSERT_EQ(txt(insere(10, "1", "30")), txt(std::nullopt));
    const QString totais = dinheiro(1);
    const QString estoqueAntes = estoqueDe(QStringLiteral("10, 20, 21, 22"));
    for (int chamada : {1, 2, 3}) {
        SCOPED_TRACE(chamada);
        estoque->chamadas.clear();
        estoque->falhaNaChamada = chamada;
        // The module's message followed by a line asking to contact support.
        EXPECT_EQ(txt(insere(20, "2", "25")), txt(QStringLiteral("Saldo do estoque não pode ser negativo !\nEntre em contato com o suporte!")));
        EXPECT_EQ(estoque->chamadas.size(), chamada);
        EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:10")));
        EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO"))), txt(QStringList{"0"}));
        EXPECT_EQ(txt(estoqueDe(QStringLiteral("10, 20, 21, 22"))), txt(estoqueAntes));
        EXPECT_EQ(txt(dinheiro(1)), txt(totais));
    }
    // The same failure while deleting keeps the line and its kit rows.
    estoque->falhaNaChamada = 0;
    ASSERT_EQ(txt(insere(20, "2", "25")), txt(std::nullopt));
    const QString comKit = estoqueDe(QStringLiteral("20, 21, 22"));
    estoque->chamadas.clear();
    estoque->falhaNaChamada = 3;
    EXPECT_TRUE(itens->ExcluiItem(linhaDoProduto(20)).has_value());
    EXPECT_EQ(txt(linhas()), txt(QStringLiteral("1:10 2:20")));
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_COMPOSICAO"))), txt(QStringList{"2"}));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(comKit));
}

// Each case adds a line of 2 pizzas at 30 with " + CALABRESA", then applies the clicks to the
// current line: the price rises by their sum (30 + 3 + 3 + 2,5 = 38,5, value 77), the observation
// gets the add-ons in brackets and " OBS.: " with a note when there is one, and no stock moves.
TEST_F(ItensPedidoTest, AddOnsRaiseThePriceAndListThemselvesInTheObservation)
{
    pedido->cTaxaEntrega = din("5");
    const auto a = [](const char *d, const char *preco) {
        return AdicionalEscolhido{0, QString::fromUtf8(d), din(preco)};
    };
    const QString longa(140, QLatin1Char('N'));
    struct Caso {
        QList<AdicionalEscolhido> cliques;
        QString nota;
        const char *preco, *valor;
        QString observacao;
    };
    // With no clicks the brackets are still written, empty; with the long note the whole
    // observation is cut at 150.
    const Caso casos[] = {
        {{a("BACON", "3"), a("BACON", "3"), a("CHEDDAR", "2,5")}, QStringLiteral("SEM CEBOLA"), "38,5", "77",
         QStringLiteral(" + CALABRESA[BACON /BACON /CHEDDAR] OBS.: SEM CEBOLA")},
        {{}, QString(), "30", "60", QStringLiteral(" + CALABRESA[]")},
        {{a("BACON", "3"), a("+OVO", "1,25")}, QString(), "34,25", "68,5",
         QStringLiteral(" + CALABRESA[BACON +OVO]")},
        {{a("BACON", "3")}, longa, "33", "66",
         (QStringLiteral(" + CALABRESA[BACON] OBS.: ") + longa).left(150)},
    };
    // The running subtotal, since each case's line stays in order 1.
    Currency soma;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.observacao.toStdString());
        ASSERT_EQ(txt(insere(10, "2", "30", QStringLiteral(" + CALABRESA"))), txt(std::nullopt));
        estoque->chamadas.clear();
        itens->AplicaAdicionais(c.cliques, c.nota);
        const int linha = int(itens->qryItens.fieldByName(QStringLiteral("CODIGO")).asInteger());
        db::Query q(conn);
        q.setSql(QStringLiteral("SELECT PRECO, VALOR_ITEM, TOTAL, OBSERVACAO FROM VENDAS_DETALHE WHERE CODIGO = :C"));
        q.paramByName(QStringLiteral("C")).setAsInteger(linha);
        q.open();
        EXPECT_EQ(q.field(0).asCurrency(), din(c.preco));
        EXPECT_EQ(q.field(1).asCurrency(), din(c.valor));
        EXPECT_EQ(q.field(2).asCurrency(), din(c.valor));
        EXPECT_EQ(txt(q.field(3).asString()), txt(c.observacao));
        EXPECT_TRUE(estoque->chamadas.isEmpty());
        soma += din(c.valor);
        // Currency's "1.234,56" turned into the database's "1234.56", the form dinheiro returns.
        EXPECT_EQ(txt(dinheiro(1)), txt(QStringLiteral("%1|5.00|0.00|%2")
                                           .arg(soma.format(2).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')),
                                                (soma + din("5")).format(2).remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.')))));
    }
}

// Two terminals on the private server, each adding a line of the same kit product: the second
// adds its whole line while the first stands between its kit rows and its stock moves.
class ItensPedidoServidorTest : public ItensPedidoTest
{
protected:
    // The fixture's data on the private server, which two connections share.
    ItensPedidoServidorTest() : ItensPedidoTest(DbMode::Server) {}
    void SetUp() override
    {
        // Skipped before any setup when no server is reachable.
        if (!serverAvailable())
            GTEST_SKIP() << "no private server";
        ItensPedidoTest::SetUp();
    }
};

TEST_F(ItensPedidoServidorTest, TwoTerminalsAddingTheSameKitLoseNothing)
{
    // The second terminal: its own module, from its own folder, on the same database.
    QTemporaryDir pasta2;
    ASSERT_TRUE(pasta2.isValid());
    std::unique_ptr<TDados> dados2 = moduloNoBanco(pasta2.path(), database->params());
    // Dados points at the first terminal's module once the second one is built.
    Dados = dados.get();
    FakeEstoque estoque2(dados2->Conexao);
    std::unique_ptr<TPedidoVenda> pedido2 = abrePedido(*dados2, 2);
    TItensPedido itens2(*dados2, *pedido2, estoque2);

    std::optional<QString> segundo = QStringLiteral("<not run>");
    // The second terminal's whole insert of order 2 runs inside the first terminal's insert, at
    // the first call its stock module gets.
    estoque->naPrimeiraChamada = [&] {
        segundo = itens2.InsereItem(produto(20, "COMBO"), din("2"), din("25"), QString());
    };
    EXPECT_EQ(txt(insere(20, "2", "25")), txt(std::nullopt));
    EXPECT_EQ(txt(segundo), txt(std::nullopt));

    // Each order got its line as item 1, four kit rows over two lines, the stock moved for both
    // kits (20: 100 − 2 − 2 = 96; 22: 50 − 1 − 1 = 48) and totals of 50 each.
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT FKVENDA || ':' || ITEM FROM VENDAS_DETALHE ORDER BY FKVENDA"))), txt((QStringList{QStringLiteral("1:1"), QStringLiteral("2:1")})));
    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(DISTINCT CODIGO) || ' ' || COUNT(DISTINCT FK_VENDA_DETALHE) "
                                    "FROM VENDAS_COMPOSICAO"))), txt(QStringList{QStringLiteral("4 2")}));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=96.000 21=46.000 22=48.000")));
    EXPECT_EQ(txt(dinheiro(1)), txt(QStringLiteral("50.00|0.00|0.00|50.00")));
    EXPECT_EQ(txt(dinheiro(2)), txt(QStringLiteral("50.00|0.00|0.00|50.00")));
}

// The stock module itself, held before its first move: the other terminal adds and commits a
// whole kit line in between, on the same products.
class FakeEstoqueSegurado : public TDMEstoque
{
public:
    // Taken and cleared by std::exchange, so it runs before the first batch only.
    std::function<void()> antesDoPrimeiro;
    void MovimentaLinhas(const std::vector<LinhaEstoque> &linhas, bool bloqueiaNegativo) override
    {
        if (auto antes = std::exchange(antesDoPrimeiro, nullptr))
            antes();
        TDMEstoque::MovimentaLinhas(linhas, bloqueiaNegativo);
    }
};

// The same two inserts with the real stock module, the second done in full before the first one's
// stock moves; both kits' stock comes out exactly.
TEST_F(ItensPedidoServidorTest, TwoTerminalsAddingTheSameKitMoveTheStockExactlyWithTheStockModule)
{
    QTemporaryDir pasta2;
    ASSERT_TRUE(pasta2.isValid());
    std::unique_ptr<TDados> dados2 = moduloNoBanco(pasta2.path(), database->params());
    Dados = dados.get();
    FakeEstoqueSegurado estoque1;
    estoque1.setConexao(&dados->Conexao);
    TDMEstoque estoque2;
    estoque2.setConexao(&dados2->Conexao);
    std::unique_ptr<TPedidoVenda> pedido2 = abrePedido(*dados2, 2);
    TItensPedido itens1(*dados, *pedido, estoque1);
    TItensPedido itens2(*dados2, *pedido2, estoque2);

    std::optional<QString> segundo = QStringLiteral("<not run>");
    estoque1.antesDoPrimeiro = [&] {
        segundo = itens2.InsereItem(produto(20, "COMBO"), din("2"), din("25"), QString());
    };
    EXPECT_EQ(txt(itens1.InsereItem(produto(20, "COMBO"), din("2"), din("25"), QString())), txt(std::nullopt));
    EXPECT_EQ(txt(segundo), txt(std::nullopt));

    EXPECT_EQ(txt(coluna(QStringLiteral("SELECT COUNT(DISTINCT CODIGO) || ' ' || COUNT(DISTINCT FK_VENDA_DETALHE) "
                                        "FROM VENDAS_COMPOSICAO"))), txt(QStringList{QStringLiteral("4 2")}));
    EXPECT_EQ(txt(estoqueDe(QStringLiteral("20, 21, 22"))), txt(QStringLiteral("20=96.000 21=46.000 22=48.000")));
}

} // namespace
} // namespace tavo::test
