#include "FormConsultarVendedor.h"

#include "ModuloTest.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

class FormConsultarVendedorTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        for (const char *linha : {"1, 'ANA'", "2, 'JOÃO'", "3, 'JOSÉ'", "4, 'BRUNO'", "5, 'jorge'"})
            sql(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (%1)").arg(QString::fromUtf8(linha)));
    }

    void TearDown() override
    {
        janela.reset();
        ModuloTest::TearDown();
    }

    TFormConsultarVendedor &abre(int id)
    {
        janela = std::make_unique<TFormConsultarVendedor>(*dados);
        janela->idVendedor = id;
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    QStringList nomes() const
    {
        QStringList out;
        db::Query &q = janela->qryVendedor;
        for (int r = 0; q.isActive() && r < q.recordCount(); ++r)
            out << db::valueToText(q.valueAt(r, 1));
        return out;
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormConsultarVendedor> janela;
};

TEST_F(FormConsultarVendedorTest, StandsOnTheSellerGivenAndListsNamesByTheirStart)
{
    TFormConsultarVendedor &w = abre(3);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista de Vendedores"));
    EXPECT_EQ(QApplication::focusWidget(), w.edtLoc);
    EXPECT_EQ(nomes(), (QStringList{"ANA", "BRUNO", "JOSÉ", "JOÃO", "jorge"}));
    EXPECT_EQ(w.DBGrid1->currentIndex().row(), 2);
    struct Caso {
        const char *texto;
        QStringList nomes;
        int linha;  // where the list stands
    };
    const Caso casos[] = {
        {"JO", {"JOSÉ", "JOÃO", "jorge"}, 0},  // still on seller 3
        {"ANA", {"ANA"}, 0},                   // seller 3 not listed: the first
        {"X", {}, -1},
        {"%", {}, -1},                         // a character of the name, not a wildcard
    };
    for (const Caso &c : casos) {
        w.edtLoc->clear();
        QTest::keyClicks(w.edtLoc, QString::fromUtf8(c.texto));
        EXPECT_EQ(nomes(), c.nomes) << c.texto;
        EXPECT_EQ(w.DBGrid1->currentIndex().row(), c.linha) << c.texto;
    }
    // Longer than any name: nothing, and no error.
    w.edtLoc->setText(QString(61, QLatin1Char('A')));
    EXPECT_EQ(nomes(), QStringList());
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormConsultarVendedorTest, EnterOrDoubleClickChooseEscOnlyReturnsTheRow)
{
    struct Caso {
        const char *nome;
        int inicial;
        std::function<void(TFormConsultarVendedor &)> teclas;
        int id;
        const char *vNome;
        bool escolheu;
    };
    const Caso casos[] = {
        {"Esc on the seller given", 3, [](auto &) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); },
         3, "JOSÉ", false},
        {"Down then Esc", 3,
         [](auto &w) {
             QTest::keyClick(w.edtLoc, Qt::Key_Down);
             QTest::keyClick(w.edtLoc, Qt::Key_Escape);
         },
         2, "JOÃO", false},
        {"typed, Down, Enter", 0,
         [](auto &w) {
             QTest::keyClicks(w.edtLoc, "JO");
             QTest::keyClick(w.edtLoc, Qt::Key_Down);
             QTest::keyClick(w.edtLoc, Qt::Key_Down);
             QTest::keyClick(w.edtLoc, Qt::Key_Up);
             QTest::keyClick(w.edtLoc, Qt::Key_Return);
         },
         2, "JOÃO", true},
        {"Down past the end stays on the last", 0,
         [](auto &w) {
             QTest::keyClicks(w.edtLoc, "JOS");
             QTest::keyClick(w.edtLoc, Qt::Key_Down);
             QTest::keyClick(w.edtLoc, Qt::Key_Enter, Qt::KeypadModifier);
         },
         3, "JOSÉ", true},
        {"Enter on an empty list", 3,
         [](auto &w) {
             QTest::keyClicks(w.edtLoc, "XYZ");
             QTest::keyClick(w.edtLoc, Qt::Key_Return);
         },
         0, "", false},
        {"Esc on an empty list", 3,
         [](auto &w) {
             QTest::keyClicks(w.edtLoc, "XYZ");
             QTest::keyClick(w.edtLoc, Qt::Key_Escape);
         },
         0, "", false},
        {"double click", 0,
         [](auto &w) {
             const QRect linha = w.DBGrid1->visualRect(w.DBGrid1->model()->index(1, 1));
             QTest::mouseClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, linha.center());
             QTest::mouseDClick(w.DBGrid1->viewport(), Qt::LeftButton, {}, linha.center());
         },
         4, "BRUNO", true},
        {"the close box", 1, [](auto &w) { w.close(); }, 1, "ANA", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormConsultarVendedor &w = abre(c.inicial);
        c.teclas(w);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(w.idVendedor, c.id);
        EXPECT_EQ(w.vNome, QString::fromUtf8(c.vNome));
        EXPECT_EQ(w.escolheu, c.escolheu);
    }
}

} // namespace
} // namespace tavo::test
