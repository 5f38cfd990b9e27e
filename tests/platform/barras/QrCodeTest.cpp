// The QR code image read back by a QR reader (zbarimg) at each error correction level.

#include "barras/QrCode.h"

#include "LeitorCodigos.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tavo::barras;

TEST(QrCode, ReadsBackAtEveryLevelWithItsQuietZone)
{
    const QByteArray url = "https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=35260312345678000195650010000000151000000150|2|2|1|ABCDEF0123456789";
    QTemporaryDir dir;
    int ladoAnterior = 0;
    for (NivelCorrecao n : {NivelCorrecao::L, NivelCorrecao::M, NivelCorrecao::Q, NivelCorrecao::H}) {
        const QImage qr = imagemQrCode(url, n);
        ASSERT_FALSE(qr.isNull());
        // More correction never makes a smaller symbol.
        EXPECT_GE(qr.width(), ladoAnterior);
        ladoAnterior = qr.width();
        // Four light modules around the symbol.
        for (int i = 0; i < qr.width(); ++i) {
            for (int borda = 0; borda < 4; ++borda) {
                EXPECT_EQ(qr.pixel(i, borda), qRgb(255, 255, 255));
                EXPECT_EQ(qr.pixel(borda, i), qRgb(255, 255, 255));
            }
        }
        const QString arquivo = dir.filePath("qr.png");
        ASSERT_TRUE(qr.scaled(qr.width() * 4, qr.height() * 4).save(arquivo));
        EXPECT_EQ(tavo::test::leCodigos(arquivo), QString::fromLatin1(url));
    }
    EXPECT_TRUE(imagemQrCode({}).isNull());
}
