#include "FormFechamentoMotoboy.h"

#include "Encaixe.h"
#include "MotoboyNoBanco.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QScreen>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace tavo::test {
namespace {

class FormFechamentoMotoboyTest : public MotoboyNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        MotoboyNoBanco::TearDown();
    }

    TFormFechamentoMotoboy &abre()
    {
        janela = std::make_unique<TFormFechamentoMotoboy>(*dados);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // The riders' names on the cards, left to right.
    QStringList cartoes() const
    {
        QStringList out;
        for (int i = 0; i < janela->ControlListMotoboy->count(); ++i)
            out << janela->ControlListMotoboy->itemWidget(janela->ControlListMotoboy->item(i))
                       ->findChild<QLabel *>(QStringLiteral("LabelNome"))->text();
        return out;
    }

    QString valorNoCartao(int linha, const char *coluna) const
    {
        return janela->ControlListMotoboy->itemWidget(janela->ControlListMotoboy->item(linha))
            ->findChild<QLabel *>(QStringLiteral("Label") + QLatin1String(coluna))->text();
    }

    // "CADASTRAR MOTOBOY", a rider by the keys of the name list (0: none), the amounts typed.
    void cadastra(int posicaoNome, const char *despesas, const char *dinheiro)
    {
        QTest::mouseClick(janela->BitBtnCadastrar, Qt::LeftButton);
        ASSERT_EQ(janela->CardPanel->currentWidget(), janela->CardCadastro);
        ASSERT_EQ(QApplication::focusWidget(), janela->DBLookupComboNomeMotoboy);
        for (int i = 0; i < posicaoNome; ++i)
            QTest::keyClick(janela->DBLookupComboNomeMotoboy, Qt::Key_Down);
        QTest::keyClick(janela->DBLookupComboNomeMotoboy, Qt::Key_Tab);
        QTest::keyClicks(janela->DBCalcEditDescontos, QLatin1String(despesas));
        QTest::keyClicks(janela->DBCalcEditDinheiro, QLatin1String(dinheiro));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormFechamentoMotoboy> janela;
};

TEST_F(FormFechamentoMotoboyTest, CardsShowTheOpenSettlementsAndAClickListsTheirOrders)
{
    sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY_ITEM (CODIGO, CODIGO_FECHAMENTO_MOTOBOY, CODIGO_VENDA, "
                       "NOME_MOTOBOY, FORMA_PAGAMENTO, VALOR_ENTREGA, DESCONTO, TOTAL) "
                       "VALUES (1, 2, 100, 'DIEGO', 'PIX', 45, 0, 45)"));
    sql(QStringLiteral("UPDATE FECHAMENTO_MOTOBOY SET ENTREGAS = 1234.5 WHERE CODIGO = 1"));
    TFormFechamentoMotoboy &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("FECHAMENTO MOTOBOY"));
    EXPECT_EQ(w.CardPanel->currentWidget(), w.CardLista);
    EXPECT_EQ(cartoes(), (QStringList{"RAFAEL", "DIEGO"}));
    EXPECT_TRUE(w.ControlListMotoboy->isVisible());
    EXPECT_FALSE(w.ImageSemMotoboy->isVisible());
    EXPECT_EQ(valorNoCartao(0, "ENTREGAS"), QStringLiteral("R$ 1.234,50"));
    EXPECT_EQ(valorNoCartao(0, "GERAL"), QStringLiteral("R$ 15,00"));
    EXPECT_EQ(valorNoCartao(1, "DINHEIRO"), QStringLiteral("R$ 0,00"));  // empty
    EXPECT_EQ(w.Fechamento.qryItens.recordCount(), 0);

    // The arrow keys go from card to card; the grid lists the card's orders.
    QTest::keyClick(w.ControlListMotoboy, Qt::Key_Home);
    QTest::keyClick(w.ControlListMotoboy, Qt::Key_Right);
    ASSERT_EQ(w.Fechamento.qryItens.recordCount(), 1);
    EXPECT_EQ(db::textOf(w.Fechamento.qryItens, "CODIGO_VENDA"), QStringLiteral("100"));
    const int coluna = w.DBGridItens->findColumn(QStringLiteral("CODIGO_VENDA"));
    EXPECT_EQ(w.DBGridItens->columnTitle(coluna), QStringLiteral("N° DELIVERY"));
    QTest::keyClick(w.ControlListMotoboy, Qt::Key_Left);
    EXPECT_EQ(w.Fechamento.qryItens.recordCount(), 0);

    // A click on one of a card's amounts chooses the card too.
    QWidget *diego = w.ControlListMotoboy->itemWidget(w.ControlListMotoboy->item(1));
    QTest::mouseClick(diego->findChild<QLabel *>(QStringLiteral("LabelPIX")), Qt::LeftButton);
    EXPECT_EQ(w.ControlListMotoboy->currentRow(), 1);
    EXPECT_EQ(w.Fechamento.qryItens.recordCount(), 1);
}

TEST_F(FormFechamentoMotoboyTest, ANewSettlementStartsOpenWithItsCashAndExpenses)
{
    struct Caso {
        const char *despesas;
        const char *dinheiro;
        const char *linha;  // ENTREGAS|DINHEIRO|FIADO|CARTAO|PIX|DESPESAS|GERAL|SITUACAO
    };
    // The amounts are typed as they read, not as cents; a third decimal and a letter are not
    // taken.
    const Caso casos[] = {
        {"5", "20", "0,00|20,00|0,00|0,00|0,00|5,00|15,00|A"},
        {"", "", "0,00|<nulo>|0,00|0,00|0,00|<nulo>|0,00|A"},
        {"", "10,5", "0,00|10,50|0,00|0,00|0,00|<nulo>|10,50|A"},
        {"3", "", "0,00|<nulo>|0,00|0,00|0,00|3,00|-3,00|A"},
        {"20,5", "150", "0,00|150,00|0,00|0,00|0,00|20,50|129,50|A"},
        {"1,255", "1x2,50", "0,00|12,50|0,00|0,00|0,00|1,25|11,25|A"},
    };
    TFormFechamentoMotoboy &w = abre();
    int codigo = 3;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.dinheiro);
        cadastra(2, c.despesas, c.dinheiro);  // RAFAEL, after the blank and DIEGO
        EXPECT_TRUE(dialogos.texts().isEmpty());
        EXPECT_EQ(w.CardPanel->currentWidget(), w.CardLista);
        ++codigo;
        EXPECT_EQ(linha(QStringLiteral("SELECT NOME_MOTOBOY, DATA_FECHAMENTO, HORA_FECHAMENTO FROM "
                                       "FECHAMENTO_MOTOBOY WHERE CODIGO = %1").arg(codigo)),
                  "RAFAEL|04/03/2026|19:30:00");
        EXPECT_EQ(fechamento(codigo), c.linha);
        EXPECT_EQ(cartoes().last(), QStringLiteral("RAFAEL"));  // a second one for the same rider
    }
    EXPECT_EQ(cartoes().size(), 2 + int(std::size(casos)));
}

TEST_F(FormFechamentoMotoboyTest, ANewSettlementWithoutARiderIsRefusedAndEscLeavesIt)
{
    TFormFechamentoMotoboy &w = abre();
    cadastra(0, "5", "20,00");
    EXPECT_EQ(dialogos.texts(), QStringList{TFechamentoMotoboy::MsgNomeMotoboy()});
    EXPECT_EQ(w.CardPanel->currentWidget(), w.CardCadastro);
    EXPECT_EQ(w.DBCalcEditDinheiro->text(), QStringLiteral("20,00"));  // what was typed stays
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(w.CardPanel->currentWidget(), w.CardLista);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM FECHAMENTO_MOTOBOY")), 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

// "FECHAR CONTA" closes the settlement at once, asking nothing: its card goes, its totals stay.
TEST_F(FormFechamentoMotoboyTest, ClosingTheAccountActsAtOnceAndRemovesTheCard)
{
    sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY_ITEM (CODIGO, CODIGO_FECHAMENTO_MOTOBOY, CODIGO_VENDA, "
                       "NOME_MOTOBOY, FORMA_PAGAMENTO, VALOR_ENTREGA, DESCONTO, TOTAL) "
                       "VALUES (1, 1, 100, 'RAFAEL', 'DINHEIRO', 45, 0, 45)"));
    sql(QStringLiteral("UPDATE FECHAMENTO_MOTOBOY SET ENTREGAS = 45, DINHEIRO = 65, GERAL = 60 WHERE CODIGO = 1"));
    TFormFechamentoMotoboy &w = abre();

    QTest::mouseClick(w.LinkFecharConta(1), Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList());
    EXPECT_EQ(fechamento(1), "45,00|65,00|0,00|0,00|0,00|5,00|60,00|F");
    EXPECT_EQ(cartoes(), QStringList{"DIEGO"});

    QTest::mouseClick(w.LinkFecharConta(2), Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList());
    EXPECT_EQ(fechamento(2), "<nulo>|<nulo>|<nulo>|<nulo>|<nulo>|<nulo>|0,00|F");
    EXPECT_EQ(cartoes(), QStringList());
    EXPECT_FALSE(w.ControlListMotoboy->isVisible());
    EXPECT_TRUE(w.ImageSemMotoboy->isVisible());
}

// The given widths where the grid has room; on a narrower one the name, then the form of
// payment, give up what is missing, each down to its least width.
TEST(LargurasDosItens, TheNameThenTheFormGiveUpWhatTheGridLacks)
{
    using L = std::array<int, 5>;
    const std::pair<int, L> casos[] = {
        {1200, L{80, 80, 500, 250, 120}}, {1030, L{80, 80, 500, 250, 120}}, {1000, L{80, 80, 470, 250, 120}},
        {650, L{80, 80, 120, 250, 120}},  {600, L{80, 80, 120, 200, 120}},  {400, L{80, 80, 120, 120, 120}},
    };
    for (const auto &[largura, esperadas] : casos) {
        SCOPED_TRACE(largura);
        EXPECT_EQ(TFechamentoMotoboy::LargurasDosItens(largura), esperadas);
    }
}

// At each usual screen size the window fits and the item grid shows every column, the last
// one whole, without a sideways scroll, with few orders and with enough to show the vertical bar.
TEST_F(FormFechamentoMotoboyTest, TheItemColumnsFitTheGridAtTheUsualScreenSizes)
{
    for (int i = 1; i <= 30; ++i)
        sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY_ITEM (CODIGO, CODIGO_FECHAMENTO_MOTOBOY, CODIGO_VENDA, "
                           "NOME_MOTOBOY, FORMA_PAGAMENTO, VALOR_ENTREGA, DESCONTO, TOTAL) "
                           "VALUES (%1, %2, %3, 'DIEGO', 'PIX + DINHEIRO', 45, 0, 45)")
                .arg(i).arg(i <= 2 ? 2 : 1).arg(100 + i));
    TFormFechamentoMotoboy &w = abre();
    for (const QSize tela : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        for (const int cartao : {1, 0}) {  // DIEGO: 2 orders; RAFAEL: 28
            SCOPED_TRACE(QStringLiteral("%1x%2, card %3").arg(tela.width()).arg(tela.height()).arg(cartao).toStdString());
            // As the window opens on that screen: at most 1100 wide, 150 pixels shorter.
            w.setFixedSize(AreaCliente(QSize(std::min(1100 + 20, tela.width()), tela.height() - 150)));
            w.ControlListMotoboy->setCurrentRow(cartao);
            QApplication::processEvents();
            ASSERT_GT(w.Fechamento.qryItens.recordCount(), 0);
            EXPECT_EQ(ControlesCortados(w).join(QLatin1Char('\n')).toStdString(), "");
            ui::DbGrid &grade = *w.DBGridItens;
            EXPECT_EQ(grade.horizontalScrollBar()->maximum(), 0) << "the grid scrolls sideways";
            const int ultima = grade.findColumn(QStringLiteral("VALOR_ENTREGA"));
            EXPECT_LE(grade.columnViewportPosition(ultima) + grade.columnWidth(ultima), grade.viewport()->width());
            if (tela.width() > 1100) {
                EXPECT_EQ(grade.columnWidth(grade.findColumn(QStringLiteral("NOME_MOTOBOY"))), 500);
            }
        }
    }
}

// Opened over the board, the window is 150 pixels shorter than the screen and centred on the
// board at that height, never at the screen's top.
TEST_F(FormFechamentoMotoboyTest, OpensCentredOnTheWindowBelowIt)
{
    QWidget quadro;
    const QRect area = quadro.screen()->availableGeometry();
    quadro.setGeometry(area.adjusted(0, 0, 0, -50));
    quadro.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&quadro));
    TFormFechamentoMotoboy w(*dados, &quadro);
    ui::preparaJanela(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.height(), area.height() - 150);
    EXPECT_TRUE(area.contains(w.frameGeometry()));
    EXPECT_LE(std::abs(w.frameGeometry().center().y() - quadro.frameGeometry().center().y()), 1);
    EXPECT_GT(w.frameGeometry().top(), area.top() + 20);
}

} // namespace
} // namespace tavo::test
