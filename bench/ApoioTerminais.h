#pragma once

// What the benchmarks that drive terminals as processes share: the server's parameters from
// the command line.

#include "db/Connection.h"

#include <QString>

namespace tavo::bench {

// "host/port", the database path and the password as the coordinating process passes them.
inline db::ConnectionParams paramsOf(const QString &server, const QString &database, const QString &password)
{
    db::ConnectionParams p;
    p.local = false;
    p.server = server.section(QLatin1Char('/'), 0, 0);
    p.port = server.section(QLatin1Char('/'), 1, 1).toInt();
    p.database = database;
    p.password = password;
    return p;
}

} // namespace tavo::bench
