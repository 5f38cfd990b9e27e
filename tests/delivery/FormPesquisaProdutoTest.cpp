#include "FormPesquisaProduto.h"

#include "ProdutosNoBanco.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

class FormPesquisaProdutoTest : public ProdutosNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        ProdutosNoBanco::TearDown();
    }

    TFormPesquisaProduto &abre(const QString &texto)
    {
        janela = std::make_unique<TFormPesquisaProduto>(*dados, texto);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    QWidget *tile(int linha) const
    {
        return janela->ControlListProdutos->itemWidget(janela->ControlListProdutos->item(linha));
    }

    // Each tile as "DESCRICAO|COMPLEMENTO|PRICE".
    QStringList tiles() const
    {
        QStringList out;
        for (int i = 0; i < janela->ControlListProdutos->count(); ++i) {
            auto texto = [&](const char *nome) { return tile(i)->findChild<QLabel *>(QLatin1String(nome))->text(); };
            out << QStringList{texto("LabelDescricao"), texto("LabelComplemento"), texto("LabelPreco")}.join(
                QLatin1Char('|'));
        }
        return out;
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormPesquisaProduto> janela;
};

TEST_F(FormPesquisaProdutoTest, ListsTheActiveMenuProductsContainingTheText)
{
    TFormPesquisaProduto &w = abre(QStringLiteral("pizza"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("PESQUISA DE PRODUTOS"));
    EXPECT_EQ(QApplication::focusWidget(), w.edt_pesquisa);
    EXPECT_EQ(w.edt_pesquisa->cursorPosition(), 5);
    struct Caso {
        const char *texto;
        QStringList tiles;
    };
    const Caso casos[] = {
        // Inactive (PORTUGUESA) and off-menu products are left out; a lower-case description is found.
        {"", {"MINI PIZZA D'ORO||R$ 9,90", "PIZZA CALABRESA|MOLHO, MUSSARELA E CALABRESA|R$ 30,00",
              "PIZZA MARGUERITA|TOMATE E MANJERICÃO|R$ 32,00", "pizza de chocolate||R$ 34,00"}},
        {"CALAB", {"CALZONE DE CALABRESA||R$ 28,00",
                   "PIZZA CALABRESA|MOLHO, MUSSARELA E CALABRESA|R$ 30,00"}},
        {"D'", {"MINI PIZZA D'ORO||R$ 9,90"}},
        {"AÇAÍ", {"AÇAÍ NA TIGELA|500 ML|R$ 15,00"}},
        {"REFRIGERANTE", {}},
        {"%", {}},
        {"ÇÃO", {}},
    };
    for (const Caso &c : casos) {
        if (*c.texto) {
            w.edt_pesquisa->selectAll();
            QTest::keyClick(w.edt_pesquisa, Qt::Key_Backspace);
            QTest::keyClicks(w.edt_pesquisa, QString::fromUtf8(c.texto));
        }
        EXPECT_EQ(tiles(), c.tiles) << c.texto;
        EXPECT_EQ(w.ControlListProdutos->currentRow(), -1) << c.texto;
    }
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormPesquisaProdutoTest, TheProductPictureOrAPlaceholder)
{
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(QColor(200, 30, 30));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(imagem.save(&buffer, "PNG"));
    db::Query q(conn);
    q.setSql(QStringLiteral("UPDATE PRODUTO SET FOTO = :FOTO WHERE CODIGO = 1"));
    q.paramByName(QStringLiteral("FOTO")).setAsBlob(png);
    q.execSql();
    q.setSql(QStringLiteral("UPDATE PRODUTO SET FOTO = :FOTO WHERE CODIGO = 2"));
    q.paramByName(QStringLiteral("FOTO")).setAsBlob(QByteArray("no picture"));
    q.execSql();
    conn.commit();

    abre(QStringLiteral("PIZZA CALABRESA"));
    ASSERT_EQ(janela->ControlListProdutos->count(), 1);
    const QImage foto = tile(0)->findChild<QLabel *>(QStringLiteral("ImageFoto"))->pixmap().toImage();
    EXPECT_EQ(foto.size(), QSize(TFormPesquisaProduto::LadoFoto, TFormPesquisaProduto::LadoFoto / 2));
    EXPECT_EQ(foto.pixelColor(10, 10), QColor(200, 30, 30));

    // Bytes that are no picture show the placeholder, as a product without one.
    abre(QStringLiteral("PIZZA MARGUERITA"));
    ASSERT_EQ(janela->ControlListProdutos->count(), 1);
    const QImage outra = tile(0)->findChild<QLabel *>(QStringLiteral("ImageFoto"))->pixmap().toImage();
    EXPECT_FALSE(outra.isNull());
    EXPECT_NE(outra.pixelColor(outra.width() / 2, outra.height() / 2), QColor(200, 30, 30));
}

TEST_F(FormPesquisaProdutoTest, TheChosenCodeOrBarcodeAndCancelling)
{
    struct Caso {
        const char *nome;
        const char *codBarra;
        const char *texto;
        std::function<void(TFormPesquisaProduto &)> acao;
        int tipoFechar;
        const char *codigo;
    };
    auto vender = [](int linha) {
        return [linha](TFormPesquisaProduto &w) {
            QWidget *tile = w.ControlListProdutos->itemWidget(w.ControlListProdutos->item(linha));
            QTest::mouseClick(tile->findChild<QPushButton *>(QStringLiteral("btnVender")), Qt::LeftButton);
        };
    };
    auto enterNaLista = [](int descidas) {
        return [descidas](TFormPesquisaProduto &w) {
            QTest::keyClick(w.edt_pesquisa, Qt::Key_Return);  // on to the tiles
            EXPECT_EQ(QApplication::focusWidget(), w.ControlListProdutos);
            for (int i = 0; i < descidas; ++i)
                QTest::keyClick(w.ControlListProdutos, Qt::Key_Down);
            QTest::keyClick(w.ControlListProdutos, Qt::Key_Return);
        };
    };
    const Caso casos[] = {
        {"the sell button by code", "N", "PIZZA", vender(1), 1, "1"},
        {"the sell button by barcode", "S", "PIZZA", vender(2), 1, "7891000000028"},
        {"a product without barcode", "S", "PIZZA", vender(0), 1, ""},
        // Enter moves on to the tiles, which stand on the first: Enter again sells it.
        {"Enter on the tiles by code", "N", "CAL", enterNaLista(0), 1, "8"},
        {"Enter on the tiles by barcode", "S", "CAL", enterNaLista(1), 1, "7891000000042"},
        {"Enter on the last tile", "N", "CAL", enterNaLista(5), 1, "1"},
        {"Esc", "N", "PIZZA", [](auto &w) { QTest::keyClick(w.edt_pesquisa, Qt::Key_Escape); }, 0, ""},
        {"Esc on the tiles", "N", "PIZZA",
         [](auto &w) {
             QTest::keyClick(w.edt_pesquisa, Qt::Key_Return);
             QTest::keyClick(w.ControlListProdutos, Qt::Key_Down);
             QTest::keyClick(w.ControlListProdutos, Qt::Key_Escape);
         },
         0, ""},
        {"the cancel button", "N", "PIZZA", [](auto &w) { QTest::mouseClick(w.btnFechar, Qt::LeftButton); }, 0, ""},
        {"the close box", "N", "PIZZA", [](auto &w) { w.close(); }, 0, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        configura(c.codBarra, "N", "S");
        TFormPesquisaProduto &w = abre(QLatin1String(c.texto));
        EXPECT_EQ(w.btnFechar->text(), QStringLiteral("CANCELAR | ESC"));
        c.acao(w);
        EXPECT_EQ(w.vTipo_Fechar, c.tipoFechar);
        EXPECT_EQ(w.vCodigo, QLatin1String(c.codigo));
        EXPECT_FALSE(w.isVisible());
    }
}

} // namespace
} // namespace tavo::test
