// The Pix charge window through CobraPix, as the payment screen opens it: its layout, the QR code
// read back by a QR reader (zbarimg) from what the window draws, and the keys that confirm it
// or not.

#include "FormPix.h"

#include "LeitorCodigos.h"
#include "TestDatabase.h"
#include "ui/FakeDialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace tavo::test {
namespace {

const TConfiguraPix Loja{"123e4567-e12b-12d1-a456-426655440000", "PIZZARIA DO PORTO", QString::fromUtf8("BELÉM"),
                         "LOJA", QString::fromUtf8("BANCO DO PARÁ")};

class FormPixTest : public ::testing::Test
{
protected:
    // CobraPix with `script` run on the window while it is shown; the window's state is read
    // inside the script, the window being gone afterwards.
    bool cobra(const std::function<void(TFormPix &)> &script, const TConfiguraPix &pix = Loja,
               Currency valor = money("1.234,50"), int venda = 123)
    {
        dialogos.onWindow(QStringLiteral("FormPix"), [&](QDialog &d) {
            auto *w = qobject_cast<TFormPix *>(&d);
            ASSERT_NE(w, nullptr);
            script(*w);
        });
        return CobraPix(nullptr, pix, venda, valor, payload);
    }

    // What a QR reader makes of the picture: the text, or what went wrong.
    static QString le(const QPixmap &imagem, const QTemporaryDir &pasta)
    {
        const QString arquivo = pasta.filePath(QStringLiteral("qr.png"));
        if (!imagem.save(arquivo, "PNG"))
            return QStringLiteral("<não gravou>");
        return leCodigos(arquivo);
    }

    ui::FakeDialogs dialogos;
    QString payload;
};

TEST_F(FormPixTest, ShowsTheAmountTheReceiverAndTheCodeOfThePayload)
{
    QString mostrado;
    QImage qr;
    QPixmap tela;
    const bool confirmado = cobra([&](TFormPix &w) {
        EXPECT_EQ(w.windowTitle(), QString::fromUtf8("Gerar e Receber via PIX"));
        EXPECT_EQ(w.size(), QSize(534, 448));
        EXPECT_EQ(w.pnl_valor->text(), "R$ 1.234,50");
        EXPECT_EQ(w.GroupBox1->title(), QString::fromUtf8("IDETIFICAÇÃO RECEBEDOR"));
        EXPECT_EQ(w.LabelNome->text(), "Nome: PIZZARIA DO PORTO");
        EXPECT_EQ(w.LabelBanco->text(), QString::fromUtf8("Banco: BANCO DO PARÁ"));
        EXPECT_EQ(w.btnConcluir->text(), "CONFIRMAR | F5");
        EXPECT_FALSE(w.EditTexto->isVisible());
        mostrado = w.EditTexto->text();
        qr = w.ImagemQR;
        tela = w.ImageQR->grab();
        w.close();
    });
    EXPECT_FALSE(confirmado);
    // The payload of the sale's transaction id, handed back to the caller even unconfirmed.
    EXPECT_EQ(mostrado, Gerar_Payload_Pix(Loja.chave, Loja.beneficiario, Loja.cidade, "LOJA00123", money("1.234,50")));
    EXPECT_EQ(payload, mostrado);

    // One pixel per module with a white quiet zone of 4 around a symbol of 21 + 4k modules,
    // whose top-left finder pattern starts right inside it.
    ASSERT_FALSE(qr.isNull());
    EXPECT_EQ(qr.width(), qr.height());
    EXPECT_EQ((qr.width() - 8 - 21) % 4, 0) << qr.width();
    for (int i = 0; i < qr.width(); ++i) {
        for (int borda = 0; borda < 4; ++borda) {
            for (const QPoint p : {QPoint(i, borda), QPoint(borda, i), QPoint(i, qr.width() - 1 - borda),
                                   QPoint(qr.width() - 1 - borda, i)})
                ASSERT_EQ(qr.pixel(p), qRgb(255, 255, 255)) << p.x() << "," << p.y();
        }
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(qr.pixel(4 + i, 4), qRgb(0, 0, 0));
        EXPECT_EQ(qr.pixel(4, 4 + i), qRgb(0, 0, 0));
    }
    EXPECT_EQ(qr.pixel(5, 5), qRgb(255, 255, 255));

    // Drawn crisp: nothing but black and white on screen, each module the same whole number
    // of pixels, so the picture holds the image enlarged by that number and nothing else.
    const QImage desenho = tela.toImage().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < desenho.height(); ++y) {
        for (int x = 0; x < desenho.width(); ++x) {
            const QRgb c = desenho.pixel(x, y);
            ASSERT_TRUE(c == qRgb(0, 0, 0) || c == qRgb(255, 255, 255)) << x << "," << y;
        }
    }
    // The most pixels per module that fit.
    const int escala = std::min(desenho.width(), desenho.height()) / qr.width();
    ASSERT_GE(escala, 4);
    // Where the symbol is drawn: its first dark pixel is the corner of the top-left finder
    // pattern, just inside the quiet zone.
    QPoint primeiro(-1, -1);
    for (int y = 0; y < desenho.height() && primeiro.y() < 0; ++y) {
        for (int x = 0; x < desenho.width(); ++x) {
            if (desenho.pixel(x, y) == qRgb(0, 0, 0)) {
                primeiro = QPoint(x, y);
                break;
            }
        }
    }
    const QPoint canto = primeiro - QPoint(4 * escala, 4 * escala);
    ASSERT_TRUE(QRect(QPoint(0, 0), desenho.size()).contains(QRect(canto, escala * qr.size()))) << canto.x() << "," << canto.y();
    EXPECT_EQ(desenho.copy(QRect(canto, escala * qr.size())),
              qr.scaled(escala * qr.width(), escala * qr.height(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                  .convertToFormat(QImage::Format_RGB32));
}

TEST_F(FormPixTest, AQrReaderReadsThePayloadBackFromTheWindow)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    struct Caso
    {
        const char *nome;
        TConfiguraPix pix;
        const char *valor;
        int venda;
    };
    const Caso casos[] = {
        {"random key, accented city", Loja, "1.234,50", 123},
        {"CPF", {"12345678909", "LOJA TESTE", "BELEM", "LOJA", ""}, "12,50", 123},
        {"phone, long name", {"+5591988887777", QString::fromUtf8("Padaria São João da Esquina Ltda"),
                              QString::fromUtf8("São José dos Campos"), "CENTRO", ""}, "0,50", 99999},
        {"e-mail, longest fields",
         {"financeiro.loja.centro@pizzariadoportodebelem.com.br", QString(40, 'N'), QString(40, 'C'),
          QString(20, 'I'), ""},
         "9.999.999.999,99", 1234567},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString lido;
        QString mostrado;
        cobra(
            [&](TFormPix &w) {
                mostrado = w.EditTexto->text();
                lido = le(w.ImageQR->grab(), pasta);
                w.close();
            },
            c.pix, money(c.valor), c.venda);
        EXPECT_FALSE(mostrado.isEmpty());
        EXPECT_EQ(lido, mostrado);
    }
}

TEST_F(FormPixTest, OnlyF5OrTheButtonConfirms)
{
    struct Caso
    {
        const char *nome;
        std::function<void(TFormPix &)> acao;
        bool confirmado;
    };
    const Caso casos[] = {
        {"F5", [](TFormPix &w) { QTest::keyClick(&w, Qt::Key_F5); }, true},
        {"the button", [](TFormPix &w) { QTest::mouseClick(w.btnConcluir, Qt::LeftButton); }, true},
        {"the close box", [](TFormPix &w) { w.close(); }, false},
        {"Esc, Enter, then the close box",
         [](TFormPix &w) {
             w.btnConcluir->setFocus();
             QTest::keyClick(&w, Qt::Key_Escape);
             QTest::keyClick(&w, Qt::Key_Return);
             QTest::keyClick(&w, Qt::Key_Enter);
             EXPECT_TRUE(w.isVisible());  // neither closes it nor confirms
             EXPECT_EQ(w.vTipoFecharPrazo, 0);
             w.close();
         },
         false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        int flag = -1;
        bool aberta = true;
        const bool confirmado = cobra([&](TFormPix &w) {
            c.acao(w);
            flag = w.vTipoFecharPrazo;
            aberta = w.isVisible();
        });
        EXPECT_EQ(confirmado, c.confirmado);
        EXPECT_EQ(flag, c.confirmado ? 1 : 0);
        EXPECT_FALSE(aberta);
        EXPECT_FALSE(payload.isEmpty());
    }
}

TEST_F(FormPixTest, AChargeLeftOnTheScreenIsNotConfirmedByItself)
{
    bool fechouSozinha = true;
    int flag = -1;
    const bool confirmado = cobra([&](TFormPix &w) {
        // Past the five seconds after which a charge once counted as paid: the wait ends as
        // soon as the window confirms or closes by itself, else at the deadline.
        fechouSozinha = QTest::qWaitFor([&] { return !w.isVisible() || w.vTipoFecharPrazo != 0; }, 6000);
        flag = w.vTipoFecharPrazo;
        w.close();
    });
    EXPECT_FALSE(fechouSozinha);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(confirmado);
}

// Every reason is in the rules' tests; here, what the attendant sees of one.
// The charge writes the key as its kind is held, whatever the settings stored.
TEST_F(FormPixTest, TheChargeCarriesTheKeyAsItsKindIsWritten)
{
    TConfiguraPix pix = Loja;
    pix.chave = QStringLiteral("(91) 98888-7777");
    pix.tipo = QStringLiteral("CELULAR");
    QString mostrado;
    cobra([&](TFormPix &w) {
        mostrado = w.EditTexto->text();
        w.close();
    }, pix);
    EXPECT_TRUE(mostrado.contains(QStringLiteral("0014br.gov.bcb.pix0114+5591988887777"))) << mostrado.toStdString();
}

TEST_F(FormPixTest, AChargeThatCannotBeMadeIsRefusedBeforeAnyWindow)
{
    struct Caso
    {
        const char *nome;
        TConfiguraPix pix;
        const char *valor;
        const char *mensagem;
    };
    const Caso casos[] = {
        {"no key", {"", "LOJA", "BELEM", "LOJA", ""}, "10,00", "Nenhuma chave Pix configurada"},
        {"nothing to charge", {"12345678909", "LOJA", "BELEM", "LOJA", ""}, "0,00", "O valor do Pix"},
        {"phone key without its area code", {"98888-7777", "LOJA", "BELEM", "LOJA", "", "CELULAR"}, "10,00",
         "A chave Pix do tipo CELULAR"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        payload = QStringLiteral("antes");
        EXPECT_FALSE(CobraPix(nullptr, c.pix, 1, money(c.valor), payload));
        EXPECT_TRUE(dialogos.windowsShown().isEmpty());
        ASSERT_EQ(dialogos.messages().size(), 1);
        EXPECT_EQ(dialogos.messages()[0].kind, "AVISO");
        EXPECT_TRUE(dialogos.messages()[0].text.startsWith(QString::fromUtf8(c.mensagem)))
            << dialogos.messages()[0].text.toStdString();
        EXPECT_TRUE(payload.isEmpty());
    }
}

} // namespace
} // namespace tavo::test
