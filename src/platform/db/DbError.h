#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <utility>
#include <vector>

namespace tavo::db {

// The one error the data layer raises. Its message is what a user may read: the program's own
// words, never the statement nor Firebird's text. The statement and Firebird's full status are
// kept apart in detail(), for the log. Firebird's failures also keep their gds codes, SQLSTATE
// and, for a duplicate key or a missing value, the table and columns Firebird names (so that a
// window can name its field); refusals of our own (a bad binding, a dataset misuse) carry only
// a message.
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        Refused,          // stopped before the database saw it
        UniqueViolation,  // primary or unique key violated
        LockConflict,     // deadlock, update conflict, lock time-out
        NotNull,          // NULL into a NOT NULL column
        Overflow,         // numeric overflow, string truncation, a character the column cannot hold
        Connection,       // could not attach (or reattach)
        ConnectionLost,   // the link to the database broke during an operation
    };

    explicit DbError(const QString &message, Kind kind = Kind::Other, long gdsCode = 0,
                     const QString &sqlState = {}, const QString &detail = {},
                     std::vector<long> gdsCodes = {});

    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    long gdsCode() const { return m_gdsCode; }
    const QString &sqlState() const { return m_sqlState; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }
    // The statement and Firebird's full status, for the log; empty for refusals of our own.
    const QString &detail() const { return m_detail; }
    // Every gds code of Firebird's status, the primary one first.
    const std::vector<long> &gdsCodes() const { return m_gdsCodes; }
    bool hasCode(long code) const;
    // The table and the columns Firebird names in a duplicate key (the key's columns) or a
    // missing value (the column); empty when it names none.
    const QString &table() const { return m_table; }
    const QStringList &columns() const { return m_columns; }
    void setTarget(const QString &table, const QStringList &columns);

private:
    QString m_message;
    Kind m_kind;
    long m_gdsCode;
    QString m_sqlState;
    QString m_detail;
    std::vector<long> m_gdsCodes;
    QString m_table;
    QStringList m_columns;
};

namespace fb {

// For the data layer, the one translation every call of Firebird's client API runs inside.
// In a catch block: rethrows the exception in flight, a failure of the client API as DbError
// (its words: `lead`, or ones chosen by the kind of failure; the statement and Firebird's full
// status in its detail), anything else as it is.
[[noreturn]] void rethrowAsDbError(const QString &sql = {}, const QString &lead = {});

// Runs f inside that translation.
template <class F>
decltype(auto) guarded(F &&f, const QString &sql = {}, const QString &lead = {})
{
    try {
        return std::forward<F>(f)();
    } catch (...) {
        rethrowAsDbError(sql, lead);
    }
}

} // namespace fb

} // namespace tavo::db
