// The fiscal stock review on a real database: which lines are short (the sale's sum per
// product), the substitutes given in turn in one transaction, and the emission's gate with
// Dados.vMudouEstoque cleared before every review.

#include "EstoqueFiscal.h"

#include "ModuloTest.h"

#include "dialog/FakeMessages.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavo::test {
namespace {

// Short products 10 and 11 (no fiscal stock) and 12 (exactly 1, never a substitute); 30 holds
// 5, which one line of 3 fits and two do not; substitutes 20, 21, 22 (and 30) above 1.
// Sale 1: two short lines. Sale 2: three short lines. Sale 3: two lines of product 30 around a
// covered one. Sale 4: every line covered.
const char *const VendasCurtas[] = {
    "INSERT INTO EMPRESA (CODIGO, RAZAO, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'MATRIZ', 'S')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (10, 'PIZZA', 0)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (11, 'REFRIGERANTE', 0)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (12, 'SUCO', 1)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (20, 'AGUA', 50)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (21, 'CERVEJA', 50)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (22, 'VINHO', 50)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (30, 'ARROZ', 5)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (101, 1, 1, 10, 1, 40, 40)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (102, 1, 2, 11, 2, 8, 16)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (201, 2, 1, 10, 1, 40, 40)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (202, 2, 2, 11, 1, 8, 8)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (203, 2, 3, 12, 2, 6, 12)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (303, 3, 3, 30, 3, 5, 15)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (302, 3, 2, 20, 1, 3, 3)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (301, 3, 1, 30, 3, 5, 15)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (401, 4, 1, 20, 2, 3, 6)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (402, 4, 2, 12, 1, 6, 6)",
};

class EstoqueFiscalTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        for (const char *s : VendasCurtas)
            sql(QLatin1String(s));
        dados->qryEmpresa.open();
    }

    // The substitute of each line of a sale, in ITEM order ("<nulo>" for none).
    QStringList substitutos(int venda)
    {
        return coluna(QStringLiteral("SELECT ID_PRODUTO_SIMILAR FROM VENDAS_DETALHE WHERE FKVENDA = %1 ORDER BY ITEM")
                          .arg(venda));
    }

    QStringList itensCurtos(int venda)
    {
        db::Query q(dados->Conexao);
        q.setSql(TEstoqueFiscal::SqlItens());
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << QStringLiteral("%1:%2").arg(q.fieldByName(QStringLiteral("ITEM")).asString(),
                                               q.fieldByName(QStringLiteral("ID_PRODUTO")).asString());
        return out;
    }

    ui::FakeMessages mensagens;
};

// A product is short when the sale's lines of it together exceed its fiscal stock; a stock of
// exactly what the line takes covers it; a line without a product has no fiscal stock.
TEST_F(EstoqueFiscalTest, TheListHoldsTheLinesOfShortProductsInItemOrder)
{
    sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) VALUES (501, 5, 1, 999, 1)"));
    TEstoqueFiscal estoque(*dados);
    const struct
    {
        int venda;
        QStringList curtos;
    } casos[] = {
        {1, {"1:10", "2:11"}},
        {2, {"1:10", "2:11", "3:12"}},
        {3, {"1:30", "3:30"}},  // 3 + 3 against 5, though each line alone fits
        {4, {}},
        {5, {"1:999"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.venda);
        EXPECT_EQ(itensCurtos(c.venda), c.curtos);
        EXPECT_EQ(estoque.VerificarEstoqueFiscal(c.venda), c.curtos.size());
    }
}

// The substitutes (fiscal stock above 1, by code) go to the short lines in turn, the last one
// again when the lines outnumber them; covered lines keep none; the flag tells the outcome.
TEST_F(EstoqueFiscalTest, ShortLinesTakeTheSubstitutesInTurnTheLastRepeating)
{
    const struct
    {
        const char *caso;
        int venda;
        const char *semEstoque;  // products left without fiscal stock first
        QStringList esperado;
    } casos[] = {
        {"two lines, four substitutes", 1, "0", {"20", "21"}},
        {"three lines, two substitutes", 2, "22, 30", {"20", "21", "21"}},
        {"a covered line between", 3, "0", {"20", "<nulo>", "21"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO IN (%1)").arg(QLatin1String(c.semEstoque)));
        dados->vMudouEstoque = false;
        TEstoqueFiscal(*dados).Corrigir(c.venda);
        EXPECT_TRUE(dados->vMudouEstoque);
        EXPECT_EQ(substitutos(c.venda), c.esperado);
    }
    EXPECT_TRUE(mensagens.messages().isEmpty());
}

// No substitute (a stock of exactly 1 is none), or a failure on the second line: the error is
// raised, the flag is cleared and no line keeps a substitute.
TEST_F(EstoqueFiscalTest, AFailedCorrectionWritesNothingAndClearsTheFlag)
{
    dados->vMudouEstoque = true;
    sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO IN (20, 21, 22, 30)"));
    try {
        TEstoqueFiscal(*dados).Corrigir(2);
        ADD_FAILURE() << "corrected without substitutes";
    } catch (const std::runtime_error &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("Não existem produtos com Estoque Fiscal!"));
    }
    EXPECT_FALSE(dados->vMudouEstoque);
    EXPECT_EQ(substitutos(2), (QStringList{"<nulo>", "<nulo>", "<nulo>"}));

    sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = 50 WHERE CODIGO = 20"));
    sql(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'linha recusada'"));
    sql(QStringLiteral("CREATE TRIGGER T_FALHA_TESTE FOR VENDAS_DETALHE BEFORE UPDATE AS BEGIN "
                       "IF (NEW.CODIGO = 202 AND NEW.ID_PRODUTO_SIMILAR IS NOT NULL) THEN EXCEPTION E_FALHA_TESTE; END"));
    dados->vMudouEstoque = true;
    EXPECT_THROW(TEstoqueFiscal(*dados).Corrigir(2), std::exception);
    EXPECT_FALSE(dados->vMudouEstoque);
    EXPECT_EQ(substitutos(2), (QStringList{"<nulo>", "<nulo>", "<nulo>"}));
}

// The gate: the review only for a company that keeps fiscal stock and a sale with short lines;
// an earlier sale's correction never opens it; a correction or stock that arrived meanwhile does.
TEST_F(EstoqueFiscalTest, TheGateShowsTheReviewAndStopsWhatStaysShort)
{
    TEstoqueFiscal estoque(*dados);
    QList<int> mostradas;
    std::function<void(int)> revisao;
    const auto mostra = [&](int venda) {
        mostradas << venda;
        if (revisao)
            revisao(venda);
    };

    // Covered sale; then a company without fiscal stock: no review.
    EXPECT_TRUE(estoque.Liberado(4, mostra));
    sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'N'"));
    dados->qryEmpresa.refresh();
    EXPECT_TRUE(estoque.Liberado(1, mostra));
    EXPECT_TRUE(mostradas.isEmpty());
    sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'"));
    dados->qryEmpresa.refresh();

    // Corrected in the review: through, without a recount message.
    revisao = [&](int venda) { estoque.Corrigir(venda); };
    EXPECT_TRUE(estoque.Liberado(1, mostra));
    EXPECT_TRUE(dados->vMudouEstoque);

    // The next sale's review closed with Esc: the earlier correction does not count.
    revisao = nullptr;
    EXPECT_FALSE(estoque.Liberado(2, mostra));
    EXPECT_FALSE(dados->vMudouEstoque);
    EXPECT_EQ(mensagens.texts(), QStringList{QStringLiteral("Existem produtos sem estoque fiscal!")});

    // Fiscal stock that arrived while the review was open: the recount lets it through.
    mensagens.clear();
    revisao = [&](int) { sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = 10 WHERE CODIGO IN (10, 11, 12)")); };
    EXPECT_TRUE(estoque.Liberado(2, mostra));
    EXPECT_TRUE(mensagens.messages().isEmpty());
    EXPECT_EQ(mostradas, (QList<int>{1, 2, 2}));
}

} // namespace
} // namespace tavo::test
