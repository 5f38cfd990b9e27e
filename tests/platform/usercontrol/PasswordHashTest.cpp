#include "usercontrol/PasswordHash.h"

#include <gtest/gtest.h>

using namespace tavo::usercontrol;

TEST(PasswordHash, VerifiesOnlyTheRightPassword)
{
    const QString stored = hashPassword(QStringLiteral("ÇÃO123"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(verifyPassword(QStringLiteral("ÇÃO123"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("ÇAO123"), stored));
    EXPECT_FALSE(verifyPassword(QStringLiteral("çÃO123"), stored));
    // the same password twice gives two different texts (salted), both valid
    const QString again = hashPassword(QStringLiteral("ÇÃO123"));
    EXPECT_NE(again, stored);
    EXPECT_TRUE(verifyPassword(QStringLiteral("ÇÃO123"), again));
    // damaged or foreign stored texts never verify
    for (const QString &bad : {QString(), QStringLiteral("ÇÃO123"), QStringLiteral("md5$1$x$y"),
                               QString(stored).replace(QStringLiteral("$120000$"), QStringLiteral("$0$")),
                               stored.left(stored.size() - 4)})
        EXPECT_FALSE(verifyPassword(QStringLiteral("ÇÃO123"), bad)) << bad.toStdString();
}

TEST(PasswordHash, OneRuleForEveryPassword)
{
    struct Case { const char *password; bool ok; };
    const Case cases[] = {
        {"SENHA", true}, {"1234", true}, {"ÁÉÍÓÚ", true}, {"ABCDEFGHIJ", true},
        {"", false}, {"ABCDEFGHIJK", false}, {"senha", false}, {"SENHA€", true}, {"SENHA😀", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(passwordProblem(QString::fromUtf8(c.password)).isEmpty(), c.ok) << c.password;
}
