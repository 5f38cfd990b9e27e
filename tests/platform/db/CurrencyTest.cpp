#include "TestDatabase.h"

#include "db/Currency.h"

#include <gtest/gtest.h>

using tavo::Currency;
using tavo::test::money;

namespace {

} // namespace

TEST(Currency, ParsesAndFormatsBrazilianText)
{
    struct Case { const char *in; const char *formatted; const char *money; };
    const Case cases[] = {
        {"0", "0,00", "R$ 0,00"},
        {"1.234,56", "1.234,56", "R$ 1.234,56"},
        {"R$ 1.234,56", "1.234,56", "R$ 1.234,56"},
        {"-1,5", "-1,50", "-R$ 1,50"},
        {"1234567,8", "1.234.567,80", "R$ 1.234.567,80"},
        {"0,005", "0,01", "R$ 0,01"},      // display rounds half away from zero
        {"-0,005", "-0,01", "-R$ 0,01"},
        {"999.999.999.999.999,99", "999.999.999.999.999,99", "R$ 999.999.999.999.999,99"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        const Currency v = money(c.in);
        EXPECT_EQ(v.format(), QString::fromUtf8(c.formatted));
        EXPECT_EQ(v.formatMoney(), QString::fromUtf8(c.money));
    }
    EXPECT_EQ(money("1").formatQuantity(), QStringLiteral("1,000"));
    EXPECT_EQ(money("2,5").formatQuantity(), QStringLiteral("2,500"));
}

TEST(Currency, RefusesTextThatIsNotMoney)
{
    for (const char *bad : {"", "abc", "1,23456", "1.5", "12.34,5", "1,", ",5x", "1 000", "--1", "1e3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Currency::parse(QString::fromUtf8(bad)).has_value());
    }
}

TEST(Currency, RoundsByBothRules)
{
    // value, decimals, half away from zero, ABNT NBR 5891
    struct Case { const char *value; int decimals; const char *away; const char *abnt; };
    const Case cases[] = {
        {"0,005", 2, "0,01", "0,00"},    // a lone 5 after an even digit: ABNT keeps it
        {"0,015", 2, "0,02", "0,02"},    // after an odd digit: ABNT goes up
        {"0,0051", 2, "0,01", "0,01"},   // 5 followed by more: up in both
        {"-0,005", 2, "-0,01", "0,00"},
        {"-0,015", 2, "-0,02", "-0,02"},
        {"2,345", 2, "2,35", "2,34"},
        {"2,3449", 2, "2,34", "2,34"},
        {"1,5", 0, "2,00", "2,00"},
        {"2,5", 0, "3,00", "2,00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " to " + std::to_string(c.decimals));
        EXPECT_EQ(money(c.value).rounded(c.decimals), money(c.away));
        EXPECT_EQ(money(c.value).roundedAbnt(c.decimals), money(c.abnt));
    }
}

// A percentage of an amount (a card's fee) is the exact product rounded once, half away from
// zero.
TEST(Currency, PercentRoundsTheExactProductOnce)
{
    struct Caso {
        const char *valor, *taxa;
        int decimals;
        const char *esperado;
    };
    const Caso casos[] = {
        {"223,38", "1,39", 2, "3,10"},    // 3,104982: four decimals first would give 3,1050, then 3,11
        {"-223,38", "1,39", 2, "-3,10"},  // by the magnitude
        {"50", "1,5", 2, "0,75"},
        {"0,30", "5", 2, "0,02"},         // 0,015: a half goes away from zero
        {"10,10", "4,95", 2, "0,50"},     // 0,49995
        {"199,99", "2,49", 4, "4,9798"},  // 4,979751
        {"1.000.000", "0,01", 2, "100,00"},
        {"123,45", "0", 2, "0,00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " at " + c.taxa);
        EXPECT_EQ(money(c.valor).percent(money(c.taxa), c.decimals), money(c.esperado));
    }
}

TEST(Currency, ArithmeticIsExact)
{
    // 0.1 + 0.2 is not 0.3 in double; here it is.
    EXPECT_EQ(money("0,1") + money("0,2"), money("0,3"));
    EXPECT_EQ(money("10") - money("10,01"), money("-0,01"));
    // price × quantity, rounded to four places, then to cents by the caller
    EXPECT_EQ(money("3,99") * money("1,255"), money("5,0075"));
    EXPECT_EQ((money("3,99") * money("1,255")).roundedAbnt(2), money("5,01"));
    EXPECT_EQ(money("10") / money("3"), money("3,3333"));
    EXPECT_THROW(money("1") / Currency(), std::domain_error);
    EXPECT_LT(money("-1"), money("0"));
    EXPECT_EQ(money("7,25") * 3, money("21,75"));
}

TEST(Currency, ScaledIntegersRoundTrip)
{
    const std::int64_t maxCents = std::numeric_limits<std::int64_t>::max();
    const Currency top = Currency::fromScaled(maxCents, 2);
    EXPECT_EQ(top.toScaled(2), maxCents);
    EXPECT_EQ(top.format(), QStringLiteral("92.233.720.368.547.758,07"));
    const std::int64_t minCents = std::numeric_limits<std::int64_t>::min();
    EXPECT_EQ(Currency::fromScaled(minCents, 2).toScaled(2), minCents);
    // one cent past the top does not fit a NUMERIC(18,2)
    EXPECT_FALSE((top + money("0,01")).toScaled(2).has_value());
    EXPECT_EQ(Currency::fromScaled(123456, 5), money("1,2346"));
}
