#include "ModuloTest.h"

#include "ini/IniFile.h"

namespace tavo::test {

std::unique_ptr<TDados> moduloNoBanco(const QString &programa, const db::ConnectionParams &banco)
{
    auto dados = std::make_unique<TDados>(programa);
    dados->Conexao.open(banco);
    Dados = dados.get();
    return dados;
}

void escreveConfig(const TDados &dados, const db::ConnectionParams &banco)
{
    IniFile ini(dados.configPath());
    const QString bd = QStringLiteral("BD");
    const std::pair<const char *, QString> chaves[] = {
        {"TIPO CONEXAO", banco.local ? QStringLiteral("Local") : QStringLiteral("TCP/IP")},
        {"SERVIDOR", banco.server},
        {"PORTA", QString::number(banco.port)},
        {"CONEXAO", banco.database},
        {"USUARIO", banco.user},
        {"SENHA", banco.password},
    };
    for (const auto &[chave, valor] : chaves)
        EXPECT_TRUE(ini.writeString(bd, QLatin1String(chave), valor)) << chave;
}

void ModuloTest::SetUp()
{
    DbTest::SetUp();
    ASSERT_TRUE(pasta.isValid());
    dados = moduloNoBanco(pasta.path(), database->params());
}

void ModuloTest::TearDown()
{
    dados.reset();
    DbTest::TearDown();
}

void ModuloTest::escreveConfig()
{
    test::escreveConfig(*dados, database->params());
}

} // namespace tavo::test
