// The report window driven by keys: the kind's panels and defaults, F4 into the preview, the
// defaults put back on return, the layout file missing or not chosen.

#include "FormParametros.h"

#include "VendasNoBanco.h"
#include "sys/Clock.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

class FormParametrosTest : public VendasNoBanco
{
protected:
    void SetUp() override
    {
        VendasNoBanco::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(20, 15)));
        dialogos.onWindow(QStringLiteral("VisualizaRelatorio"), [this](QDialog &) {
            previas << janela->relatorio()->arquivo();
        });
    }

    void TearDown() override
    {
        janela.reset();
        Clock::setFixed(QDateTime());
        VendasNoBanco::TearDown();
    }

    TFormParametros &abre(const char *vtipo)
    {
        janela = std::make_unique<TFormParametros>(*dados);
        janela->vtipo = QLatin1String(vtipo);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    void f4() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4); }

    static QStringList itens(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormParametros> janela;
    QStringList previas;
};

TEST_F(FormParametrosTest, IdentifiedSalesOpenWithTheirPanelsOnAllAndTheMonth)
{
    TFormParametros &w = abre("4");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Vendas Identificada pelo CPF/CNPJ"));
    EXPECT_EQ(w.height(), 360);
    for (QFrame *p : {w.PnCliente, w.PnVendedor, w.PnTipo, w.PnPeriodo, w.PnOrdem})
        EXPECT_TRUE(p->isVisible()) << p->objectName().toStdString();
    EXPECT_FALSE(w.PnFornecedor->isVisible());
    EXPECT_FALSE(w.PnSituacao->isVisible());
    // Customers and partners, not suppliers only; every list starts on "all".
    EXPECT_EQ(itens(w.DBLookupComboboxEh2),
              (QStringList{"<todos os clientes>", "ANA SOUZA", "BETA COMERCIO LTDA", "DOCUMENTO NULO", "SEM DOCUMENTO",
                           "ZERO CNPJ", "ZERO CPF"}));
    EXPECT_EQ(itens(w.DBLookupComboboxEh3), (QStringList{"<Todos os vendedores>", "CARLA", "DIEGO"}));
    EXPECT_EQ(itens(w.DBLookupComboboxEh1), (QStringList{"<todos os fornecedores>", "DISTRIBUIDORA NORTE"}));
    EXPECT_EQ(w.DBLookupComboboxEh2->currentText(), QStringLiteral("<todos os clientes>"));
    EXPECT_EQ(w.DBLookupComboboxEh3->currentText(), QStringLiteral("<Todos os vendedores>"));
    EXPECT_FALSE(w.chkPeriodo->isChecked());
    EXPECT_EQ(w.MaskInicio->date(), QDate(2026, 3, 1));
    EXPECT_EQ(w.MaskFim->date(), QDate(2026, 3, 18));
    EXPECT_EQ(itens(w.cbOrdem), (QStringList{"DATA", "VALOR"}));
    EXPECT_EQ(w.cbOrdem->currentText(), QStringLiteral("DATA"));
    EXPECT_EQ(w.cbTipo->currentText(), QStringLiteral("RESUMIDO"));
}

TEST_F(FormParametrosTest, F4PreviewsTheReportAndTheReturnPutsTheListsAndDatesBack)
{
    TFormParametros &w = abre("4");
    w.DBLookupComboboxEh2->setCurrentIndex(w.DBLookupComboboxEh2->findText(QStringLiteral("ANA SOUZA")));
    w.chkPeriodo->setChecked(true);
    w.MaskInicio->setDate(QDate(2026, 1, 1));
    w.MaskFim->setDate(QDate(2026, 3, 31));
    w.cbOrdem->setCurrentIndex(1);
    f4();
    ASSERT_EQ(previas, QStringList{QDir(pasta.path()).filePath(QStringLiteral("Report/A4/VendasPDVIdentificada.html"))});
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(QLatin1Char('\n')).toStdString();
    const auto html = w.relatorio()->html();
    ASSERT_TRUE(html) << w.relatorio()->erro().toStdString();
    // Ana's invoice and order of the period, the invoice first by value.
    const int nota = int(html->indexOf(QStringLiteral("200,00")));
    const int pedido = int(html->indexOf(QStringLiteral("50,00")));
    EXPECT_GE(nota, 0);
    EXPECT_GT(pedido, nota);
    EXPECT_FALSE(html->contains(QStringLiteral("30,00")));  // last year's
    EXPECT_TRUE(html->contains(QStringLiteral(
        " CLIENTE:ANA SOUZA VENDEDOR:&lt;Todos os vendedores&gt; | PERÍODO DE:01/01/2026 ATÉ 31/03/2026")));
    EXPECT_TRUE(html->contains(QStringLiteral("250,00")));  // the total

    // Back from the preview: lists and dates on their defaults, the rest as chosen.
    EXPECT_EQ(w.DBLookupComboboxEh2->currentData().toInt(), 0);
    EXPECT_EQ(w.MaskInicio->date(), QDate(2026, 3, 1));
    EXPECT_EQ(w.MaskFim->date(), QDate(2026, 3, 18));
    EXPECT_TRUE(w.chkPeriodo->isChecked());
    EXPECT_EQ(w.cbOrdem->currentIndex(), 1);

    // The detailed layout, then a typed type: the layout held is used again.
    w.cbTipo->setCurrentIndex(1);
    f4();
    w.cbTipo->setEditText(QStringLiteral("OUTRO"));
    f4();
    const QString detalhado = QDir(pasta.path()).filePath(QStringLiteral("Report/A4/HistoricoVendasDetalhada.html"));
    EXPECT_EQ(previas.mid(1), (QStringList{detalhado, detalhado}));
    EXPECT_TRUE(w.relatorio()->html()->contains(QStringLiteral("CAIXA DE VINHO")));
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormParametrosTest, AMissingLayoutIsToldThenTheBuiltInOneIsUsed)
{
    QFile::remove(QDir(pasta.path()).filePath(QStringLiteral("Report/A4/VendasPDVIdentificada.html")));
    TFormParametros &w = abre("4");
    f4();
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("O layout do relatório não foi encontrado: %1\nSerá usado o "
                                                           "layout padrão.")
                                                .arg(QDir(pasta.path()).filePath(
                                                    QStringLiteral("Report/A4/VendasPDVIdentificada.html")))});
    ASSERT_EQ(previas.size(), 1);
    const auto html = w.relatorio()->html();
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->contains(QStringLiteral("HISTÓRICO DE VENDAS - RESUMO")));
    EXPECT_TRUE(html->contains(QStringLiteral("Total de Vendas&gt;&gt;&gt;")));
    EXPECT_TRUE(html->contains(QStringLiteral("400,00")));  // 30 + 50 + 200 + 120

    // A typed type on a fresh window: no file is chosen, the built-in layout without a word.
    janela.reset();
    dialogos.clear();
    TFormParametros &x = abre("1");
    x.cbTipo->setEditText(QStringLiteral("QUALQUER"));
    f4();
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_TRUE(x.relatorio()->html()->contains(QStringLiteral("HISTÓRICO DE VENDAS - RESUMO")));
}

TEST_F(FormParametrosTest, PurchaseHistoryByValueShowsTheFinishedPurchases)
{
    TFormParametros &w = abre("3");
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Histórico de Compras"));
    EXPECT_TRUE(w.PnFornecedor->isVisible());
    EXPECT_FALSE(w.PnCliente->isVisible());
    EXPECT_EQ(itens(w.cbOrdem), (QStringList{"EMISSÃO", "ENTRADA", "VALOR"}));
    w.cbOrdem->setCurrentIndex(2);
    w.cbTipo->setCurrentIndex(1);
    f4();
    ASSERT_EQ(previas.size(), 1);
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(QLatin1Char('\n')).toStdString();
    const auto html = w.relatorio()->html();
    ASSERT_TRUE(html);
    const int atacado = int(html->indexOf(QStringLiteral("ATACADO SUL")));
    const int norte = int(html->indexOf(QStringLiteral("DISTRIBUIDORA NORTE")));
    EXPECT_GE(atacado, 0);
    EXPECT_GT(norte, atacado);
    EXPECT_TRUE(html->contains(QStringLiteral("CAIXA DE VINHO")));
}

} // namespace
} // namespace tavo::test
