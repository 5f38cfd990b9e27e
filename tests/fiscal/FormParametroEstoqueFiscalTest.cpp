// The fiscal stock report window driven by keys: its lists on "all", the three product lists
// kept in step, F4 into the preview with the summary or the detailed layout, the report through
// the print sink, and a missing layout told.

#include "FormParametroEstoqueFiscal.h"

#include "ModuloTest.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// ARROZ: purchase in 10, receipt out 2 -> 8. FEIJAO: adjustment in 3, out 3 -> 0. OLEO (no
// reference): NF-e 5102 out 4 -> -4; a refused receipt of 9 not counted.
const char *const EstoqueDoRelatorio[] = {
    "INSERT INTO EMPRESA (CODIGO, RAZAO, FANTASIA, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'MATRIZ LTDA', 'MERCADO CENTRAL', 'S')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, REFERENCIA) VALUES (1, 'ARROZ', 'R-20')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO, REFERENCIA) VALUES (2, 'FEIJAO', 'R-10')",
    "INSERT INTO PRODUTO (CODIGO, DESCRICAO) VALUES (3, 'OLEO')",
    "INSERT INTO CFOP (CODIGO, MOV_ES) VALUES ('5102', 'S')",
    "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, DTENTRADA) VALUES (1, 'F', 'S', 1, '1001', '2026-03-01')",
    "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (1, 1, 1, 10)",
    "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (1, 2, '2026-03-02', 'E', 3)",
    "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (2, 2, '2026-03-03', 'S', 3)",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (1, 11, 'T', 1, '2026-03-04')",
    "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, DATA_EMISSAO) VALUES (2, 12, 'D', 1, '2026-03-04')",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (1, 1, 1, 2)",
    "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (2, 2, 3, 9)",
    "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CFOP, DATA_EMISSAO) VALUES (1, 21, '2', 1, '5102', '2026-03-05')",
    "INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD) VALUES (1, 1, 3, 4)",
};

// Collects every item text of a combo box in index order, so a test can compare a whole list at
// once, including the leading spaces of the "all" entries; an empty combo gives an empty list.
QStringList itensDe(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

class FormParametroEstoqueFiscalTest : public ModuloTest
{
protected:
    // Steps run in order: the base setup, the seed rows, the company query, the layout copies and
    // the preview hook, all before the window is built. Building the window last means its lists
    // are filled from rows that already exist.
    void SetUp() override
    {
        ModuloTest::SetUp();
        for (const char *s : EstoqueDoRelatorio)
            sql(QLatin1String(s));
        // Opened after the inserts so the query holds the company row; the summary report's
        // "MERCADO CENTRAL" check depends on it.
        dados->qryEmpresa.open();
        const QDir origem(QStringLiteral(TAVO_RESOURCES_DIR "/Report/A4"));
        QDir(pasta.path()).mkpath(QStringLiteral("Report/A4"));
        // A failed copy aborts the setup. The missing-layout test later deletes one of these
        // copies to provoke the error.
        for (const char *f : {"EstoqueFiscalResumido.html", "EstoqueFiscalDetalhado.html"})
            ASSERT_TRUE(QFile::copy(origem.filePath(QLatin1String(f)), layout(f)));
        // Each time a window named VisualizaRelatorio opens, the layout file the report used is
        // appended. An empty previas list therefore means no preview was shown.
        dialogos.onWindow(QStringLiteral("VisualizaRelatorio"), [this](QDialog &) {
            previas << janela->relatorio()->arquivo();
        });
        janela = std::make_unique<TFormParametroEstoqueFiscal>(*dados);
        janela->show();
        // The window must be active before any key is sent, because the tests send keys to
        // whichever widget has focus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    }

    void TearDown() override
    {
        // The window is destroyed before the base teardown, while the data module it was given by
        // reference still exists.
        janela.reset();
        ModuloTest::TearDown();
    }

    // Builds the path under the temporary folder, for example layout("EstoqueFiscalResumido.html")
    // gives <pasta>/Report/A4/EstoqueFiscalResumido.html. The same path is used for the copy, the
    // expected preview and the expected error text.
    QString layout(const char *arquivo) const
    {
        return QDir(pasta.path()).filePath(QStringLiteral("Report/A4/") + QLatin1String(arquivo));
    }

    // Down pressed `vezes` on a list from its first item, as the user picks with the keyboard.
    void escolhe(QComboBox *lista, int vezes)
    {
        // Home first, so the count always starts at index 0 whatever was selected before. With
        // vezes 0 the list simply goes back to its first item.
        lista->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(lista, Qt::Key_Home);
        for (int i = 0; i < vezes; ++i)
            QTest::keyClick(lista, Qt::Key_Down);
    }

    // Yields an empty string when the report has no HTML, so the contains checks fail instead of
    // touching an empty optional.
    QString html() { return janela->relatorio()->html().value_or(QString()); }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormParametroEstoqueFiscal> janela;
    QStringList previas;
};

TEST_F(FormParametroEstoqueFiscalTest, OpensWithEveryListOnAll)
{
    TFormParametroEstoqueFiscal &w = *janela;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Parâmetros - Estoque Fiscal"));
    EXPECT_EQ(w.size(), QSize(576, 240));
    // References come out sorted, and OLEO, which has no reference, is absent from this list.
    EXPECT_EQ(itensDe(w.cbRef), (QStringList{"  <Todos>", "R-10", "R-20"}));
    EXPECT_EQ(itensDe(w.cbCodigo), (QStringList{"0", "1", "2", "3"}));
    EXPECT_EQ(itensDe(w.cbProduto), (QStringList{"  <todos os produtos>", "ARROZ", "FEIJAO", "OLEO"}));
    EXPECT_EQ(itensDe(w.cbOpcao), (QStringList{"Todos", "Negativo", "Zerado", "Positivo"}));
    EXPECT_EQ(itensDe(w.cbTipo), (QStringList{"Resumido", "Detalhado"}));
    // The object name is streamed so that a failure says which list was not on its first item.
    for (QComboBox *c : {w.cbRef, w.cbCodigo, w.cbProduto, w.cbOpcao, w.cbTipo})
        EXPECT_EQ(c->currentIndex(), 0) << c->objectName().toStdString();
    EXPECT_EQ(w.btnImp->text(), QStringLiteral("IMPRIMIR | F4"));
    EXPECT_EQ(w.bbSair->text(), QStringLiteral("CANCELAR | ESC"));
}

// A code, a reference or a description chosen shows the same product in the other two (none in
// the references for a product without one).
TEST_F(FormParametroEstoqueFiscalTest, TheProductListsFollowEachOther)
{
    TFormParametroEstoqueFiscal &w = *janela;
    // Two Downs from "0" reach code 2, which is FEIJAO with reference R-10.
    escolhe(w.cbCodigo, 2);
    EXPECT_EQ(w.cbProduto->currentText(), QStringLiteral("FEIJAO"));
    EXPECT_EQ(w.cbRef->currentText(), QStringLiteral("R-10"));
    escolhe(w.cbRef, 2);
    EXPECT_EQ(w.cbCodigo->currentText(), QStringLiteral("1"));
    EXPECT_EQ(w.cbProduto->currentText(), QStringLiteral("ARROZ"));
    // Three Downs reach OLEO. It has no reference, so the reference list ends up with no current
    // item.
    escolhe(w.cbProduto, 3);
    EXPECT_EQ(w.cbCodigo->currentText(), QStringLiteral("3"));
    EXPECT_EQ(w.cbRef->currentIndex(), -1);
    escolhe(w.cbRef, 0);
    EXPECT_EQ(w.cbProduto->currentData().toInt(), 0);
    EXPECT_EQ(w.Filtro().produto, 0);
}

TEST_F(FormParametroEstoqueFiscalTest, F4PreviewsTheChosenKind)
{
    TFormParametroEstoqueFiscal &w = *janela;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    // With cbTipo still on Resumido, exactly one preview must have opened, using the summary
    // layout.
    ASSERT_EQ(previas, QStringList{layout("EstoqueFiscalResumido.html")});
    QString h = html();
    EXPECT_TRUE(h.contains(QStringLiteral("ESTOQUE FISCAL - RESUMIDO")));
    EXPECT_TRUE(h.contains(QStringLiteral("MERCADO CENTRAL")));
    // 8,000 is ARROZ's 10 in minus 2 out. -4,000 is OLEO's NF-e 5102 output, and amounts are
    // written with decimal commas.
    for (const char *linha : {"ARROZ", "FEIJAO", "OLEO", "8,000", "-4,000"})
        EXPECT_TRUE(h.contains(QLatin1String(linha))) << linha;
    // -13,000 would appear only if OLEO's refused receipt of 9 were added to its -4.
    EXPECT_FALSE(h.contains(QStringLiteral("-13,000")));  // the refused receipt

    // Two Downs select Zerado. Only FEIJAO, with 3 in and 3 out, totals zero.
    escolhe(w.cbOpcao, 2);  // Zerado
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    h = html();
    EXPECT_TRUE(h.contains(QStringLiteral("FEIJAO")));
    EXPECT_FALSE(h.contains(QStringLiteral("ARROZ")));
    EXPECT_TRUE(h.contains(QStringLiteral("OPÇÃO: ZERADO")));

    // The detailed kind ignores the option; the product limits it.
    escolhe(w.cbTipo, 1);
    // Three Downs select code 3, OLEO. Its only counted movement is the NF-e output; its NFC-e was
    // refused, so no NFCE/SAT line is expected.
    escolhe(w.cbCodigo, 3);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_EQ(previas.last(), layout("EstoqueFiscalDetalhado.html"));
    h = html();
    EXPECT_TRUE(h.contains(QStringLiteral("NFE SAIDA")));
    EXPECT_TRUE(h.contains(QStringLiteral("3 - OLEO")));
    EXPECT_FALSE(h.contains(QStringLiteral("ARROZ")));
    EXPECT_FALSE(h.contains(QStringLiteral("NFCE/SAT")));
    // No message box may have appeared during the three previews; on failure every message text is
    // printed.
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(u'\n').toStdString();

    // Laid out on A4 pages.
    report::SinkImpressao sink;
    // The detailed report is printed into the sink, and on failure the report's error text is
    // shown.
    ASSERT_TRUE(w.relatorio()->imprime(sink)) << w.relatorio()->erro().toStdString();
    // About 210 mm is the A4 page width, with 1 mm of tolerance.
    EXPECT_NEAR(sink.tamanhoMm.width(), 210, 1);
    EXPECT_TRUE(sink.texto().contains(QStringLiteral("ESTOQUE FISCAL - DETALHADO")));
    EXPECT_TRUE(sink.texto().contains(QStringLiteral("Total do produto")));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormParametroEstoqueFiscalTest, AMissingLayoutIsToldAndNothingIsShown)
{
    // The layout is deleted before F4 while the kind is still Resumido. The result must be one
    // message with the full path, no preview, and the window still open.
    QFile::remove(layout("EstoqueFiscalResumido.html"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    EXPECT_TRUE(previas.isEmpty());
    EXPECT_EQ(dialogos.texts(),
              QStringList{QStringLiteral("O layout do relatório não foi encontrado: %1").arg(layout("EstoqueFiscalResumido.html"))});
    EXPECT_TRUE(janela->isVisible());
}

} // namespace
} // namespace tavo::test
