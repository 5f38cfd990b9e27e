// The transport document and cargo manifest modules configured from the company's fiscal
// settings row on a real database: versions, environment, the row each one reads, folders,
// the fixed web-service values, the printouts' records and the status texts of their steps.

#include "AjustesCTe.h"
#include "DmCTe.h"
#include "DmMDFe.h"
#include "EstadoServico.h"
#include "cte/CteEngineImpl.h"
#include "cte/MdfeEngineImpl.h"
#include "sys/Clock.h"

#include "NFeNoBanco.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

class AjustesCTeTest : public NFeNoBanco
{
protected:
    void SetUp() override
    {
        NFeNoBanco::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
        sql(QStringLiteral("update EMPRESA set RAZAO = 'Transportes Tavo Ltda', FONE = '(11) 3000-2000', "
                           "SITE = 'www.transportes.com.br'"));
        auto c = std::make_unique<cte::FakeCteEngine>();
        fakeCte = c.get();
        ctes.setMotor(std::move(c));
        auto m = std::make_unique<cte::FakeMdfeEngine>();
        fakeMdfe = m.get();
        mdfes.setMotor(std::move(m));
    }

    void TearDown() override
    {
        Clock::setFixed(QDateTime());
        setObservadorTextoEstado({});
        NFeNoBanco::TearDown();
    }

    // The company's settings row as Dados.qryConfig holds it for ConfiguraCTe.
    void abreConfig(int empresa = 1)
    {
        db::Query &c = dados->qryConfig;
        c.close();
        c.paramByName(QStringLiteral("ID")).setAsInteger(empresa);
        c.open();
    }

    TdmCTe ctes;
    TDmMDFe mdfes;
    cte::FakeCteEngine *fakeCte = nullptr;
    cte::FakeMdfeEngine *fakeMdfe = nullptr;
};

TEST_F(AjustesCTeTest, VersionsFollowTheirCodesAndAnotherCodeKeepsTheOneBefore)
{
    const struct
    {
        const char *codigo;
        cte::VersaoCTe cte;
        cte::VersaoMDFe mdfe;
    } casos[] = {
        {"2", cte::VersaoCTe::V300, cte::VersaoMDFe::V300},     // the engines' own default
        {"0", cte::VersaoCTe::V200, cte::VersaoMDFe::V100},
        {"2", cte::VersaoCTe::V200, cte::VersaoMDFe::V100},     // left as it was
        {"null", cte::VersaoCTe::V200, cte::VersaoMDFe::V100},  // nothing chosen: left too
        {"1", cte::VersaoCTe::V300, cte::VersaoMDFe::V300},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.codigo);
        parametro(QStringLiteral("VERSAO_CTE"), QLatin1String(c.codigo));
        parametro(QStringLiteral("MDFE_VERSAO"), QLatin1String(c.codigo));
        abreConfig();
        ctes.ConfiguraCTe();
        mdfes.ConfiguraMDFe();
        EXPECT_EQ(fakeCte->configuracao().versao, c.cte);
        EXPECT_EQ(fakeMdfe->configuracao().versao, c.mdfe);
    }
}

TEST_F(AjustesCTeTest, EnvironmentZeroIsProductionOneHomologationAndAnythingElseIsRefused)
{
    for (const auto &[codigo, ambiente] : {std::pair{"0", nfe::Ambiente::Producao}, {"1", nfe::Ambiente::Homologacao},
                                           {"null", nfe::Ambiente::Homologacao}}) {
        SCOPED_TRACE(codigo);
        parametro(QStringLiteral("AMBIENTE"), QLatin1String(codigo));
        abreConfig();
        ctes.ConfiguraCTe();
        mdfes.ConfiguraMDFe();
        EXPECT_EQ(fakeCte->configuracao().ambiente, ambiente);
        EXPECT_EQ(fakeMdfe->configuracao().ambiente, ambiente);
    }
    // A stray value would send real documents to production or nowhere: refused, and the
    // engines keep the settings they had.
    parametro(QStringLiteral("AMBIENTE"), QStringLiteral("2"));
    abreConfig();
    const QString recusa = QStringLiteral("Ambiente inválido nos parâmetros fiscais (AMBIENTE = 2).\n"
                                          "Use 0 para produção ou 1 para homologação.\n"
                                          "Defina na retaguarda, nos parâmetros fiscais da empresa (VENDAS_PARAMETROS: AMBIENTE).");
    EXPECT_EQ(erroDe([&] { ctes.ConfiguraCTe(); }), recusa);
    EXPECT_EQ(erroDe([&] { mdfes.ConfiguraMDFe(); }), recusa);
    EXPECT_EQ(fakeCte->configuracoes.size(), 3);
    EXPECT_EQ(fakeMdfe->configuracoes.size(), 3);
}

TEST_F(AjustesCTeTest, TheCteTakesTheOpenRowAndTheManifestTheCompanysOwn)
{
    sql(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, UF, AMBIENTE) values (2, 'RJ', 0)"));
    abreConfig(2);
    ctes.ConfiguraCTe();
    EXPECT_EQ(fakeCte->configuracao().uf, QStringLiteral("RJ"));  // another company's row, as open
    mdfes.ConfiguraMDFe();
    EXPECT_EQ(fakeMdfe->configuracao().uf, QStringLiteral("SP"));  // reopened on the company's
    EXPECT_EQ(dados->qryConfig.fieldByName(QStringLiteral("EMPRESA")).asInteger(), 1);

    // Without a row: the NF-e module's message, and nothing configured.
    dados->qryConfig.close();
    EXPECT_EQ(erroDe([&] { ctes.ConfiguraCTe(); }), QStringLiteral("Configure os parâmetros para emissão do NFe/NFCe!"));
    sql(QStringLiteral("delete from VENDAS_PARAMETROS"));
    EXPECT_EQ(erroDe([&] { mdfes.ConfiguraMDFe(); }), QStringLiteral("Configure os parâmetros para emissão do NFe/NFCe!"));
    abreConfig();
    EXPECT_EQ(erroDe([&] { ctes.ConfiguraCTe(); }), QStringLiteral("Configure os parâmetros para emissão do NFe/NFCe!"));
    EXPECT_EQ(fakeCte->configuracoes.size(), 1);
    EXPECT_EQ(fakeMdfe->configuracoes.size(), 1);
}

TEST_F(AjustesCTeTest, TheCteSettingsWithItsFoldersAndPrintout)
{
    sql(QStringLiteral("update VENDAS_PARAMETROS set TIPO_EMISSAO = 1, CRYPTLIB = '2', HTTPLIB = null, XMLSIGN = 3, "
                       "SSL_TIPO = 4, CAMINHO_CERTIFICADO = null, SENHACERTIFICADO = null, "
                       "NUMEROSERIECERTFICADO = ' 0A1B ', VISUALIZAR = 'S', UF = 'sp', "
                       "PATH_EVENTO_CTE = ' /f/cte/eventos ', PATH_SALVAR_CTE = '/f/cte/salvar', "
                       "PATH_ENVIADAS_CTE = ' /f/cte/enviadas ', PATH_SCHEMA_CTE = '/f/cte/schemas ', "
                       "PATH_INU_CTE = '/f/cte/inu ', PATH_PDF_CTE = '/f/cte/pdf', VERSAO_CTE = 1"));
    abreConfig();
    ctes.ConfiguraCTe();
    const cte::ConfiguracaoCTe &m = fakeCte->configuracao();
    EXPECT_EQ(m.uf, QStringLiteral("SP"));
    EXPECT_EQ(m.versaoTls, 4);
    EXPECT_EQ(m.certificado, QString());  // set even when empty
    EXPECT_EQ(m.senhaCertificado, QString());
    EXPECT_EQ(m.numeroSerieCertificado, QStringLiteral("0A1B"));
    EXPECT_TRUE(m.visualizarMensagens);
    EXPECT_FALSE(m.salvarSoap);
    EXPECT_TRUE(m.literalNosNomes);
    EXPECT_TRUE(m.pelaEmissao);
    EXPECT_TRUE(m.separacao.porCnpj);
    EXPECT_TRUE(m.separacao.porMes);
    // Events and issued documents trimmed; schemas and voided ranges as stored.
    EXPECT_EQ(m.pastaEventos, QStringLiteral("/f/cte/eventos"));
    EXPECT_EQ(m.pastaEnviadas, QStringLiteral("/f/cte/enviadas"));
    EXPECT_EQ(m.pastaSchemas, QStringLiteral("/f/cte/schemas "));
    EXPECT_EQ(m.pastaInutilizacao, QStringLiteral("/f/cte/inu "));
    // Documents are saved in the day's folder of the issued ones: by CNPJ, then month.
    EXPECT_EQ(m.pastaSalvar, QStringLiteral("/f/cte/enviadas/11222333000181/202612"));
    EXPECT_EQ(m.aguardarMs, 15);
    EXPECT_TRUE(m.ajustarAguardar);
    EXPECT_EQ(m.intervaloMs, 5);
    EXPECT_EQ(m.tentativas, 15);
    EXPECT_EQ(m.textoSistema, QStringLiteral("Tavo Delivery | (11) 4000-1000 (11) 99999-0000"));
    EXPECT_EQ(m.site, QStringLiteral("www.tavo.com.br"));

    const AjustesCTe &a = ctes.Ajustes();
    EXPECT_EQ(a.bibliotecas.assinatura, 1);
    EXPECT_EQ(a.bibliotecas.criptografia, 2);
    EXPECT_EQ(a.bibliotecas.http, 2);  // empty: the default
    EXPECT_EQ(a.bibliotecas.xml, 3);
    const ImpressoDFeA4 &d = a.dacte;
    EXPECT_EQ(d.pastaPdf, QStringLiteral("/f/cte/pdf"));
    EXPECT_EQ(d.logomarca, QStringLiteral("/logos/loja.png"));
    EXPECT_EQ(d.textoSistema, m.textoSistema);
    EXPECT_TRUE(d.retrato);
    EXPECT_TRUE(d.papelA4);
    EXPECT_TRUE(d.mostrarDialogo);
    EXPECT_FALSE(d.expandirLogo || d.mostrarStatus || d.imprimeHoraSaida || d.mostrarPreview);
    EXPECT_FALSE(d.imprimeValorTotal || d.imprimeDocumentos);
}

TEST_F(AjustesCTeTest, TheManifestSettingsWithItsFoldersAndPrintout)
{
    sql(QStringLiteral("update VENDAS_PARAMETROS set MDFE_PATH_MDFE = '/f/mdfe ', MDFE_PATH_EVENTO = '/f/evento', "
                       "MDFE_PATH_SALVAR = ' /f/salvar', MDFE_PATH_SCHEMA = ' /f/schemas ', "
                       "MDFE_PATH_PDF = '/f/pdf', MDFE_VERSAO = 0, VISUALIZAR = 'N', SENHACERTIFICADO = 'segredo'"));
    mdfes.ConfiguraMDFe();
    const cte::ConfiguracaoMDFe &m = fakeMdfe->configuracao();
    EXPECT_EQ(m.versao, cte::VersaoMDFe::V100);
    EXPECT_EQ(m.tipoEmissao, nfe::TipoEmissao::Normal);
    EXPECT_EQ(m.senhaCertificado, QStringLiteral("segredo"));
    EXPECT_FALSE(m.visualizarMensagens);
    EXPECT_FALSE(m.literalNosNomes);
    EXPECT_TRUE(m.pelaEmissao && m.salvarArquivos && m.salvarGeral);
    EXPECT_EQ(m.pastaMdfe, QStringLiteral("/f/mdfe "));
    EXPECT_EQ(m.pastaEventos, QStringLiteral("/f/evento"));
    EXPECT_EQ(m.pastaSalvar, QStringLiteral(" /f/salvar"));  // its last setting is the stored text
    EXPECT_EQ(m.pastaSchemas, QStringLiteral("/f/schemas"));
    EXPECT_EQ(m.aguardarMs, 60);
    EXPECT_FALSE(m.ajustarAguardar);
    EXPECT_EQ(m.intervaloMs, 5);
    EXPECT_EQ(m.tentativas, 1000);
    EXPECT_TRUE(m.proxyHost.isEmpty() && m.proxyPorta.isEmpty() && m.proxyUsuario.isEmpty() && m.proxySenha.isEmpty());
    EXPECT_EQ(m.textoSistema, QStringLiteral("Transportes Tavo Ltda | (11) 3000-2000"));
    EXPECT_EQ(m.site, QStringLiteral("www.transportes.com.br"));
    EXPECT_TRUE(m.mostrarPreview);

    const ImpressoDFeA4 &d = mdfes.Ajustes().damdfe;
    EXPECT_EQ(d.pastaPdf, QStringLiteral("/f/pdf"));
    EXPECT_EQ(d.logomarca, QStringLiteral("/logos/loja.png"));
    EXPECT_TRUE(d.mostrarPreview && d.retrato && d.imprimeValorTotal && d.imprimeDocumentos);
    EXPECT_FALSE(d.mostrarMunicipioDescarregamento || d.imprimeHoraSaida || d.mostrarStatus);
}

TEST_F(AjustesCTeTest, EachEngineStepGoesOutWithItsDocumentsText)
{
    QList<std::pair<EstadoServico, QString>> vistos;
    setObservadorTextoEstado([&](EstadoServico e, const QString &t) { vistos.append({e, t}); });
    fakeCte->simulaEstado(EstadoServico::Enviando);
    fakeCte->simulaEstado(EstadoServico::Evento);  // the CT-e has no text for it
    fakeMdfe->simulaEstado(EstadoServico::Evento);
    fakeMdfe->simulaEstado(EstadoServico::Ocioso);
    const QList<std::pair<EstadoServico, QString>> esperados{
        {EstadoServico::Enviando, QStringLiteral("Enviando dados do CTe...")},
        {EstadoServico::Evento, QString()},
        {EstadoServico::Evento, QStringLiteral("Enviando Evento de MDFe...")},
        {EstadoServico::Ocioso, QString()},
    };
    EXPECT_EQ(vistos, esperados);
}

} // namespace
} // namespace tavo::test
