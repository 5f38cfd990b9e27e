#include "sys/Clock.h"
#include "sys/Machine.h"

#include <gtest/gtest.h>

using namespace tavo;

TEST(Machine, ComputerNameFollowsTheWindowsRule)
{
    struct Case { const char *host; const char *name; };
    const Case cases[] = {
        {"caixa01", "CAIXA01"},
        {"caixa01.loja.local", "CAIXA01"},
        {"terminal-do-balcao-principal", "TERMINAL-DO-BAL"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Machine::computerNameFrom(QString::fromLatin1(c.host)), QString::fromLatin1(c.name)) << c.host;

    Machine::setComputerName(QStringLiteral("CAIXA09"));
    EXPECT_EQ(Machine::computerName(), QStringLiteral("CAIXA09"));
    Machine::setComputerName({});
    EXPECT_FALSE(Machine::computerName().isEmpty());
}

TEST(Clock, CanBeFixedAndReleased)
{
    const QDateTime noon(QDate(2026, 12, 24), QTime(12, 0));
    Clock::setFixed(noon);
    EXPECT_EQ(Clock::now(), noon);
    EXPECT_EQ(Clock::today(), QDate(2026, 12, 24));
    EXPECT_EQ(Clock::time(), QTime(12, 0));
    Clock::setFixed({});
    EXPECT_NE(Clock::today(), QDate(2026, 12, 24).addYears(-100));
    EXPECT_LE(qAbs(Clock::now().secsTo(QDateTime::currentDateTime())), 5);
}
