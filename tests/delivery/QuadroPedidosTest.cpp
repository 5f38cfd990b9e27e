#include "ModeloPedidos.h"
#include "QuadroPedidos.h"

#include "ModuloTest.h"
#include "constantes/FecharMotoboy.h"
#include "constantes/SituacaoPedido.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavo::test {
namespace {

class QuadroTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        quadroPtr = std::make_unique<TQuadroPedidos>(Dados->Conexao);
        modeloPtr = std::make_unique<TModeloPedidos>(*quadroPtr);
        // Every case runs under Qt's checks of what a model promises its views.
        tester = std::make_unique<QAbstractItemModelTester>(
            modeloPtr.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (1, 'JOÃO DA SILVA', '91987654321')"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (2, 'MARIA', NULL)"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (3, 'JOANA', '5511912345678')"));
        // On the board: open or paid delivery orders still on it (FECHAR_MOTOBOY).
        pedido(1, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "1", "'JOÃO DA SILVA'", "45.5");
        pedido(2, SituacaoPedido::Pago, "DELIVERY", FecharMotoboy::NoQuadro, "2", "'MARIA'", "1234.56");
        // Customer row missing.
        pedido(3, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "99", "'D''ÁVILA'", "NULL");
        pedido(12345, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "3", "'JOANA'", "10");
        // Off the board: cancelled, other screen, handed over, other state.
        pedido(4, SituacaoPedido::Cancelado, "DELIVERY", FecharMotoboy::NoQuadro, "1", "'JOÃO CANCELADO'", "1");
        pedido(5, SituacaoPedido::Aberto, "PDV", FecharMotoboy::NoQuadro, "1", "'JOÃO BALCÃO'", "1");
        pedido(6, SituacaoPedido::Pago, "DELIVERY", FecharMotoboy::ForaDoQuadro, "1", "'JOÃO ENTREGUE'", "1");
        pedido(7, SituacaoPedido::Acertado, "DELIVERY", FecharMotoboy::NoQuadro, "1", "'JOÃO MESA'", "1");
    }

    void pedido(int codigo, SituacaoPedido situacao, const char *tela, FecharMotoboy motoboy,
                const char *cliente, const char *nome, const char *total)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, SITUACAO, TELA, FECHAR_MOTOBOY, "
                           "ID_CLIENTE, NOME, TOTAL, FORMA_PAGAMENTO) VALUES (%1, '%2', '%3', "
                           "'%4', %5, %6, %7, 'DINHEIRO')")
                .arg(codigo).arg(Texto(situacao), QLatin1String(tela),
                                 Texto(motoboy), QLatin1String(cliente),
                                 QString::fromUtf8(nome), QLatin1String(total)));
    }

    std::vector<int> listados() const
    {
        std::vector<int> codigos;
        for (int r = 0; r < modelo().rowCount(); ++r)
            codigos.push_back(modelo().data(modelo().index(r), TModeloPedidos::CodigoRole).toInt());
        return codigos;
    }

    QString papel(int linha, int role) const
    {
        return modelo().data(modelo().index(linha), role).toString();
    }

    void TearDown() override
    {
        tester.reset();
        modeloPtr.reset();
        quadroPtr.reset();
        ModuloTest::TearDown();
    }

    // Made once the data module exists: the board lives on its connection.
    std::unique_ptr<TQuadroPedidos> quadroPtr;
    std::unique_ptr<TModeloPedidos> modeloPtr;
    std::unique_ptr<QAbstractItemModelTester> tester;
    TQuadroPedidos &quadro() const { return *quadroPtr; }
    TModeloPedidos &modelo() const { return *modeloPtr; }
};

TEST(ContemLetras, DigitsOnlyAreNotLetters)
{
    EXPECT_FALSE(TQuadroPedidos::ContemLetras(QString()));
    EXPECT_FALSE(TQuadroPedidos::ContemLetras(QStringLiteral("0123456789")));
    EXPECT_TRUE(TQuadroPedidos::ContemLetras(QStringLiteral("91 9")));
    EXPECT_TRUE(TQuadroPedidos::ContemLetras(QStringLiteral("(91)")));
    EXPECT_TRUE(TQuadroPedidos::ContemLetras(QStringLiteral("a")));
}

TEST_F(QuadroTest, SearchesListTheMatchingOpenDeliveryOrders)
{
    struct Caso {
        QString pesquisa;
        std::vector<int> esperados;
    };
    const std::vector<Caso> casos = {
        {"", {1, 2, 3, 12345}},          // no number, no customer row: still listed
        {"joão", {1}},                   // full upper-casing, accents included
        {"JOÃO DA", {1}},
        {"jo", {1, 12345}},
        {"JO%O", {}},                    // "%" is a character, not a wildcard
        {"maria", {2}},                  // a customer without WhatsApp, found by name
        {"987", {1}},
        {"91987654321", {1}},
        {"5511912345678", {12345}},      // pattern longer than the column
        {"'", {3}},
        {"d'ávila", {3}},
        {"' OR ''='", {}},
        {"%' OR 1=1 --", {}},
        {"0000", {}},
        {"pedro", {}},
        {"joão 😀", {}},
        {QStringLiteral("JOÃO DA SILVA") + QString(200, QLatin1Char('X')), {}},
        {QStringLiteral("91987654321") + QString(200, QLatin1Char('1')), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pesquisa.toStdString());
        quadro().AtualizaPedidos(c.pesquisa);
        EXPECT_EQ(listados(), c.esperados);
        EXPECT_EQ(quadro().QuadroVazio(), c.esperados.empty());
        EXPECT_EQ(quadro().TextoContagem(),
                  QStringLiteral("TOTAL DE VENDAS TURNO: %1").arg(c.esperados.size(), 6, 10, QLatin1Char('0')));
        EXPECT_EQ(quadro().PedidoSelecionado(), c.esperados.empty() ? 0 : c.esperados.back());
    }
}

TEST_F(QuadroTest, PercentAndUnderscoreAreCharactersOfTheSearchNotWildcards)
{
    pedido(20, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "3", "'PROMO 50% OFF'", "10");
    pedido(21, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "3", "'JOSE_LUIS'", "10");
    pedido(22, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "3", "'BAR \\ CIA'", "10");
    struct Caso {
        QString pesquisa;
        std::vector<int> esperados;
    };
    const std::vector<Caso> casos = {
        {"%", {20}},
        {"50%", {20}},
        {"50% off", {20}},
        {"0%O", {}},                     // as a wildcard: "50% OFF"
        {"_", {21}},
        {"e_l", {21}},
        {"JO_O", {}},                    // as a wildcard: "JOÃO"
        {"\\", {22}},                  // the escape character itself
        {"\\ c", {22}},
        {"\\%", {}},
        {"%%", {}},
        {"' %", {}},
        {QString(101, QLatin1Char('%')), {}},  // every character escaped: still a valid pattern
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.pesquisa.toStdString());
        quadro().AtualizaPedidos(c.pesquisa);
        EXPECT_EQ(listados(), c.esperados);
    }
}

TEST_F(QuadroTest, CardsShowTheOrdersValues)
{
    quadro().AtualizaPedidos(QString());
    ASSERT_EQ(modelo().rowCount(), 4);
    EXPECT_EQ(quadro().TextoContagem(), QStringLiteral("TOTAL DE VENDAS TURNO: 000004"));
    EXPECT_EQ(papel(0, TModeloPedidos::VendaRole), QStringLiteral("DELIVERY 001"));
    EXPECT_EQ(papel(0, TModeloPedidos::ClienteRole), QStringLiteral("JOÃO DA SILVA\n91987654321"));
    EXPECT_EQ(papel(0, TModeloPedidos::TotalRole), QStringLiteral("R$ 45,50"));
    EXPECT_EQ(papel(0, TModeloPedidos::PagamentoRole), QStringLiteral("DINHEIRO"));
    EXPECT_TRUE(modelo().data(modelo().index(0), TModeloPedidos::AbertoRole).toBool());

    EXPECT_EQ(papel(1, TModeloPedidos::TotalRole), QStringLiteral("R$ 1.234,56"));
    EXPECT_EQ(papel(1, TModeloPedidos::WhatsAppRole), QString());
    EXPECT_EQ(papel(1, TModeloPedidos::SituacaoRole), Texto(SituacaoPedido::Pago));
    EXPECT_FALSE(modelo().data(modelo().index(1), TModeloPedidos::AbertoRole).toBool());

    EXPECT_EQ(papel(2, TModeloPedidos::NomeRole), QStringLiteral("D'ÁVILA"));
    EXPECT_EQ(papel(2, TModeloPedidos::TotalRole), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(papel(3, TModeloPedidos::VendaRole), QStringLiteral("DELIVERY 12345"));

    quadro().qryVendaGrid.first();
    EXPECT_EQ(quadro().qryVendaGrid.fieldByName(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QStringLiteral("ABERTO"));
    quadro().qryVendaGrid.next();
    EXPECT_EQ(quadro().qryVendaGrid.fieldByName(QStringLiteral("VIRTUAL_SITUACAO")).asString(), QStringLiteral("FECHADO"));
}

TEST_F(QuadroTest, SelectionIsTheNewestAfterARebuildAndOnlyAChoiceMovesIt)
{
    quadro().AtualizaPedidos(QString());
    EXPECT_EQ(quadro().PedidoSelecionado(), 12345);
    EXPECT_EQ(quadro().LinhaSelecionada(), 3);
    EXPECT_TRUE(modelo().data(modelo().index(3), TModeloPedidos::SelecionadoRole).toBool());

    ASSERT_TRUE(quadro().SelecionaLinha(1));
    EXPECT_EQ(quadro().PedidoSelecionado(), 2);
    EXPECT_EQ(quadro().qryVendaGrid.fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
    EXPECT_TRUE(modelo().data(modelo().index(1), TModeloPedidos::SelecionadoRole).toBool());
    EXPECT_FALSE(modelo().data(modelo().index(3), TModeloPedidos::SelecionadoRole).toBool());

    // Reading every card (as painting does) and moving the query leave the choice alone.
    for (int r = 0; r < modelo().rowCount(); ++r)
        papel(r, TModeloPedidos::ClienteRole);
    quadro().qryVendaGrid.last();
    EXPECT_EQ(quadro().PedidoSelecionado(), 2);
    EXPECT_EQ(quadro().LinhaSelecionada(), 1);

    EXPECT_FALSE(quadro().SelecionaLinha(4));
    EXPECT_FALSE(quadro().SelecionaLinha(-1));
    EXPECT_FALSE(quadro().SelecionaPedido(4));  // cancelled: not on the board
    EXPECT_FALSE(quadro().SelecionaPedido(0));
    EXPECT_EQ(quadro().PedidoSelecionado(), 2);
    ASSERT_TRUE(quadro().SelecionaPedido(12345));
    EXPECT_EQ(quadro().LinhaSelecionada(), 3);
    ASSERT_TRUE(quadro().SelecionaPedido(2));

    // An order entered on another terminal is the newest at the next rebuild.
    pedido(20000, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "2", "'NOVO'", "5");
    quadro().AtualizaPedidos(QString());
    EXPECT_EQ(quadro().PedidoSelecionado(), 20000);
    EXPECT_EQ(modelo().rowCount(), 5);

    quadro().AtualizaPedidos(QStringLiteral("ninguém"));
    EXPECT_EQ(quadro().PedidoSelecionado(), 0);
    EXPECT_EQ(quadro().LinhaSelecionada(), -1);
    EXPECT_EQ(quadro().TextoContagem(), QStringLiteral("TOTAL DE VENDAS TURNO: 000000"));
    EXPECT_FALSE(quadro().SelecionaLinha(0));
}

// A rebuild of the board resets the card list to the orders now open: cards come and go with
// the orders, and the selection mark moves with a signal for the rows it leaves and reaches.
TEST_F(QuadroTest, RebuildResetsTheCardsAndSelectionSignalsItsRows)
{
    QSignalSpy aboutToReset(&modelo(), &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&modelo(), &QAbstractItemModel::modelReset);
    QSignalSpy changed(&modelo(), &QAbstractItemModel::dataChanged);
    EXPECT_EQ(modelo().rowCount(), 0);

    quadro().AtualizaPedidos(QString());
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(aboutToReset.count(), reset.count());
    EXPECT_EQ(listados(), (std::vector<int>{1, 2, 3, 12345}));

    // Another terminal takes a new order and hands one over: the next rebuild shows both.
    pedido(20000, SituacaoPedido::Aberto, "DELIVERY", FecharMotoboy::NoQuadro, "2", "'NOVO'", "5");
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET FECHAR_MOTOBOY = 'F' WHERE CODIGO = 2"));
    qsizetype resets = reset.count();
    quadro().AtualizaPedidos(QString());
    EXPECT_GT(reset.count(), resets);
    EXPECT_EQ(aboutToReset.count(), reset.count());
    EXPECT_EQ(listados(), (std::vector<int>{1, 3, 12345, 20000}));
    EXPECT_TRUE(modelo().data(modelo().index(3), TModeloPedidos::SelecionadoRole).toBool());

    // A choice signals the card it leaves and the card it reaches, for the selection only.
    changed.clear();
    ASSERT_TRUE(quadro().SelecionaPedido(3));
    ASSERT_EQ(changed.count(), 2);
    std::vector<int> linhas;
    for (const QList<QVariant> &sinal : changed) {
        EXPECT_EQ(sinal.at(0).toModelIndex(), sinal.at(1).toModelIndex());
        EXPECT_EQ(sinal.at(2).value<QList<int>>(), QList<int>{TModeloPedidos::SelecionadoRole});
        linhas.push_back(sinal.at(0).toModelIndex().row());
    }
    EXPECT_EQ(linhas, (std::vector<int>{3, 1}));
    EXPECT_TRUE(modelo().data(modelo().index(1), TModeloPedidos::SelecionadoRole).toBool());
    EXPECT_FALSE(modelo().data(modelo().index(3), TModeloPedidos::SelecionadoRole).toBool());

    // A search that lists nothing empties the list; clearing it brings the cards back.
    resets = reset.count();
    quadro().AtualizaPedidos(QStringLiteral("ninguém"));
    EXPECT_GT(reset.count(), resets);
    EXPECT_EQ(modelo().rowCount(), 0);
    quadro().AtualizaPedidos(QString());
    EXPECT_EQ(modelo().rowCount(), 4);
    EXPECT_EQ(aboutToReset.count(), reset.count());
}

// The day's close takes the paid orders the board lists off it, all in one transaction, and
// counts the open ones it leaves; a paid order cancelled elsewhere since the board was read
// stays as it is, and what the search hides is not touched.
TEST_F(QuadroTest, ClosingTheDayTakesTheListedPaidOrdersOffTheBoard)
{
    pedido(8, SituacaoPedido::Pago, "DELIVERY", FecharMotoboy::NoQuadro, "2", "'MARIA DE NOVO'", "5");
    pedido(9, SituacaoPedido::Pago, "DELIVERY", FecharMotoboy::NoQuadro, "3", "'JOANA PAGA'", "7");
    const auto motoboy = [this] {
        return coluna(QStringLiteral("SELECT CODIGO || FECHAR_MOTOBOY FROM VENDAS_MASTER "
                                     "WHERE CODIGO IN (1, 2, 3, 6, 8, 9, 12345) ORDER BY CODIGO")).join(u' ');
    };
    quadro().AtualizaPedidos(QStringLiteral("maria"));
    ASSERT_EQ(listados(), (std::vector<int>{2, 8}));
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = 8"));  // another terminal

    const TQuadroPedidos::MovimentoFechado fechado = quadro().FechaMovimento();
    EXPECT_EQ(fechado.Pagos, 2);  // as listed; the statement skips the cancelled one
    EXPECT_EQ(fechado.Abertos, 0);
    EXPECT_EQ(motoboy(), QStringLiteral("1A 2F 3A 6F 8A 9A 12345A"));  // read on another connection

    quadro().AtualizaPedidos(QString());
    ASSERT_EQ(listados(), (std::vector<int>{1, 3, 9, 12345}));
    const TQuadroPedidos::MovimentoFechado todos = quadro().FechaMovimento();
    EXPECT_EQ(todos.Pagos, 1);
    EXPECT_EQ(todos.Abertos, 3);
    EXPECT_EQ(motoboy(), QStringLiteral("1A 2F 3A 6F 8A 9F 12345A"));
    quadro().AtualizaPedidos(QString());
    EXPECT_EQ(listados(), (std::vector<int>{1, 3, 12345}));

    // On an empty board nothing is written and nothing counted.
    quadro().AtualizaPedidos(QStringLiteral("ninguém"));
    const TQuadroPedidos::MovimentoFechado nada = quadro().FechaMovimento();
    EXPECT_EQ(nada.Pagos + nada.Abertos, 0);
}

} // namespace
} // namespace tavo::test
