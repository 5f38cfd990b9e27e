#include "FormEscolherSabor.h"

#include "GradeEscolha.h"
#include "ProdutosNoBanco.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

class FormEscolherSaborTest : public ProdutosNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        ProdutosNoBanco::TearDown();
    }

    TFormEscolherSabor &abre(int grupo)
    {
        janela = std::make_unique<TFormEscolherSabor>(*dados, grupo);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // The rows as the grid draws them: "DESCRICAO|PRICE".
    QStringList linhas() const
    {
        QStringList out;
        ui::DbGrid *grade = janela->DBGrid1;
        const int descricao = grade->findColumn(QStringLiteral("DESCRICAO"));
        const int preco = grade->findColumn(QStringLiteral("PR_VENDA"));
        for (int r = 0; r < grade->model()->rowCount(); ++r) {
            out << TextoDaCelula(*grade, grade->model()->index(r, descricao)) + QLatin1Char('|')
                       + TextoDaCelula(*grade, grade->model()->index(r, preco));
        }
        return out;
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormEscolherSabor> janela;
};

TEST_F(FormEscolherSaborTest, EveryProductOfTheGroupActiveOrNot)
{
    TFormEscolherSabor &w = abre(1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Escolha o outro sabor"));
    EXPECT_EQ(linhas(), (QStringList{"PIZZA CALABRESA|R$ 30,00", "PIZZA MARGUERITA|R$ 32,00",
                                     "PIZZA PORTUGUESA|R$ 35,00"}));
    QStringList titulos;
    for (int coluna : w.DBGrid1->columns())
        if (!w.DBGrid1->isColumnHidden(coluna))
            titulos << w.DBGrid1->columnTitle(coluna);
    EXPECT_EQ(titulos, (QStringList{"Descrição", "Preço"}));
    abre(99);
    EXPECT_EQ(linhas(), QStringList());
}

TEST_F(FormEscolherSaborTest, ADoubleClickChoosesClosingChoosesNothing)
{
    struct Caso {
        const char *nome;
        std::function<void(TFormEscolherSabor &)> acao;
        int codigo;  // 0: no choice
        const char *descricao;
        const char *preco;
    };
    auto duploClique = [](int linha) {
        return [linha](TFormEscolherSabor &w) {
            const QRect celula = w.DBGrid1->visualRect(w.DBGrid1->model()->index(linha, 1));
            QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
            QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
        };
    };
    const Caso casos[] = {
        {"a double click", duploClique(2), 3, "PIZZA PORTUGUESA", "35,00"},
        {"another row", duploClique(1), 2, "PIZZA MARGUERITA", "32,00"},
        {"Enter on the row gone down to",
         [](auto &w) {
             QTest::keyClick(w.DBGrid1, Qt::Key_Down);
             QTest::keyClick(w.DBGrid1, Qt::Key_Return);
         },
         2, "PIZZA MARGUERITA", "32,00"},
        {"the close box", [](auto &w) { w.close(); }, 0, "", ""},
        {"Esc", [](auto &w) { QTest::keyClick(w.DBGrid1, Qt::Key_Escape); }, 0, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormEscolherSabor &w = abre(1);
        EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);
        c.acao(w);
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(w.escolhido.has_value(), c.codigo != 0);
        if (!w.escolhido)
            continue;
        EXPECT_EQ(w.escolhido->codigo, c.codigo);
        EXPECT_EQ(w.escolhido->descricao, QLatin1String(c.descricao));
        EXPECT_EQ(w.escolhido->prVenda, money(c.preco));
    }
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

} // namespace
} // namespace tavo::test
