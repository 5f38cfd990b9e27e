// The till summary's rules on a real database, without its window.

#include "ResumoCaixa.h"

#include "ModuloTest.h"
#include "db/Connection.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace tavo::test {
namespace {

class ResumoCaixaTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        sql(QStringLiteral("DELETE FROM CONTAS"));
        for (int caixa : {3, 4})
            sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, DATA_ABERTURA, LOTE, SITUACAO, ID_USUARIO) "
                               "VALUES (%1, 'CAIXA %1', CURRENT_DATE, 4%1, 'A', 5)").arg(caixa));
    }

    // "SITUACAO|LOTE|ID_USUARIO|DATA_ABERTURA" of each till, read on another connection.
    QStringList contas()
    {
        return coluna(QStringLiteral(
            "SELECT CODIGO || ':' || SITUACAO || '|' || LOTE || '|' || coalesce(ID_USUARIO, 0) || '|' || "
            "iif(DATA_ABERTURA IS NULL, '-', 'D') FROM CONTAS ORDER BY CODIGO"));
    }
};

// Closing a till leaves it without user, batch or opening date, committed; the other till
// stays open. Inside a caller's transaction it goes with that transaction.
TEST_F(ResumoCaixaTest, ClosingTheTillClearsOnlyItsRowAndFollowsTheCallersTransaction)
{
    EXPECT_THROW(db::inTransaction(dados->Conexao,
                                   [&] {
                                       TResumo::FechaConta(dados->Conexao, 3);
                                       throw std::runtime_error("falha depois do fechamento");
                                   }),
                 std::runtime_error);
    EXPECT_EQ(contas(), (QStringList{QStringLiteral("3:A|43|5|D"), QStringLiteral("4:A|44|5|D")}));

    TResumo::FechaConta(dados->Conexao, 3);
    EXPECT_EQ(contas(), (QStringList{QStringLiteral("3:F|0|0|-"), QStringLiteral("4:A|44|5|D")}));

    // Again on a closed till, and on a till that does not exist: nothing else changes.
    TResumo::FechaConta(dados->Conexao, 3);
    TResumo::FechaConta(dados->Conexao, 99);
    EXPECT_EQ(contas(), (QStringList{QStringLiteral("3:F|0|0|-"), QStringLiteral("4:A|44|5|D")}));
}

} // namespace
} // namespace tavo::test
