#include "KeyNumbering.h"

#include "Connection.h"
#include "Query.h"

#include <QRandomGenerator>
#include <QRegularExpression>

#include <chrono>
#include <thread>

namespace tavo::db {

namespace {

// A generated key that is taken already can only be one the back office wrote after the
// generator was last moved; a few tries cover the back office writing while we move it.
constexpr int KeyAttempts = 5;

void checkIdentifier(const QString &name)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(name).hasMatch())
        throw DbError(QStringLiteral("Nome inválido para numeração: %1").arg(name), DbError::Kind::Refused);
}

// A link that broke (or would not come back) is never a missing generator: the caller's work
// went with it, so the error goes up as it is, before anything attaches again.
void rethrowLinkFailure(const DbError &e)
{
    if (e.kind() == DbError::Kind::ConnectionLost || e.kind() == DbError::Kind::Connection)
        throw e;
}

bool generatorExists(Connection &conn, const QString &generator)
{
    Query q(conn);
    q.setSql(QStringLiteral("select 1 from rdb$generators where rdb$generator_name = :G"));
    q.paramByName(QStringLiteral("G")).setAsString(generator);
    q.open();
    return !q.isEmpty();
}

// One step of the generator by the distance to the column's largest value: two terminals doing
// this at once both add, so it may skip numbers but never goes back.
void moveGeneratorPast(Connection &conn, const QString &generator, const QString &table, const QString &column)
{
    Query q(conn);
    q.setSql(QStringLiteral("select gen_id(%1, maxvalue(0, coalesce((select max(%2) from %3), 0) - gen_id(%1, 0))) "
                            "from rdb$database")
                 .arg(generator, column, table));
    q.open();
}

// Made in a short transaction of its own, so that the session's pending work stays pending;
// then moved past the column's largest value.
void createGenerator(Connection &conn, const QString &generator, const QString &table, const QString &column)
{
    nextNumber(conn, table, column); // a table or column that does not exist fails here, before
    try {
        conn.inSeparateTransaction([&] { conn.executeImmediate(QStringLiteral("create sequence ") + generator); });
    } catch (const DbError &e) {
        rethrowLinkFailure(e);
        if (!generatorExists(conn, generator)) // else another terminal made it at the same moment
            throw;
    }
    moveGeneratorPast(conn, generator, table, column);
}

// Runs `take`, a statement of one value from the generator that gives no row while the
// generator's making is not committed; a missing generator is made, and taken from again.
std::int64_t takeFrom(Connection &conn, const QString &generator, const QString &take, const QString &table,
                      const QString &column)
{
    // The engine resolves a generator another terminal is still making, and that terminal's
    // commit sets it back to its start: numbers come only from one whose making is committed.
    Query &q = conn.keptQuery(take);
    for (int attempt = 1;; ++attempt) {
        try {
            q.close();
            q.paramByName(QStringLiteral("G")).setAsString(generator);
            q.open();
            if (!q.isEmpty())
                return q.field(0).asInteger();
        } catch (const DbError &e) {
            rethrowLinkFailure(e);
            if (generatorExists(conn, generator))
                throw;
        }
        if (attempt >= KeyAttempts)
            throw DbError(QStringLiteral("Não foi possível criar a numeração %1.").arg(generator), DbError::Kind::Refused);
        createGenerator(conn, generator, table, column);
    }
}

} // namespace

QString generatorName(const QString &table)
{
    checkIdentifier(table);
    return (QStringLiteral("GEN_") + table.trimmed().toUpper()).left(31);
}

std::int64_t nextKey(Connection &conn, const QString &table, const QString &column)
{
    checkIdentifier(column);
    const QString generator = generatorName(table);
    return takeFrom(conn, generator,
                    QStringLiteral("select next value for %1 from rdb$database "
                                   "where exists (select 1 from rdb$generators where rdb$generator_name = :G)")
                        .arg(generator),
                    table, column);
}

std::int64_t nextKeys(Connection &conn, const QString &table, const QString &column, int count)
{
    checkIdentifier(column);
    if (count < 1)
        throw DbError(QStringLiteral("Quantidade inválida de chaves: %1").arg(count), DbError::Kind::Refused);
    if (count == 1)
        return nextKey(conn, table, column);
    const QString generator = generatorName(table);
    // One step of `count`: the block is this terminal's alone, whatever the others take.
    const QString take = QStringLiteral("select gen_id(%1, %2) from rdb$database "
                                        "where exists (select 1 from rdb$generators where rdb$generator_name = :G)")
                             .arg(generator)
                             .arg(count);
    try {
        return takeFrom(conn, generator, take, table, column) - count + 1;
    } catch (const DbError &e) {
        rethrowLinkFailure(e);
        // A generator that another terminal was making as this one looked: taking one key
        // waits for it as single keys do (that key is skipped), then the block is taken.
        nextKey(conn, table, column);
        return takeFrom(conn, generator, take, table, column) - count + 1;
    }
}

QString columnGeneratorName(const QString &table, const QString &column)
{
    checkIdentifier(column);
    return (generatorName(table) + QLatin1Char('_') + column.trimmed().toUpper()).left(31);
}

std::int64_t nextGroupNumber(Connection &conn, const QString &table, const QString &column)
{
    const QString generator = columnGeneratorName(table, column);
    // One step of at least one, to beyond the largest value: every step of a generator gives a
    // value no other step gives, whatever the other terminals do at the same moment.
    return takeFrom(conn, generator,
                    QStringLiteral("select gen_id(%1, maxvalue(1, coalesce((select max(%2) from %3), 0) + 1 - gen_id(%1, 0))) "
                                   "from rdb$database "
                                   "where exists (select 1 from rdb$generators where rdb$generator_name = :G)")
                        .arg(generator, column, table),
                    table, column);
}

void moveGeneratorPastKeys(Connection &conn, const QString &table, const QString &column)
{
    checkIdentifier(column);
    moveGeneratorPast(conn, generatorName(table), table, column);
}

void moveGeneratorsPastKeys(Connection &conn)
{
    Query q(conn);
    q.setSql(QStringLiteral(
        "select trim(c.rdb$relation_name), trim(s.rdb$field_name) from rdb$relation_constraints c "
        "join rdb$index_segments s on s.rdb$index_name = c.rdb$index_name "
        "join rdb$relation_fields rf on rf.rdb$relation_name = c.rdb$relation_name "
        "and rf.rdb$field_name = s.rdb$field_name "
        "join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
        "join rdb$generators g on g.rdb$generator_name = "
        "substring('GEN_' || trim(c.rdb$relation_name) from 1 for 31) "
        "where c.rdb$constraint_type = 'PRIMARY KEY' and f.rdb$field_type in (7, 8, 16) "
        "and (select count(*) from rdb$index_segments n where n.rdb$index_name = c.rdb$index_name) = 1"));
    q.open();
    for (; !q.eof(); q.next())
        moveGeneratorPastKeys(conn, q.field(0).asString(), q.field(1).asString());
}

std::int64_t insertWithNextKey(Connection &conn, const QString &table, const QString &column,
                               const std::function<void(std::int64_t)> &insert, std::int64_t proposed)
{
    std::int64_t key = proposed > 0 ? proposed : nextKey(conn, table, column);
    for (int attempt = 1;; ++attempt) {
        try {
            insert(key);
            return key;
        } catch (const DbError &e) {
            // Firebird undoes the failed statement alone; the transaction stays usable.
            if (!e.isUniqueViolation() || attempt >= KeyAttempts)
                throw;
            moveGeneratorPastKeys(conn, table, column);
            key = nextKey(conn, table, column);
        }
    }
}

std::int64_t nextNumber(Connection &conn, const QString &table, const QString &column, const NumberGroup &group)
{
    checkIdentifier(table);
    checkIdentifier(column);
    QStringList where;
    for (qsizetype i = 0; i < group.size(); ++i) {
        checkIdentifier(group[i].first);
        where << QStringLiteral("%1 = :G%2").arg(group[i].first).arg(i);
    }
    Query q(conn);
    // MAX uses the descending index the schema keeps on every numbered column.
    QString sql = QStringLiteral("select max(%1) from %2").arg(column, table);
    if (!where.isEmpty())
        sql += QStringLiteral(" where ") + where.join(QStringLiteral(" and "));
    q.setSql(sql);
    for (qsizetype i = 0; i < group.size(); ++i)
        q.paramByName(QStringLiteral("G%1").arg(i)).setValue(group[i].second);
    q.open();
    return q.field(0).asInteger() + 1;
}

std::int64_t insertWithNextNumber(Connection &conn, const QString &table, const QString &column,
                                  const NumberGroup &group, const std::function<void(std::int64_t)> &insert,
                                  int attempts)
{
    for (int attempt = 1;; ++attempt) {
        const std::int64_t number = nextNumber(conn, table, column, group);
        try {
            insert(number);
            return number;
        } catch (const DbError &e) {
            if (!e.isUniqueViolation() || attempt >= attempts)
                throw;
            // Terminals numbering in step would collide again at once; a short random pause
            // lets the other one commit.
            std::this_thread::sleep_for(std::chrono::milliseconds(
                QRandomGenerator::global()->bounded(1, 5 + 5 * attempt)));
        }
    }
}

} // namespace tavo::db
