// The masks' formatting: a mask over a text, values in Brazilian form, dates.

#include "Mascaras.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

using namespace tavo;

namespace {

TEST(Mascaras, AplicarMascaraStopsAtTheLastCharacter)
{
    const std::vector<std::tuple<const char *, const char *, const char *>> casos = {
        {"(##) ####-####", "12", "(12"},
        {"(##) ####-####", "", ""},
        {"##.###-###", "12345678999", "12.345-678"},
        {"###.###.###-##", "123", "123"},
        {"###.###.###-##", "1234", "123.4"},
        {"", "123", ""},
        {"AB#", "1", "AB1"},
    };
    for (const auto &[mascara, texto, esperado] : casos)
        EXPECT_EQ(AplicarMascara(QString::fromLatin1(mascara), QString::fromLatin1(texto)),
                  QString::fromLatin1(esperado))
            << mascara << " / " << texto;
}

TEST(Mascaras, ValuesReadInBrazilianFormAndRoundedHalfAway)
{
    const std::vector<std::tuple<const char *, const char *, const char *>> casos = {
        // text, over 100, over 1000
        {"", "0,00", "0,000"},
        {"0", "0,00", "0,000"},
        {"abc", "0,00", "0,000"},
        {"1.234", "0,00", "0,000"},        // no grouping when reading
        {"-", "0,00", "0,000"},
        {" 250 ", "2,50", "0,250"},
        {"-150", "-1,50", "-0,150"},
        {"12,5", "0,13", "0,013"},
        {"12,4", "0,12", "0,012"},
        {"-0,4", "0,00", "0,000"},
        {"99999,5", "1.000,00", "100,000"},
        {"000123456", "1.234,56", "123,456"},
        {"123456789012345678901234567890", "1.234.567.890.123.456.789.012.345.678,90",
         "123.456.789.012.345.678.901.234.567,890"},
    };
    for (const auto &[texto, centesimal, milesimal] : casos) {
        EXPECT_EQ(FormatarValorCentesimal(QString::fromLatin1(texto)), QString::fromLatin1(centesimal)) << texto;
        EXPECT_EQ(FormatarValorMilesimal(QString::fromLatin1(texto)), QString::fromLatin1(milesimal)) << texto;
    }
}

TEST(Mascaras, MascaraDataOnOtherCharacters)
{
    EXPECT_EQ(MascaraData(QStringLiteral("31/12/20")), QString());
    EXPECT_EQ(MascaraData(QStringLiteral("311")), QStringLiteral("31/1"));
    EXPECT_EQ(MascaraData(QStringLiteral("01019999")), QStringLiteral("01/01/9999"));
    EXPECT_EQ(MascaraData(QStringLiteral("01010000")), QString());
}

} // namespace

TEST(Mascaras, MoneyFieldRebuiltByItsDigitCount)
{
    const struct { const char *digitado, *mostrado; } casos[] = {
        {"", ""}, {"5", "5"}, {"50", "50"}, {"500", "5,00"}, {"5,000", "50,00"},
        {"0,005", "00,05"}, {"12345", "123,45"}, {"123456", "1.234,56"},
        {"12345678", "123.456,78"}, {"123456789", "1.234.567,89"},
        {"12345678901", "123.456.789,01"}, {"123456789012", "1.234.567.890,12"},
        {"12345678901234", "123.456.789.012,34"}, {"123456789012345", "123456789012345"},
        {"1.2,3", "1,23"},
        // One or two digits keep the comma typed between them.
        {"5,", "5,"}, {"5,5", "5,5"}, {"0,5", "0,5"}, {"12,", "12,"}, {"5,50", "5,50"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(tavo::MascaraDinheiro(QString::fromUtf8(c.digitado)), QString::fromUtf8(c.mostrado))
            << c.digitado;
}

TEST(Mascaras, MoneyFieldReadBack)
{
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("1.234,56")), tavo::Currency::fromScaled(123456, 2));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("00,05")), tavo::Currency::fromScaled(5, 2));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("50")), tavo::Currency::fromInt(50));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("5,5")), tavo::Currency::fromScaled(550, 2));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("0,5")), tavo::Currency::fromScaled(50, 2));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("5,")), tavo::Currency::fromInt(5));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral(",5")), tavo::Currency::fromScaled(50, 2));
    EXPECT_EQ(tavo::LeMascaraDinheiro(QStringLiteral("abc")), tavo::Currency());
    EXPECT_EQ(tavo::LeMascaraDinheiro(QString()), tavo::Currency());
}

TEST(Mascaras, SemControlesKeepsOneLineOfText)
{
    const struct { QString texto, limpo; } casos[] = {
        {QStringLiteral("JOÃO DA SILVA"), QStringLiteral("JOÃO DA SILVA")},
        {QStringLiteral("A") + QChar(0) + QStringLiteral("B"), QStringLiteral("AB")},          // NUL
        {QStringLiteral("A\tB\r\nC"), QStringLiteral("A B  C")},                                // blanks
        {QStringLiteral("A\x01\x1f\x7f") + QChar(0x9f) + QChar(0xa0) + QStringLiteral("B"),
         QStringLiteral("A") + QChar(0xa0) + QStringLiteral("B")},                              // C0, DEL, C1
    };
    for (const auto &c : casos)
        EXPECT_EQ(tavo::SemControles(c.texto), c.limpo) << c.texto.toStdString();
}
