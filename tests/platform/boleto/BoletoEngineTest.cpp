// The bank-slip engine's settings: the layout by the settings' text, the issuer's kind by its
// document, and the folders that must exist, the return folder first.

#include "boleto/BoletoEngine.h"
#include "boleto/BoletoEngineImpl.h"
#include "boleto/ErroBoleto.h"
#include "boleto/FakeBoletoEngine.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavo::boleto;

TEST(BoletoEngine, LeiauteDoAjuste)
{
    const struct
    {
        const char *texto;
        LeiauteCnab leiaute;
    } casos[] = {
        {"CNAB 400", LeiauteCnab::Cnab400},
        {" cnab 400 ", LeiauteCnab::Cnab400},
        {"CNAB 240", LeiauteCnab::Cnab240},
        {"", LeiauteCnab::Cnab240},
        {"CNAB400", LeiauteCnab::Cnab240},
        {"400", LeiauteCnab::Cnab240},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.texto);
        EXPECT_EQ(leiauteDoAjuste(QString::fromUtf8(caso.texto)), caso.leiaute);
    }
}

TEST(BoletoEngine, TipoPessoaDoDocumento)
{
    const struct
    {
        const char *documento;
        std::optional<TipoPessoa> tipo;
    } casos[] = {
        {"11144477735", TipoPessoa::Fisica},
        {"111.444.777-35", TipoPessoa::Fisica},        // formatted: still 11 digits
        {"11.222.333/0001-81", TipoPessoa::Juridica},
        {"11222333000181", TipoPessoa::Juridica},
        {"12.ABC.345/01DE-35", TipoPessoa::Juridica},  // alphanumeric CNPJ
        {"12ABC34501DE3X", std::nullopt},              // letters only in the first twelve places
        {"1114447773", std::nullopt},
        {"111444777351", std::nullopt},
        {"1114447773A", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.documento);
        EXPECT_EQ(tipoPessoaDoDocumento(QString::fromUtf8(caso.documento)), caso.tipo);
    }
}

namespace {

class Pastas : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(raiz.isValid());
        ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("retorno")));
        ASSERT_TRUE(QDir(raiz.path()).mkpath(QStringLiteral("remessa")));
        config.leiaute = LeiauteCnab::Cnab400;
        config.cedente.nome = QStringLiteral("PADARIA EXEMPLO LTDA");
        config.cedente.documento = QStringLiteral("11222333000181");
        config.pastaRetorno = raiz.filePath(QStringLiteral("retorno"));
        config.pastaRemessa = raiz.filePath(QStringLiteral("remessa"));
    }

    QString mensagem(BoletoEngine &motor, const ConfiguracaoBoleto &c)
    {
        try {
            motor.configura(c);
        } catch (const ErroBoleto &e) {
            return e.mensagem();
        }
        return {};
    }

    QTemporaryDir raiz;
    ConfiguracaoBoleto config;
};

} // namespace

TEST_F(Pastas, PastasQueFaltamSaoRecusadasARetornoPrimeiro)
{
    const QString semRetorno = raiz.filePath(QStringLiteral("nao-ha-retorno"));
    const QString semRemessa = raiz.filePath(QStringLiteral("nao-ha-remessa"));
    const QString arquivo = raiz.filePath(QStringLiteral("um-arquivo"));
    {
        QFile f(arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const struct
    {
        QString retorno;
        QString remessa;
        int tamanho;
        QString mensagem;
    } casos[] = {
        {config.pastaRetorno, config.pastaRemessa, 7, {}},
        {semRetorno, semRemessa, 7, QStringLiteral("Diretório de Retorno não existe, favor verificar!\n\n") + semRetorno},
        {semRetorno, config.pastaRemessa, 7, QStringLiteral("Diretório de Retorno não existe, favor verificar!\n\n") + semRetorno},
        {config.pastaRetorno, semRemessa, 7, QStringLiteral("Diretório de Remessa não existe, favor verificar!\n\n") + semRemessa},
        {QString(), config.pastaRemessa, 7, QStringLiteral("Diretório de Retorno não existe, favor verificar!\n\n")},
        {config.pastaRetorno, arquivo, 7, QStringLiteral("Diretório de Remessa não existe, favor verificar!\n\n") + arquivo},
        {config.pastaRetorno, config.pastaRemessa, 0, QStringLiteral("Tamanho do nosso número inválido: 0.")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensagem.toStdString());
        ConfiguracaoBoleto c = config;
        c.pastaRetorno = caso.retorno;
        c.pastaRemessa = caso.remessa;
        c.tamanhoNossoNumero = caso.tamanho;
        BoletoEngineImpl motor{QString()};
        FakeBoletoEngine fake;
        EXPECT_EQ(mensagem(motor, c), caso.mensagem);
        EXPECT_EQ(mensagem(fake, c), caso.mensagem);
        ASSERT_EQ(fake.configuracoes.size(), 1);
        EXPECT_EQ(fake.configuracoes[0].pastaRetorno, caso.retorno);
    }
}

TEST_F(Pastas, ConfiguracaoRecusadaMantemAAnterior)
{
    BoletoEngineImpl motor{QString()};
    motor.configura(config);
    EXPECT_EQ(motor.configuracao().leiaute, LeiauteCnab::Cnab400);
    EXPECT_EQ(motor.configuracao().cedente.nome, QStringLiteral("PADARIA EXEMPLO LTDA"));

    ConfiguracaoBoleto outra = config;
    outra.leiaute = LeiauteCnab::Cnab240;
    outra.pastaRemessa = raiz.filePath(QStringLiteral("apagada"));
    EXPECT_THROW(motor.configura(outra), ErroBoleto);
    EXPECT_EQ(motor.configuracao().leiaute, LeiauteCnab::Cnab400);
    EXPECT_EQ(motor.configuracao().pastaRemessa, config.pastaRemessa);
}
