#pragma once

#include <QString>

#include <stdexcept>

namespace tavo::db {

// The one error the data layer raises: Firebird's failures keep their gds code, SQLSTATE and
// full message; refusals of our own (a bad binding, a dataset misuse) carry only a message.
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        Other,
        Refused,          // stopped before the database saw it
        UniqueViolation,  // primary or unique key violated
        LockConflict,     // deadlock, update conflict, lock time-out
        NotNull,          // NULL into a NOT NULL column
        Overflow,         // numeric overflow or string truncation
        Connection,       // could not attach or the link was lost
    };

    explicit DbError(const QString &message, Kind kind = Kind::Other, long gdsCode = 0,
                     const QString &sqlState = {});

    const QString &message() const { return m_message; }
    Kind kind() const { return m_kind; }
    long gdsCode() const { return m_gdsCode; }
    const QString &sqlState() const { return m_sqlState; }
    bool isUniqueViolation() const { return m_kind == Kind::UniqueViolation; }

private:
    QString m_message;
    Kind m_kind;
    long m_gdsCode;
    QString m_sqlState;
};

} // namespace tavo::db
