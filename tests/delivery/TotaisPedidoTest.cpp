#include "TotaisPedido.h"

#include "PedidosNoBanco.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

TEST(CalculaTotais, FollowsTheLinesAndRoundsHalfAwayFromZero)
{
    struct Caso {
        const char *soma, *desconto, *acrescimo, *taxa, *troco;
        const char *subtotal, *total, *percentual, *percAcrescimo, *taxaEsperada, *trocoEsperado;
        bool zerado;
    };
    const Caso casos[] = {
        {"10", "1", "2", "5", "3", "10", "16", "10", "20", "5", "3", false},
        {"3", "1", "2", "0", "0", "3", "4", "33,33", "66,67", "0", "0", false},
        {"8", "0,01", "0", "0", "0", "8", "7,99", "0,13", "0", "0", "0", false},  // 0,125
        {"0", "1", "2", "5", "3", "0", "0", "0", "0", "0", "0", true},
        {"10,005", "0", "0", "1,004", "0", "10,01", "11,01", "0", "0", "1", "0", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.soma);
        const TotaisPedido t = CalculaTotais(din(c.soma), din(c.desconto), din(c.acrescimo),
                                             din(c.taxa), din(c.troco));
        EXPECT_EQ(t.SUBTOTAL, din(c.subtotal));
        EXPECT_EQ(t.TOTAL, din(c.total));
        EXPECT_EQ(t.PERCENTUAL, din(c.percentual));
        EXPECT_EQ(t.PERCENTUAL_ACRESCIMO, din(c.percAcrescimo));
        EXPECT_EQ(t.TAXA_ENTREGA, din(c.taxaEsperada));
        EXPECT_EQ(t.TROCO, din(c.trocoEsperado));
        EXPECT_EQ(t.zerado, c.zerado);
        if (t.zerado) {
            EXPECT_TRUE(t.DESCONTO.isZero());
            EXPECT_TRUE(t.ACRESCIMO.isZero());
        }
    }
}

class TotaisPedidoTest : public PedidosNoBanco {};

TEST_F(TotaisPedidoTest, AtualizaTotaisRewritesTheMoneyColumnsFromTheLines)
{
    struct Caso {
        int codigo;
        const char *esperado;
    };
    const Caso casos[] = {
        {1, "10.00|7.00|18.00|4.00|10.00|20.00|1.00|2.00"},
        {3, "3.00|7.00|11.00|4.00|33.33|66.67|1.00|2.00"},
        {2, "0.00|0.00|0.00|0.00|0.00|0.00|0.00|0.00"},  // no lines: everything zero
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        AtualizaTotais(Dados->Conexao, c.codigo, din("7"), din("4"));
        EXPECT_EQ(dinheiroGravado(c.codigo).toStdString(), c.esperado);
    }
    const TotaisPedido nenhum = AtualizaTotais(Dados->Conexao, 99, din("7"), din("4"));
    EXPECT_TRUE(nenhum.TOTAL.isZero());
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), QStringList{"4"});
}

} // namespace
} // namespace tavo::test
