#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tavo::db {

class Connection;

// The next key of a table numbered by the largest value plus one (1 for an empty table).
// Table and column are names of the program's own, never user text; anything that is not a
// plain identifier is refused.
std::int64_t nextKey(Connection &conn, const QString &table, const QString &column);

// Runs insert(key) with a fresh nextKey; when another terminal took that key first (unique
// key violated), takes the next one and tries again, at most `attempts` times.
std::int64_t insertWithNextKey(Connection &conn, const QString &table, const QString &column,
                               const std::function<void(std::int64_t key)> &insert,
                               int attempts = 20);

} // namespace tavo::db
