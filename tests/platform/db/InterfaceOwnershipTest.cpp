// Every interface of Firebird's client API the data layer holds is owned, and a path that
// fails half-way (a refused binding after the parameter layout was rebuilt, a blob written
// before a later value is refused, a fetch failing after some rows, a broken link) gives back
// everything it took. The data layer counts the interfaces its owners hold.

#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/FbApi.h"
#include "db/Query.h"

#include <functional>

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbModeTest;

namespace {

class InterfaceOwnershipTest : public DbModeTest
{
protected:
    InterfaceOwnershipTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}

    void SetUp() override
    {
        DbModeTest::SetUp();
        if (IsSkipped())
            return;
        // Three rows with a text blob; the second one makes 1 / (CODIGO - 2) fail.
        for (int key : {1, 2, 3}) {
            Query q(conn);
            q.setSql(QStringLiteral("insert into TIPOS (CODIGO, TEXTO) values (:C, :T)"));
            q.paramByName(QStringLiteral("C")).setAsInteger(key);
            q.paramByName(QStringLiteral("T")).setAsString(QString(70000, QLatin1Char('a' + key)));
            q.execSql();
        }
        conn.commit();
    }

    void run(const QString &sql, const std::function<void(Query &)> &bindValues, bool select)
    {
        Query q(conn);
        q.setSql(sql);
        bindValues(q);
        if (select)
            q.open();
        else
            q.execSql();
    }
};
TAVO_BOTH_MODES(InterfaceOwnershipTest);

} // namespace

TEST_P(InterfaceOwnershipTest, APathThatFailsHalfWayGivesBackEverythingItTook)
{
    const QString longText(70000, QLatin1Char('x')); // a blob of several segments
    struct Case
    {
        const char *what;
        std::function<void()> failing;
    };
    const std::vector<Case> cases = {
        {"a statement the database cannot prepare",
         [&] { run(QStringLiteral("select NADA from TIPOS"), [](Query &) {}, true); }},
        {"a value refused after the parameter layout was rebuilt for a text",
         [&] {
             run(QStringLiteral("insert into TIPOS (CODIGO, NOME, VALOR) values (:C, :N, :V)"),
                 [](Query &q) {
                     q.paramByName(QStringLiteral("C")).setAsInteger(10);
                     q.paramByName(QStringLiteral("N")).setAsString(QStringLiteral("texto"));
                     q.paramByName(QStringLiteral("V")).setAsString(QStringLiteral("abc"));
                 },
                 false);
         }},
        {"a value refused after a blob was written for an earlier one",
         [&] {
             run(QStringLiteral("insert into TIPOS (CODIGO, TEXTO, VALOR) values (:C, :T, :V)"),
                 [&](Query &q) {
                     q.paramByName(QStringLiteral("C")).setAsInteger(11);
                     q.paramByName(QStringLiteral("T")).setAsString(longText);
                     q.paramByName(QStringLiteral("V")).setAsString(QStringLiteral("abc"));
                 },
                 false);
         }},
        {"a fetch failing after a row with a blob was read",
         [&] {
             run(QStringLiteral("select CODIGO, TEXTO, 1 / (CODIGO - 2) from TIPOS"), [](Query &) {}, true);
         }},
        {"a write the database refuses, with a blob in its returned row",
         [&] {
             run(QStringLiteral("insert into TIPOS (CODIGO, TEXTO) values (:C, :T) returning TEXTO"),
                 [&](Query &q) {
                     q.paramByName(QStringLiteral("C")).setAsInteger(1);
                     q.paramByName(QStringLiteral("T")).setAsString(longText);
                 },
                 false);
         }},
        {"a separate transaction whose work fails",
         [&] {
             conn.inSeparateTransaction([&] {
                 run(QStringLiteral("insert into TIPOS (CODIGO) values (1)"), [](Query &) {}, false);
             });
         }},
        {"an attach that fails",
         [] {
             ConnectionParams p;
             p.database = QStringLiteral("/nonexistent/folder/BASE.FDB");
             Connection c;
             c.open(p);
         }},
        {"creating a database over one that exists",
         [&] { Connection::createDatabase(database->params()); }},
        {"an operation the link breaks under",
         [&] {
             cutConnection();
             run(QStringLiteral("select count(*) from TIPOS"), [](Query &) {}, true);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const long before = fb::liveInterfaces();
        EXPECT_THROW(c.failing(), DbError);
        // What the connection itself holds is given back with a broken link and taken again by
        // the next operation.
        EXPECT_EQ(coluna(QStringLiteral("select count(*) from TIPOS")), QStringList{QStringLiteral("3")});
        EXPECT_EQ(fb::liveInterfaces(), before);
    }
}

TEST_P(InterfaceOwnershipTest, ClosingTheConnectionGivesBackEveryInterface)
{
    Query rows(conn);
    rows.setSql(QStringLiteral("select CODIGO, TEXTO from TIPOS order by CODIGO"));
    rows.open();
    ASSERT_EQ(rows.recordCount(), 3);
    Query write(conn);
    write.setSql(QStringLiteral("insert into TIPOS (CODIGO, TEXTO) values (:C, :T) returning TEXTO"));
    write.paramByName(QStringLiteral("C")).setAsInteger(4);
    write.paramByName(QStringLiteral("T")).setAsString(QStringLiteral("quarto"));
    write.execSql();
    EXPECT_GT(fb::liveInterfaces(), 0);

    conn.close(); // the datasets stay, their statements go
    EXPECT_EQ(fb::liveInterfaces(), 0);
    EXPECT_EQ(rows.recordCount(), 3);
}
