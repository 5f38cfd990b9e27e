// Numbered keys from generators and gapless numbers, with other terminals writing at the same
// time: embedded, and on the private server when the test command started it.

#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <QProcess>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbModeTest;

namespace {

// A numbered row written through the program's dataset path.
std::int64_t postNumbered(Query &q, const QString &terminal)
{
    q.append();
    q.fieldByName(QStringLiteral("TERMINAL")).setAsString(terminal);
    q.post();
    return q.fieldByName(QStringLiteral("CODIGO")).asInteger();
}

void openNumbered(Query &q)
{
    q.setSql(QStringLiteral("select * from NUMERADA where CODIGO < 0"));
    q.setUpdateTable(QStringLiteral("NUMERADA"));
    q.setNumberedKey(QStringLiteral("CODIGO"));
    q.open();
}

} // namespace

class KeyNumberingTest : public DbModeTest
{
protected:
    KeyNumberingTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}

    // Runs `work` at the same time on two terminals, CAIXA01 and CAIXA02, each with its own
    // connection.
    void inTwoTerminals(const std::function<void(Connection &, const QString &)> &work)
    {
        auto terminal = [&](const QString &name) {
            Connection c;
            c.open(database->params());
            work(c, name);
            c.close();
        };
        std::thread a(terminal, QStringLiteral("CAIXA01"));
        std::thread b(terminal, QStringLiteral("CAIXA02"));
        a.join();
        b.join();
    }
};
TAVO_BOTH_MODES(KeyNumberingTest);

TEST_P(KeyNumberingTest, KeysComeFromTheGeneratorAndSkipWhatTheBackOfficeTook)
{
    EXPECT_EQ(generatorName(QStringLiteral("numerada")), QStringLiteral("GEN_NUMERADA"));
    EXPECT_EQ(generatorName(QStringLiteral("TRANSPORTADORA_MOTORISTA_REBOQUE")).size(), 31);
    EXPECT_THROW(nextKey(conn, QStringLiteral("NUMERADA; drop table ITEM"), QStringLiteral("CODIGO")), DbError);

    Query q(conn);
    openNumbered(q);
    EXPECT_EQ(postNumbered(q, QStringLiteral("CAIXA01")), 1);
    conn.commit();

    // The back office numbers by the largest key plus one: it takes 2 and 3.
    auto backOffice = openSecond();
    backOffice->executeImmediate(QStringLiteral("insert into NUMERADA (CODIGO, TERMINAL) values (2, 'RETAGUARDA')"));
    backOffice->executeImmediate(QStringLiteral("insert into NUMERADA (CODIGO, TERMINAL) values (3, 'RETAGUARDA')"));
    backOffice->commit();
    EXPECT_EQ(postNumbered(q, QStringLiteral("CAIXA01")), 4) << "the generator moves past the largest key";
    EXPECT_EQ(postNumbered(q, QStringLiteral("CAIXA01")), 5);
    conn.commit();

    // Rows written while the program was away: moved past when it connects.
    backOffice->executeImmediate(QStringLiteral("insert into NUMERADA (CODIGO, TERMINAL) values (41, 'RETAGUARDA')"));
    backOffice->commit();
    moveGeneratorsPastKeys(conn);
    EXPECT_EQ(nextKey(conn, QStringLiteral("NUMERADA"), QStringLiteral("CODIGO")), 42);
    moveGeneratorsPastKeys(conn);
    EXPECT_EQ(nextKey(conn, QStringLiteral("NUMERADA"), QStringLiteral("CODIGO")), 43) << "never moved back";
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from NUMERADA")), 6);
}

// Rows written together take their keys in one step: consecutive keys no other terminal gets,
// and a key of the block the back office took meanwhile is replaced when the row is written.
TEST_P(KeyNumberingTest, BlocksOfKeysAreConsecutiveAndNeverShared)
{
    const QString t = QStringLiteral("NUMERADA"), c = QStringLiteral("CODIGO");
    auto other = openSecond();
    EXPECT_EQ(nextKeys(conn, t, c, 3), 1);
    EXPECT_EQ(nextKeys(*other, t, c, 2), 4);
    EXPECT_EQ(nextKey(conn, t, c), 6);
    EXPECT_THROW(nextKeys(conn, t, c, 0), DbError);

    other->executeImmediate(QStringLiteral("insert into NUMERADA (CODIGO, TERMINAL) values (2, 'RETAGUARDA')"));
    other->commit();
    Query q(conn);
    q.setSql(QStringLiteral("insert into NUMERADA (CODIGO, TERMINAL) values (:C, 'CAIXA01')"));
    std::vector<std::int64_t> written;
    for (std::int64_t proposed : {1, 2, 3})
        written.push_back(insertWithNextKey(conn, t, c, [&](std::int64_t k) {
            q.paramByName(QStringLiteral("C")).setAsInteger(k);
            q.execSql();
        }, proposed));
    EXPECT_EQ(written, (std::vector<std::int64_t>{1, 7, 3}));
}

// An older database, or one the back office made, lacks the generator: the first key makes it
// in a transaction of its own, past the largest key, leaving the session's work pending.
TEST_P(KeyNumberingTest, MissingGeneratorIsMadeWithoutCommittingPendingWork)
{
    auto other = openSecond();
    const QString generator = QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = 'GEN_ITEM'");
    ASSERT_EQ(tavo::test::scalar(*other, generator), 0);
    conn.executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO) values (7, 1)"));

    Query q(conn);
    q.setSql(QStringLiteral("select * from ITEM where CODIGO < 0"));
    q.setUpdateTable(QStringLiteral("ITEM"));
    q.setNumberedKey(QStringLiteral("CODIGO"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("FKPEDIDO")).setAsInteger(1);
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 8);

    EXPECT_EQ(tavo::test::scalar(*other, generator), 1);
    EXPECT_EQ(tavo::test::scalar(*other, QStringLiteral("select count(*) from ITEM")), 0) << "the session's rows stay pending";
    conn.rollback();
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from ITEM")), 0);
    EXPECT_EQ(nextKey(conn, QStringLiteral("ITEM"), QStringLiteral("CODIGO")), 9) << "a generator is not undone";
}

// Two terminals that both find the generator missing make it once between them.
TEST_P(KeyNumberingTest, TwoTerminalsMakingTheMissingGeneratorAtOnceBothGetKeys)
{
    std::mutex guard;
    QSet<std::int64_t> keys;
    inTwoTerminals([&](Connection &c, const QString &) {
        for (int i = 0; i < 5; ++i) {
            const std::int64_t key = nextKey(c, QStringLiteral("ITEM"), QStringLiteral("CODIGO"));
            const std::lock_guard<std::mutex> lock(guard);
            keys.insert(key);
        }
    });
    EXPECT_EQ(keys.size(), 10);
}

// One terminal holds an uncommitted numbered row; another terminal's post must not wait for
// it nor choose the same key. The short lock time-out makes a regression fail fast.
TEST_P(KeyNumberingTest, UncommittedRowOfAnotherTerminalNeitherBlocksNorCollides)
{
    Query a(conn);
    openNumbered(a);
    const std::int64_t keyA = postNumbered(a, QStringLiteral("CAIXA01"));

    ConnectionParams p = database->params();
    p.lockTimeoutSeconds = 1;
    Connection terminalB;
    terminalB.open(p);
    Query b(terminalB);
    openNumbered(b);
    std::int64_t keyB = 0;
    ASSERT_NO_THROW(keyB = postNumbered(b, QStringLiteral("CAIXA02")));
    EXPECT_NE(keyA, keyB);
    terminalB.commit();
    conn.commit();
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(distinct CODIGO) from NUMERADA")), 2);
}

TEST_P(KeyNumberingTest, TwoTerminalsNumberingTheSameTableNeverCollide)
{
    constexpr int perTerminal = 60;
    std::atomic<int> refused = 0;
    inTwoTerminals([&](Connection &c, const QString &name) {
        Query q(c);
        openNumbered(q);
        for (int i = 0; i < perTerminal; ++i) {
            try {
                postNumbered(q, name);
                c.commit();
            } catch (const DbError &) {
                ++refused;
                q.cancel();
            }
        }
    });

    EXPECT_EQ(refused, 0);
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(distinct CODIGO) from NUMERADA")), 2 * perTerminal);
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from NUMERADA where TERMINAL = 'CAIXA01'")), perTerminal);
}

// Gapless numbers per series: two terminals numbering the same series at once get 1..n
// with no number twice and none skipped; another series starts at 1.
TEST_P(KeyNumberingTest, TwoTerminalsNumberingOneSeriesGetEveryNumberOnce)
{
    constexpr int perTerminal = 40;
    std::atomic<int> nextCode = 0;
    inTwoTerminals([&](Connection &c, const QString &name) {
        Query insert(c);
        insert.setSql(QStringLiteral("insert into RECIBO (CODIGO, SERIE, NUMERO, TERMINAL) values (:C, '1', :N, :T)"));
        for (int i = 0; i < perTerminal; ++i) {
            insertWithNextNumber(c, QStringLiteral("RECIBO"), QStringLiteral("NUMERO"),
                                 {{QStringLiteral("SERIE"), QStringLiteral("1")}}, [&](std::int64_t n) {
                insert.paramByName(QStringLiteral("C")).setAsInteger(++nextCode);
                insert.paramByName(QStringLiteral("N")).setAsInteger(n);
                insert.paramByName(QStringLiteral("T")).setAsString(name);
                insert.execSql();
                c.commit();
            });
        }
    });

    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(distinct NUMERO) from RECIBO")), 2 * perTerminal);
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select max(NUMERO) from RECIBO")), 2 * perTerminal) << "no gaps";
    EXPECT_EQ(nextNumber(conn, QStringLiteral("RECIBO"), QStringLiteral("NUMERO"),
                         {{QStringLiteral("SERIE"), QStringLiteral("2")}}),
              1);
    EXPECT_THROW(nextNumber(conn, QStringLiteral("RECIBO"), QStringLiteral("NUMERO"),
                            {{QStringLiteral("SERIE = SERIE or 1"), QStringLiteral("2")}}),
                 DbError);
}

// Separate processes, each a terminal posting through the dataset path on the server.
TEST(KeyNumberingProcesses, ThreeTerminalsPostingAtOnceAreNeverRefusedNorDuplicated)
{
#ifndef TAVO_POSTA_NUMERADOS
    GTEST_SKIP() << "the benchmarks (and their posting program) are not built";
#else
    if (!tavo::test::serverAvailable())
        GTEST_SKIP() << "TAVO_TEST_SERVER not set";
    tavo::test::TestDatabase database(tavo::test::DbMode::Server, tavo::test::TestSchema::Program);
    const ConnectionParams p = database.params();
    QProcess run;
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QStringLiteral(TAVO_POSTA_NUMERADOS),
              {QStringLiteral("%1/%2").arg(p.server).arg(p.port), p.database, p.password, QStringLiteral("3"),
               QStringLiteral("100")});
    ASSERT_TRUE(run.waitForFinished(120000));
    const QString out = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitCode(), 0) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("written 300, refused 0, duplicated 0"))) << out.toStdString();

    Connection c;
    c.open(p);
    EXPECT_EQ(tavo::test::scalar(c, QStringLiteral("select count(distinct CODIGO) from CAIXA")), 300);
#endif
}

// A number that groups rows (a till's batch) in a column that is not a key: the largest value
// plus one, from a generator of its own that the first take makes; past what the back office
// wrote by its largest plus one; never twice, also when nothing was written in between, and
// never the same for two terminals taking at once.
TEST_P(KeyNumberingTest, GroupNumbersFollowTheLargestValueAndAreNeverTakenTwice)
{
    const QString table = QStringLiteral("ITEM");
    const QString column = QStringLiteral("FKPEDIDO");
    EXPECT_EQ(columnGeneratorName(table, column), QStringLiteral("GEN_ITEM_FKPEDIDO"));
    EXPECT_EQ(columnGeneratorName(QStringLiteral("CONTAS_MOVIMENTO"), QStringLiteral("lote")),
              QStringLiteral("GEN_CONTAS_MOVIMENTO_LOTE"));
    EXPECT_THROW(nextGroupNumber(conn, table, QStringLiteral("FKPEDIDO; drop table ITEM")), DbError);

    EXPECT_EQ(nextGroupNumber(conn, table, column), 1) << "an empty table";
    auto backOffice = openSecond();
    backOffice->executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO) values (1, 41)"));
    backOffice->commit();
    EXPECT_EQ(nextGroupNumber(conn, table, column), 42) << "the back office's largest plus one";
    EXPECT_EQ(nextGroupNumber(conn, table, column), 43) << "42 was handed out, though nobody wrote it";

    std::mutex guard;
    QSet<std::int64_t> numbers;
    inTwoTerminals([&](Connection &c, const QString &) {
        for (int i = 0; i < 20; ++i) {
            const std::int64_t n = nextGroupNumber(c, table, column);
            const std::lock_guard<std::mutex> lock(guard);
            numbers.insert(n);
        }
    });
    EXPECT_EQ(numbers.size(), 40);
    EXPECT_GT(*std::min_element(numbers.begin(), numbers.end()), 43);
}
