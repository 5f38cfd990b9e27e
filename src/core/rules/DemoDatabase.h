#pragma once

#include "db/Connection.h"

#include <QString>
#include <QStringList>

namespace tavo::core {

// The demo logins and their passwords (the README lists them).
struct DemoLogin
{
    QString login;
    QString password;
};
QList<DemoLogin> demoLogins();

// The scripts a new database is made from, found in db/ beside the program.
QStringList schemaScripts(const QString &programDir, bool withDemo);

// Creates a database from the schema (and the demo data), then, for the demo, the terminal
// row of this computer (a delivery cash terminal) and the demo users' passwords.
void createDatabase(const db::ConnectionParams &params, const QString &programDir, bool withDemo);

} // namespace tavo::core
