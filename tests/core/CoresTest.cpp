// The colours' names as the settings keep them.

#include "Cores.h"

#include <QColor>
#include <gtest/gtest.h>

#include <optional>

using namespace tavo;

namespace {

// This pairs a text as the settings store it with the colour it must read as, or with nullopt when
// the text names no colour.
struct Leitura
{
    const char *texto;
    std::optional<QColor> cor;
};

TEST(Cores, LeituraDeTextos)
{
    // Names ignore case and surrounding blanks. Numbers keep red in the low byte, so $00FF8000
    // gives red 0, green 128 and blue 255, and 12147712 is $B95C00, giving 0, 92, 185. In signed
    // 32-bit form, -16777201 is $FF00000F, system colour 15. Plain values above $FFFFFF fail
    // unless they fall in the system range, while "#" texts read as RGB, shorthand included.
    const Leitura casos[] = {
        {"clBlack", QColor(0, 0, 0)},
        {"clMaroon", QColor(128, 0, 0)},
        {"clSilver", QColor(192, 192, 192)},
        {"clGray", QColor(128, 128, 128)},
        {"clMoneyGreen", QColor(192, 220, 192)},
        {"clSkyBlue", QColor(166, 202, 240)},
        {"clCream", QColor(255, 251, 240)},
        {"clMedGray", QColor(160, 160, 164)},
        {"CLSILVER", QColor(192, 192, 192)},
        {"  clWhite ", QColor(255, 255, 255)},
        {"clBtnFace", QColor(240, 240, 240)},
        {"clWindow", QColor(255, 255, 255)},
        {"clWindowText", QColor(0, 0, 0)},
        {"clHighlight", QColor(0, 120, 215)},
        // The rest of the toolkit's names: system colours of later versions, the special
        // ones, and the web colours.
        {"clHotLight", QColor(0, 102, 204)},
        {"clMenuHighlight", QColor(51, 153, 255)},
        {"clMenuBar", QColor(240, 240, 240)},
        {"clGradientActiveCaption", QColor(185, 209, 234)},
        {"clGradientInactiveCaption", QColor(215, 228, 242)},
        {"clInactiveCaptionText", QColor(0, 0, 0)},
        {"clScrollBar", QColor(200, 200, 200)},
        {"cl3DDkShadow", QColor(105, 105, 105)},
        {"clInfoBk", QColor(255, 255, 225)},
        {"clNone", QColor(0, 0, 0)},
        {"clDefault", std::nullopt},  // the control's own colour: the caller's default
        {"clWebAliceBlue", QColor(240, 248, 255)},
        {"clWebDarkOrange", QColor(255, 140, 0)},
        {"clwebcornsilk", QColor(255, 248, 220)},
        {"clWebLightGrey", QColor(211, 211, 211)},
        {"clWebTransparent", std::nullopt},
        {"clWeb", std::nullopt},
        {"clWeb#FF0000", std::nullopt},
        // A system colour by its number, as the toolkit writes it: 0xFF000000 + number.
        {"-16777201", QColor(240, 240, 240)},
        {"$FF00000F", QColor(240, 240, 240)},
        {"$FF00001A", QColor(0, 102, 204)},
        {"$FF000019", std::nullopt},  // there is no system colour 25
        {"$1FFFFFFF", QColor(0, 0, 0)},
        {"$20000000", std::nullopt},
        {"-2147483649", std::nullopt},
        {"$00FF8000", QColor(0, 128, 255)},
        {"$FF8000", QColor(0, 128, 255)},
        {"$00b95c00", QColor(0, 92, 185)},
        {"12147712", QColor(0, 92, 185)},
        {"255", QColor(255, 0, 0)},
        {"0", QColor(0, 0, 0)},
        {"#FF8000", QColor(255, 128, 0)},
        {"#f80", QColor(255, 136, 0)},
        {"", std::nullopt},
        {"clNada", std::nullopt},
        {"$01000000", std::nullopt},
        {"$", std::nullopt},
        {"$12G", std::nullopt},
        {"16777216", std::nullopt},
        {"#12345", std::nullopt},
        {"#GG0000", std::nullopt},
        {"12 34", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        const auto cor = TextoParaCor(QString::fromUtf8(c.texto));
        // Presence is checked first, with ASSERT, so a wrong nullopt stops the case before c.cor
        // is dereferenced.
        ASSERT_EQ(cor.has_value(), c.cor.has_value());
        if (cor) {
            // Colours are compared by name(), the #rrggbb form, so only the red, green and blue
            // values matter.
            EXPECT_EQ(cor->name(), c.cor->name());
        }
    }
}

TEST(Cores, CadaNomeOferecidoEhUmaCor)
{
    // Every name offered must read back as a colour. clNone and clDefault are readable texts but
    // are kept off the list.
    const QStringList nomes = NomesDeCores();
    for (const char *nome : {"clBlack", "clWhite", "clMedGray", "clBtnFace", "clHotLight", "clMenuBar"})
        EXPECT_TRUE(nomes.contains(QLatin1String(nome))) << nome;
    for (const QString &nome : nomes) {
        SCOPED_TRACE(nome.toStdString());
        ASSERT_TRUE(TextoParaCor(nome).has_value());
    }
    EXPECT_FALSE(nomes.contains(QStringLiteral("clNone")));
    EXPECT_FALSE(nomes.contains(QStringLiteral("clDefault")));
}

TEST(Cores, EscritaUsaONomeOuOHex)
{
    // Named colours are written by name and the rest as $00 followed by blue, green and red in
    // upper-case hex, so (1, 2, 3) gives $00030201. Where names share a colour, such as clBtnFace
    // and clMenuBar, these cases fix the name that is written.
    const std::pair<QColor, const char *> casos[] = {
        {QColor(192, 192, 192), "clSilver"},
        {QColor(128, 128, 128), "clGray"},
        {QColor(255, 255, 255), "clWhite"},
        {QColor(0, 0, 0), "clBlack"},
        {QColor(255, 251, 240), "clCream"},
        {QColor(240, 240, 240), "clBtnFace"},
        {QColor(0, 120, 215), "clHighlight"},
        {QColor(0, 128, 255), "$00FF8000"},
        {QColor(0, 92, 185), "$00B95C00"},
        {QColor(1, 2, 3), "$00030201"},
    };
    for (const auto &[cor, texto] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(CorParaTexto(cor), QString::fromLatin1(texto));
        // What is written reads back as the same colour.
        EXPECT_EQ(TextoParaCor(CorParaTexto(cor))->name(), cor.name());
    }
}

} // namespace
