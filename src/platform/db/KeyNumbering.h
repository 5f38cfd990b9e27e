#pragma once

#include "Value.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>

namespace tavo::db {

class Connection;

// Two kinds of numbers, one routine each. Table and column names are the program's own,
// never user text; anything that is not a plain identifier is refused.
//
// Keys: every numbered key comes from its table's generator, GEN_<TABLE> (cut to Firebird's
// 31 characters). A generator hands out each value once, outside any transaction, so two
// terminals never take the same key and never wait for each other. The sibling back-office
// program numbers the same tables by their largest key plus one; a key it took is skipped by
// moving the generator past the table's largest key.

// The generator of a table's numbered key.
QString generatorName(const QString &table);

// The next key of the table. A generator the database lacks (made by an older schema or by
// the back office) is created in a short transaction of its own and started past the table's
// largest key; the session's pending work is not committed by it.
std::int64_t nextKey(Connection &conn, const QString &table, const QString &column);

// The first of `count` consecutive keys of the table, taken from its generator in one step
// (for rows written together); each is then written through insertWithNextKey as `proposed`.
std::int64_t nextKeys(Connection &conn, const QString &table, const QString &column, int count);

// Moves the table's generator past its largest key when it lags behind (never backwards).
void moveGeneratorPastKeys(Connection &conn, const QString &table, const QString &column);

// The same for every generator named after a table with a one-column primary key: run once
// when the program connects.
void moveGeneratorsPastKeys(Connection &conn);

// Runs insert(key) with a key from the generator (first `proposed`, when positive: a key
// already taken from it and shown). When the key is taken already (the back office wrote it),
// the generator is moved past the largest key and insert runs again with a fresh one.
std::int64_t insertWithNextKey(Connection &conn, const QString &table, const QString &column,
                               const std::function<void(std::int64_t key)> &insert,
                               std::int64_t proposed = 0);

// A number that ties a group of rows together in a column that is not a key (a till's batch,
// CONTAS_MOVIMENTO.LOTE): never the same for two terminals, from the column's own generator,
// GEN_<TABLE>_<COLUMN> (cut to 31 characters), moved past the column's largest value at each
// take, since the back office numbers the column by its largest value plus one. So it is that
// largest value plus one (1 for an empty table) unless another terminal took it first. A
// missing generator is made as for keys.
QString columnGeneratorName(const QString &table, const QString &column);
std::int64_t nextGroupNumber(Connection &conn, const QString &table, const QString &column);

// Gapless numbers (a fiscal receipt's NUMERO in its series): the largest number among the
// rows of the group plus one, 1 for none. The group's values are bound.
using NumberGroup = QList<std::pair<QString, Value>>;
std::int64_t nextNumber(Connection &conn, const QString &table, const QString &column,
                        const NumberGroup &group = {});

// Runs insert(number) with nextNumber; the column's unique index refuses a number another
// terminal wrote first, and then the next one is tried after a short random pause, at most
// `attempts` times.
std::int64_t insertWithNextNumber(Connection &conn, const QString &table, const QString &column,
                                  const NumberGroup &group,
                                  const std::function<void(std::int64_t number)> &insert,
                                  int attempts = 20);

} // namespace tavo::db
