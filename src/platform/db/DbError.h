#pragma once

#include <QString>

#include <stdexcept>
#include <vector>

namespace tavo::db {

// The one error the data layer raises. Its message is what a user may read: words, never the
// statement. The statement and Firebird's full status are kept apart in detail(), for the log.
// Firebird's failures also keep their gds codes and SQLSTATE; refusals of our own (a bad
// binding, a dataset misuse) carry only a message.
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

private:
    QString m_message;
    Kind m_kind;
    long m_gdsCode;
    QString m_sqlState;
    QString m_detail;
    std::vector<long> m_gdsCodes;
};

} // namespace tavo::db
