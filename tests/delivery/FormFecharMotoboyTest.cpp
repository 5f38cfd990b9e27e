#include "FormFecharMotoboy.h"
#include "FormItensFechar.h"

#include "MotoboyNoBanco.h"
#include "constantes/SituacaoPedido.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// Paid delivery orders around the period of 03/03 to 04/03/2026 ("today" is 04/03).
class FormFecharMotoboyTest : public MotoboyNoBanco
{
protected:
    void SetUp() override
    {
        MotoboyNoBanco::SetUp();
        pedido(200, SituacaoPedido::Pago, FecharMotoboy::ForaDoQuadro, "2026-03-02");  // the day before yesterday
        pedido(201, SituacaoPedido::Pago, FecharMotoboy::ForaDoQuadro, "2026-03-03");  // yesterday
        pedido(202, SituacaoPedido::Pago, FecharMotoboy::ForaDoQuadro, "2026-03-04");  // today
        pedido(203, SituacaoPedido::Pago, FecharMotoboy::NoQuadro, "2026-03-04");  // paid, still on the board
        pedido(204, SituacaoPedido::Pago, FecharMotoboy::ForaDoQuadro, "2026-03-05");  // tomorrow
        pedido(205, SituacaoPedido::Acertado, FecharMotoboy::ForaDoQuadro, "2026-03-04");  // settled
        pedido(206, SituacaoPedido::Aberto, FecharMotoboy::NoQuadro, "2026-03-04");  // open
        pedido(207, SituacaoPedido::Cancelado, FecharMotoboy::ForaDoQuadro, "2026-03-04");  // cancelled
        pedido(208, SituacaoPedido::Pago, FecharMotoboy::ForaDoQuadro, "2026-03-04", "PDV");
    }

    void TearDown() override
    {
        janela.reset();
        MotoboyNoBanco::TearDown();
    }

    TFormFecharMotoboy &abre()
    {
        janela = std::make_unique<TFormFecharMotoboy>(*dados);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    QStringList listados() const
    {
        QStringList out;
        db::Query &q = janela->Lista.qryVenda;
        for (int r = 0; q.isActive() && r < q.recordCount(); ++r)
            out << db::valueToText(q.valueAt(r, q.fieldByName(QStringLiteral("CODIGO")).index()));
        return out;
    }

    // One day back in a date field, by the arrow key on its day.
    static void diaAnterior(QDateEdit *data)
    {
        data->setFocus(Qt::OtherFocusReason);
        data->setCurrentSection(QDateTimeEdit::DaySection);
        QTest::keyClick(data, Qt::Key_Down);
    }

    std::string situacoes()
    {
        return linha(QStringLiteral("SELECT LIST(SITUACAO, '') FROM (SELECT SITUACAO FROM VENDAS_MASTER "
                                    "ORDER BY CODIGO)"));
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormFecharMotoboy> janela;
};

TEST_F(FormFecharMotoboyTest, ListsThePeriodAndReloadsAtOnceWhenADateOrTheSituationChanges)
{
    TFormFecharMotoboy &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("LISTA DE PERDIDOS DO DELIVERY"));
    EXPECT_EQ(w.DateEditInicio->date(), QDate(2026, 3, 4));
    EXPECT_EQ(w.DateEditFim->date(), QDate(2026, 3, 4));
    EXPECT_EQ(w.scb_situacao->currentText(), QStringLiteral("Aberto"));
    // Paid delivery orders of the day, handed over or still on the board.
    EXPECT_EQ(listados(), (QStringList{"202", "203"}));

    diaAnterior(w.DateEditInicio);  // 03/03 to 04/03: both days included
    EXPECT_EQ(listados(), (QStringList{"201", "202", "203"}));
    diaAnterior(w.DateEditFim);     // 03/03 to 03/03
    EXPECT_EQ(listados(), QStringList{"201"});

    w.scb_situacao->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.scb_situacao, Qt::Key_Down);
    EXPECT_EQ(w.scb_situacao->currentText(), QStringLiteral("Fechado"));
    EXPECT_EQ(listados(), QStringList());
    QTest::keyClick(w.DateEditFim, Qt::Key_Up);  // back to 04/03
    EXPECT_EQ(listados(), QStringList{"205"});

    const int coluna = w.dbg_lista->findColumn(QStringLiteral("TOTAL"));
    EXPECT_EQ(w.dbg_lista->columnTitle(coluna), QStringLiteral("Valor Total Recebido"));
    EXPECT_TRUE(w.dbg_lista->isColumnHidden(w.Lista.qryVenda.fieldByName(QStringLiteral("SITUACAO")).index()));
}

// The list fills the screen, whatever its size, and never reaches past it.
TEST_F(FormFecharMotoboyTest, TheListFillsTheScreen)
{
    TFormFecharMotoboy &w = abre();
    const QRect tela = w.screen()->availableGeometry();
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(tela.contains(w.geometry())) << w.geometry().width() << "x" << w.geometry().height();
}

// Long names and payment texts take the columns' excess width, but no column gets narrower than
// its title (drawn bold): "Forma de Pagamento" stays whole.
TEST_F(FormFecharMotoboyTest, NoColumnIsNarrowerThanItsTitle)
{
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET NOME = 'ESCRITÓRIO CONTÁBIL ALVORADA NOVA LTDA ME', "
                       "FORMA_PAGAMENTO = 'PIX - 30,00 - DINHEIRO - 53,90 - CARTÃO DE CRÉDITO - 10,00'"));
    janela = std::make_unique<TFormFecharMotoboy>(*dados);
    TFormFecharMotoboy &w = *janela;
    QFont grande = w.font();
    grande.setPointSize(12);  // titles wider than the 100 pixels the long columns may shrink to
    w.setFont(grande);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_FALSE(listados().isEmpty());
    QFont negrito = w.dbg_lista->horizontalHeader()->font();
    negrito.setBold(true);
    const QFontMetrics titulo(negrito);
    for (int coluna : w.dbg_lista->columns()) {
        SCOPED_TRACE(w.dbg_lista->columnTitle(coluna).toStdString());
        EXPECT_GE(w.dbg_lista->columnWidth(coluna), titulo.horizontalAdvance(w.dbg_lista->columnTitle(coluna)) + 12);
    }
}

// "FECHAR MOTOBOY" settles at once, asking nothing, and says so in its own words, also when
// there was nothing left to settle or "Fechado" is chosen.
TEST_F(FormFecharMotoboyTest, FecharMotoboySettlesTheListedPaidOrdersAtOnce)
{
    TFormFecharMotoboy &w = abre();
    diaAnterior(w.DateEditInicio);
    ASSERT_EQ(listados(), (QStringList{"201", "202", "203"}));
    QTest::mouseClick(w.btn_fechar_caixa, Qt::LeftButton);
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().first().caption, QStringLiteral("Vorne® Zizovuza"));
    EXPECT_EQ(dialogos.messages().first().text, QStringLiteral("Caixa dos motoboys fechados com sucesso!"));
    EXPECT_EQ(dialogos.messages().first().icon, ui::MessageIcon::Warning);
    // 201 to 203 settled; outside the period, other states and screens untouched.
    EXPECT_EQ(situacoes(), "FMMMFMXCF");
    // The rows stay listed, now settled.
    EXPECT_EQ(listados(), (QStringList{"201", "202", "203"}));
    EXPECT_EQ(SituacaoPedidoDe(db::textOf(w.Lista.qryVenda, "SITUACAO")), SituacaoPedido::Acertado);

    // Nothing left to settle, listed as paid or as settled: the same message, nothing changes.
    dialogos.clear();
    QTest::mouseClick(w.btn_fechar_caixa, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Caixa dos motoboys fechados com sucesso!")});
    w.scb_situacao->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(w.scb_situacao, Qt::Key_Down);
    ASSERT_EQ(listados(), (QStringList{"201", "202", "203", "205"}));
    dialogos.clear();
    QTest::mouseClick(w.btn_fechar_caixa, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Caixa dos motoboys fechados com sucesso!")});
    EXPECT_EQ(situacoes(), "FMMMFMXCF");
}

// An order cancelled on another terminal after the list was read is not settled.
TEST_F(FormFecharMotoboyTest, AnOrderChangedMeanwhileIsLeftAlone)
{
    TFormFecharMotoboy &w = abre();
    ASSERT_EQ(listados(), (QStringList{"202", "203"}));
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = 203"));
    QTest::mouseClick(w.btn_fechar_caixa, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Caixa dos motoboys fechados com sucesso!")});
    EXPECT_EQ(situacoes(), "FFMCFMXCF");
}

TEST_F(FormFecharMotoboyTest, ASettlingTheDatabaseRefusesLeavesEveryOrderPaid)
{
    falhaEm("VENDAS_MASTER", "BEFORE UPDATE", QStringLiteral("NEW.CODIGO = 203"));
    TFormFecharMotoboy &w = abre();
    ASSERT_EQ(listados(), (QStringList{"202", "203"}));
    QTest::mouseClick(w.btn_fechar_caixa, Qt::LeftButton);
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts().first().contains(QStringLiteral("falha provocada pelo teste")));
    EXPECT_EQ(situacoes(), "FFFFFMXCF");
    // The list shows what the database has.
    EXPECT_EQ(listados(), (QStringList{"202", "203"}));
    EXPECT_EQ(SituacaoPedidoDe(db::textOf(w.Lista.qryVenda, "SITUACAO")), SituacaoPedido::Pago);
}

TEST_F(FormFecharMotoboyTest, F1ShowsTheChosenOrderWithItsLines)
{
    TFormFecharMotoboy &w = abre();
    QTest::keyClick(w.dbg_lista, Qt::Key_Down);  // 203
    QStringList visto;
    dialogos.onWindow(QStringLiteral("FormItensFechar"), [&visto](QDialog &d) {
        auto &itens = static_cast<TFormItensFechar &>(d);
        visto << itens.windowTitle() << itens.DBEditCodigo->text() << itens.DBEditData->text()
              << itens.DBEditNome->text() << itens.DBEditEndereco->text() << itens.DBEditBairro->text()
              << itens.DBEditSubTotal->text() << itens.DBEditDesconto->text() << itens.DBEditTotal->text();
        db::Query *q = itens.dbgItens->query();
        visto << QString::number(q->recordCount()) << db::textOf(*q, "DESCRICAO_OBS");
        EXPECT_TRUE(itens.screen()->availableGeometry().contains(itens.frameGeometry()));
        QTest::keyClick(&itens, Qt::Key_Escape);
    });
    QTest::keyClick(w.dbg_lista, Qt::Key_F1);
    EXPECT_EQ(dialogos.windowsShown(), QStringList{"FormItensFechar"});
    EXPECT_EQ(visto, (QStringList{"ITENS DA VENDA", "203", "04/03/2026", "JOÃO", "RUA DAS FLORES", "CENTRO",
                                  "R$ 40,00", "R$ 0,00", "R$ 45,00", "2", "PIZZA 1 SEM CEBOLA"}));
    EXPECT_EQ(w.Lista.TotalItens(), money("40"));

    // An empty period: the window opens with empty fields.
    diaAnterior(w.DateEditFim);
    ASSERT_EQ(listados(), QStringList());
    visto.clear();
    QTest::keyClick(w.dbg_lista, Qt::Key_F1);
    EXPECT_EQ(visto, (QStringList{"ITENS DA VENDA", "", "", "", "", "", "", "", "", "0", ""}));
}

// Designed taller than a 768-pixel screen, the order's window held to a smaller area keeps its
// fields and its close button whole: the lines' grid gives way.
TEST_F(FormFecharMotoboyTest, TheOrdersWindowGivesWayOnASmallScreen)
{
    TFormFecharMotoboy &w = abre();
    TFormItensFechar itens(w.Lista, &w);
    const QSize designada = itens.size();
    const QSize cabe(designada.width() + 100, 560);
    ui::cabeNaArea(itens, cabe);
    itens.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&itens));
    EXPECT_EQ(itens.size(), QSize(designada.width(), 560));
    const QPushButton *fechar = itens.btn_fechar_caixa;
    EXPECT_TRUE(itens.rect().contains(QRect(fechar->mapTo(&itens, QPoint()), fechar->size())));
    EXPECT_GE(fechar->height(), fechar->minimumHeight());
    EXPECT_TRUE(itens.DBEditTotal->isVisible());
    EXPECT_GT(itens.dbgItens->height(), 100);
}

} // namespace
} // namespace tavo::test
