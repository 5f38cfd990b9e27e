// The fiscal stock review window driven by keys: its grid, F5 correcting and closing, F5
// without substitutes leaving it open, Esc, and the emission's gate showing it only for a sale
// with short lines.

#include "FormEstoqueFiscal.h"

#include "ModuloTest.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// Sale 1: pizza (no fiscal stock) and two lines of rice that together exceed its 5; sale 2:
// covered. Water is the one substitute.
const char *const RevisaoFiscal[] = {
    "INSERT INTO EMPRESA (CODIGO, RAZAO, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'MATRIZ', 'S')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (10, 'PIZZA GRANDE', 0)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (20, 'AGUA MINERAL', 50)",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (30, 'ARROZ', 5)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (101, 1, 1, 10, 1, 1250.5, 1250.5)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (102, 1, 2, 30, 3, 5, 15)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (103, 1, 3, 30, 3, 5, 15)",
    "INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, TOTAL) VALUES (201, 2, 1, 20, 2, 3, 6)",
};

class FormEstoqueFiscalTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        for (const char *s : RevisaoFiscal)
            sql(QLatin1String(s));
        dados->qryEmpresa.open();
    }

    TFormEstoqueFiscal &abre(int venda)
    {
        janela = std::make_unique<TFormEstoqueFiscal>(*dados);
        EXPECT_TRUE(janela->AbreItens(venda));
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    QStringList substitutos()
    {
        return coluna(QStringLiteral("SELECT ID_PRODUTO_SIMILAR FROM VENDAS_DETALHE WHERE FKVENDA = 1 ORDER BY ITEM"));
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormEstoqueFiscal> janela;
};

TEST_F(FormEstoqueFiscalTest, ListsTheShortLinesAndF5CorrectsAndCloses)
{
    TFormEstoqueFiscal &w = abre(1);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista de Produtos com Estoque Fiscal Insuficiente"));
    EXPECT_EQ(w.size(), QSize(894, 395));
    EXPECT_EQ(w.btnCorrigir->text(), QStringLiteral("CORRIGIR PROBLEMAS | F5"));
    QStringList titulos;
    for (int c : w.DBGrid1->columns())
        titulos << w.DBGrid1->columnTitle(c);
    EXPECT_EQ(titulos, (QStringList{"Item", "Código", "Descrição", "Qtd", "Qtd.Fiscal", "Preço", "Total"}));
    EXPECT_EQ(w.qryItem.recordCount(), 3);
    QPixmap grade = w.DBGrid1->grab();  // the money and quantity cells drawn without a failure
    EXPECT_FALSE(grade.isNull());

    dados->vMudouEstoque = false;
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Produtos alterados com sucesso!")});
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_TRUE(dados->vMudouEstoque);
    EXPECT_EQ(substitutos(), (QStringList{"20", "30", "30"}));
}

// Without a substitute the error is shown, nothing is written, the window stays open with its
// button enabled; Esc then closes it.
TEST_F(FormEstoqueFiscalTest, F5WithoutSubstitutesStaysOpenAndEscCloses)
{
    sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO IN (20, 30)"));
    TFormEstoqueFiscal &w = abre(1);
    dados->vMudouEstoque = true;
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Não existem produtos com Estoque Fiscal!")});
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.btnCorrigir->isEnabled());
    EXPECT_FALSE(dados->vMudouEstoque);
    EXPECT_EQ(substitutos(), (QStringList{"<nulo>", "<nulo>", "<nulo>"}));
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.result(), QDialog::Rejected);
}

// The gate with the real window: not shown for a covered sale; shown for a short one, where Esc
// stops the emission even after an earlier sale's correction, and F5 lets it go on.
TEST_F(FormEstoqueFiscalTest, TheGateShowsTheWindowOnlyForShortSales)
{
    EXPECT_TRUE(EstoqueFiscalLiberado(*dados, 2));
    EXPECT_TRUE(dialogos.windowsShown().isEmpty());

    dados->vMudouEstoque = true;
    dialogos.onWindow(QStringLiteral("FormEstoqueFiscal"), [](QDialog &d) {
        EXPECT_EQ(static_cast<TFormEstoqueFiscal &>(d).qryItem.recordCount(), 3);
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_FALSE(EstoqueFiscalLiberado(*dados, 1));
    EXPECT_EQ(dialogos.windowsShown(), QStringList{QStringLiteral("FormEstoqueFiscal")});
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Existem produtos sem estoque fiscal!")});

    dialogos.clear();
    dialogos.onWindow(QStringLiteral("FormEstoqueFiscal"), [](QDialog &d) { QTest::keyClick(&d, Qt::Key_F5); });
    EXPECT_TRUE(EstoqueFiscalLiberado(*dados, 1));
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Produtos alterados com sucesso!")});
    EXPECT_EQ(substitutos(), (QStringList{"20", "30", "30"}));
}

} // namespace
} // namespace tavo::test
