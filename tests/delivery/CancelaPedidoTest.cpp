// Cancelling an order without its window: which states may be cancelled, and all or nothing.

#include "CancelaPedido.h"

#include "DMEstoque.h"
#include "PedidosNoBanco.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavo::test {
namespace {

// The real stock module, failing once it has moved the lines' stock when told to.
class FakeEstoqueQueFalha : public TDMEstoque
{
public:
    bool falha = false;

    void MovimentaLinhas(const std::vector<LinhaEstoque> &linhas, bool bloqueiaNegativo) override
    {
        TDMEstoque::MovimentaLinhas(linhas, bloqueiaNegativo);
        if (falha)
            throw std::runtime_error("estoque indisponível");
    }
};

class CancelaPedidoTest : public PedidosNoBanco
{
protected:
    void SetUp() override
    {
        PedidosNoBanco::SetUp();
        sql(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = 10 WHERE CODIGO = 50"));
        sql(QStringLiteral("INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA) VALUES (1, 1, 1)"));
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_VENDA) VALUES (1, 1)"));
    }

    QString estado(int codigo)
    {
        return coluna(QStringLiteral("SELECT SITUACAO || COALESCE(FECHAR_MOTOBOY, '-') || '|' || TOTAL || '|' || "
                                     "(SELECT CAST(QTD_ATUAL AS INTEGER) FROM PRODUTO WHERE CODIGO = 50) || '|' || "
                                     "(SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = %1) || "
                                     "(SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = %1) "
                                     "FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo))
            .value(0);
    }

    FakeEstoqueQueFalha estoque;
};

// Only an open or paid order is cancelled; any other state, or no order, writes nothing.
TEST_F(CancelaPedidoTest, OnlyAnOpenOrPaidOrderIsCancelled)
{
    struct Caso
    {
        const char *nome;
        SituacaoPedido situacao;
        bool cancela;
        QString depois;
    };
    // Order 1: lines of 6 and 4 (2 each of product 50), fee 5, less 1 and plus 2: 16; its money records go.
    const Caso casos[] = {
        {"open", SituacaoPedido::Aberto, true, QStringLiteral("CF|16.00|14|00")},
        {"paid", SituacaoPedido::Pago, true, QStringLiteral("CF|16.00|14|00")},
        {"cancelled", SituacaoPedido::Cancelado, false, QStringLiteral("C-|1234.56|10|11")},
        {"settled with the rider", SituacaoPedido::Acertado, false, QStringLiteral("M-|1234.56|10|11")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = '%1', FECHAR_MOTOBOY = NULL, TOTAL = 1234.56 "
                           "WHERE CODIGO = 1").arg(Texto(c.situacao)));
        sql(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = 10"));
        sql(QStringLiteral("UPDATE OR INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA) VALUES (1, 1, 1) MATCHING (CODIGO)"));
        sql(QStringLiteral("UPDATE OR INSERT INTO CRECEBER (CODIGO, FK_VENDA) VALUES (1, 1) MATCHING (CODIGO)"));
        TCancelaPedido cancela(*dados, estoque);
        EXPECT_EQ(TCancelaPedido::Cancelavel(cancela.Situacao(1)), c.cancela);
        EXPECT_EQ(cancela.Cancela(1), c.cancela);
        EXPECT_EQ(estado(1), c.depois);
    }
    TCancelaPedido cancela(*dados, estoque);
    EXPECT_EQ(cancela.Situacao(99), std::nullopt);
    EXPECT_FALSE(cancela.Cancela(99));
}

// A failure once the lines' stock moved leaves the order, its money records and the stock as
// they were.
TEST_F(CancelaPedidoTest, AFailureHalfWayLeavesNothingWritten)
{
    const QString antes = estado(1);
    estoque.falha = true;
    TCancelaPedido cancela(*dados, estoque);
    EXPECT_THROW(cancela.Cancela(1), std::runtime_error);
    EXPECT_EQ(estado(1), antes);
    estoque.falha = false;
    EXPECT_TRUE(cancela.Cancela(1));
    EXPECT_EQ(estado(1), QStringLiteral("CF|16.00|14|00"));
}

} // namespace
} // namespace tavo::test
