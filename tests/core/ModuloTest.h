#pragma once

#include "TestDatabase.h"

#include "Dados.h"

#include <QTemporaryDir>

#include <memory>

namespace tavo::test {

// The main data module made in the program folder given, its connection open on the database
// given, installed as the global `Dados` for the routines that use it (the module takes itself
// out when it dies). The one set-up of the module on a database, for the tests and the picture
// programs alike.
std::unique_ptr<TDados> moduloNoBanco(const QString &programa, const db::ConnectionParams &banco);

// Config.ini in the module's program folder, section [BD], pointing at the database as the
// program reads it: for what starts from the file (the module's own creation, the settings
// windows).
void escreveConfig(const TDados &dados, const db::ConnectionParams &banco);

// A test with the main data module on its fresh database: `dados`, also reachable through
// the global `Dados`, with its program folder in `pasta`.
class ModuloTest : public DbTest
{
protected:
    using DbTest::DbTest;
    void SetUp() override;
    void TearDown() override;

    // Config.ini in `pasta` pointing at this test's database.
    void escreveConfig();

    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
};

} // namespace tavo::test
