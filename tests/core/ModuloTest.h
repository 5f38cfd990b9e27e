#pragma once

#include "TestDatabase.h"

#include "Dados.h"

#include <QTemporaryDir>

#include <memory>

namespace tavo::test {

// A test with the main data module on its fresh database: `dados`, also reachable through
// the global `Dados` for the routines that use it, with its program folder in `pasta`.
class ModuloTest : public DbTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    QTemporaryDir pasta;
    std::unique_ptr<TDados> dados;
};

} // namespace tavo::test
