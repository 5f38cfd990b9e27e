#include "ModuloTest.h"

namespace tavo::test {

void ModuloTest::SetUp()
{
    DbTest::SetUp();
    dados = std::make_unique<TDados>(pasta.path());
    dados->Conexao.open(database->params());
    Dados = dados.get();
}

void ModuloTest::TearDown()
{
    Dados = nullptr;
    dados.reset();
    DbTest::TearDown();
}

} // namespace tavo::test
