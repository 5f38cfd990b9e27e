#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "DbError.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace Firebird {
class IAttachment;
class ITransaction;
} // namespace Firebird

namespace tavo::db {

class Query;
class Statement;

// How to reach the database: "Local" opens the file with the embedded engine; any other type
// goes to SERVIDOR/PORTA:CONEXAO over TCP.
struct ConnectionParams
{
    bool local = true;
    QString server = QStringLiteral("localhost");
    int port = 3050;
    QString database;
    QString user = QStringLiteral("SYSDBA");
    QString password;
    int lockTimeoutSeconds = 10;
    // After a lost link, the next operation attaches again: this many tries, this pause
    // between them.
    int reconnectAttempts = 5;
    int reconnectPauseMs = 2000;
    // A link left idle this long is checked before the next statement when the transaction
    // holds no unsaved work: one lost while the terminal was idle is attached again then, and
    // the statement goes on as if nothing happened. Negative: never checked.
    int idleCheckMs = 2000;

    // What Firebird is given to attach: the path, or "server/port:path".
    QString connectionString() const;
};

// What the connection tells while it attaches again after a lost link, so that the windows can
// tell the user why the program waits.
struct ReconnectProgress
{
    enum class Stage { Trying, Connected, GaveUp };
    Stage stage = Stage::Trying;
    int attempt = 0;   // 1-based; for Connected and GaveUp, the tries made
    int attempts = 0;  // the most that will be made
};
using ReconnectObserver = std::function<void(const ReconnectProgress &)>;

// The one connection of the program, with its one transaction (read committed, record
// version, wait with a lock time-out). "Commit" keeps the transaction open (commit retaining),
// as the program has always done; inside a TransactionScope commits are deferred to its end.
class Connection
{
public:
    Connection();
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    void open(const ConnectionParams &params);
    // Commits what is pending and detaches.
    void close();
    // A lost connection still counts as open: its next operation attaches again.
    bool isOpen() const;
    // The link broke during an operation; the next operation attaches again.
    bool isLost() const { return m_lost; }
    // The program is ending: a lost link is not attached again (each operation fails at once
    // instead of waiting on the tries), so the end never waits on the database.
    void stopReconnecting() { m_noReconnect = true; }
    // Told of every try to attach again (none by default).
    void setReconnectObserver(ReconnectObserver observer) { m_reconnectObserver = std::move(observer); }
    const ConnectionParams &params() const { return m_params; }

    // Creates an empty database (dialect 3, the given default character set) and leaves it
    // closed.
    static void createDatabase(const ConnectionParams &params,
                               const QString &defaultCharset = QStringLiteral("WIN1252"));

    // Creates the database and runs the scripts in it, in order; a failure removes nothing
    // and names the script.
    static void createFromScripts(const ConnectionParams &params, const QStringList &scriptFiles);

    // The client library ends every attachment by itself on SIGTERM and SIGINT. A program that
    // ends through its own path on those signals (endOnTerminationSignals) refuses that, so that
    // its last work (the code after an open window, the log-off, the commit at close) still
    // reaches the database. Once per process; a program that does not take the signals itself
    // must not call it.
    static void keepAttachmentsOnTerminationSignals();

    void commit();
    void rollback();
    bool inScope() const { return m_scopeDepth > 0; }

    // Runs `action` once the work pending now is committed: at the end of the outermost
    // scope, or at the next commit outside any scope. A rollback drops it. For what cannot be
    // undone (removing a file), so that it never happens for work the database undid.
    void afterCommit(std::function<void()> action);

    // Runs f in a short transaction of its own on the same attachment and commits it when f
    // returns (rolls it back when f throws). The session's pending work is neither committed
    // nor rolled back by it; commits and scopes inside f belong to the short transaction.
    void inSeparateTransaction(const std::function<void()> &f);

    // Runs a script of statements separated by ";" (SET TERM changes the terminator);
    // each statement is committed, as isql does with DDL.
    void executeScript(const QString &script);
    // Runs one statement without parameters or result.
    void executeImmediate(const QString &sql);

    // What the data layer learns from the system tables, cached per connection.
    QStringList primaryKey(const QString &table);
    // A query of the data layer's own that runs again and again (the key numbering), kept with
    // its prepared statement for the connection's life.
    Query &keptQuery(const QString &sql);
    const QSet<QString> &computedColumns(const QString &table);

    // For the data layer's own classes.
    Firebird::IAttachment *attachment() const;
    Firebird::ITransaction *transaction() const;
    void registerStatement(Statement *s);
    void unregisterStatement(Statement *s);
    // A statement that writes ran: the transaction holds work a lost link would undo.
    void noteWrite() { m_unsaved = true; }
    // Whether the transaction holds writes not yet committed.
    bool hasUnsavedWork() const { return m_unsaved; }
    // Before a statement is prepared or run: a link lost while idle, found now, before
    // anything was written, is attached again (statements prepared on it are prepared anew).
    void checkLink();
    // The link was found lost while the transaction held no unsaved work: nothing was undone,
    // and the operation may simply run again.
    // Never inside a separate transaction: the session's transaction waits aside on the link.
    bool lostWithoutUnsavedWork() const { return m_lost && !m_lostUnsaved && !m_inSeparate; }
    // Runs one operation of the data layer on this connection: attaches again first when the
    // link was lost (not inside a scope that lost it), turns Firebird's failures into DbError
    // (sql goes to its detail), and when the link breaks now, drops the dead attachment and
    // raises a clear ConnectionLost error.
    template <class F>
    decltype(auto) run(F &&f, const QString &sql = {});
    // For tests that break the link between two calls: runs before every call to the database
    // on this connection (none by default).
    void setBeforeEachCall(std::function<void()> f) { m_beforeEachCall = std::move(f); }

private:
    void attach();
    void ensureAttached();
    void reconnect();
    [[noreturn]] void connectionLost(const DbError &e);
    // After a failure that does not name the link: whether the attachment still answers. One
    // the server ended may first answer from what is left of it (a cursor it never closed).
    bool linkAnswers();
    void dropDeadAttachment();

    friend class TransactionScope;
    void startTransaction();
    void commitNow();
    void rollbackNow();
    void runAfterCommit();
    void beginScope();
    void commitScope();
    void abandonScope();

    struct Handles;
    std::unique_ptr<Handles> m_h;
    ConnectionParams m_params;
    int m_scopeDepth = 0;
    bool m_scopeFailed = false;
    // The outermost scope ran a statement; the link was lost inside it. Until that scope ends
    // nothing attaches again: what it did went with the old link, and what it would do next
    // on a new one could be committed later without the rest.
    bool m_scopeUsed = false;
    bool m_scopeLost = false;
    std::vector<std::function<void()>> m_afterCommit;
    bool m_lost = false;
    bool m_unsaved = false;
    bool m_lostUnsaved = false;
    bool m_inSeparate = false;
    std::chrono::steady_clock::time_point m_lastUse{};
    bool m_noReconnect = false;
    ReconnectObserver m_reconnectObserver;
    std::function<void()> m_beforeEachCall;
    QSet<Statement *> m_statements;
    QHash<QString, QStringList> m_primaryKeys;
    QHash<QString, QSet<QString>> m_computed;
    // Last, so the kept queries go first, while the statements' register still stands.
    std::map<QString, std::unique_ptr<Query>> m_kept;
};

template <class F>
decltype(auto) Connection::run(F &&f, const QString &sql)
{
    ensureAttached();
    if (m_scopeDepth > 0)
        m_scopeUsed = true;
    try {
        struct Used {
            Connection *c;
            ~Used() { c->m_lastUse = std::chrono::steady_clock::now(); }
        } used{this};
        if (m_beforeEachCall)
            m_beforeEachCall();
        return fb::guarded(std::forward<F>(f), sql);
    } catch (const DbError &e) {
        if (e.kind() == DbError::Kind::ConnectionLost || (e.kind() == DbError::Kind::Other && !linkAnswers()))
            connectionLost(e);
        throw;
    }
}

// An all-or-nothing operation: commits asked for inside are deferred; commit() at the end
// commits everything; leaving without commit() (an exception) rolls everything back. Scopes
// nest: only the outermost commits, and a failed inner scope dooms the outer one: its commit()
// rolls everything back and throws. A link lost inside ends the scope: nothing attaches again
// until the outermost one is left, so no part of it is written on a new link.
class TransactionScope
{
public:
    explicit TransactionScope(Connection &conn);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;
    void commit();

private:
    Connection &m_conn;
    bool m_done = false;
};

// Runs f in a transaction scope and commits when it returns normally.
template <class F>
decltype(auto) inTransaction(Connection &conn, F &&f)
{
    TransactionScope scope(conn);
    if constexpr (std::is_void_v<decltype(f())>) {
        f();
        scope.commit();
    } else {
        decltype(auto) r = f();
        scope.commit();
        return r;
    }
}

// How an operation run by inRetriedTransaction meets the error that ended one of its tries.
class OperationRetry
{
public:
    explicit OperationRetry(Connection &conn);
    // Returns, after a short pause, when the operation may run again; rethrows e otherwise.
    void after(const DbError &e);

private:
    Connection &m_conn;
    int m_tries = 0;
    std::chrono::steady_clock::time_point m_start;
    bool m_reconnected = false;
};

// An operation that other terminals may meet on the same rows (stock, an order, a rider's
// settlement), run in a transaction scope. When the database refuses it for a lock (a
// deadlock, a row another terminal changed and committed while this one waited for it, a
// wait that ran out of time), all it wrote is undone and it runs again from the start: then
// it reads what the other terminal committed, and its own checks tell what happened ("already
// cancelled"). A link found lost before it wrote anything is attached again and the operation
// runs once more. Tries are bounded in number and time; the last error is raised as it is.
// f must leave nothing behind but database work (or work registered with afterCommit), so
// that running it again is safe. Inside another scope it joins that one, and the outermost
// operation decides.
template <class F>
decltype(auto) inRetriedTransaction(Connection &conn, F &&f)
{
    if (conn.inScope())
        return inTransaction(conn, f);
    OperationRetry retry(conn);
    for (;;) {
        try {
            return inTransaction(conn, f);
        } catch (const DbError &e) {
            retry.after(e);
        }
    }
}

} // namespace tavo::db
