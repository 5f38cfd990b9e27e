// The connection, its one transaction and the transaction scope, against a
// real database: embedded, and on the private server when the test command started it.

#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/Query.h"

#include <QSet>

#include <atomic>
#include <thread>
#include <utility>

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbModeTest;

namespace {

int countRows(Connection &c, const QString &table)
{
    return int(tavo::test::scalar(c, QStringLiteral("select count(*) from ") + table));
}

void insertItem(Connection &c, std::int64_t key, const QString &text)
{
    Query q(c);
    q.setSql(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (:C, 1, :D)"));
    q.paramByName(QStringLiteral("C")).setAsInteger(key);
    q.paramByName(QStringLiteral("D")).setAsString(text);
    q.execSql();
}

} // namespace

class ConnectionTest : public DbModeTest
{
protected:
    ConnectionTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}
};
TAVO_BOTH_MODES(ConnectionTest);

TEST_P(ConnectionTest, RowInsertedWithReturningIsDurableAndVisibleToAnotherTerminal)
{
    Query q(conn);
    q.setSql(QStringLiteral("insert into PEDIDO (CLIENTE, TOTAL) values (:CLI, :TOTAL) returning CODIGO"));
    q.paramByName(QStringLiteral("CLI")).setAsString(QStringLiteral("JOÃO"));
    q.paramByName(QStringLiteral("TOTAL")).setAsCurrency(*Currency::parse(u"12,34"));
    q.execSql();
    const std::int64_t key = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    EXPECT_GT(key, 0);
    conn.commit();

    auto other = openSecond();
    Query seen(*other);
    seen.setSql(QStringLiteral("select CLIENTE, TOTAL from PEDIDO where CODIGO = :C"));
    seen.paramByName(QStringLiteral("C")).setAsInteger(key);
    seen.open();
    ASSERT_EQ(seen.recordCount(), 1);
    EXPECT_EQ(seen.fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("JOÃO"));

    conn.close();
    seen.close();
    seen.open();
    EXPECT_EQ(seen.recordCount(), 1) << "the committed row must survive closing the first connection";
}

TEST_P(ConnectionTest, StatementPreparedBeforeCommitRunsAfterIt)
{
    Query insert(conn);
    insert.setSql(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO) values (:C, 1)"));
    insert.paramByName(QStringLiteral("C")).setAsInteger(1);
    insert.execSql();
    conn.commit();
    insert.paramByName(QStringLiteral("C")).setAsInteger(2);
    insert.execSql();
    conn.commit();
    conn.rollback(); // nothing left to undo
    EXPECT_EQ(countRows(conn, QStringLiteral("ITEM")), 2);
}

TEST_P(ConnectionTest, ScopeThatThrowsLeavesNoRowOfAnyStep)
{
    auto other = openSecond();
    EXPECT_THROW(inTransaction(conn, [&] {
                     insertItem(conn, 1, QStringLiteral("primeiro"));
                     conn.commit(); // inner code asks for a commit: deferred
                     insertItem(conn, 2, QStringLiteral("segundo"));
                     conn.commit();
                     EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 0)
                         << "another terminal must not see the scope's rows before its end";
                     throw std::runtime_error("falha no meio");
                 }),
                 std::runtime_error);
    EXPECT_EQ(countRows(conn, QStringLiteral("ITEM")), 0);
    EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 0);

    inTransaction(conn, [&] {
        insertItem(conn, 3, QStringLiteral("terceiro"));
        conn.commit();
        EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 0);
    });
    EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 1);
}

TEST_P(ConnectionTest, FailedInnerScopeDoomsTheOuterOne)
{
    TransactionScope outer(conn);
    insertItem(conn, 1, QStringLiteral("fora"));
    try {
        TransactionScope inner(conn);
        insertItem(conn, 2, QStringLiteral("dentro"));
        throw std::runtime_error("falhou");
    } catch (const std::runtime_error &) {
        // a caller that swallows the failure must not commit half an operation
    }
    EXPECT_THROW(outer.commit(), DbError);
    EXPECT_EQ(countRows(conn, QStringLiteral("ITEM")), 0);
}

TEST_P(ConnectionTest, DuplicateKeyIsANamedError)
{
    insertItem(conn, 7, QStringLiteral("a"));
    try {
        insertItem(conn, 7, QStringLiteral("b"));
        FAIL() << "duplicate key accepted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation()) << e.message().toStdString();
        EXPECT_EQ(e.sqlState(), QStringLiteral("23000"));
        EXPECT_NE(e.gdsCode(), 0);
        // Firebird's text (the constraint, the table, the key's value) is for the log only.
        EXPECT_EQ(e.message(), QStringLiteral("Já existe um registro com esta chave."));
        EXPECT_TRUE(e.detail().contains(QStringLiteral("\"ITEM\""))) << e.detail().toStdString();
        EXPECT_EQ(e.table(), QStringLiteral("ITEM"));
        EXPECT_EQ(e.columns(), QStringList{QStringLiteral("CODIGO")});
    }
    // the failed statement alone is undone; the transaction goes on
    EXPECT_EQ(countRows(conn, QStringLiteral("ITEM")), 1);
}

// A duplicate or a missing value shows the program's sentence alone; the table and the columns
// Firebird names come apart (a text key's value may hold commas, parentheses and what looks like
// another column; a unique index of its own names no table).
TEST_P(ConnectionTest, RefusedRowNamesItsTableAndColumnsAndShowsNoFirebirdText)
{
    sql(QStringLiteral("alter table ITEM add constraint UQ_ITEM_DESCRICAO unique (FKPEDIDO, DESCRICAO)"));
    sql(QStringLiteral("create unique index IDX_ITEM_VALOR on ITEM (VALOR)"));
    sql(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, VALOR) values (9, 2, 5)"));
    const QString estranha = QStringLiteral("pizza (grande), \"VALOR\" = 5");
    insertItem(conn, 1, estranha);
    const struct
    {
        const char *sql;
        DbError::Kind kind;
        const char *message;
        const char *table;
        QStringList columns;
    } cases[] = {
        {"insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (2, 1, :D)", DbError::Kind::UniqueViolation,
         "Já existe um registro com esta chave.", "ITEM", {QStringLiteral("FKPEDIDO"), QStringLiteral("DESCRICAO")}},
        {"update ITEM set VALOR = 5 where DESCRICAO = :D", DbError::Kind::UniqueViolation,
         "Já existe um registro com esta chave.", "", {QStringLiteral("VALOR")}},
        {"insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (3, null, :D)", DbError::Kind::NotNull,
         "Um campo obrigatório ficou sem valor.", "ITEM", {QStringLiteral("FKPEDIDO")}},
        {"update ITEM set FKPEDIDO = null where DESCRICAO = :D", DbError::Kind::NotNull,
         "Um campo obrigatório ficou sem valor.", "ITEM", {QStringLiteral("FKPEDIDO")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        Query q(conn);
        q.setSql(QString::fromUtf8(c.sql));
        q.paramByName(QStringLiteral("D")).setAsString(estranha);
        try {
            q.execSql();
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(int(e.kind()), int(c.kind));
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
            EXPECT_EQ(e.table(), QLatin1String(c.table));
            EXPECT_EQ(e.columns(), c.columns) << e.detail().toStdString();
            EXPECT_TRUE(e.detail().contains(QStringLiteral("ITEM"))) << e.detail().toStdString();
        }
    }
}

// An exception a trigger of the database raises was written for people: its text is shown,
// its name and where it was raised go to the log.
TEST_P(ConnectionTest, ARaisedExceptionShowsItsOwnTextOnly)
{
    sql(QStringLiteral("create exception E_PEDIDO_FECHADO 'pedido fechado no caixa'"));
    sql(QStringLiteral("create trigger ITEM_RECUSA for ITEM before insert as begin exception E_PEDIDO_FECHADO; end"));
    try {
        insertItem(conn, 1, QStringLiteral("a"));
        FAIL() << "accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O banco de dados recusou a operação.\npedido fechado no caixa"));
        EXPECT_TRUE(e.detail().contains(QStringLiteral("ITEM_RECUSA"))) << e.detail().toStdString();
    }
}

TEST_P(ConnectionTest, AfterCommitActionRunsOnlyOnceItsWorkIsCommitted)
{
    QStringList ran;
    auto note = [&](const char *what) { return [&ran, what] { ran << QString::fromLatin1(what); }; };

    conn.afterCommit(note("sem escopo"));
    EXPECT_TRUE(ran.isEmpty());
    conn.commit();
    EXPECT_EQ(ran, QStringList{QStringLiteral("sem escopo")});

    ran.clear();
    {
        TransactionScope outer(conn);
        inTransaction(conn, [&] { conn.afterCommit(note("interno")); });
        conn.commit(); // deferred
        EXPECT_TRUE(ran.isEmpty()) << "an inner scope's end is not the commit";
        outer.commit();
    }
    EXPECT_EQ(ran, QStringList{QStringLiteral("interno")});

    ran.clear();
    EXPECT_THROW(inTransaction(conn, [&] {
                     conn.afterCommit(note("desfeito"));
                     throw std::runtime_error("falhou");
                 }),
                 std::runtime_error);
    conn.afterCommit(note("rollback"));
    conn.rollback();
    conn.commit();
    EXPECT_TRUE(ran.isEmpty()) << "work the database undid must not run its action";

    conn.afterCommit(note("fechamento"));
    conn.close(); // closing commits
    EXPECT_EQ(ran, QStringList{QStringLiteral("fechamento")});
}

TEST_P(ConnectionTest, SeparateTransactionLeavesTheSessionsPendingWorkPending)
{
    auto other = openSecond();
    TransactionScope scope(conn);
    insertItem(conn, 1, QStringLiteral("pendente"));
    conn.inSeparateTransaction([&] {
        insertItem(conn, 2, QStringLiteral("separado"));
        conn.commit();
    });
    EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 1) << "only the separate work is committed";
    EXPECT_THROW(conn.inSeparateTransaction([&] {
                     insertItem(conn, 3, QStringLiteral("falha"));
                     throw std::runtime_error("falhou");
                 }),
                 std::runtime_error);
    EXPECT_EQ(countRows(conn, QStringLiteral("ITEM")), 2);
    conn.commit(); // still inside the session's scope: deferred
    EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 1);
    scope.commit();
    EXPECT_EQ(countRows(*other, QStringLiteral("ITEM")), 2);
}

// Two terminals that wait for each other in a circle: the try the database refuses undoes its
// work and the whole operation runs again; both operations are done, each once.
TEST_P(ConnectionTest, AnOperationCaughtInADeadlockRunsAgainWhole)
{
    ConnectionParams p = database->params();
    p.lockTimeoutSeconds = 1;
    conn.open(p);
    insertItem(conn, 1, QStringLiteral("a"));
    insertItem(conn, 2, QStringLiteral("b"));
    conn.commit();
    Connection other;
    other.open(p);

    std::atomic<int> holding{0}, tries{0};
    auto operation = [&](Connection &c, int first, int second) {
        bool firstTry = true;
        inRetriedTransaction(c, [&] {
            ++tries;
            Query q(c);
            q.setSql(QStringLiteral("update ITEM set DESCRICAO = DESCRICAO || 'x' where CODIGO = :C"));
            q.paramByName(QStringLiteral("C")).setAsInteger(first);
            q.execSql();
            if (std::exchange(firstTry, false)) {  // both hold their first row before either goes on
                ++holding;
                while (holding < 2)
                    std::this_thread::yield();
            }
            q.paramByName(QStringLiteral("C")).setAsInteger(second);
            q.execSql();
        });
    };
    std::exception_ptr failure;
    std::thread t([&] {
        try {
            operation(other, 2, 1);
        } catch (...) {
            failure = std::current_exception();
        }
    });
    EXPECT_NO_THROW(operation(conn, 1, 2));
    t.join();
    EXPECT_FALSE(failure);
    EXPECT_GE(tries.load(), 3);
    Query q(conn);
    q.setSql(QStringLiteral("select list(DESCRICAO, ' ') from (select DESCRICAO from ITEM order by CODIGO)"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("axx bxx"));
}

TEST(Connection, MissingDatabaseIsReportedNotFatal)
{
    ConnectionParams p;
    p.database = QStringLiteral("/nonexistent/folder/BASE.FDB");
    Connection c;
    try {
        c.open(p);
        FAIL() << "opened a missing database";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("/nonexistent/folder/BASE.FDB")));
    }
    EXPECT_FALSE(c.isOpen());
    Query q(c);
    q.setSql(QStringLiteral("select 1 from rdb$database"));
    EXPECT_THROW(q.open(), DbError);
}
