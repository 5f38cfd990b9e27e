// Code 128 against the symbology's own rules: the symbol values and check character worked out
// by hand (start value plus each data value times its position, modulo 103), the modules
// written out from the standard's table of bar and space widths, and the drawn symbols read
// back by a bar code reader (zbarimg), which checks the check character itself.

#include "barras/Code128.h"

#include "LeitorCodigos.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>

using namespace tavo::barras;

namespace {

const QString kChave = "35260312345678000195650010000000151000000150";

} // namespace

TEST(Code128, SymbolValuesAndTheCheckCharacter)
{
    const struct { const char *dados; QList<int> simbolos; } casos[] = {
        // set C: 105 + 1×12 + 2×34 = 185 ≡ 82 (mod 103)
        {"1234", {105, 12, 34, 82, 106}},
        // set C, a zero pair: 105 + 1×0 + 2×99 = 303 ≡ 97
        {"0099", {105, 0, 99, 97, 106}},
        // odd number of digits: set B; 104 + 17 + 2×18 + 3×19 = 214 ≡ 8
        {"123", {104, 17, 18, 19, 8, 106}},
        // letters: set B; 104 + 52 + 2×65 + 3×86 + 4×79 = 860 ≡ 36
        {"Tavo", {104, 52, 65, 86, 79, 36, 106}},
        // outside printable ASCII, or nothing: no symbol
        {"ação", {}},
        {"a\tb", {}},
        {"", {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dados);
        EXPECT_EQ(simbolosCode128(QString::fromUtf8(c.dados)), c.simbolos);
    }
}

TEST(Code128, ModulesFollowTheWidthTable)
{
    // 105 Start C 211232, 12 112232, 34 131123, 82 121241, 106 Stop 2331112
    EXPECT_EQ(modulosCode128("1234"), QStringLiteral("11010011100" "10110011100" "10001011000" "10010011110"
                                                     "1100011101011"));
    // Every symbol is 11 modules, the stop 13.
    const QString chave = modulosCode128(kChave);
    EXPECT_EQ(chave.size(), (1 + 22 + 1) * 11 + 13);
    EXPECT_TRUE(modulosCode128("").isEmpty());
}

TEST(Code128, TheDrawnKeyReadsBack)
{
    QTemporaryDir dir;
    // As an image, the way the receipt printer gets it.
    const QString imagem = dir.filePath("imagem.png");
    ASSERT_TRUE(imagemCode128(kChave, 2, 60).save(imagem));
    EXPECT_EQ(tavo::test::leCodigos(imagem), kChave);
    EXPECT_TRUE(imagemCode128("ação", 2, 60).isNull());

    // Drawn by the painter over an area whose width is no whole number of modules, as on A4.
    QImage a4(900, 140, QImage::Format_RGB32);
    a4.fill(Qt::white);
    {
        QPainter p(&a4);
        desenhaCode128(p, QRectF(40.5, 20, 813.3, 100), kChave);
    }
    const QString pagina = dir.filePath("a4.png");
    ASSERT_TRUE(a4.save(pagina));
    EXPECT_EQ(tavo::test::leCodigos(pagina), kChave);

    const QString texto = dir.filePath("texto.png");
    ASSERT_TRUE(imagemCode128("NFe Tavo-01", 2, 60).save(texto));
    EXPECT_EQ(tavo::test::leCodigos(texto), QStringLiteral("NFe Tavo-01"));
}
