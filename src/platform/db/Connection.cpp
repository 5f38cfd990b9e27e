#include "Connection.h"

#include "FbApi.h"
#include "Query.h"
#include "ScriptSplitter.h"
#include "Statement.h"

#include <QFile>
#include <QThread>

#include <algorithm>
#include <random>

#include <exception>
#include <utility>

#include <ibase.h>

namespace tavo::db {

using namespace Firebird;

struct Connection::Handles
{
    fb::Ref<IProvider> provider;
    fb::Ref<IAttachment> attachment;
    fb::Ref<ITransaction> transaction;
};

QString ConnectionParams::connectionString() const
{
    if (local)
        return database;
    return QStringLiteral("%1/%2:%3").arg(server).arg(port).arg(database);
}

namespace {

QString lostMessage()
{
    return QStringLiteral("A conexão com o banco de dados foi perdida e a operação não foi gravada: o que ela "
                          "alterou desde a última gravação foi desfeito.\n"
                          "A próxima operação reconecta ao banco de dados.");
}

// Attach and create share one parameter block.
fb::Ref<IXpbBuilder> makeDpb(fb::Status &st, const ConnectionParams &p)
{
    fb::Ref<IXpbBuilder> dpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0));
    dpb->insertString(&st, isc_dpb_user_name, p.user.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_password, p.password.toUtf8().constData());
    dpb->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    dpb->insertInt(&st, isc_dpb_utf8_filename, 1);
    return dpb;
}

} // namespace

Connection::Connection() : m_h(std::make_unique<Handles>()) {}

Connection::~Connection()
{
    try {
        close();
    } catch (...) {
        // A destructor cannot report; whatever was not committed is rolled back by the engine.
    }
}

void Connection::open(const ConnectionParams &params)
{
    close();
    m_afterCommit.clear(); // nothing of a connection that failed to close carries over
    m_params = params;
    attach();
}

namespace {

// Asked before the library shuts its attachments down; non-zero refuses, for a signal only.
int refuseShutdownOnSignal(const int reason, const int, void *)
{
    return reason == fb_shutrsn_signal ? 1 : 0;
}

} // namespace

void Connection::keepAttachmentsOnTerminationSignals()
{
    static const bool registered = [] {
        ISC_STATUS_ARRAY status = {};
        fb_shutdown_callback(status, &refuseShutdownOnSignal, fb_shut_confirmation, nullptr);
        return true;
    }();
    (void)registered;
}

void Connection::attach()
{
    try {
        fb::Status st;
        m_h->provider.reset(fb::master()->getDispatcher());
        fb::Ref<IXpbBuilder> dpb = makeDpb(st, m_params);
        const QByteArray path = m_params.connectionString().toUtf8();
        m_h->attachment.reset(m_h->provider->attachDatabase(
            &st, path.constData(), dpb->getBufferLength(&st), dpb->getBuffer(&st)));
    } catch (...) {
        m_h->provider.reset();
        fb::rethrowTranslated([&](const IStatus *status) {
            return fb::toConnectError(status, m_params.connectionString(), m_params.local, m_params.user);
        });
    }
    try {
        startTransaction();
    } catch (...) {
        dropDeadAttachment();
        throw;
    }
    m_lost = false;
    m_unsaved = false;
    m_lastUse = std::chrono::steady_clock::now();
}

void Connection::checkLink()
{
    if (m_lost || !m_h->attachment || m_unsaved || m_inSeparate || m_params.idleCheckMs < 0)
        return;
    if (std::chrono::steady_clock::now() - m_lastUse < std::chrono::milliseconds(m_params.idleCheckMs))
        return;
    // A scope that already ran a statement on the old link (a row read and locked, say) would
    // go on from what that link told it: it ends with the link instead.
    const bool scopeUsed = m_scopeUsed;
    try {
        run([&] {
            fb::Status st;
            m_h->attachment->ping(&st);
        });
    } catch (const DbError &e) {
        if (e.kind() != DbError::Kind::ConnectionLost || !lostWithoutUnsavedWork() || scopeUsed)
            throw;
        m_scopeLost = false;
        reconnect();
    }
}

void Connection::ensureAttached()
{
    if (!m_lost)
        return;
    if (m_noReconnect)
        throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida e o programa está terminando: "
                                     "nada mais foi gravado."),
                      DbError::Kind::Connection);
    if (m_scopeLost && m_scopeDepth > 0)
        throw DbError(lostMessage(), DbError::Kind::ConnectionLost);
    reconnect();
}

// Bounded: a server that stays away is reported, and the next operation tries again.
void Connection::reconnect()
{
    const int attempts = std::max(1, m_params.reconnectAttempts);
    auto tell = [&](ReconnectProgress::Stage stage, int attempt) {
        if (m_reconnectObserver)
            m_reconnectObserver(ReconnectProgress{stage, attempt, attempts});
    };
    DbError last(QString{});
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        tell(ReconnectProgress::Stage::Trying, attempt);
        try {
            attach();
            tell(ReconnectProgress::Stage::Connected, attempt);
            return;
        } catch (const DbError &e) {
            last = e;
            dropDeadAttachment();
            m_lost = true;
        }
        if (attempt < attempts)
            QThread::msleep(static_cast<unsigned long>(std::max(0, m_params.reconnectPauseMs)));
    }
    tell(ReconnectProgress::Stage::GaveUp, attempts);
    throw DbError(QStringLiteral("A conexão com o banco de dados foi perdida e não voltou depois de %1 tentativas.\n%2\n"
                                 "Verifique a rede e o servidor e tente de novo.")
                      .arg(attempts)
                      .arg(last.message()),
                  DbError::Kind::Connection, last.gdsCode(), last.sqlState(), last.detail(), last.gdsCodes());
}

void Connection::connectionLost(const DbError &e)
{
    dropDeadAttachment();
    m_lost = true;
    m_lostUnsaved = m_unsaved;
    m_unsaved = false;
    m_afterCommit.clear(); // the work they waited for is undone
    if (m_scopeDepth > 0) {
        m_scopeLost = true;
        m_scopeFailed = true;
    }
    throw DbError(lostMessage(), DbError::Kind::ConnectionLost, e.gdsCode(), e.sqlState(), e.detail(), e.gdsCodes());
}

bool Connection::linkAnswers()
{
    if (!m_h->attachment)
        return true;
    try {
        fb::guarded([&] {
            fb::Status st;
            m_h->attachment->ping(&st);
        });
        return true;
    } catch (const DbError &e) {
        return e.kind() != DbError::Kind::ConnectionLost;
    }
}

// The engine has already dropped the attachment and its transaction; free what the client
// still holds of them (on a broken link these calls fail at once, and that is fine).
void Connection::dropDeadAttachment()
{
    // The client's side of the link is closed first: a server that ended the attachment may
    // leave the link open without ever answering again, and the calls below would wait on it
    // for ever. Closed, they fail at once; the server drops the transaction with the link.
    fb::quietly([&] {
        fb::Status st;
        if (m_h->attachment)
            m_h->attachment->cancelOperation(&st, fb_cancel_abort);
    });
    for (Statement *s : QSet<Statement *>(m_statements))
        s->invalidate();
    m_statements.clear();
    fb::quietly([&] {
        fb::Status st;
        m_h->transaction.end([&](ITransaction *t) { t->rollback(&st); });
    });
    fb::quietly([&] {
        fb::Status st;
        m_h->attachment.end([&](IAttachment *a) { a->detach(&st); });
    });
    m_h->transaction.reset();
    m_h->attachment.reset();
    m_h->provider.reset();
}

void Connection::createDatabase(const ConnectionParams &params, const QString &defaultCharset)
{
    fb::guarded([&] {
        fb::Status st;
        fb::Ref<IProvider> provider(fb::master()->getDispatcher());
        fb::Ref<IXpbBuilder> dpb = makeDpb(st, params);
        dpb->insertInt(&st, isc_dpb_sql_dialect, 3);
        dpb->insertInt(&st, isc_dpb_page_size, 8192);
        dpb->insertString(&st, isc_dpb_set_db_charset, defaultCharset.toUtf8().constData());
        const QByteArray path = params.connectionString().toUtf8();
        fb::Ref<IAttachment> att(provider->createDatabase(&st, path.constData(), dpb->getBufferLength(&st),
                                                          dpb->getBuffer(&st)));
        att.end([&](IAttachment *a) { a->detach(&st); });
    }, QString(), QStringLiteral("Não foi possível criar o banco de dados %1.").arg(params.connectionString()));
}

void Connection::createFromScripts(const ConnectionParams &params, const QStringList &scriptFiles)
{
    createDatabase(params);
    Connection c;
    c.open(params);
    for (const QString &path : scriptFiles) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw DbError(QStringLiteral("Não foi possível ler o script %1").arg(path), DbError::Kind::Refused);
        try {
            c.executeScript(QString::fromUtf8(f.readAll()));
        } catch (const DbError &e) {
            throw DbError(QStringLiteral("%1: %2").arg(path, e.message()), e.kind(), e.gdsCode(), e.sqlState(),
                          e.detail(), e.gdsCodes());
        }
    }
    c.close();
}

void Connection::close()
{
    m_lost = false;
    if (!m_h->attachment)
        return;
    // Statements die with the attachment; free them first.
    for (Statement *s : QSet<Statement *>(m_statements))
        s->invalidate();
    m_statements.clear();
    m_primaryKeys.clear();
    m_computed.clear();
    bool committed = false;
    fb::guarded([&] {
        fb::Status st;
        if (m_h->transaction) {
            m_h->transaction.end([&](ITransaction *t) { t->commit(&st); });
            committed = true;
        }
        m_h->attachment.end([&](IAttachment *a) { a->detach(&st); });
    });
    m_h->transaction.reset();
    m_h->attachment.reset();
    m_h->provider.reset();
    m_scopeDepth = 0;
    m_scopeFailed = false;
    if (committed)
        runAfterCommit();
    m_afterCommit.clear();
}

bool Connection::isOpen() const
{
    return m_h->attachment || m_lost;
}

IAttachment *Connection::attachment() const
{
    if (!m_h->attachment)
        throw DbError(QStringLiteral("Conexão com o banco de dados não está aberta"),
                      DbError::Kind::Connection);
    return m_h->attachment.get();
}

ITransaction *Connection::transaction() const
{
    attachment();
    return m_h->transaction.get();
}

void Connection::startTransaction()
{
    fb::guarded([&] {
        fb::Status st;
        fb::Ref<IXpbBuilder> tpb(fb::util()->getXpbBuilder(&st, IXpbBuilder::TPB, nullptr, 0));
        tpb->insertTag(&st, isc_tpb_read_committed);
        tpb->insertTag(&st, isc_tpb_rec_version);
        tpb->insertTag(&st, isc_tpb_write);
        tpb->insertTag(&st, isc_tpb_wait);
        tpb->insertInt(&st, isc_tpb_lock_timeout, m_params.lockTimeoutSeconds);
        m_h->transaction.reset(m_h->attachment->startTransaction(
            &st, tpb->getBufferLength(&st), tpb->getBuffer(&st)));
    });
}

void Connection::commit()
{
    if (m_scopeDepth > 0)
        return; // the scope commits at its end
    commitNow();
}

void Connection::rollback()
{
    if (m_scopeDepth > 0)
        m_scopeFailed = true;
    rollbackNow();
}

void Connection::commitNow()
{
    run([&] {
        fb::Status st;
        transaction()->commitRetaining(&st);
    });
    m_unsaved = false;
    runAfterCommit();
}

void Connection::rollbackNow()
{
    m_afterCommit.clear();
    if (m_lost)
        return; // the engine dropped the uncommitted work with the link
    run([&] {
        fb::Status st;
        transaction()->rollbackRetaining(&st);
    });
    m_unsaved = false;
}

void Connection::afterCommit(std::function<void()> action)
{
    m_afterCommit.push_back(std::move(action));
}

// Every action runs, even when an earlier one fails; the first failure is raised afterwards.
void Connection::runAfterCommit()
{
    std::exception_ptr first;
    for (const auto &action : std::exchange(m_afterCommit, {})) {
        try {
            action();
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void Connection::inSeparateTransaction(const std::function<void()> &f)
{
    ensureAttached();
    attachment();
    // The session's transaction and what hangs on it wait aside until f is done.
    fb::Ref<ITransaction> session = std::move(m_h->transaction);
    const int depth = std::exchange(m_scopeDepth, 0);
    const bool failed = std::exchange(m_scopeFailed, false);
    const bool scopeUsed = std::exchange(m_scopeUsed, false);
    auto pending = std::exchange(m_afterCommit, {});
    const bool unsaved = std::exchange(m_unsaved, false);
    const bool separate = std::exchange(m_inSeparate, true);
    auto restore = [&] {
        m_scopeDepth = depth;
        m_scopeUsed = scopeUsed || depth > 0;
        m_inSeparate = separate;
        if (m_lost) {
            m_lostUnsaved = m_lostUnsaved || unsaved;
            // The link broke: the session's transaction and its pending work went with it,
            // so a scope around this call cannot commit, nor attach again, and nothing waits
            // for its commit.
            session.reset();
            m_scopeFailed = failed || depth > 0;
            m_scopeLost = depth > 0;
            m_afterCommit.clear();
            return;
        }
        m_h->transaction = std::move(session);
        m_scopeFailed = failed;
        m_afterCommit = std::move(pending);
        m_unsaved = unsaved;
    };
    try {
        run([&] { startTransaction(); });
        inTransaction(*this, f);
    } catch (...) {
        // The engine drops the short transaction's work with it, should this fail too.
        fb::quietly([&] {
            fb::Status st;
            m_h->transaction.end([&](ITransaction *t) { t->rollback(&st); });
        });
        m_h->transaction.reset();
        m_afterCommit.clear();
        restore();
        throw;
    }
    // The scope above committed (retaining) and ran the actions; this ends the short one.
    try {
        run([&] {
            fb::Status st;
            m_h->transaction.end([&](ITransaction *t) { t->commit(&st); });
        });
    } catch (...) {
        restore();
        throw;
    }
    restore();
}

void Connection::executeImmediate(const QString &sql)
{
    const QByteArray text = sql.toUtf8();
    run([&] {
        fb::Status st;
        attachment()->execute(&st, transaction(), text.size(), text.constData(), SQL_DIALECT_V6,
                              nullptr, nullptr, nullptr, nullptr);
    }, sql);
    noteWrite();
}

void Connection::executeScript(const QString &script)
{
    for (const QString &statement : splitScript(script)) {
        const QString upper = statement.trimmed().toUpper();
        if (upper == QLatin1String("COMMIT") || upper == QLatin1String("COMMIT WORK")) {
            commit();
            continue;
        }
        executeImmediate(statement);
        commit();
    }
}

Query &Connection::keptQuery(const QString &sql)
{
    std::unique_ptr<Query> &q = m_kept[sql];
    if (!q) {
        q = std::make_unique<Query>(*this);
        q->setSql(sql);
    }
    return *q;
}

QStringList Connection::primaryKey(const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_primaryKeys.constFind(key);
    if (it != m_primaryKeys.constEnd())
        return *it;
    Query q(*this);
    q.setSql(QStringLiteral(
        "select trim(s.rdb$field_name) from rdb$relation_constraints c "
        "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
        "where c.rdb$relation_name = :T and c.rdb$constraint_type = 'PRIMARY KEY' "
        "order by s.rdb$field_position"));
    q.paramByName(QStringLiteral("T")).setAsString(key);
    q.open();
    QStringList cols;
    for (; !q.eof(); q.next())
        cols << q.field(0).asString();
    m_primaryKeys.insert(key, cols);
    return cols;
}

const QSet<QString> &Connection::computedColumns(const QString &table)
{
    const QString key = table.toUpper();
    auto it = m_computed.constFind(key);
    if (it != m_computed.constEnd())
        return *it;
    Query q(*this);
    q.setSql(QStringLiteral(
        "select trim(r.rdb$field_name) from rdb$relation_fields r "
        "join rdb$fields f on f.rdb$field_name = r.rdb$field_source "
        "where r.rdb$relation_name = :T and f.rdb$computed_blr is not null"));
    q.paramByName(QStringLiteral("T")).setAsString(key);
    q.open();
    QSet<QString> cols;
    for (; !q.eof(); q.next())
        cols.insert(q.field(0).asString());
    return *m_computed.insert(key, cols);
}

void Connection::registerStatement(Statement *s)
{
    m_statements.insert(s);
}

void Connection::unregisterStatement(Statement *s)
{
    m_statements.remove(s);
}

TransactionScope::TransactionScope(Connection &conn) : m_conn(conn)
{
    m_conn.beginScope();
}

TransactionScope::~TransactionScope()
{
    if (m_done)
        return;
    m_conn.m_scopeFailed = true;
    if (--m_conn.m_scopeDepth == 0) {
        m_conn.abandonScope();
        return;
    }
    try {
        m_conn.rollbackNow();
    } catch (...) {
        // Nothing more can be done from a destructor; the outermost scope fails.
    }
}

void Connection::beginScope()
{
    if (m_scopeDepth++ == 0) {
        m_scopeFailed = false;
        m_scopeUsed = false;
        m_scopeLost = false;
    }
}

// The outermost scope ends in failure: everything it did is undone, whatever link it is on now.
void Connection::abandonScope()
{
    m_scopeFailed = false;
    m_scopeUsed = false;
    m_scopeLost = false;
    try {
        rollbackNow();
    } catch (...) {
        // A link lost now took the work with it; anything else leaves the transaction to the
        // engine, and the next operation attaches again.
        if (!m_lost) {
            dropDeadAttachment();
            m_lost = true;
            m_lostUnsaved = true;
            m_unsaved = false;
        }
    }
    m_afterCommit.clear();
}

void Connection::commitScope()
{
    m_scopeUsed = false;
    m_scopeLost = false;
    try {
        run([&] {
            fb::Status st;
            transaction()->commitRetaining(&st);
        });
    } catch (...) {
        // A commit refused leaves its work pending: the next commit must not write it.
        abandonScope();
        throw;
    }
    m_unsaved = false;
    runAfterCommit();
}

namespace {

// Enough for a row wanted by every terminal at once; the time bound keeps a stuck operation
// from waiting for ever.
constexpr int RetryTries = 50;
constexpr auto RetryBudget = std::chrono::seconds(30);

} // namespace

OperationRetry::OperationRetry(Connection &conn) : m_conn(conn), m_start(std::chrono::steady_clock::now()) {}

void OperationRetry::after(const DbError &e)
{
    if (e.kind() == DbError::Kind::ConnectionLost && m_conn.lostWithoutUnsavedWork() && !m_reconnected) {
        m_reconnected = true; // the next try attaches again
        return;
    }
    if (e.kind() != DbError::Kind::LockConflict || ++m_tries >= RetryTries
        || std::chrono::steady_clock::now() - m_start > RetryBudget)
        throw e;
    // A short random pause, longer with each try, so that two terminals that met in a
    // deadlock do not meet again in step.
    thread_local std::minstd_rand random{std::random_device{}()};
    const int most = std::min(2 * m_tries, 40);
    QThread::msleep(static_cast<unsigned long>(std::uniform_int_distribution<int>(0, most)(random)));
}

void TransactionScope::commit()
{
    if (m_done)
        return;
    m_done = true;
    const bool outermost = --m_conn.m_scopeDepth == 0;
    if (m_conn.m_scopeFailed) {
        if (outermost)
            m_conn.abandonScope();
        throw DbError(QStringLiteral("A operação foi desfeita porque uma de suas etapas falhou"),
                      DbError::Kind::Refused);
    }
    if (outermost)
        m_conn.commitScope();
}

} // namespace tavo::db
