// Interleaved 2 of 5, the bank slips' bar code: its modules and an image a reader decodes.

#include "barras/Intercalado2de5.h"

#include "LeitorCodigos.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavo::barras {
namespace {

TEST(Intercalado2de5Test, PairsInterleaveBarsAndSpacesBetweenStartAndStop)
{
    // "38": 3 in the bars (wide wide narrow narrow narrow), 8 in the spaces (wide narrow narrow
    // wide narrow); start 1010, stop 111 0 1.
    EXPECT_EQ(modulosIntercalado2de5(QStringLiteral("38")),
              QStringLiteral("1010") + QStringLiteral("111000111010100010") + QStringLiteral("11101"));
    // Two wide and three narrow a digit: 9 modules, 18 a pair, 405 for the slips' 44 digits.
    EXPECT_EQ(modulosIntercalado2de5(QString(44, QLatin1Char('7'))).size(), 405);
    for (const char *sem : {"", "123", "12a4"})
        EXPECT_TRUE(modulosIntercalado2de5(QLatin1String(sem)).isEmpty()) << sem;
}

TEST(Intercalado2de5Test, TheImageIsReadBackAsTheSameDigits)
{
    QTemporaryDir pasta;
    const QString codigo = QStringLiteral("00196490000002952950000007777777000008765418");
    const QString arquivo = pasta.filePath(QStringLiteral("i25.png"));
    ASSERT_TRUE(imagemIntercalado2de5(codigo, 2, 60).save(arquivo));
    EXPECT_EQ(test::leCodigos(arquivo).trimmed(), codigo);
}

} // namespace
} // namespace tavo::barras
