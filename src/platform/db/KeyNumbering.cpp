#include "KeyNumbering.h"

#include "Connection.h"
#include "Query.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace tavo::db {

namespace {

void checkIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Nome inválido para numeração: %1").arg(name), DbError::Kind::Refused);
}

} // namespace

std::int64_t nextKey(Connection &conn, const QString &table, const QString &column)
{
    checkIdentifier(table);
    checkIdentifier(column);
    Query q(conn);
    // MAX uses the descending index the schema keeps on every numbered key.
    q.setSql(QStringLiteral("select max(%1) from %2").arg(column, table));
    q.open();
    return q.field(0).asInteger() + 1;
}

std::int64_t insertWithNextKey(Connection &conn, const QString &table, const QString &column,
                               const std::function<void(std::int64_t)> &insert, int attempts)
{
    for (int attempt = 1;; ++attempt) {
        const std::int64_t key = nextKey(conn, table, column);
        try {
            insert(key);
            return key;
        } catch (const DbError &e) {
            // Firebird undoes the failed statement alone; the transaction stays usable.
            if (!e.isUniqueViolation() || attempt >= attempts)
                throw;
            // Two terminals numbering in step would collide again at once; a short random
            // pause lets the other one finish.
            std::this_thread::sleep_for(std::chrono::milliseconds(
                QRandomGenerator::global()->bounded(1, 5 + 5 * attempt)));
        }
    }
}

} // namespace tavo::db
