// The engine's settings from the company's fiscal settings row, as ConfiguraNFe reads them on a
// real database.

#include "AjustesNFe.h"

#include "NFeNoBanco.h"
#include "nfe/ErroNFe.h"
#include "nfe/NfeEngineImpl.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using AjustesNFeTest = NFeNoBanco;

TEST_F(AjustesNFeTest, ACompanyWithoutSettingsIsToldToConfigureThem)
{
    sql(QStringLiteral("delete from VENDAS_PARAMETROS"));
    EXPECT_EQ(erroDe([&] { dm.ConfiguraNFe(QStringLiteral("NFCe")); }),
              QStringLiteral("Configure os parâmetros para emissão do NFe/NFCe!"));
    EXPECT_EQ(engine->configuracoes, 0);
}

TEST_F(AjustesNFeTest, WaitsBelowAThousandAreSecondsAndEmptyOnesKeepTheDefaultWithoutWriting)
{
    const struct { const char *valor; int ms; int padrao; } casos[] = {
        {"5", 5000, 0}, {"999", 999000, 0}, {"1000", 1000, 0}, {"1500", 1500, 0}, {"null", -1, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        parametro(QStringLiteral("AGUARDAR"), QLatin1String(c.valor));
        parametro(QStringLiteral("INTERVALO"), QLatin1String(c.valor));
        parametro(QStringLiteral("TENTATIVAS"), QLatin1String(c.valor));
        dm.ConfiguraNFe(QStringLiteral("NFCe"));
        const nfe::ConfiguracaoNFe &m = engine->configuracao();
        EXPECT_EQ(m.aguardarMs, c.ms < 0 ? 5000 : c.ms);
        EXPECT_EQ(m.intervaloMs, c.ms < 0 ? 10000 : c.ms);
        EXPECT_EQ(m.tentativas, c.ms < 0 ? 5 : QByteArray(c.valor).toInt());
        // The settings row is only read: never put into editing, never written.
        EXPECT_FALSE(dados->qryConfig.isEditing());
    }
    EXPECT_EQ(coluna(QStringLiteral("select coalesce(AGUARDAR, -1) from VENDAS_PARAMETROS")), QStringList{"-1"});
}

TEST_F(AjustesNFeTest, TheKindOfDocumentChoosesModelCscAndFolders)
{
    sql(QStringLiteral("update VENDAS_PARAMETROS set PATHSALVAR = '/f/nfce/salvar', PATHSCHEMAS = 'C:\\Schemas', "
                       "PATHNFE = '/f/nfce/enviadas', PATHINUTI = '/f/nfce/inut', PATHEVENTO = '/f/nfce/evento', "
                       "PATHSALVARNFE = '/f/nfe/salvar', PATHSCHEMAS_NFE = '/f/nfe/schemas', "
                       "PATHENVIADA_NFE = '/f/nfe/enviadas', PATHINUTI_NFE = '/f/nfe/inut', "
                       "PATHEVENTO_NFE = '/f/nfe/evento', VERSAOQRCODE = 0"));
    dm.ConfiguraNFe(QStringLiteral("NFCe"));
    const AjustesNFe &a = dm.Ajustes();
    EXPECT_EQ(engine->configuracao().modelo, nfe::Modelo::NFCe);
    EXPECT_EQ(engine->configuracao().versaoQrCode, 2);
    EXPECT_EQ(engine->configuracao().idCsc, QStringLiteral("000001"));
    EXPECT_EQ(engine->configuracao().csc, QStringLiteral("CSC-SECRETO"));
    EXPECT_EQ(a.motor.pastaSalvar, QStringLiteral("/f/nfce/salvar"));
    EXPECT_EQ(a.pastaSchemasAjuste, QStringLiteral("C:\\Schemas"));
    EXPECT_EQ(a.motor.pastaSchemas, QString());  // not a folder of schemas: the program's own
    EXPECT_EQ(a.pastaEnviadas, QStringLiteral("/f/nfce/enviadas"));
    EXPECT_EQ(a.pastaInutilizacao, QStringLiteral("/f/nfce/inut"));
    EXPECT_EQ(a.pastaEventos, QStringLiteral("/f/nfce/evento"));

    dm.ConfiguraNFe(QStringLiteral("NFe"));
    EXPECT_EQ(engine->configuracao().modelo, nfe::Modelo::NFe);
    EXPECT_EQ(engine->configuracao().csc, QString());
    EXPECT_EQ(dm.Ajustes().motor.pastaSalvar, QStringLiteral("/f/nfe/salvar"));
    EXPECT_EQ(dm.Ajustes().pastaEnviadas, QStringLiteral("/f/nfe/enviadas"));
    EXPECT_EQ(dm.Ajustes().pastaInutilizacao, QStringLiteral("/f/nfe/inut"));
    EXPECT_EQ(dm.Ajustes().pastaEventos, QStringLiteral("/f/nfe/evento"));

    EXPECT_EQ(erroDe([&] { dm.ConfiguraNFe(QStringLiteral("CTe")); }),
              QStringLiteral("Tipo de documento fiscal desconhecido: \"CTe\"."));
}

TEST_F(AjustesNFeTest, AFolderThatHoldsTheSchemasIsUsed)
{
    const QString schemas = pasta.filePath(QStringLiteral("Schemas"));
    QDir().mkpath(schemas);
    QFile(QDir(schemas).filePath(QStringLiteral("nfe_v4.00.xsd"))).open(QIODevice::WriteOnly);
    parametro(QStringLiteral("PATHSCHEMAS"), QLatin1Char('\'') + schemas + QLatin1Char('\''));
    dm.ConfiguraNFe(QStringLiteral("NFCe"));
    EXPECT_EQ(engine->configuracao().pastaSchemas, schemas);
}

TEST_F(AjustesNFeTest, CertificateColumnsCountOnlyWhenNotEmpty)
{
    for (const char *vazio : {"null", "''", "'  '"}) {
        SCOPED_TRACE(vazio);
        sql(QStringLiteral("update VENDAS_PARAMETROS set CAMINHO_CERTIFICADO = %1, SENHACERTIFICADO = %1, "
                           "NUMEROSERIECERTFICADO = %1").arg(QLatin1String(vazio)));
        dm.ConfiguraNFe(QStringLiteral("NFe"));
        const nfe::ConfiguracaoNFe padrao;
        EXPECT_EQ(engine->configuracao().certificado, padrao.certificado);
        EXPECT_EQ(engine->configuracao().senhaCertificado, padrao.senhaCertificado);
        EXPECT_EQ(engine->configuracao().numeroSerieCertificado, padrao.numeroSerieCertificado);
    }
    sql(QStringLiteral("update VENDAS_PARAMETROS set CAMINHO_CERTIFICADO = '/cert/loja.pfx', "
                       "SENHACERTIFICADO = '1234', NUMEROSERIECERTFICADO = '7A3F'"));
    dm.ConfiguraNFe(QStringLiteral("NFe"));
    EXPECT_EQ(engine->configuracao().certificado, QStringLiteral("/cert/loja.pfx"));
    EXPECT_EQ(engine->configuracao().senhaCertificado, QStringLiteral("1234"));
    EXPECT_EQ(engine->configuracao().numeroSerieCertificado, QStringLiteral("7A3F"));
}

// Only the back office writes these settings: the engine's requests for them name its columns.
TEST_F(AjustesNFeTest, TheEnginesRequestsForCertificateCscAndStateNameTheBackOfficesColumns)
{
    sql(QStringLiteral("update VENDAS_PARAMETROS set CAMINHO_CERTIFICADO = null, UF = null"));
    dm.ConfiguraNFe(QStringLiteral("NFCe"));
    const nfe::OndeAjustar &onde = engine->configuracao().ondeAjustar;
    const QString retaguarda = QStringLiteral("Defina na retaguarda, nos parâmetros fiscais da empresa (VENDAS_PARAMETROS: %1).");
    EXPECT_EQ(onde.certificado, retaguarda.arg(QStringLiteral("CAMINHO_CERTIFICADO e SENHACERTIFICADO")));
    EXPECT_EQ(onde.csc, retaguarda.arg(QStringLiteral("TOKEN e IDTOKEN")));
    EXPECT_EQ(onde.uf, retaguarda.arg(QStringLiteral("UF")));

    nfe::NfeEngineImpl motor;
    motor.configura(engine->configuracao());
    EXPECT_EQ(erroDe([&] { motor.certificado(); }),
              QStringLiteral("Configure o certificado digital.\n") + retaguarda.arg(QStringLiteral("CAMINHO_CERTIFICADO e SENHACERTIFICADO")));
    EXPECT_EQ(erroDe([&] { motor.statusServico(); }),
              QStringLiteral("Informe a UF do emitente nas configurações fiscais.\n") + retaguarda.arg(QStringLiteral("UF")));
}

TEST_F(AjustesNFeTest, OnlyZeroAndOneAreEnvironments)
{
    const struct { const char *valor; std::optional<nfe::Ambiente> ambiente; } casos[] = {
        {"0", nfe::Ambiente::Producao},
        {"1", nfe::Ambiente::Homologacao},
        {"null", nfe::Ambiente::Homologacao},
        {"2", std::nullopt},
        {"-1", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valor);
        parametro(QStringLiteral("AMBIENTE"), QLatin1String(c.valor));
        engine->configuracoes = 0;
        if (c.ambiente) {
            dm.ConfiguraNFe(QStringLiteral("NFCe"));
            EXPECT_EQ(engine->configuracao().ambiente, *c.ambiente);
        } else {
            EXPECT_EQ(erroDe([&] { dm.ConfiguraNFe(QStringLiteral("NFCe")); }),
                      QStringLiteral("Ambiente inválido nos parâmetros fiscais (AMBIENTE = %1).\n"
                                     "Use 0 para produção ou 1 para homologação.\n"
                                     "Defina na retaguarda, nos parâmetros fiscais da empresa (VENDAS_PARAMETROS: AMBIENTE).")
                          .arg(QLatin1String(c.valor)));
            EXPECT_EQ(engine->configuracoes, 0);  // nothing reaches the engine
        }
    }
}

TEST_F(AjustesNFeTest, CearaAttachesTheIntegratorAndTheRestOfTheRowIsCopied)
{
    sql(QStringLiteral("update VENDAS_PARAMETROS set UF = 'ce', TIPO_EMISSAO = 4, CRYPTLIB = '3', HTTPLIB = '2', "
                       "XMLSIGN = '4', SSL_TIPO = 5, SALVARSOAP = 'S', VISUALIZAR = 'S', AJUSTARAUTO = 'N', "
                       "LITERAL = 'S', PROXY_HOST = 'proxy.loja', PROXY_PORTA = '3128', PROXY_USUARIO = 'px', "
                       "PROXY_SENHA = 'pxs', FORMATOALERTA = 'ALERTA %MSG%'"));
    dm.ConfiguraNFe(QStringLiteral("NFe"));
    const AjustesNFe &a = dm.Ajustes();
    EXPECT_EQ(a.motor.uf, QStringLiteral("CE"));
    EXPECT_TRUE(a.usaIntegrador);
    EXPECT_EQ(a.esperaIntegradorS, 30);
    // Windows libraries by their stored ordinals: accepted, kept, served by this system's own.
    EXPECT_EQ(a.bibliotecaAssinatura, 4);
    EXPECT_EQ(a.bibliotecaCriptografia, 3);
    EXPECT_EQ(a.bibliotecaHttp, 2);
    EXPECT_EQ(a.bibliotecaXml, 4);
    EXPECT_EQ(a.motor.versaoTls, 5);
    EXPECT_TRUE(a.motor.salvarSoap);
    EXPECT_TRUE(a.mostrarMensagens);
    EXPECT_FALSE(a.ajustarAguardar);
    EXPECT_TRUE(a.literal);
    EXPECT_EQ(a.motor.proxyHost, QStringLiteral("proxy.loja"));
    EXPECT_EQ(a.motor.proxyPorta, QStringLiteral("3128"));
    EXPECT_EQ(a.motor.proxyUsuario, QStringLiteral("px"));
    EXPECT_EQ(a.motor.proxySenha, QStringLiteral("pxs"));
    EXPECT_EQ(a.formatoAlerta, QStringLiteral("ALERTA %MSG%"));

    parametro(QStringLiteral("UF"), QStringLiteral("'SP'"));
    dm.ConfiguraNFe(QStringLiteral("NFe"));
    EXPECT_FALSE(dm.Ajustes().usaIntegrador);
}

} // namespace
} // namespace tavo::test
