/*
 * Checks the text routines with tables of inputs and expected outputs. They cover keeping only
 * ASCII digits or dropping one character, masking a CPF or CNPJ by its digit count, cutting or
 * padding on the right, and turning text into plain ASCII. Each test loops over its table and
 * prints the input when a case fails, so a failure names its row.
 */
#include "GridRotinas.h"
#include "QtPrint.h"

#include <gtest/gtest.h>

using namespace tavo;

// With an empty second argument only the digits 0 to 9 are kept. With a character given, only that
// character is removed: "(91) 9876-5432" with "-" gives "(91) 98765432". Arabic-Indic digits are
// dropped, not kept.
TEST(SomenteNumeros, DigitsOnlyOrWithoutOneCharacter)
{
    const struct
    {
        QString texto, caractere, esperado;
    } casos[] = {
        {QStringLiteral("(91) 9876-5432"), QString(), QStringLiteral("9198765432")},
        {QStringLiteral("(91) 9876-5432"), QStringLiteral("-"), QStringLiteral("(91) 98765432")},
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("."), QStringLiteral("12345678/0001-90")},
        {QStringLiteral("a1b2c3"), QString(), QStringLiteral("123")},
        {QStringLiteral("١٢٣ 45"), QString(), QStringLiteral("45")},  // only the ASCII digits count
        {QString(), QString(), QString()},
        {QStringLiteral("sem digitos"), QString(), QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(SomenteNumeros(c.texto, c.caractere), c.esperado) << c.texto.toStdString();
}

// The mask follows the digit count. Eleven digits get 3.3.3-2, fourteen get 2.3.3/4-2, and fifteen
// get 3.3.3/4-2. A masked text comes back unchanged. Other lengths come out as 14 characters with
// no mask: "123" becomes "123" plus 11 spaces, empty becomes 14 spaces, and 18 digits are cut to
// the first 14.
TEST(MascaraCpfCnpj, MaskChosenByTheDigitCount)
{
    const struct
    {
        QString documento, esperado;
    } casos[] = {
        {QStringLiteral("12345678901"), QStringLiteral("123.456.789-01")},
        {QStringLiteral("12345678000190"), QStringLiteral("12.345.678/0001-90")},
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("12.345.678/0001-90")},
        {QStringLiteral("123.456.789-01"), QStringLiteral("123.456.789-01")},
        {QStringLiteral("123456789012345"), QStringLiteral("123.456.789/0123-45")},
        {QStringLiteral("123"), QStringLiteral("123           ")},
        {QString(), QStringLiteral("              ")},
        {QStringLiteral("123456789012345678"), QStringLiteral("12345678901234")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MascaraCpfCnpj(c.documento), c.esperado) << c.documento.toStdString();
}

// The result is as long as tamanho: "abcdef" at 4 is cut to "abcd", and "ab" at 4 becomes "ab**".
// A size of 0 or below gives an empty string.
TEST(CompletarDireita, CutOrPadToTheSize)
{
    const struct
    {
        QString texto;
        QChar caractere;
        int tamanho;
        QString esperado;
    } casos[] = {
        {QStringLiteral("abcdef"), QLatin1Char('*'), 4, QStringLiteral("abcd")},
        {QStringLiteral("ab"), QLatin1Char('*'), 4, QStringLiteral("ab**")},
        {QStringLiteral("abcd"), QLatin1Char('*'), 4, QStringLiteral("abcd")},
        {QString(), QLatin1Char(' '), 3, QStringLiteral("   ")},
        {QStringLiteral("abc"), QLatin1Char('*'), 0, QString()},
        {QStringLiteral("abc"), QLatin1Char('*'), -2, QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CompletarDireita(c.texto, c.caractere, c.tamanho), c.esperado)
            << c.texto.toStdString() << " " << c.tamanho;
}

// Accents are dropped, including one already written as a separate combining mark. "ǣ" loses its
// accent and its letter then goes through the fixed table, giving "ae". Printable ASCII and tab
// pass unchanged. Any other character becomes one "?", even one outside the BMP that QString
// stores as two halves: "a😀b" gives "a?b".
TEST(ConverterAscii, AccentsDroppedFixedTableAndQuestionMarks)
{
    const struct
    {
        QString texto, esperado;
    } casos[] = {
        {QStringLiteral("Ação"), QStringLiteral("Acao")},
        {QStringLiteral("ÇÉÍÕÚ"), QStringLiteral("CEIOU")},
        {QStringLiteral("àáâãäåèéêëìíîïòóôõöùúûüýÿñ"), QStringLiteral("aaaaaaeeeeiiiiooooouuuuyyn")},
        {QStringLiteral("ÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝÑ"), QStringLiteral("AAAAAAEEEEIIIIOOOOOUUUUYN")},
        {QStringLiteral("nº 12, 3ª via"), QStringLiteral("no 12, 3a via")},
        {QStringLiteral("R$ 10 €"), QStringLiteral("R$ 10 ?")},
        {QStringLiteral("Rua 7, {x} [y] ~^`\\|@#%&*()_+=<>?/;:'\"\t"),
         QStringLiteral("Rua 7, {x} [y] ~^`\\|@#%&*()_+=<>?/;:'\"\t")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("Cafe")},  // already decomposed
        {QStringLiteral("ǣ"), QStringLiteral("ae")},              // accent on a letter of the table
        {QStringLiteral("日本"), QStringLiteral("??")},
        {QStringLiteral("a😀b"), QStringLiteral("a?b")},          // one mark per character, not per half
        {QString(), QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ConverterAscii(c.texto), c.esperado) << c.texto.toStdString();
}

// Each listed character maps to exactly the text shown, some to two or three characters ("ß" to
// "ss", "…" to "..."). The last four have no entry and come out as "?".
TEST(ConverterAscii, TheFixedTable)
{
    const struct
    {
        QString de, para;
    } tabela[] = {
        {QStringLiteral("º"), QStringLiteral("o")},   {QStringLiteral("ª"), QStringLiteral("a")},
        {QStringLiteral("°"), QStringLiteral("o")},   {QStringLiteral("¹"), QStringLiteral("1")},
        {QStringLiteral("²"), QStringLiteral("2")},   {QStringLiteral("³"), QStringLiteral("3")},
        {QStringLiteral("ß"), QStringLiteral("ss")},  {QStringLiteral("Æ"), QStringLiteral("AE")},
        {QStringLiteral("æ"), QStringLiteral("ae")},  {QStringLiteral("Œ"), QStringLiteral("OE")},
        {QStringLiteral("œ"), QStringLiteral("oe")},  {QStringLiteral("Ø"), QStringLiteral("O")},
        {QStringLiteral("ø"), QStringLiteral("o")},   {QStringLiteral("Ð"), QStringLiteral("D")},
        {QStringLiteral("ð"), QStringLiteral("d")},   {QStringLiteral("Đ"), QStringLiteral("D")},
        {QStringLiteral("đ"), QStringLiteral("d")},   {QStringLiteral("Ł"), QStringLiteral("L")},
        {QStringLiteral("ł"), QStringLiteral("l")},   {QStringLiteral("\u00A0"), QStringLiteral(" ")},
        {QStringLiteral("´"), QStringLiteral("'")},   {QStringLiteral("‘"), QStringLiteral("'")},
        {QStringLiteral("’"), QStringLiteral("'")},   {QStringLiteral("‚"), QStringLiteral(",")},
        {QStringLiteral("“"), QStringLiteral("\"")},  {QStringLiteral("”"), QStringLiteral("\"")},
        {QStringLiteral("„"), QStringLiteral("\"")},  {QStringLiteral("–"), QStringLiteral("-")},
        {QStringLiteral("—"), QStringLiteral("-")},   {QStringLiteral("…"), QStringLiteral("...")},
        {QStringLiteral("«"), QStringLiteral("<")},   {QStringLiteral("»"), QStringLiteral(">")},
        {QStringLiteral("·"), QStringLiteral(".")},   {QStringLiteral("×"), QStringLiteral("x")},
        // Not in the table: no plain form.
        {QStringLiteral("€"), QStringLiteral("?")},   {QStringLiteral("©"), QStringLiteral("?")},
        {QStringLiteral("¿"), QStringLiteral("?")},   {QStringLiteral("Þ"), QStringLiteral("?")},
    };
    for (const auto &t : tabela)
        EXPECT_EQ(ConverterAscii(t.de), t.para) << t.de.toStdString();
}
