// A connection that cannot be made says why; a connection lost while the program runs is
// attached again by the next operation, after the failed one was reported in words.

#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>

#include <functional>

#include <unistd.h>

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbMode;
using tavo::test::DbModeTest;

namespace {

using Stage = ReconnectProgress::Stage;

class ReconnectTest : public DbModeTest
{
protected:
    ReconnectTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}

    void SetUp() override
    {
        DbModeTest::SetUp();
        if (IsSkipped())
            return;
        // Tries without a pause, so that a test that makes every try fail ends at once.
        ConnectionParams p = database->params();
        p.reconnectAttempts = 3;
        p.reconnectPauseMs = 0;
        conn.open(p);
        conn.setReconnectObserver([this](const ReconnectProgress &r) { progress.push_back(r); });
    }

    QStringList itemsSeenByAnotherTerminal()
    {
        auto other = openSecond();
        Query q(*other);
        q.setSql(QStringLiteral("select DESCRICAO from ITEM order by CODIGO"));
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << q.field(0).asString();
        return out;
    }

    std::vector<ReconnectProgress> progress;
};
TAVO_BOTH_MODES(ReconnectTest);

void insertItem(Connection &c, int key, const QString &text)
{
    Query q(c);
    q.setSql(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (:C, 1, :D)"));
    q.paramByName(QStringLiteral("C")).setAsInteger(key);
    q.paramByName(QStringLiteral("D")).setAsString(text);
    q.execSql();
}

} // namespace

TEST_P(ReconnectTest, LostLinkIsReportedInWordsAndTheNextOperationReconnects)
{
    insertItem(conn, 1, QStringLiteral("gravado"));
    conn.commit();
    Query ds(conn);
    ds.setSql(QStringLiteral("select * from ITEM order by CODIGO"));
    ds.setUpdateTable(QStringLiteral("ITEM"));
    ds.open();
    ASSERT_EQ(ds.recordCount(), 1);

    insertItem(conn, 2, QStringLiteral("pendente"));  // not committed when the link breaks
    cutConnection();
    try {
        inTransaction(conn, [&] { insertItem(conn, 3, QStringLiteral("na queda")); });
        FAIL() << "an operation on a lost connection succeeded";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost);
        EXPECT_TRUE(e.message().contains(QStringLiteral("foi perdida"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("desfeito"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("insert"), Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("insert into ITEM"))) << e.detail().toStdString();
    }
    EXPECT_TRUE(conn.isLost());
    EXPECT_TRUE(conn.isOpen());
    EXPECT_TRUE(progress.empty()) << "the failed operation itself does not reconnect";

    // The dataset opened before keeps its rows and writes again after the reconnect.
    EXPECT_EQ(ds.recordCount(), 1);
    ds.append();
    ds.fieldByName(QStringLiteral("CODIGO")).setAsInteger(4);
    ds.fieldByName(QStringLiteral("FKPEDIDO")).setAsInteger(1);
    ds.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("depois"));
    ds.post();
    conn.commit();
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[0].stage, Stage::Trying);
    EXPECT_EQ(progress[0].attempt, 1);
    EXPECT_EQ(progress[0].attempts, 3);
    EXPECT_EQ(progress[1].stage, Stage::Connected);
    EXPECT_FALSE(conn.isLost());
    ds.refresh();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(itemsSeenByAnotherTerminal(), (QStringList{QStringLiteral("gravado"), QStringLiteral("depois")}));
}

// A link lost while the terminal was idle, with nothing written since the last commit, is
// found before the next statement runs: attached again, the statement goes on. Work not yet
// committed is never dropped in silence: its loss is reported as before.
TEST_P(ReconnectTest, ALinkLostWhileIdleIsAttachedAgainAndTheStatementGoesOn)
{
    ConnectionParams p = conn.params();
    p.idleCheckMs = 0;
    conn.open(p);
    insertItem(conn, 1, QStringLiteral("gravado"));
    conn.commit();
    cutConnection();
    Query q(conn);
    q.setSql(QStringLiteral("select DESCRICAO from ITEM"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("gravado"));
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[1].stage, Stage::Connected);
    EXPECT_FALSE(conn.isLost());

    insertItem(conn, 2, QStringLiteral("pendente"));
    cutConnection();
    EXPECT_THROW(insertItem(conn, 3, QStringLiteral("na queda")), DbError);
    EXPECT_TRUE(conn.isLost());
}

// Work pending in the session stays pending while a separate transaction commits its own: a
// link lost after that is reported, never attached again in silence.
TEST_P(ReconnectTest, PendingWorkAfterASeparateTransactionIsNeverDroppedInSilence)
{
    ConnectionParams p = conn.params();
    p.idleCheckMs = 0;
    conn.open(p);
    insertItem(conn, 1, QStringLiteral("pendente"));
    conn.inSeparateTransaction([&] { insertItem(conn, 2, QStringLiteral("à parte")); });
    cutConnection();
    EXPECT_THROW(insertItem(conn, 3, QStringLiteral("na queda")), DbError);
    EXPECT_EQ(itemsSeenByAnotherTerminal(), QStringList{QStringLiteral("à parte")});
}

// The idle check attaches again in silence only before a scope has run anything: one that read
// (and may have locked) rows on the link before it broke ends with it, and runs again whole.
TEST_P(ReconnectTest, AScopeThatReadOnALinkThatBrokeEndsWithIt)
{
    ConnectionParams p = conn.params();
    p.idleCheckMs = 0;
    conn.open(p);
    int tries = 0;
    inRetriedTransaction(conn, [&] {
        ++tries;
        Query q(conn);
        q.setSql(QStringLiteral("select count(*) from ITEM"));
        q.open();
        if (tries == 1)
            cutConnection();
        insertItem(conn, tries, QStringLiteral("lido antes"));
    });
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(itemsSeenByAnotherTerminal(), QStringList{QStringLiteral("lido antes")});
}

// An operation whose first statement meets the lost link runs again once attached; one that
// meets it after writing is reported and not run again.
TEST_P(ReconnectTest, AnOperationThatFindsTheLinkLostBeforeWritingRunsAgain)
{
    cutConnection();
    int tries = 0;
    inRetriedTransaction(conn, [&] {
        ++tries;
        insertItem(conn, 1, QStringLiteral("depois da queda"));
    });
    EXPECT_EQ(tries, 2);
    EXPECT_EQ(itemsSeenByAnotherTerminal(), QStringList{QStringLiteral("depois da queda")});

    tries = 0;
    EXPECT_THROW(inRetriedTransaction(conn,
                                      [&] {
                                          ++tries;
                                          insertItem(conn, 2, QStringLiteral("escrito"));
                                          cutConnection();
                                          insertItem(conn, 3, QStringLiteral("na queda"));
                                      }),
                 DbError);
    EXPECT_EQ(tries, 1);
    EXPECT_EQ(itemsSeenByAnotherTerminal(), QStringList{QStringLiteral("depois da queda")});
}

// Nothing a scope ran after its link broke, nor after one of its steps failed, is ever written:
// the scope reports the operation undone, and the connection's next commit, on the link
// attached again, writes only its own work. Taking keys inside the scope does not attach again
// behind its back either.
TEST_P(ReconnectTest, NothingOfAFailedScopeIsCommittedByALaterOperation)
{
    const auto key = [&] { return int(nextKey(conn, QStringLiteral("ITEM"), QStringLiteral("CODIGO"))); };
    key();  // the generator exists before the link breaks
    conn.commit();
    struct Case {
        const char *what;
        bool cut;
        std::function<void()> after;  // what the scope runs after its link broke or a step failed
    };
    const Case cases[] = {
        {"keys taken in a block", true,
         [&] {
             const auto first = nextKeys(conn, QStringLiteral("ITEM"), QStringLiteral("CODIGO"), 2);
             insertItem(conn, int(first), QStringLiteral("bloco"));
             insertItem(conn, int(first) + 1, QStringLiteral("bloco"));
         }},
        {"one key", true, [&] { insertItem(conn, key(), QStringLiteral("chave")); }},
        {"a lost link caught and the work gone on", true,
         [&] {
             try {
                 insertItem(conn, key(), QStringLiteral("na queda"));
             } catch (const DbError &) {
             }
             insertItem(conn, key(), QStringLiteral("depois da queda"));
         }},
        {"an inner step that failed, caught and the work gone on", false,
         [&] {
             try {
                 inTransaction(conn, [&] {
                     insertItem(conn, key(), QStringLiteral("etapa"));
                     throw DbError(QStringLiteral("a etapa falhou"));
                 });
             } catch (const DbError &) {
             }
             insertItem(conn, key(), QStringLiteral("depois da etapa"));
         }},
    };
    QStringList expected;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        {
            TransactionScope scope(conn);
            insertItem(conn, key(), QStringLiteral("antes"));
            if (c.cut)
                cutConnection();
            try {
                c.after();
            } catch (const DbError &e) {
                EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost) << e.message().toStdString();
            }
            EXPECT_THROW(scope.commit(), DbError);
        }
        insertItem(conn, key(), QStringLiteral("seguinte"));
        conn.commit();
        expected << QStringLiteral("seguinte");
        EXPECT_EQ(itemsSeenByAnotherTerminal(), expected);
    }
}

// A statement run again once the server ended its attachment may first meet what is left of
// it there (its last cursor, whose closing had not yet been sent): that is a lost link too, told
// as one, and the next run attaches again.
TEST_P(ReconnectTest, WhatIsLeftOfAnEndedAttachmentIsALostLink)
{
    Query id(conn);
    id.setSql(QStringLiteral("select current_connection from rdb$database"));
    id.open();
    Query q(conn);
    q.setSql(QStringLiteral("select count(*) from ITEM"));
    q.open();
    q.close();
    {
        auto other = openSecond();
        Query cut(*other);
        cut.setSql(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"));
        cut.paramByName(QStringLiteral("ID")).setAsInteger(id.field(0).asInteger());
        ASSERT_EQ(cut.execSql(), 1u);
        other->commit();
    }
    try {
        q.open();
        FAIL() << "a statement ran on an ended attachment";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost) << e.detail().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("cursor"))) << e.message().toStdString();
    }
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0);
}

TEST_P(ReconnectTest, ReconnectingGivesUpAfterItsTriesAndTriesAgainAtTheNextOperation)
{
    // The terminal reaches the database through a folder link; turning the link to an empty
    // folder puts the database out of reach. (A renamed file would not do: the engine knows an
    // open database by its resolved path and may still hold it while the cut attachment goes.)
    const QFileInfo arquivo(database->path());
    const QString pasta = arquivo.absolutePath();
    const QString link = pasta + QStringLiteral("/via-") + arquivo.completeBaseName();
    const QString vazia = pasta + QStringLiteral("/vazia-") + arquivo.completeBaseName();
    ASSERT_TRUE(QDir().mkpath(vazia));
    QFile::setPermissions(vazia, QFileDevice::Permissions(0x7777));
    auto apontaLink = [&](const QString &alvo) {
        QFile::remove(link);
        return QFile::link(alvo, link);
    };
    ASSERT_TRUE(apontaLink(pasta));
    ConnectionParams p = conn.params();
    p.database = link + QStringLiteral("/") + arquivo.fileName();
    conn.close();
    conn.open(p);

    cutConnection();
    ASSERT_TRUE(apontaLink(vazia));  // the database is out of reach
    Query q(conn);
    q.setSql(QStringLiteral("select count(*) from ITEM"));
    EXPECT_THROW(q.open(), DbError);  // the operation the link broke under
    try {
        q.open();
        FAIL() << "opened a database out of reach";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Connection);
        EXPECT_TRUE(e.message().contains(QStringLiteral("3 tentativas"))) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("não existe"))) << e.message().toStdString();
    }
    ASSERT_EQ(progress.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(progress[size_t(i)].stage, Stage::Trying);
        EXPECT_EQ(progress[size_t(i)].attempt, i + 1);
    }
    EXPECT_EQ(progress[3].stage, Stage::GaveUp);
    EXPECT_TRUE(conn.isLost());

    ASSERT_TRUE(apontaLink(pasta));
    progress.clear();
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 0);
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[1].stage, Stage::Connected);
}

// A program that is ending does not attach again: the operation after a lost link fails at
// once, with no try made, so the end never waits on the database.
TEST_P(ReconnectTest, AnEndingProgramDoesNotReconnect)
{
    cutConnection();
    Query q(conn);
    q.setSql(QStringLiteral("select count(*) from ITEM"));
    EXPECT_THROW(q.open(), DbError);  // the operation the link broke under
    ASSERT_TRUE(conn.isLost());
    conn.stopReconnecting();
    try {
        q.open();
        FAIL() << "an operation on a lost link of an ending program succeeded";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("terminando"))) << e.message().toStdString();
    }
    EXPECT_TRUE(progress.empty()) << "no try to attach again, so no pause between tries";
    EXPECT_TRUE(conn.isLost());
    conn.close();  // and the end goes on
}

// A short transaction of its own meets a broken link as every other operation does: reported
// as lost, and the next one attaches again.
TEST_P(ReconnectTest, SeparateTransactionOnABrokenLinkIsReportedAndTheNextOneReconnects)
{
    cutConnection();
    bool ran = false;
    try {
        conn.inSeparateTransaction([&] { ran = true; });
        FAIL() << "a separate transaction began on a lost connection";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::ConnectionLost);
        EXPECT_TRUE(e.message().contains(QStringLiteral("A próxima operação reconecta"))) << e.message().toStdString();
    }
    EXPECT_FALSE(ran);
    EXPECT_TRUE(conn.isLost());

    conn.inSeparateTransaction([&] { insertItem(conn, 1, QStringLiteral("à parte")); });
    ASSERT_EQ(progress.size(), 2u);
    EXPECT_EQ(progress[1].stage, Stage::Connected);
    EXPECT_FALSE(conn.isLost());
    EXPECT_EQ(itemsSeenByAnotherTerminal(), QStringList{QStringLiteral("à parte")});
}

// The session's pending work goes with a link that breaks inside a separate transaction, so
// the scope around it cannot commit, even once attached again.
TEST_P(ReconnectTest, ScopeAroundASeparateTransactionThatLostTheLinkCannotCommit)
{
    TransactionScope scope(conn);
    insertItem(conn, 1, QStringLiteral("na sessão"));
    EXPECT_THROW(conn.inSeparateTransaction([&] {
                     cutConnection();
                     insertItem(conn, 2, QStringLiteral("à parte"));
                 }),
                 DbError);
    EXPECT_TRUE(conn.isLost());
    EXPECT_THROW(scope.commit(), DbError);
    EXPECT_TRUE(itemsSeenByAnotherTerminal().isEmpty());
}

// Work a broken link undid never runs what waited for its commit (removing a file, say),
// neither at the commit after attaching again nor when a separate transaction lost it.
TEST_P(ReconnectTest, ActionsWaitingForACommitAreDroppedWithTheLink)
{
    QStringList ran;
    auto note = [&](const char *what) { return [&ran, what] { ran << QString::fromLatin1(what); }; };

    insertItem(conn, 1, QStringLiteral("pendente"));
    conn.afterCommit(note("sessão"));
    cutConnection();
    EXPECT_THROW(insertItem(conn, 2, QStringLiteral("na queda")), DbError);
    conn.commit();  // attaches again; nothing of the session's work is left
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(' ')).toStdString();

    insertItem(conn, 3, QStringLiteral("pendente"));
    conn.afterCommit(note("antes da separada"));
    EXPECT_THROW(conn.inSeparateTransaction([&] {
                     conn.afterCommit(note("separada"));
                     cutConnection();
                     insertItem(conn, 4, QStringLiteral("à parte"));
                 }),
                 DbError);
    conn.commit();
    EXPECT_TRUE(ran.isEmpty()) << ran.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(itemsSeenByAnotherTerminal().isEmpty());
}

// The reason an attach failed, in words; Firebird's full status stays in the detail.
TEST(ConnectFailure, EachCauseIsNamed)
{
    tavo::test::TestDatabase db(DbMode::Embedded, tavo::test::TestSchema::DataLayer);
    const QString damaged = db.path() + QStringLiteral(".cortado");
    {
        QFile in(db.path()), out(damaged);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(100000));
    }
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    const int closedPort = probe.serverPort();
    probe.close();  // nothing listens there now

    struct Case { const char *what; ConnectionParams params; QString words; QString status; };
    std::vector<Case> cases;
    ConnectionParams missing;
    missing.database = QStringLiteral("/nonexistent/folder/BASE.FDB");
    cases.push_back({"missing file", missing, QStringLiteral("O arquivo do banco de dados /nonexistent/folder/BASE.FDB não existe."),
                     QStringLiteral("No such file or directory")});
    ConnectionParams cut;
    cut.database = damaged;
    cases.push_back({"damaged file", cut, QStringLiteral("não é um banco de dados válido ou está danificado"),
                     QStringLiteral("I/O error")});
    ConnectionParams unreachable;
    unreachable.local = false;
    unreachable.server = QStringLiteral("127.0.0.1");
    unreachable.port = closedPort;
    unreachable.database = db.path();
    cases.push_back({"nothing listens", unreachable,
                     QStringLiteral("O servidor 127.0.0.1 não respondeu na porta %1").arg(closedPort),
                     QStringLiteral("Failed to establish a connection")});
    const QString locked = db.path() + QStringLiteral(".restrito");
    if (tavo::test::serverAvailable()) {
        tavo::test::TestDatabase served(DbMode::Server, tavo::test::TestSchema::DataLayer);
        ConnectionParams wrong = served.params();
        wrong.password = QStringLiteral("errada");
        cases.push_back({"wrong password", wrong, QStringLiteral("O servidor recusou o usuário SYSDBA ou a sua senha"),
                         QStringLiteral("password")});
        ConnectionParams gone = served.params();
        gone.database = QStringLiteral("/nonexistent/folder/BASE.FDB");
        cases.push_back({"missing file on the server", gone,
                         QStringLiteral("O arquivo do banco de dados /nonexistent/folder/BASE.FDB não existe."),
                         QStringLiteral("No such file or directory")});
        // A file only its owner may read: the server's user may not.
        ASSERT_TRUE(QFile::copy(db.path(), locked));
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        ConnectionParams denied = served.params();
        denied.database = locked;
        cases.push_back({"no permission for the server's user", denied,
                         QStringLiteral("O usuário do servidor de banco de dados não tem permissão para abrir o arquivo %1.").arg(locked),
                         QStringLiteral("Permission denied")});
    }
    if (::geteuid() != 0) {  // the system's administrator may open any file
        const QString mine = db.path() + QStringLiteral(".fechado");
        ASSERT_TRUE(QFile::copy(db.path(), mine));
        ASSERT_TRUE(QFile::setPermissions(mine, QFileDevice::Permissions()));
        ConnectionParams closed;
        closed.database = mine;
        cases.push_back({"no permission", closed, QStringLiteral("não tem permissão para abrir o arquivo"),
                         QStringLiteral("Permission denied")});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Connection connection;
        try {
            connection.open(c.params);
            FAIL() << "opened";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Connection);
            EXPECT_TRUE(e.message().contains(c.words)) << e.message().toStdString();
            EXPECT_TRUE(e.detail().contains(c.status)) << e.detail().toStdString();
        }
        EXPECT_FALSE(connection.isOpen());
    }
    QFile::remove(damaged);
    QFile::remove(locked);
    QFile::remove(db.path() + QStringLiteral(".fechado"));
}

namespace {

// A private server of this test's own (never the shared one, which other tests use), so that
// it can be restarted under a connection.
class OwnServer
{
public:
    OwnServer() : m_dir(QDir(qEnvironmentVariable("TAVO_TEST_TMP", QDir::tempPath()))
                            .filePath(QStringLiteral("fbserver-restart-%1").arg(QCoreApplication::applicationPid()))) {}
    ~OwnServer() { script(QStringLiteral("stop")); }

    // Starts it (again, on the same port once it has one); false when it did not come up.
    bool start()
    {
        const QString out = script(QStringLiteral("start"));
        for (const QString &line : out.split(QLatin1Char('\n')))
            if (line.startsWith(QLatin1String("TAVO_TEST_SERVER=")))
                m_port = line.section(QLatin1Char('/'), 1).toInt();
        return m_port > 0;
    }
    int port() const { return m_port; }

private:
    QString script(const QString &command)
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TAVO_TEST_SERVER_DIR"), m_dir);
        if (m_port > 0)
            env.insert(QStringLiteral("TAVO_TEST_SERVER_PORT"), QString::number(m_port));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(TAVO_SOURCE_DIR "/scripts/test-server"), {command});
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QString m_dir;
    int m_port = 0;
};

} // namespace

// The server restarts under an idle terminal: its next operation attaches to the server that
// came back and goes on.
TEST(ServerRestart, NextOperationReconnectsToTheRestartedServer)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "starting a Firebird server as user firebird needs the administrator";
    OwnServer server;
    ASSERT_TRUE(server.start());
    tavo::test::TestDatabase db(DbMode::Embedded, tavo::test::TestSchema::DataLayer);
    ConnectionParams p = db.params();
    p.local = false;
    p.server = QStringLiteral("127.0.0.1");
    p.port = server.port();
    p.password = QStringLiteral("masterkey");
    p.reconnectPauseMs = 0;
    p.idleCheckMs = 0;  // whatever the restart takes, the terminal was idle
    Connection conn;
    conn.open(p);
    insertItem(conn, 1, QStringLiteral("antes"));
    conn.commit();

    ASSERT_TRUE(server.start());  // stops it and starts it again on the same port
    // Nothing was pending: the query finds the link lost before it runs, attaches again and
    // goes on.
    Query q(conn);
    q.setSql(QStringLiteral("select DESCRICAO from ITEM"));
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.field(0).asString(), QStringLiteral("antes"));
    conn.close();
}
