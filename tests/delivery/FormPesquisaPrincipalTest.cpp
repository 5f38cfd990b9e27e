#include "FormPesquisaPrincipal.h"

#include "ProdutosNoBanco.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

class FormPesquisaPrincipalTest : public ProdutosNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        ProdutosNoBanco::TearDown();
    }

    TFormPesquisaPrincipal &abre()
    {
        janela = std::make_unique<TFormPesquisaPrincipal>(*dados);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // The descriptions listed, top to bottom.
    QStringList descricoes() const
    {
        QStringList out;
        const QAbstractItemModel *m = janela->DBGrid1->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, TPesquisaPrecos::ColDescricao).data().toString();
        return out;
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormPesquisaPrincipal> janela;
};

// Each field typed after its key (F2 code ... F7 barcode), under the company's settings.
TEST_F(FormPesquisaPrincipalTest, TheFieldsAndSettingsDecideTheRows)
{
    struct Caso {
        const char *porParte;
        const char *checaEstoque;
        std::vector<std::pair<Qt::Key, const char *>> campos;
        QStringList linhas;
    };
    const QStringList todos{"AÇAÍ NA TIGELA", "CALDO VERDE", "CALZONE DE CALABRESA", "MINI PIZZA D'ORO",
                            "PIZZA CALABRESA", "PIZZA MARGUERITA", "REFRIGERANTE 2L", "pizza de chocolate"};
    const Caso casos[] = {
        // No field: every active product, with or without brand; stock hidden under 'N'.
        {"N", "S", {}, todos},
        {"N", "N", {}, {"AÇAÍ NA TIGELA", "CALZONE DE CALABRESA", "PIZZA CALABRESA", "REFRIGERANTE 2L",
                        "pizza de chocolate"}},
        // Description: the start, or anywhere with PESQUISA_POR_PARTE 'S'; typed in lower case.
        {"N", "S", {{Qt::Key_F3, "cal"}}, {"CALDO VERDE", "CALZONE DE CALABRESA"}},
        {"S", "S", {{Qt::Key_F3, "CAL"}}, {"CALDO VERDE", "CALZONE DE CALABRESA", "PIZZA CALABRESA"}},
        {"S", "N", {{Qt::Key_F3, "CAL"}}, {"CALZONE DE CALABRESA", "PIZZA CALABRESA"}},
        {"N", "S", {{Qt::Key_F3, "AÇA"}}, {"AÇAÍ NA TIGELA"}},
        {"S", "S", {{Qt::Key_F3, "D'"}}, {"MINI PIZZA D'ORO"}},
        {"N", "S", {{Qt::Key_F3, "D'"}}, {}},
        {"S", "S", {{Qt::Key_F3, "%"}}, {}},
        // Code and barcode: exact.
        {"S", "S", {{Qt::Key_F2, "4"}}, {"CALZONE DE CALABRESA"}},
        {"S", "S", {{Qt::Key_F2, "3"}}, {}},
        {"S", "S", {{Qt::Key_F2, "99999999999"}}, {}},
        {"S", "S", {{Qt::Key_F2, "A4"}}, {"CALZONE DE CALABRESA"}},
        {"N", "S", {{Qt::Key_F7, "7894900011517"}}, {"REFRIGERANTE 2L"}},
        {"S", "S", {{Qt::Key_F7, "789490001151"}}, {}},
        {"N", "S", {{Qt::Key_F7, "789490001151700"}}, {}},
        // Reference and application: exact under 'N', anywhere under 'S'.
        {"N", "S", {{Qt::Key_F4, "REF-10"}}, {"PIZZA CALABRESA"}},
        {"N", "S", {{Qt::Key_F4, "REF"}}, {}},
        {"S", "S", {{Qt::Key_F4, "EF-"}}, {"PIZZA CALABRESA", "PIZZA MARGUERITA"}},
        {"N", "S", {{Qt::Key_F5, "GELADA"}}, {}},
        {"N", "S", {{Qt::Key_F5, "bebida gelada"}}, {"REFRIGERANTE 2L"}},
        {"S", "S", {{Qt::Key_F5, "GELADA"}}, {"REFRIGERANTE 2L"}},
        // Brand, through the join.
        {"N", "S", {{Qt::Key_F6, "SAD"}}, {"PIZZA CALABRESA", "PIZZA MARGUERITA"}},
        {"N", "S", {{Qt::Key_F6, "COLA"}}, {}},
        {"S", "S", {{Qt::Key_F6, "COLA"}}, {"REFRIGERANTE 2L"}},
        {"N", "S", {{Qt::Key_F6, "D'O"}}, {"MINI PIZZA D'ORO"}},
        // Two fields narrow by both.
        {"S", "S", {{Qt::Key_F3, "PIZZA"}, {Qt::Key_F6, "SADIA"}}, {"PIZZA CALABRESA", "PIZZA MARGUERITA"}},
        {"S", "S", {{Qt::Key_F3, "PIZZA"}, {Qt::Key_F4, "REF-2"}}, {"PIZZA MARGUERITA"}},
        {"S", "N", {{Qt::Key_F3, "PIZZA"}, {Qt::Key_F6, "SADIA"}}, {"PIZZA CALABRESA"}},
    };
    for (const Caso &c : casos) {
        configura("N", c.porParte, c.checaEstoque);
        TFormPesquisaPrincipal &w = abre();
        QString nome = QStringLiteral("%1/%2").arg(QLatin1String(c.porParte), QLatin1String(c.checaEstoque));
        for (const auto &[tecla, texto] : c.campos) {
            QTest::keyClick(QApplication::focusWidget(), tecla);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(texto));
            nome += QStringLiteral(" F%1 %2").arg(tecla - Qt::Key_F1 + 1).arg(QString::fromUtf8(texto));
        }
        SCOPED_TRACE(nome.toStdString());
        EXPECT_EQ(descricoes(), c.linhas);
        // F8 runs the same search and moves to the grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
        EXPECT_EQ(QApplication::focusWidget(), w.DBGrid1);
        EXPECT_EQ(descricoes(), c.linhas);
    }
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormPesquisaPrincipalTest, KeysColumnsAndTheSelectedRow)
{
    configura("N", "N", "S");
    TFormPesquisaPrincipal &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PESQUISA DE PRODUTOS"));
    EXPECT_EQ(QApplication::focusWidget(), w.edtDescricao);
    const std::pair<Qt::Key, QLineEdit *> teclas[] = {{Qt::Key_F2, w.edtCod},       {Qt::Key_F3, w.edtDescricao},
                                                      {Qt::Key_F4, w.edtReferencia}, {Qt::Key_F5, w.edtAplicacao},
                                                      {Qt::Key_F6, w.edtMarca},      {Qt::Key_F7, w.edtBarra}};
    for (const auto &[tecla, campo] : teclas) {
        QTest::keyClick(QApplication::focusWidget(), tecla);
        EXPECT_EQ(QApplication::focusWidget(), campo) << campo->objectName().toStdString();
    }
    const QAbstractItemModel *m = w.DBGrid1->model();
    QStringList titulos;
    for (int coluna = 0; coluna < m->columnCount(); ++coluna)
        if (!w.DBGrid1->isColumnHidden(coluna))
            titulos << m->headerData(coluna, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Código", "Descrição", "Marca", "Preço", "Estoque"}));
    // Each row as drawn, price and stock as ",0.00".
    QStringList linhas;
    for (int r = 0; r < m->rowCount(); ++r) {
        QStringList celulas;
        for (int coluna = 0; coluna < m->columnCount(); ++coluna)
            if (!w.DBGrid1->isColumnHidden(coluna))
                celulas << m->index(r, coluna).data().toString();
        linhas << celulas.join(QLatin1Char('|'));
    }
    EXPECT_EQ(linhas, (QStringList{"7|AÇAÍ NA TIGELA||15,00|2,00", "8|CALDO VERDE||18,50|0,00",
                                   "4|CALZONE DE CALABRESA||28,00|3,00", "6|MINI PIZZA D'ORO|D'ORO|9,90|-1,00",
                                   "1|PIZZA CALABRESA|SADIA|30,00|5,00", "2|PIZZA MARGUERITA|SADIA|32,00|0,00",
                                   "5|REFRIGERANTE 2L|COCA-COLA|12,00|10,00", "9|pizza de chocolate||34,00|1,00"}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);
    QTest::keyClicks(w.edtDescricao, QStringLiteral("PIZZA"));
    QTest::keyClick(w.edtDescricao, Qt::Key_F8);
    ASSERT_EQ(QApplication::focusWidget(), w.DBGrid1);
    QTest::keyClick(w.DBGrid1, Qt::Key_Down);

    // The current row in the selection colour with white bold text, price and stock as ",0.00".
    const QImage grade = w.DBGrid1->viewport()->grab().toImage();
    const QRect linha = w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 1));
    EXPECT_EQ(grade.pixelColor(linha.right() - 2, linha.center().y()), QColor(0x00, 0x5C, 0xB9));
    const QRect outra = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 1));
    EXPECT_NE(grade.pixelColor(outra.right() - 2, outra.center().y()), QColor(0x00, 0x5C, 0xB9));

    // Enter chooses the current row.
    QTest::keyClick(w.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(w.vDescricao, QStringLiteral("PIZZA MARGUERITA"));
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormPesquisaPrincipalTest, ADoubleClickChoosesAndEscClosesWithoutChoice)
{
    configura("N", "S", "S");
    TFormPesquisaPrincipal &w = abre();
    QTest::keyClicks(w.edtDescricao, QStringLiteral("PIZZA M"));
    ASSERT_EQ(descricoes(), QStringList{QStringLiteral("PIZZA MARGUERITA")});
    const QRect celula = w.DBGrid1->visualRect(w.DBGrid1->model()->index(0, 1));
    QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, celula.center());
    EXPECT_EQ(w.vDescricao, QStringLiteral("PIZZA MARGUERITA"));
    EXPECT_FALSE(w.isVisible());

    TFormPesquisaPrincipal &outra = abre();
    QTest::keyClick(outra.edtDescricao, Qt::Key_Escape);
    EXPECT_FALSE(outra.isVisible());
    EXPECT_EQ(outra.vDescricao, QString());
}

} // namespace
} // namespace tavo::test

namespace tavo::test {
namespace {

// The lookup shows its first page at once and reads the next as the list is scrolled to its
// end, under the fields typed.
TEST_F(FormPesquisaPrincipalTest, MorePagesAsTheListScrolls)
{
    configura("N", "N", "S");
    sql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 100; BEGIN WHILE (I < 350) DO BEGIN "
                       "INSERT INTO PRODUTO (CODIGO, DESCRICAO, ATIVO, PR_VENDA, QTD_ATUAL) "
                       "VALUES (:I, 'LANCHE ' || :I, 'S', 10, 1); I = I + 1; END END"));
    TFormPesquisaPrincipal &w = abre();
    QTest::keyClicks(w.edtDescricao, QStringLiteral("LAN"));
    ASSERT_EQ(w.Precos.rowCount(), TPesquisaPrecos::Pagina);
    for (const int esperadas : {2 * TPesquisaPrecos::Pagina, 250}) {
        QScrollBar *barra = w.DBGrid1->verticalScrollBar();
        barra->setValue(barra->maximum());
        QApplication::processEvents();
        EXPECT_EQ(w.Precos.rowCount(), esperadas);
    }
    EXPECT_EQ(w.Precos.Descricao(249), QStringLiteral("LANCHE 349"));
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

} // namespace
} // namespace tavo::test
