// The QR code and bar code commands against the ESC/POS command reference: GS ( k (cn 49) fn
// 165 model, fn 167 module size, fn 169 error correction, fn 180 store, fn 181 print; GS h
// height, GS w module width, GS H text position, GS k m 73 (CODE128, code set chosen by "{C" or
// "{B"). The bytes are written out by hand from the reference. Families without these commands
// get the symbol as a raster, which is turned back into a picture and read by zbarimg.

#include "escpos/EscPos.h"

#include "LeitorCodigos.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace tavo::escpos;

namespace {

const QString kChave = "35260312345678000195650010000000151000000150";

EscPosWriter escritor(Protocolo protocolo, int qrModulo = 4,
                      tavo::barras::NivelCorrecao nivel = tavo::barras::NivelCorrecao::M)
{
    Configuracao c;
    c.protocolo = protocolo;
    c.qrModulo = qrModulo;
    c.qrNivel = nivel;
    c.barrasAltura = 80;
    c.larguraPontos = 512;
    return EscPosWriter(c);
}

// GS v 0 bytes back to a picture (with a white margin), saved and read by the reader.
QString leRaster(const QByteArray &b)
{
    if (b.size() < 8 || b.left(4) != QByteArray::fromHex("1d763000"))
        return QStringLiteral("<não é raster: %1>").arg(QString::fromLatin1(b.left(8).toHex()));
    const int bytesLinha = quint8(b[4]) | quint8(b[5]) << 8;
    const int altura = quint8(b[6]) | quint8(b[7]) << 8;
    if (b.size() != 8 + bytesLinha * altura)
        return QStringLiteral("<tamanho errado>");
    QImage img(bytesLinha * 8 + 40, altura + 40, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < altura; ++y)
        for (int x = 0; x < bytesLinha * 8; ++x)
            if (quint8(b[8 + y * bytesLinha + x / 8]) & (0x80 >> (x % 8)))
                img.setPixel(x + 20, y + 20, qRgb(0, 0, 0));
    QTemporaryDir dir;
    const QString arquivo = dir.filePath("raster.png");
    img.save(arquivo);
    return tavo::test::leCodigos(arquivo);
}

const Protocolo kComandos[] = {Protocolo::EscPosEpson, Protocolo::EscEpsonP2, Protocolo::EscPosStar,
                               Protocolo::EscZJiang, Protocolo::EscGPrinter};
const Protocolo kRaster[] = {Protocolo::EscBematech, Protocolo::EscDaruma, Protocolo::EscDiebold, Protocolo::EscVox};

} // namespace

TEST(EscPosSimbolos, QrCodeCommand)
{
    const struct { int modulo; tavo::barras::NivelCorrecao nivel; QByteArray dados; const char *bytes; } casos[] = {
        {4, tavo::barras::NivelCorrecao::M, "ABC",
         "1d286b0400" "3141" "3200"      // fn 165: model 2
         "1d286b0300" "3143" "04"        // fn 167: 4 dots a module
         "1d286b0300" "3145" "31"        // fn 169: level M (49)
         "1d286b0600" "3150" "30414243"  // fn 180: pL pH = 3 + 3 bytes, m 48, the data
         "1d286b0300" "3151" "30"},      // fn 181: print
        {6, tavo::barras::NivelCorrecao::H, "1",
         "1d286b04003141" "3200" "1d286b03003143" "06" "1d286b03003145" "33" "1d286b0400315030" "31"
         "1d286b0300315130"},
        {1, tavo::barras::NivelCorrecao::L, "1",
         "1d286b04003141" "3200" "1d286b03003143" "01" "1d286b03003145" "30" "1d286b0400315030" "31"
         "1d286b0300315130"},
        // out of range: the module size is held to 1..16
        {40, tavo::barras::NivelCorrecao::Q, "1",
         "1d286b04003141" "3200" "1d286b03003143" "10" "1d286b03003145" "32" "1d286b0400315030" "31"
         "1d286b0300315130"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(escritor(Protocolo::EscPosEpson, c.modulo, c.nivel).qrCode(c.dados).toHex(), QByteArray(c.bytes));
    }
    // 300 bytes of data: pL pH = 303 = 0x012f.
    const QByteArray longo = escritor(Protocolo::EscPosEpson).qrCode(QByteArray(300, 'x'));
    EXPECT_NE(longo.indexOf(QByteArray::fromHex("1d286b2f01315030") + QByteArray(300, 'x')), -1);
    EXPECT_TRUE(escritor(Protocolo::EscPosEpson).qrCode({}).isEmpty());
}

TEST(EscPosSimbolos, QrCodeByFamily)
{
    const QByteArray url = "https://www.fazenda.pr.gov.br/nfce/qrcode?p=" + kChave.toLatin1() + "|2|2|1|0A1B2C3D";
    for (Protocolo p : kComandos) {
        SCOPED_TRACE(int(p));
        EXPECT_TRUE(escritor(p).qrCode(url).startsWith(QByteArray::fromHex("1d286b04003141")));
    }
    for (Protocolo p : kRaster) {
        SCOPED_TRACE(int(p));
        EXPECT_EQ(leRaster(escritor(p).qrCode(url)), QString::fromLatin1(url));
    }
    EXPECT_EQ(escritor(Protocolo::Texto).qrCode(url), url + "\n");
}

TEST(EscPosSimbolos, BarCodeCommand)
{
    const struct { const char *dados; const char *bytes; } casos[] = {
        // 57 modules: 512 / 57 > 6, so the widest module, 6
        {"1234", "1d6850" "1d7706" "1d4800" "1d6b49" "04" "7b43" "0c22"},
        // the access key: 24 symbols and the stop, 277 modules, 1 dot each on 512 dots; "{C" and
        // 22 pairs
        {"35260312345678000195650010000000151000000150",
         "1d6850" "1d7701" "1d4800" "1d6b49" "18" "7b43"
         "231a030c22384e00015f41000a0000000f0a00000132"},
        // letters in set B; "{" is sent doubled
        {"a{b", "1d6850" "1d7706" "1d4800" "1d6b49" "06" "7b42" "617b7b62"},
        // no Code 128 symbol
        {"ação", ""},
        {"", ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dados);
        EXPECT_EQ(escritor(Protocolo::EscPosEpson).codigoBarras(QString::fromUtf8(c.dados)).toHex(), QByteArray(c.bytes));
    }
    EXPECT_TRUE(escritor(Protocolo::EscPosEpson).codigoBarras(QString(300, QLatin1Char('x'))).isEmpty());
}

TEST(EscPosSimbolos, BarCodeByFamily)
{
    for (Protocolo p : kComandos) {
        SCOPED_TRACE(int(p));
        EXPECT_TRUE(escritor(p).codigoBarras(kChave).contains(QByteArray::fromHex("1d6b49187b43")));
    }
    for (Protocolo p : kRaster) {
        SCOPED_TRACE(int(p));
        EXPECT_EQ(leRaster(escritor(p).codigoBarras(kChave)), kChave);
    }
    EXPECT_EQ(escritor(Protocolo::Texto).codigoBarras(kChave), kChave.toLatin1() + "\n");
}

TEST(EscPosSimbolos, TagsPrintSymbolsOnTheirOwnLine)
{
    const EscPosWriter w = escritor(Protocolo::EscPosEpson);
    const QByteArray qr = w.qrCode("ABC");
    const QByteArray barras = w.codigoBarras("1234");
    const struct { const char *texto; QByteArray bytes; } casos[] = {
        {"<ce><qrcode>ABC</qrcode></ce>", QByteArray::fromHex("1b6101") + qr + QByteArray::fromHex("1b6100")},
        {"<QRCODE>ABC</QrCode>", qr},
        {"Chave<code128>1234</code128>fim", "Chave\n" + barras + "fim\n"},
        {"<qrcode>ABC</qrcode>\nfim", qr + "fim\n"},
        // left open, or closed on another line: text
        {"<qrcode>ABC", "<qrcode>ABC\n"},
        {"<code128>12\n34</code128>", "<code128>12\n34</code128>\n"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        EXPECT_EQ(w.texto(QString::fromUtf8(c.texto)).toHex(), c.bytes.toHex());
    }
}
