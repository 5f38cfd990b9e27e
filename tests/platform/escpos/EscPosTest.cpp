// The writer's bytes against the ESC/POS command reference: each case names the command it
// expects (ESC E n bold, ESC a n justification, GS V m cut, ESC p m t1 t2 drawer pulse, ESC t n
// code table, GS v 0 raster image, GS ( L / FS p stored images) and the bytes are written out
// by hand from the reference, not from the code.

#include "escpos/EscPos.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <string_view>

using namespace tavo::escpos;

namespace {

QByteArray hex(const char *texto)
{
    return QByteArray::fromHex(QByteArray(texto));
}

EscPosWriter writer(Protocolo protocolo, int colunas = 10, int linhasEntreCupons = 2,
                    PaginaCodigo pagina = PaginaCodigo::Cp860)
{
    Configuracao c;
    c.protocolo = protocolo;
    c.colunas = colunas;
    c.linhasEntreCupons = linhasEntreCupons;
    c.pagina = pagina;
    return EscPosWriter(c);
}

struct CasoTag
{
    const char *texto;
    const char *bytes;  // hex
};

} // namespace

TEST(EscPosWriter, TagsBecomeCommandsOnTheEpsonFamily)
{
    const CasoTag casos[] = {
        {"<n>A</n>", "1b4501" "41" "1b4500" "0a"},                 // ESC E 1, ESC E 0
        {"<N>A</N>", "1b4501" "41" "1b4500" "0a"},                 // tags in upper case
        // ESC a 1 (centre), ESC a 0 (left): printers take it only at a line's start, so the
        // left alignment asked for after the text goes after the line's feed
        {"<ce>T</CE>", "1b6101" "54" "0a" "1b6100"},
        {"<ce><n>X</n></ce>", "1b6101" "1b4501" "58" "1b4500" "0a" "1b6100"},
        {"<ce>T</ce>\nA", "1b6101" "54" "0a" "1b6100" "41" "0a"},
        {"</linha_simples>", "2d2d2d2d2d2d2d2d2d2d" "0a"},          // ten columns of "-"
        {"</LINHA_DUPLA>", "3d3d3d3d3d3d3d3d3d3d" "0a"},            // ten columns of "="
        {"</corte>", "0a0a" "1d5601"},                              // two feeds, GS V 1 (partial cut)
        {"A</corte>", "41" "0a" "0a0a" "1d5601"},                   // the line ends before the feeds
        {"A</Corte>B", "41" "0a" "0a0a" "1d5601" "42" "0a"},
        {"<x>A</x>", "3c783e41" "3c2f783e" "0a"},                   // unknown tags stay as text
        {"<n", "3c6e" "0a"},
        {"a\nb", "61" "0a" "62" "0a"},                              // LF ends each line
        {"a\r\nb\n", "61" "0a" "62" "0a"},
        {"\n", "0a"},
        {"", ""},
    };
    const EscPosWriter w = writer(Protocolo::EscPosEpson);
    for (const CasoTag &caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(w.texto(QString::fromUtf8(caso.texto)).toHex(), hex(caso.bytes).toHex());
    }
}

TEST(EscPosWriter, PlainTextDropsEveryCommandButKeepsTheRules)
{
    const CasoTag casos[] = {
        {"<n>A</n>", "41" "0a"},
        {"<ce>T</ce>", "54" "0a"},
        {"</linha_simples>", "2d2d2d2d2d2d2d2d2d2d" "0a"},
        {"A</corte>", "41" "0a" "0a0a"},
    };
    const EscPosWriter w = writer(Protocolo::Texto);
    for (const CasoTag &caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(w.texto(QString::fromUtf8(caso.texto)).toHex(), hex(caso.bytes).toHex());
    }
    EXPECT_TRUE(w.inicio().isEmpty());
    EXPECT_TRUE(w.gaveta().isEmpty());
    EXPECT_TRUE(w.logoArmazenado().isEmpty());
    EXPECT_TRUE(w.imagem(QImage(8, 8, QImage::Format_RGB32)).isEmpty());
}

TEST(EscPosWriter, ModelNamesPickTheirFamilyExactly)
{
    const struct { const char *modelo; Protocolo protocolo; } casos[] = {
        {"DARUMA", Protocolo::EscDaruma},     {"BEMATECH", Protocolo::EscBematech},
        {"ELGIN", Protocolo::EscPosEpson},    {"DIEBOLD", Protocolo::EscDiebold},
        {"EPSON", Protocolo::EscPosEpson},    {"VOX", Protocolo::EscVox},
        {"POSSTAR", Protocolo::EscPosStar},   {"JIANG", Protocolo::EscZJiang},
        {"GPRINTER", Protocolo::EscGPrinter}, {"EPSONP2", Protocolo::EscEpsonP2},
        {"epson", Protocolo::Texto},          {"EPSON ", Protocolo::Texto},
        {"", Protocolo::Texto},               {"GENERICA", Protocolo::Texto},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.modelo);
        EXPECT_EQ(protocoloDoModelo(QString::fromUtf8(caso.modelo)), caso.protocolo);
    }
}

// The commands in which the families differ, each from its command reference. The cut is
// written with no feeds before it; the drawer is pin 0, 50 on, 200 off; the page is CP860;
// the stored logo has key codes 32 32 and scale 1 1.
TEST(EscPosWriter, EachFamilyWritesItsOwnCommands)
{
    const struct
    {
        Protocolo protocolo;
        const char *negritoLiga, *negritoDesliga, *centroLiga, *centroDesliga, *corte, *gaveta, *inicio, *logo;
    } casos[] = {
        // ESC E n; ESC a n; GS V 1; ESC p 0 t1 t2; ESC @ + ESC t 3; GS ( L 6 0 48 69 kc1 kc2 x y
        {Protocolo::EscPosEpson, "1b4501", "1b4500", "1b6101", "1b6100", "1d5601", "1b700032c8", "1b40" "1b7403",
         "1d284c0600304520200101"},
        {Protocolo::EscEpsonP2, "1b4501", "1b4500", "1b6101", "1b6100", "1d5601", "1b700032c8", "1b40" "1b7403",
         "1d284c0600304520200101"},
        // ESC/Bema, chosen at the start (GS F9h SP 0) before ESC @: ESC E / ESC F; ESC m (partial
        // cut); ESC v n (drawer pulse of n ms: 50 x 2 ms = 100); ESC t 4 (CP860 in ESC/Bema's
        // numbering); no stored logo
        {Protocolo::EscBematech, "1b45", "1b46", "1b6101", "1b6100", "1b6d", "1df92000" "1b7664", "1df92000" "1b40" "1b7404", ""},
        // ESC E / ESC F; ESC j n (justification); ESC m; ESC p, the drawer, without parameters;
        // fixed code page
        {Protocolo::EscDaruma, "1b45", "1b46", "1b6a01", "1b6a00", "1b6d", "1b70", "1b40", ""},
        // ESC m; FS p n m (print stored image 1, normal)
        {Protocolo::EscDiebold, "1b4501", "1b4500", "1b6101", "1b6100", "1b6d", "1b700032c8", "1b40" "1b7403",
         "1c700100"},
        {Protocolo::EscVox, "1b4501", "1b4500", "1b6101", "1b6100", "1d5601", "1b700032c8", "1b40" "1b7403",
         "1c700100"},
        {Protocolo::EscPosStar, "1b4501", "1b4500", "1b6101", "1b6100", "1d5601", "1b700032c8", "1b40" "1b7403",
         "1c700100"},
        // GS V 66 0: feed to the blade and partial cut
        {Protocolo::EscZJiang, "1b4501", "1b4500", "1b6101", "1b6100", "1d564200", "1b700032c8", "1b40" "1b7403",
         "1c700100"},
        {Protocolo::EscGPrinter, "1b4501", "1b4500", "1b6101", "1b6100", "1d564200", "1b700032c8", "1b40" "1b7403",
         "1c700100"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(int(caso.protocolo));
        const EscPosWriter w = writer(caso.protocolo, 10, 0);
        EXPECT_EQ(w.negrito(true).toHex(), QByteArray(caso.negritoLiga));
        EXPECT_EQ(w.negrito(false).toHex(), QByteArray(caso.negritoDesliga));
        EXPECT_EQ(w.centro(true).toHex(), QByteArray(caso.centroLiga));
        EXPECT_EQ(w.centro(false).toHex(), QByteArray(caso.centroDesliga));
        EXPECT_EQ(w.corte().toHex(), QByteArray(caso.corte));
        EXPECT_EQ(w.gaveta(0, 50, 200).toHex(), QByteArray(caso.gaveta));
        EXPECT_EQ(w.inicio().toHex(), QByteArray(caso.inicio));
        EXPECT_EQ(w.logoArmazenado().toHex(), QByteArray(caso.logo));
    }
}

TEST(EscPosWriter, DrawerPinAndStoredLogoFollowTheSettings)
{
    // ESC p m t1 t2 with m = 1: the second pin
    EXPECT_EQ(writer(Protocolo::EscPosEpson).gaveta(1, 25, 250).toHex(), QByteArray("1b700119fa"));
    Configuracao c;
    c.protocolo = Protocolo::EscPosEpson;
    c.logoChave1 = 65;
    c.logoChave2 = 66;
    c.logoEscalaX = 2;
    c.logoEscalaY = 1;
    // GS ( L 6 0 48 69 'A' 'B' 2 1
    EXPECT_EQ(EscPosWriter(c).logoArmazenado().toHex(), QByteArray("1d284c0600304541420201"));
    c.protocolo = Protocolo::EscPosStar;
    // FS p 1 1: double width
    EXPECT_EQ(EscPosWriter(c).logoArmazenado().toHex(), QByteArray("1c700101"));
}

TEST(EscPosWriter, TextGoesOutInTheChosenCodePage)
{
    const struct
    {
        PaginaCodigo pagina;
        const char *selecao;  // ESC t n
        const char *bytes;    // "ÇÃÕÉ ção nº" then "€"
    } casos[] = {
        {PaginaCodigo::Cp850, "1b7402", "80c7e590" "20" "87c66f" "20" "6ea7" "3f"},
        {PaginaCodigo::Cp860, "1b7403", "808e9990" "20" "87846f" "20" "6ea7" "3f"},
        {PaginaCodigo::Cp1252, "1b7410", "c7c3d5c9" "20" "e7e36f" "20" "6eba" "80"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(nomeIconv(caso.pagina));
        const EscPosWriter w = writer(Protocolo::EscPosEpson, 10, 0, caso.pagina);
        EXPECT_EQ(w.converte(QStringLiteral("ÇÃÕÉ ção nº€")).toHex(), QByteArray(caso.bytes));
        EXPECT_EQ(w.documento(QStringLiteral("<n>ção</n>")).toHex(),
                  QByteArray("1b40") + caso.selecao + "1b4501" + QByteArray(caso.bytes).mid(10, 6) + "1b4500" + "0a");
    }
    EXPECT_EQ(Configuracao().pagina, PaginaCodigo::Cp860);
    // A character outside every page, and one outside the basic plane.
    EXPECT_EQ(writer(Protocolo::EscPosEpson).converte(QStringLiteral("a\u4e2db\U0001F600c")), QByteArray("a?b?c"));
}

// The Bematech family prints in ESC/Bema, selected for the session at the start: in that mode
// ESC E takes no parameter, so the text after it is printed, and ESC t counts its pages its own
// way (2 CP850, 4 CP860; no CP1252, whose text goes out in CP850).
TEST(EscPosWriter, BematechPrintsInTheModeItsCommandsBelongTo)
{
    EXPECT_EQ(writer(Protocolo::EscBematech, 10, 0).documento(QStringLiteral("<n>TOTAL</n>")).toHex(),
              QByteArray("1df92000" "1b40" "1b7404" "1b45" "544f54414c" "1b46" "0a"));
    const struct
    {
        PaginaCodigo pagina;
        const char *selecao;  // ESC t n
        const char *cao;      // "ção"
    } casos[] = {
        {PaginaCodigo::Cp850, "1b7402", "87c66f"},
        {PaginaCodigo::Cp860, "1b7404", "87846f"},
        {PaginaCodigo::Cp1252, "1b7402", "87c66f"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(nomeIconv(caso.pagina));
        const EscPosWriter w = writer(Protocolo::EscBematech, 10, 0, caso.pagina);
        EXPECT_EQ(w.documento(QStringLiteral("ção")).toHex(),
                  QByteArray("1df92000" "1b40") + caso.selecao + caso.cao + "0a");
    }
    // ESC v n: n ms between 50 and 200, in ESC/Bema (in ESC/POS, ESC v reads the paper sensor)
    EXPECT_EQ(writer(Protocolo::EscBematech).gaveta(0, 10, 0).toHex(), QByteArray("1df92000" "1b7632"));
    EXPECT_EQ(writer(Protocolo::EscBematech).gaveta(0, 150, 0).toHex(), QByteArray("1df92000" "1b76c8"));
}

// Text from people or the database, put among tags, prints as written.
TEST(EscPosWriter, TextsWithoutTagsPrintAsWritten)
{
    const struct { const char *texto, *semTags; } casos[] = {
        {"</corte>", "< /corte>"},
        {"<QRCODE>x</QrCode>", "< QRCODE>x< /QrCode>"},
        {"<n><ce></linha_simples></LINHA_DUPLA><code128>", "< n>< ce>< /linha_simples>< /LINHA_DUPLA>< code128>"},
        {"a < b <x> <n", "a < b <x> <n"},  // no tag: unchanged
    };
    const EscPosWriter w = writer(Protocolo::EscPosEpson, 10, 0);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        const QString texto = semTags(QString::fromUtf8(caso.texto));
        EXPECT_EQ(texto, QString::fromUtf8(caso.semTags));
        EXPECT_EQ(w.texto(texto), texto.toLatin1() + '\n');
    }
}

// What a person typed or pasted, put among the program's tags as the slips do, sends no command
// of its own: a control character inside a tag leaves it text, ESC, GS and NUL sequences lose
// their control bytes (what is left prints as letters), a tab is a blank. The only commands are
// the bold the program asked for.
TEST(EscPosWriter, TypedTextNeverBecomesACommand)
{
    using namespace std::string_view_literals;
    const struct { std::string_view texto; std::string_view impresso; } casos[] = {
        {"ANA <\r/corte> X"sv, "ANA </corte> X"sv},
        {"ANA <\0/corte> X"sv, "ANA </corte> X"sv},
        {"ANA <\t/corte> X"sv, "ANA < /corte> X"sv},
        {"<\rn>A<\x01/n><qr\x1b" "code>x</qrcode>"sv, "<n>A</n><qrcode>x< /qrcode>"sv},
        // ESC p 0 25 250 (a drawer pulse) and GS V 1 (a cut); the 250 is "ú", CP860's A3h
        {"Troco\x1bp\0\x19\xfa\x1dV\x01"sv, "Trocop\xa3V"sv},
        {"\x1b@\x1b!8\x1cp\x01\0A\x7f\x85"sv, "@!8pA"sv},
    };
    for (Protocolo protocolo : {Protocolo::EscPosEpson, Protocolo::Texto}) {
        const EscPosWriter w = writer(protocolo, 10, 0);
        for (const auto &caso : casos) {
            SCOPED_TRACE(QByteArray(caso.texto.data(), qsizetype(caso.texto.size())).toHex(' ').toStdString());
            const QString texto = QString::fromLatin1(caso.texto.data(), qsizetype(caso.texto.size()));
            const QByteArray impresso = w.negrito(true) + "Ref:" + QByteArray(caso.impresso.data(), qsizetype(caso.impresso.size()))
                                        + w.negrito(false) + '\n';
            EXPECT_EQ(w.texto(QStringLiteral("<n>Ref:") + semTags(texto) + QStringLiteral("</n>")).toHex(' ').toStdString(),
                      impresso.toHex(' ').toStdString());
        }
    }
    // A line break the text holds splits the tag too: two lines, no cut.
    EXPECT_EQ(writer(Protocolo::EscPosEpson, 10, 0).texto(semTags(QStringLiteral("A <\n/corte>"))), QByteArray("A <\n/corte>\n"));
    // Letters outside ASCII take the converter's path and the same rule.
    EXPECT_EQ(writer(Protocolo::EscPosEpson).converte(QStringLiteral("ção\x1b\x1dV\tú")).toHex(), QByteArray("87846f" "56" "20" "a3"));
}

TEST(EscPosWriter, ImagesBecomeRasterBitImages)
{
    // 8x8: row r black from column 0 to r (a triangle) -> 80 c0 e0 f0 f8 fc fe ff
    QImage triangulo(8, 8, QImage::Format_RGB32);
    triangulo.fill(Qt::white);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x <= y; ++x)
            triangulo.setPixel(x, y, qRgb(0, 0, 0));
    // 4x8: columns 0 and 3 black, the rest light grey -> 90 in each row, the low nibble padding
    QImage estreita(4, 8, QImage::Format_RGB32);
    estreita.fill(qRgb(200, 200, 200));
    for (int y = 0; y < 8; ++y) {
        estreita.setPixel(0, y, qRgb(0, 0, 0));
        estreita.setPixel(3, y, qRgb(60, 60, 60));
    }
    // A transparent black pixel is paper.
    QImage transparente(8, 1, QImage::Format_ARGB32);
    transparente.fill(qRgba(0, 0, 0, 0));
    transparente.setPixel(7, 0, qRgba(0, 0, 0, 255));

    const struct { const char *nome; QImage imagem; const char *bytes; } casos[] = {
        // GS v 0 m xL xH yL yH: m 0, one byte per row, eight rows
        {"triangulo", triangulo, "1d763000" "0100" "0800" "80c0e0f0f8fcfeff"},
        {"estreita", estreita, "1d763000" "0100" "0800" "9090909090909090"},
        {"transparente", transparente, "1d763000" "0100" "0100" "01"},
    };
    const EscPosWriter w = writer(Protocolo::EscPosEpson);
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(w.imagem(caso.imagem).toHex(), QByteArray(caso.bytes));
    }

    // Wider than the printer: narrowed to its dots, the height in proportion.
    Configuracao c;
    c.protocolo = Protocolo::EscPosEpson;
    c.larguraPontos = 64;
    QImage larga(128, 16, QImage::Format_RGB32);
    larga.fill(Qt::black);
    const QByteArray raster = EscPosWriter(c).imagem(larga);
    EXPECT_EQ(raster.left(8).toHex(), QByteArray("1d763000" "0800" "0800"));
    EXPECT_EQ(raster.mid(8), QByteArray(64, char(0xFF)));
}

TEST(EscPosWriter, ALogoFileIsReadOrReported)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QImage img(8, 2, QImage::Format_RGB32);
    img.fill(Qt::white);
    img.setPixel(0, 0, qRgb(0, 0, 0));
    img.setPixel(7, 1, qRgb(0, 0, 0));
    const EscPosWriter w = writer(Protocolo::EscPosEpson);
    for (const char *formato : {"png", "bmp"}) {
        SCOPED_TRACE(formato);
        const QString caminho = pasta.filePath(QStringLiteral("logo.") + QLatin1String(formato));
        ASSERT_TRUE(img.save(caminho));
        QString erro;
        EXPECT_EQ(w.imagemArquivo(caminho, &erro).toHex(), QByteArray("1d763000" "0100" "0200" "8001"));
        EXPECT_TRUE(erro.isEmpty());
    }
    for (const QString &ruim : {pasta.filePath(QStringLiteral("falta.png")), pasta.path()}) {
        QString erro;
        EXPECT_TRUE(w.imagemArquivo(ruim, &erro).isEmpty());
        EXPECT_TRUE(erro.contains(ruim)) << erro.toStdString();
    }
    QFile texto(pasta.filePath(QStringLiteral("texto.png")));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("não é imagem");
    texto.close();
    QString erro;
    EXPECT_TRUE(w.imagemArquivo(texto.fileName(), &erro).isEmpty());
    EXPECT_FALSE(erro.isEmpty());
}

namespace tavo::escpos {
namespace {

// The terminal's line spacing goes after the initialisation as ESC 3 n (n dots, at most 255);
// 0 leaves the printer's own spacing.
TEST(EscPosWriter, LineSpacingFollowsTheInitialisation)
{
    const struct { int espaco; const char *inicio; } casos[] = {
        {0, "1b40" "1b7403"}, {30, "1b40" "1b7403" "1b331e"}, {400, "1b40" "1b7403" "1b33ff"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.espaco);
        Configuracao c;
        c.protocolo = Protocolo::EscPosEpson;
        c.espacoEntreLinhas = caso.espaco;
        EXPECT_EQ(EscPosWriter(c).inicio().toHex(), QByteArray(caso.inicio));
    }
    // ESC/Bema's ESC 3 n counts 1/144 inch (18 to 255): 30 dots of 1/203 inch are 21
    const struct { int espaco; const char *inicio; } bema[] = {
        {30, "1df92000" "1b40" "1b7404" "1b3315"}, {5, "1df92000" "1b40" "1b7404" "1b3312"},
        {400, "1df92000" "1b40" "1b7404" "1b33ff"},
    };
    for (const auto &caso : bema) {
        SCOPED_TRACE(caso.espaco);
        Configuracao c;
        c.protocolo = Protocolo::EscBematech;
        c.espacoEntreLinhas = caso.espaco;
        EXPECT_EQ(EscPosWriter(c).inicio().toHex(), QByteArray(caso.inicio));
    }
}

} // namespace
} // namespace tavo::escpos
