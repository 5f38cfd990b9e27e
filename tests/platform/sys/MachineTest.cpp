#include "sys/Clock.h"
#include "sys/Machine.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <unistd.h>

using namespace tavo;

TEST(Machine, ComputerNameFollowsTheWindowsRule)
{
    struct Case { const char *host; const char *name; };
    const Case cases[] = {
        {"caixa01", "CAIXA01"},
        {"caixa01.loja.local", "CAIXA01"},
        {"terminal-do-balcao-principal", "TERMINAL-DO-BAL"},
        {"Balcao-2.loja", "BALCAO-2"},
        {"123456789012345", "123456789012345"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Machine::computerNameFrom(QString::fromLatin1(c.host)), QString::fromLatin1(c.name)) << c.host;
}

// Unless a test fixes it, the name is this computer's host name as the system gives it, put
// through the rule.
TEST(Machine, ComputerNameIsTheHostNameUnlessFixed)
{
    char host[256] = {};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    const QString hostName = QString::fromLocal8Bit(host);
    ASSERT_FALSE(hostName.isEmpty());

    const QString real = Machine::computerName();
    EXPECT_EQ(real, Machine::computerNameFrom(hostName));
    EXPECT_FALSE(real.isEmpty());
    EXPECT_LE(real.size(), 15);
    EXPECT_FALSE(real.contains(QLatin1Char('.')));
    EXPECT_TRUE(hostName.toUpper().startsWith(real)) << hostName.toStdString();

    Machine::setComputerName(QStringLiteral("CAIXA09"));
    EXPECT_EQ(Machine::computerName(), QStringLiteral("CAIXA09"));
    Machine::setComputerName({});
    EXPECT_EQ(Machine::computerName(), real);
}

// Fixed, the clock stands still while real time goes on; released, it reads the system clock
// again.
TEST(Clock, CanBeFixedAndReleased)
{
    const QDateTime noon(QDate(2026, 12, 24), QTime(12, 0));
    Clock::setFixed(noon);
    const QDateTime start = QDateTime::currentDateTime();
    QElapsedTimer guard;
    guard.start();
    while (QDateTime::currentDateTime() == start && guard.elapsed() < 1000) {
        // real time moves on by at least a millisecond
    }
    ASSERT_NE(QDateTime::currentDateTime(), start);
    EXPECT_EQ(Clock::now(), noon);
    EXPECT_EQ(Clock::today(), QDate(2026, 12, 24));
    EXPECT_EQ(Clock::time(), QTime(12, 0));

    Clock::setFixed({});
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = Clock::now();
    const QDate today = Clock::today();
    const QTime time = Clock::time();
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_LE(before.date(), today);
    EXPECT_LE(today, after.date());
    if (before.date() == after.date()) {
        EXPECT_LE(before.time(), time);
        EXPECT_LE(time, after.time());
    }
}
