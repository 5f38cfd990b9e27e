/*
 * Checks splitScript and parseParams. A script is split on its current terminator, and semicolons
 * inside quotes, inside comments and inside a SET TERM block stay in the text. Named parameters
 * outside quotes and comments become question marks, and their names are collected.
 */
#include "db/ScriptSplitter.h"

#include <gtest/gtest.h>

using namespace tavo::db;

TEST(Script, SplitsLikeIsql)
{
    const QString script = QStringLiteral(
        "/* a; comment */ create table A (X varchar(10) default ';');\n"
        "-- another; comment\n"
        "SET TERM ^ ;\n"
        "create trigger T for A before insert as begin new.X = 'a;b'; end^\n"
        "SET TERM ; ^\n"
        "insert into A values ('it''s; fine');\n"
        "SET SQL DIALECT 3;\n"
        "commit;");
    const QStringList parts = splitScript(script);
    // SET TERM and SET SQL DIALECT lines yield no part, and each part loses its terminator.
    ASSERT_EQ(parts.size(), 4);
    EXPECT_TRUE(parts[0].endsWith(QStringLiteral("default ';')")));
    EXPECT_TRUE(parts[1].startsWith(QStringLiteral("create trigger")));
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral("end")));
    EXPECT_EQ(parts[2], QStringLiteral("insert into A values ('it''s; fine')"));
    EXPECT_EQ(parts[3], QStringLiteral("commit"));
}

TEST(Script, NamedParametersOutsideQuotesAndComments)
{
    const ParsedSql p = parseParams(QStringLiteral(
        "select ':NAO' as A, \":NEM\" from T /* :COMENT */ where X=:id and Y = :Outro -- :X\n and Z=:ID"));
    // Names come upper-cased and in order, with repeats kept.
    EXPECT_EQ(p.names, (QStringList{QStringLiteral("ID"), QStringLiteral("OUTRO"), QStringLiteral("ID")}));
    EXPECT_TRUE(p.sql.contains(QStringLiteral("where X=? and Y = ?")));
    EXPECT_TRUE(p.sql.contains(QStringLiteral("':NAO'")));
    EXPECT_TRUE(p.sql.endsWith(QStringLiteral("Z=?")));
}
