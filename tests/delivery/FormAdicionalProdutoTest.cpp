#include "FormAdicionalProduto.h"

#include "ProdutosNoBanco.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

class FormAdicionalProdutoTest : public ProdutosNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        ProdutosNoBanco::TearDown();
    }

    // Each call destroys the previous window; contagens is not reset, which the reopening checks
    // rely on.
    TFormAdicionalProduto &abre(int grupo)
    {
        janela = std::make_unique<TFormAdicionalProduto>(*dados, grupo, contagens);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // The tiles' texts, top to bottom, one line each.
    QStringList tiles() const
    {
        QStringList out;
        for (int i = 0; i < janela->ControlListAdicional->count(); ++i)
            out << janela->tile(i)->text().replace(QLatin1Char('\n'), QLatin1Char('|'));
        return out;
    }

    void pesquisa(const QString &texto)
    {
        // Selecting all and pressing Backspace empties the field, so each search replaces the last
        // one.
        janela->EditPesquisar->selectAll();
        QTest::keyClick(janela->EditPesquisar, Qt::Key_Backspace);
        QTest::keyClicks(janela->EditPesquisar, texto);
    }

    void clica(int linha) { QTest::mouseClick(janela->tile(linha), Qt::LeftButton); }

    // What was handed back: "CODIGO DESCRICAO PRECO" per click.
    QStringList escolhidos() const
    {
        QStringList out;
        for (const AdicionalEscolhido &a : janela->escolhidos)
            out << QStringLiteral("%1 %2 %3").arg(a.codigo).arg(a.descricao, a.preco.format(2));
        return out;
    }

    QMap<int, int> contagens;
    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormAdicionalProduto> janela;
};

TEST_F(FormAdicionalProdutoTest, ClicksInOrderCountedAcrossSearchesAndReopening)
{
    TFormAdicionalProduto &w = abre(1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ADICIONAL DE PRODUTOS"));
    EXPECT_EQ(QApplication::focusWidget(), w.EditPesquisar);
    EXPECT_EQ(tiles(), (QStringList{"+ CATUPIRY|R$ 4,00", "BACON|R$ 3,00", "CHEDDAR|R$ 2,50", "MOLHO D'ALHO|R$ 1,00"}));
    // Every tile has the same fixed width.
    for (int linha = 0; linha < 4; ++linha)
        EXPECT_EQ(w.tile(linha)->width(), TFormAdicionalProduto::LarguraTile);
    // In columns: the second tile under the first.
    EXPECT_GT(w.tile(1)->mapTo(&w, QPoint()).y(), w.tile(0)->mapTo(&w, QPoint()).y());

    clica(1);
    clica(1);
    clica(2);
    EXPECT_EQ(w.LabelItensEscolhidos->text(), QStringLiteral("INTENS ESCOLHIDOS: BACON BACON CHEDDAR"));
    // Counts are keyed by product code: code 1 was clicked twice, code 2 once.
    EXPECT_EQ(contagens, (QMap<int, int>{{1, 2}, {2, 1}}));

    // A search keeps the counts; a quote is a character.
    pesquisa(QStringLiteral("ched"));
    EXPECT_EQ(tiles(), QStringList{"CHEDDAR|R$ 2,50"});
    clica(0);
    pesquisa(QStringLiteral("D'A"));
    EXPECT_EQ(tiles(), QStringList{"MOLHO D'ALHO|R$ 1,00"});
    clica(0);
    // "%" finds nothing, being taken as a plain character.
    pesquisa(QStringLiteral("%"));
    EXPECT_EQ(tiles(), QStringList());
    pesquisa(QStringLiteral("+"));
    EXPECT_EQ(tiles(), QStringList{"+ CATUPIRY|R$ 4,00"});
    clica(0);
    // Clicks made under different searches add to the same counts.
    EXPECT_EQ(contagens, (QMap<int, int>{{1, 2}, {2, 2}, {3, 1}, {4, 1}}));
    EXPECT_EQ(w.LabelItensEscolhidos->text(),
              QStringLiteral("INTENS ESCOLHIDOS: BACON BACON CHEDDAR CHEDDAR MOLHO D'ALHO + CATUPIRY"));

    w.edt_obs_item->setFocus();
    QTest::keyClicks(w.edt_obs_item, QStringLiteral("sem cebola"));
    // Lower-case typing is shown in upper case.
    EXPECT_EQ(w.edt_obs_item->text(), QStringLiteral("SEM CEBOLA"));
    QTest::keyClick(w.edt_obs_item, Qt::Key_Return);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.confirmou);
    EXPECT_EQ(w.nota, QStringLiteral("SEM CEBOLA"));
    // In click order, repeats kept, so code 4 comes before code 3.
    EXPECT_EQ(escolhidos(), (QStringList{"1 BACON 3,00", "1 BACON 3,00", "2 CHEDDAR 2,50", "2 CHEDDAR 2,50",
                                         "4 MOLHO D'ALHO 1,00", "3 + CATUPIRY 4,00"}));

    // Reopened for the same product: the counts as left, the window's own list empty.
    TFormAdicionalProduto &outra = abre(1);
    // The new window's list of choices starts empty while the counts carry over: code 1 goes from
    // 2 to 3.
    EXPECT_EQ(outra.LabelItensEscolhidos->text(), QStringLiteral("INTENS ESCOLHIDOS:"));
    clica(1);
    EXPECT_EQ(contagens.value(1), 3);
    EXPECT_EQ(escolhidos(), QStringList{"1 BACON 3,00"});

    // On the list, the arrows move and Enter chooses.
    outra.EditPesquisar->setFocus();
    // Tab leaves the search for the tile list; Down moves to the second tile, CHEDDAR, and Enter
    // adds it without closing.
    QTest::keyClick(outra.EditPesquisar, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), outra.ControlListAdicional);
    QTest::keyClick(outra.ControlListAdicional, Qt::Key_Down);
    QTest::keyClick(outra.ControlListAdicional, Qt::Key_Return);
    EXPECT_EQ(escolhidos(), (QStringList{"1 BACON 3,00", "2 CHEDDAR 2,50"}));
    EXPECT_TRUE(outra.isVisible());
    EXPECT_FALSE(outra.confirmou);

    // Another group's add-ons only.
    abre(2);
    EXPECT_EQ(tiles(), QStringList{"OVO|R$ 2,00"});
    // Group 7 has no add-ons, so no tiles.
    abre(7);
    EXPECT_EQ(tiles(), QStringList());
}

TEST_F(FormAdicionalProdutoTest, OnlyConfirmingHandsTheChoicesBack)
{
    struct Caso {
        const char *nome;
        std::function<void(TFormAdicionalProduto &)> acao;
        bool confirmou;
    };
    // Five ways confirm and close; Enter in the search neither confirms nor closes; the close box
    // and Esc close without confirming.
    const Caso casos[] = {
        {"the button", [](auto &w) { QTest::mouseClick(w.BitBtnFechar, Qt::LeftButton); }, true},
        {"F2", [](auto &w) { QTest::keyClick(w.EditPesquisar, Qt::Key_F2); }, true},
        {"Enter in the note", [](auto &w) { QTest::keyClick(w.edt_obs_item, Qt::Key_Return); }, true},
        {"Tab out of the note", [](auto &w) { QTest::keyClick(w.edt_obs_item, Qt::Key_Tab); }, true},
        {"Shift+Tab out of the note", [](auto &w) { QTest::keyClick(w.edt_obs_item, Qt::Key_Backtab, Qt::ShiftModifier); },
         true},
        {"Enter in the search moves on",
         [](auto &w) {
             w.EditPesquisar->setFocus();  // not by Tab or a click: no confirmation
             QTest::keyClick(w.EditPesquisar, Qt::Key_Return);
         },
         false},
        {"the close box", [](auto &w) { w.close(); }, false},
        {"Esc", [](auto &w) { QTest::keyClick(w.edt_obs_item, Qt::Key_Escape); }, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        contagens.clear();
        TFormAdicionalProduto &w = abre(1);
        clica(2);
        w.edt_obs_item->setFocus();
        QTest::keyClicks(w.edt_obs_item, QStringLiteral("bem passada"));
        c.acao(w);
        QCoreApplication::processEvents();
        // Only Enter in the search leaves the window open.
        const bool fechou = c.nome != std::string_view("Enter in the search moves on");
        EXPECT_EQ(w.isVisible(), !fechou);
        EXPECT_EQ(w.confirmou, c.confirmou);
        // The note and the choices are kept only on confirming; Enter in the search keeps the
        // click made earlier, and the close box and Esc discard both.
        EXPECT_EQ(w.nota, c.confirmou ? QStringLiteral("BEM PASSADA") : QString());
        EXPECT_EQ(escolhidos(), c.confirmou || !fechou ? QStringList{"2 CHEDDAR 2,50"} : QStringList());
    }
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

} // namespace
} // namespace tavo::test
