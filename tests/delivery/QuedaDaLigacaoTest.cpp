// The link to the private server cut before each call a payment or a cancel makes to the
// database: the operation is written whole or not at all, nothing of it surfaces with the
// terminal's next commit, and paying again after a failure writes the records once.

#include "CancelaPedido.h"
#include "DMEstoque.h"
#include "PagamentosNoBanco.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "dialog/FakeMessages.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavo::test {
namespace {

class QuedaDaLigacaoTest : public PagamentosNoBanco
{
protected:
    QuedaDaLigacaoTest() : PagamentosNoBanco(DbMode::Server) {}

    void SetUp() override
    {
        if (!serverAvailable())
            GTEST_SKIP() << "no private server";
        PagamentosNoBanco::SetUp();
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL) VALUES (50, 'PIZZA', 100)"));
        estoque.setConexao(&dados->Conexao);
        // The keys' generators exist, as on any terminal that has sold before.
        ASSERT_TRUE(paga(100));
    }

    // A new open order like order 100, with two units of product 50.
    int novoPedido()
    {
        const int codigo = ++m_ultimo;
        pedido(codigo, 8);
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, "
                           "TOTAL) VALUES (%1, %1, 1, 50, 2, 22.5, 45, 45)").arg(codigo));
        return codigo;
    }

    // Cash and debit, so that the till gets a row for each and one for the card's fee. A failure
    // the payment lets through (a read before it starts) counts as not paid.
    bool paga(int codigo)
    {
        try {
            return finaliza({{"A", "20"}, {"D", "30"}}, TTeclaFinalizar::Finalizar, codigo);
        } catch (const db::DbError &e) {
            erros << e.message();
            return false;
        }
    }

    bool cancela(int codigo)
    {
        try {
            return TCancelaPedido(*dados, estoque).Cancela(codigo);
        } catch (const db::DbError &e) {
            erros << e.message();
            return false;
        }
    }

    // How many calls the terminal makes to the database for f.
    int chamadas(const std::function<void()> &f)
    {
        int n = 0;
        dados->Conexao.setBeforeEachCall([&n] { ++n; });
        f();
        dados->Conexao.setBeforeEachCall({});
        return n;
    }

    // Cuts the terminal's link, as the server's administrator would, just before its n-th call
    // to the database from now.
    void cortaAntesDaChamada(int n)
    {
        db::Query id(dados->Conexao);
        id.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
        id.open();
        const std::int64_t anexo = id.field(0).asInteger();
        dados->Conexao.setBeforeEachCall([this, anexo, n, feitas = 0]() mutable {
            if (++feitas != n)
                return;
            // A connection of its own: the monitoring tables are read once per transaction.
            const auto outro = openSecond();
            db::Query corta(*outro);
            corta.setSql(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = :ID"));
            corta.paramByName(QStringLiteral("ID")).setAsInteger(anexo);
            ASSERT_EQ(corta.execSql(), 1u);
            outro->commit();
        });
    }

    // The order as another terminal sees it: its state, and its rows with their sums in each
    // table a payment or a cancel writes.
    QString registros(int codigo)
    {
        return coluna(QStringLiteral(
                          "SELECT SITUACAO || ' fpg ' || (SELECT COUNT(*) || ' ' || COALESCE(SUM(VALOR), 0) FROM "
                          "VENDAS_FPG WHERE VENDAS_MASTER = V.CODIGO) || ' caixa ' || (SELECT COUNT(*) || ' ' || "
                          "COALESCE(SUM(ENTRADA), 0) || ' ' || COALESCE(SUM(SAIDA), 0) FROM CAIXA WHERE FKVENDA = "
                          "V.CODIGO) || ' movimento ' || (SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = "
                          "V.CODIGO) FROM VENDAS_MASTER V WHERE CODIGO = %1").arg(codigo))
            .value(0);
    }

    int estoque50()
    {
        return coluna(QStringLiteral("SELECT CAST(QTD_ATUAL AS INTEGER) FROM PRODUTO WHERE CODIGO = 50")).value(0).toInt();
    }

    // What the user is told is words: a link lost is said so, never as Firebird's cursor error.
    void TearDown() override
    {
        const QString dito = (erros + mensagens.texts()).join(QLatin1Char('\n'));
        EXPECT_FALSE(dito.contains(QLatin1String("cursor"))) << dito.toStdString();
        PagamentosNoBanco::TearDown();
    }

    TDMEstoque estoque;
    ui::FakeMessages mensagens;
    QStringList erros;

private:
    int m_ultimo = 100;
};

TEST_F(QuedaDaLigacaoTest, APaymentIsWrittenWholeOrNotAtAllWhereverTheLinkBreaks)
{
    const int contado = novoPedido();
    const QString antes = registros(contado);
    const int total = chamadas([&] { ASSERT_TRUE(paga(contado)); });
    const QString pago = registros(contado);
    ASSERT_NE(pago, antes);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        const int codigo = novoPedido();
        cortaAntesDaChamada(n);
        const bool pagou = paga(codigo);
        dados->Conexao.setBeforeEachCall({});
        EXPECT_EQ(registros(codigo), pagou ? pago : antes);
        dados->Conexao.commit();  // the terminal's next commit brings nothing of it back
        EXPECT_EQ(registros(codigo), pagou ? pago : antes);
        if (!pagou) {
            ASSERT_TRUE(paga(codigo));  // paid again: its records once
            EXPECT_EQ(registros(codigo), pago);
        }
    }
}

TEST_F(QuedaDaLigacaoTest, ACancelIsWrittenWholeOrNotAtAllWhereverTheLinkBreaks)
{
    const int contado = novoPedido();
    ASSERT_TRUE(paga(contado));
    const QString pago = registros(contado);
    int naPrateleira = estoque50();
    const int total = chamadas([&] { ASSERT_TRUE(cancela(contado)); });
    const QString cancelado = registros(contado);
    const int devolvido = estoque50() - naPrateleira;
    ASSERT_NE(cancelado, pago);
    ASSERT_NE(devolvido, 0);
    for (int n = 1; n <= total; ++n) {
        SCOPED_TRACE(n);
        const int codigo = novoPedido();
        ASSERT_TRUE(paga(codigo));
        naPrateleira = estoque50();
        cortaAntesDaChamada(n);
        const bool cancelou = cancela(codigo);
        dados->Conexao.setBeforeEachCall({});
        dados->Conexao.commit();
        EXPECT_EQ(registros(codigo), cancelou ? cancelado : pago);
        EXPECT_EQ(estoque50(), naPrateleira + (cancelou ? devolvido : 0));
        if (!cancelou) {
            ASSERT_TRUE(cancela(codigo));
            EXPECT_EQ(registros(codigo), cancelado);
            EXPECT_EQ(estoque50(), naPrateleira + devolvido);
        }
    }
}

} // namespace
} // namespace tavo::test
