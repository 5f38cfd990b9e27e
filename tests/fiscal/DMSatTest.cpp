// The SAT module on a real database: the engine's settings from the settings, terminal and
// company rows, the activation code and signature handed to the emulator, the extract's
// printer, and the payment validator's requests to a stand-in integrator on its folders.

#include "DMSat.h"

#include "ErroDe.h"
#include "ModuloTest.h"
#include "dialog/FakeMessages.h"
#include "sat/EmuladorSat.h"
#include "sat/ErroSat.h"
#include "sat/FakeIntegrador.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <mutex>

namespace tavo::test {
namespace {

using sat::ModeloSat;
using sat::RegimeTributario;

// Each test gets a fresh fixture: one company row, one CONFIG row, one settings row and one
// terminal row named CAIXA01, with a TDMSat that is configured only when a test calls it.
class DMSatTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first, because the lines below write into dados, pasta and the
        // database it provides.
        ModuloTest::SetUp();
        // This matches the NOME that terminal() writes, so the terminal row inserted there is the
        // one this computer's settings come from.
        dados->nometerminal = QStringLiteral("CAIXA01");
        // This becomes the identification's numeroCaixa, as the identification test checks with 7.
        dados->idCaixa = 7;
        // The CNPJ, IE and IM are stored with punctuation, and the identification test expects
        // digits only. CRT 3 gives RegimeNormal. SITE and EMAIL reach the extract.
        sql(QStringLiteral("insert into EMPRESA (CODIGO, CNPJ, IE, IM, CRT, SITE, EMAIL) values (1, "
                           "'11.222.333/0001-81', '110.042.490.114', '12.345-6', 3, 'www.loja.com.br', 'loja@loja.com.br')"));
        // EMPRESA becomes the extract's textoSistema. CNPJ is the software house's, and the engine
        // reads it as 16716114000172.
        sql(QStringLiteral("insert into CONFIG (EMPRESA, CNPJ) values ('Tavo Delivery', '16.716.114/0001-72')"));
        // AMBIENTE 0 means production, so homologacao is false. CODIGO_VINCULACAO is what
        // AssinaturaAC() and the sale's signAC return. The %1 folders sit under the test's
        // temporary path, so the expected paths can be built with pasta.filePath.
        sql(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, AMBIENTE, TIPO_APLICATIVO, CFE_VERSAO, "
                           "CODIGO_ATIVACAO, CODIGO_VINCULACAO, PASTA_CFE_SCHEMA, PASTA_CFE_VENDA, "
                           "PASTA_CFE_CANCELAMENTO, PASTA_CFE_ENVIO, MFE_INPUT, MFE_OUTPUT, LOGOMARCA) values "
                           "(1, 0, 'S', '0.08', '12345678', 'SGR-SAT-ASSINATURA', '/cfe/schema.xsd', '%1/vendas', "
                           "'%1/canc', '%1/envio', '%1/Input', '%1/Output', '/logos/loja.png')")
                .arg(pasta.path()));
        // Input and Output exist on disk before the validator tests start their integrator on
        // these same folders.
        QDir(pasta.path()).mkpath(QStringLiteral("Input"));
        QDir(pasta.path()).mkpath(QStringLiteral("Output"));
        // The default terminal uses the cdecl dynamic library with model 'Dimep', so a plain
        // ConfiguraSAT gives ModeloSat::Biblioteca.
        terminal(QStringLiteral("'satDinamico_cdecl'"), QStringLiteral("'Dimep'"));
    }

    void TearDown() override
    {
        // An empty date-time is passed, so a date fixed inside one test is not seen by the next
        // one.
        Clock::setFixed({});
        ModuloTest::TearDown();
    }

    // This computer's row: the SAT model and its text as SQL literals, the printer's columns.
    void terminal(const QString &tipoSat, const QString &modeloSat, const QString &tipoImpressora = "'2'",
                  const QString &porta = "'/dev/usb/lp0'", const QString &espacos = "null, null")
    {
        // Deleting first means each call replaces the terminal row, and only one row named CAIXA01
        // ever exists. The arguments are raw SQL literals, so text needs its quotes and a bare
        // null stores NULL.
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        // espacos fills two columns at once, ESPACO_ENTRE_LINHAS and LINHAS_ENTRE_CUPOM. The fixed
        // values give 48 columns, 9600 baud and a 2.5 left margin on the extract.
        sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPO_SAT_DLL, CAMINHO_SAT_DLL, MODELO_SAT_DLL, "
                           "TIPOIMPRESSORA, MODELO, PORTA, VELOCIDADE, COLUNAS, ESPACO_ENTRE_LINHAS, "
                           "LINHAS_ENTRE_CUPOM, MARGEM_ESQUERDA) values ('CAIXA01', %1, '/opt/sat/libsat.so', %2, "
                           "%3, 'BEMATECH', %4, 9600, '48', %5, 2.5)")
                .arg(tipoSat, modeloSat, tipoImpressora, porta, espacos));
    }

    // Sets one column on every settings row. valor is a raw SQL literal, just as in terminal().
    void parametro(const QString &coluna, const QString &valor)
    {
        sql(QStringLiteral("update VENDAS_PARAMETROS set %1 = %2").arg(coluna, valor));
    }

    // Returns a reference to the engine's current configuration, so reading it after each
    // ConfiguraSAT shows the latest settings. After a refused configuration it shows whatever the
    // engine kept.
    const sat::ConfiguracaoSat &motor() { return dm.Sat().configuracao(); }

    // The module under test. gtest builds a new fixture for each test, so no test sees another's
    // configuration.
    TDMSat dm;
};

TEST_F(DMSatTest, WithoutASettingsRowItRefusesButTheFoldersAreMade)
{
    // With the clock fixed at 13 December 2026, the printer log is named POSPRINTER_20261213.TXT
    // (yyyyMMdd).
    Clock::setFixed(QDateTime(QDate(2026, 12, 13), QTime(10, 0)));
    sql(QStringLiteral("delete from VENDAS_PARAMETROS"));
    EXPECT_EQ(erroDe([&] { dm.ConfiguraSAT(); }),
              QStringLiteral("Módulo DF-e ainda não foi configurado, impossível continuar!"));
    // The log folder is made before the missing row is noticed, and so are the log names checked
    // below.
    EXPECT_TRUE(QFileInfo(pasta.filePath(QStringLiteral("CFe/Log"))).isDir());
    EXPECT_EQ(dm.Ajustes().logImpressora, pasta.filePath(QStringLiteral("CFe/Log/POSPRINTER_20261213.TXT")));
    // The device log is a bare file name, with no folder.
    EXPECT_EQ(dm.Ajustes().logDispositivo, QStringLiteral("ACBRLOG.TXT"));
}

TEST_F(DMSatTest, TheDeviceModelFollowsTheTerminalRowAndTheIntegratorOnlyItsOwn)
{
    // The cases run in order against the same dm. The row before 'satDesconhecido' sets the model
    // it is expected to keep. The repeated stdcall row puts Biblioteca back, so the null case is
    // checked against a model other than Nenhum.
    const struct
    {
        const char *tipo;
        ModeloSat modelo;
        bool integrador;
    } casos[] = {
        {"'satDinamico_cdecl'", ModeloSat::Biblioteca, false},
        {"'mfe_Integrador_XML'", ModeloSat::Integrador, true},
        {"'satDinamico_stdcall'", ModeloSat::Biblioteca, false},
        {"'satEmulador'", ModeloSat::Emulador, false},
        {"'satNenhum'", ModeloSat::Nenhum, false},
        {"'satDesconhecido'", ModeloSat::Nenhum, false},   // an unknown text keeps the last model
        {"'satDinamico_stdcall'", ModeloSat::Biblioteca, false},
        {"null", ModeloSat::Biblioteca, false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tipo);
        terminal(QLatin1String(caso.tipo), QStringLiteral("'Dimep'"));
        dm.ConfiguraSAT();
        EXPECT_EQ(motor().modelo, caso.modelo);
        EXPECT_EQ(motor().biblioteca, QStringLiteral("/opt/sat/libsat.so"));
        // Only the mfe_Integrador_XML case fills the integrator folders from MFE_INPUT and
        // MFE_OUTPUT; the timeout is 10000 ms in every case.
        EXPECT_EQ(motor().integrador.pastaEntrada, caso.integrador ? pasta.filePath("Input") : QString());
        EXPECT_EQ(motor().integrador.pastaSaida, caso.integrador ? pasta.filePath("Output") : QString());
        EXPECT_EQ(motor().integrador.tempoLimiteMs, 10000);
    }
}

TEST_F(DMSatTest, TheMfeModelWithoutItsFoldersIsRefused)
{
    // This first configuration, with the default library terminal, gives the engine a last
    // configuration that the refused one must leave alone.
    dm.ConfiguraSAT();
    terminal(QStringLiteral("'mfe_Integrador_XML'"), QStringLiteral("'Dimep'"));
    // Only the output folder is cleared; an input folder alone is not enough.
    parametro(QStringLiteral("MFE_OUTPUT"), QStringLiteral("null"));
    EXPECT_EQ(erroDe([&] { dm.ConfiguraSAT(); }),
              QStringLiteral("Informe as pastas de entrada e de saída do Integrador MF-e nos parâmetros fiscais.\n"
                             "Defina na retaguarda, nos parâmetros fiscais da empresa (VENDAS_PARAMETROS: MFE_INPUT e MFE_OUTPUT)."));
    EXPECT_EQ(motor().modelo, ModeloSat::Biblioteca);   // the library of the last configuration
}

TEST_F(DMSatTest, TheIdentificationComesFromTheRows)
{
    dm.ConfiguraSAT();
    const sat::IdentificacaoCFe &id = motor().identificacao;
    EXPECT_EQ(id.numeroCaixa, 7);
    // The punctuation of the stored CNPJs, IE and IM is stripped, e.g. '11.222.333/0001-81'
    // becomes 11222333000181.
    EXPECT_EQ(id.cnpjSoftwareHouse, QStringLiteral("16716114000172"));
    EXPECT_EQ(id.cnpjEmitente, QStringLiteral("11222333000181"));
    EXPECT_EQ(id.ieEmitente, QStringLiteral("110042490114"));
    EXPECT_EQ(id.imEmitente, QStringLiteral("123456"));
    EXPECT_EQ(id.versaoDadosEnt, QStringLiteral("0.08"));
    EXPECT_EQ(id.regime, RegimeTributario::RegimeNormal);
    // Nothing in set-up sets the ISSQN regime or apportionment, yet the engine holds 1 and true.
    EXPECT_EQ(id.cRegTribISSQN, 1);
    EXPECT_TRUE(id.ratearISSQN);
    EXPECT_FALSE(motor().homologacao);
    EXPECT_TRUE(id.signAC.isEmpty());            // asked when a sale is sent, never kept
    // The settings do hold an activation code, but the engine's configuration does not. The engine
    // test reads it through CodigoAtivacao() instead.
    EXPECT_TRUE(motor().codigoAtivacao.isEmpty());
    EXPECT_EQ(motor().pastaSchema, QStringLiteral("/cfe/schema.xsd"));
    EXPECT_EQ(motor().pastaVendas, pasta.filePath("vendas"));
    EXPECT_EQ(motor().pastaCancelamentos, pasta.filePath("canc"));
    EXPECT_EQ(motor().pastaEnvios, pasta.filePath("envio"));

    // Every AMBIENTE other than 0, null included, means homologation.
    for (const char *ambiente : {"1", "2", "null"}) {
        parametro(QStringLiteral("AMBIENTE"), QLatin1String(ambiente));
        dm.ConfiguraSAT();
        EXPECT_TRUE(motor().homologacao) << ambiente;
    }
}

TEST_F(DMSatTest, TheLayoutVersionIsReadWithEitherSeparator)
{
    // The Brazilian locale uses a comma as decimal separator, so '0,08' and '0.08' are each read
    // under a locale where only one of them is native.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    const struct
    {
        const char *valor, *versao;
    } casos[] = {{"'0,08'", "0.08"}, {"'0.08'", "0.08"}, {"' 0.09 '", "0.09"},
                 {"''", "0.07"}, {"null", "0.07"}, {"'x'", "0.07"}, {"'0'", "0.07"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.valor);
        parametro(QStringLiteral("CFE_VERSAO"), QLatin1String(caso.valor));
        dm.ConfiguraSAT();
        EXPECT_EQ(motor().identificacao.versaoDadosEnt, QLatin1String(caso.versao));
    }
    // The default locale is process-wide, so it is put back here. The checks above are EXPECTs,
    // not ASSERTs, so this line runs even when one of them fails.
    QLocale::setDefault(QLocale::c());
}

// The all-ones identification needs all three conditions together: AMBIENTE 1, TIPO_APLICATIVO 'S'
// and model 'SAT Emulador'. The SAT type stays satEmulador in every case; only the model text
// changes.
TEST_F(DMSatTest, TheTestIdentificationOnlyInHomologationForATestDevice)
{
    const struct
    {
        const char *ambiente, *tipoAplicativo, *modelo;
        bool teste;
    } casos[] = {
        {"1", "'S'", "'SAT Emulador'", true},
        {"1", "'S'", "'Dimep'", false},
        {"1", "'M'", "'SAT Emulador'", false},
        {"0", "'S'", "'SAT Emulador'", false},     // production never sends the ones
        {"0", "'S'", "'Sweda SAT-CF'", false},     // a real device whose name begins with S
        {"1", "'S'", "null", false},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.ambiente) + caso.tipoAplicativo + caso.modelo);
        parametro(QStringLiteral("AMBIENTE"), QLatin1String(caso.ambiente));
        parametro(QStringLiteral("TIPO_APLICATIVO"), QLatin1String(caso.tipoAplicativo));
        terminal(QStringLiteral("'satEmulador'"), QLatin1String(caso.modelo));
        dm.ConfiguraSAT();
        const sat::IdentificacaoCFe &id = motor().identificacao;
        EXPECT_EQ(dm.Ajustes().identificacaoTeste, caso.teste);
        // Test mode replaces both CNPJs with fourteen ones and the IE with twelve ones, while the
        // IM keeps its real digits.
        EXPECT_EQ(id.cnpjSoftwareHouse, caso.teste ? QStringLiteral("11111111111111") : QStringLiteral("16716114000172"));
        EXPECT_EQ(id.cnpjEmitente, caso.teste ? QStringLiteral("11111111111111") : QStringLiteral("11222333000181"));
        EXPECT_EQ(id.ieEmitente, caso.teste ? QStringLiteral("111111111111") : QStringLiteral("110042490114"));
        EXPECT_EQ(id.imEmitente, QStringLiteral("123456"));
    }
}

TEST_F(DMSatTest, TheRegimeFollowsCrtAndAnotherValueKeepsIt)
{
    const struct
    {
        const char *crt;
        RegimeTributario regime;
    } casos[] = {{"1", RegimeTributario::SimplesNacional},
                 {"3", RegimeTributario::RegimeNormal},
                 {"4", RegimeTributario::RegimeNormal},
                 {"2", RegimeTributario::SimplesNacional},
                 {"null", RegimeTributario::SimplesNacional}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.crt);
        sql(QStringLiteral("update EMPRESA set CRT = %1").arg(QLatin1String(caso.crt)));
        // Closes the company query kept in dados, so the next ConfiguraSAT reads the changed CRT
        // rather than the row already fetched.
        dados->qryEmpresa.close();
        dm.ConfiguraSAT();
        EXPECT_EQ(motor().identificacao.regime, caso.regime);
    }
}

TEST_F(DMSatTest, ATillAbove999IsRefused)
{
    // 999 is the largest till number the CF-e takes, and it is accepted.
    dados->idCaixa = 999;
    dm.ConfiguraSAT();
    EXPECT_EQ(motor().identificacao.numeroCaixa, 999);

    dados->idCaixa = 1000;
    EXPECT_EQ(erroDe([&] { dm.ConfiguraSAT(); }),
              QStringLiteral("O código do caixa aberto (1000) não cabe no CF-e, que aceita caixas até 999.\n"
                             "Não é possível emitir o CF-e por este caixa."));
    // After the refusal, both the engine and Ajustes().motor still hold the 999 configuration.
    EXPECT_EQ(motor().identificacao.numeroCaixa, 999);   // the engine kept its last settings
    EXPECT_EQ(dm.Ajustes().motor.identificacao.numeroCaixa, 999);
}

// A one-line cash sale.
sat::CupomCFe umaVenda()
{
    // Built so the sale adds up: one unit at 30 with 18% ICMS, paid by a single code "01" payment
    // of 30.
    sat::CupomCFe c;
    sat::ItemCFe i;
    i.cProd = "1";
    i.xProd = "PIZZA";
    i.NCM = "19059090";
    i.CFOP = "5102";
    i.uCom = "UN";
    i.qCom = Currency::fromInt(1);
    i.vUnCom = Currency::fromInt(30);
    i.orig = "0";
    i.cst = "00";
    i.pICMS = Currency::fromInt(18);
    i.cstPis = "49";
    i.cstCofins = "49";
    c.itens << i;
    c.pagamentos << sat::PagamentoCFe{"01", Currency::fromInt(30)};
    return c;
}

// The factory given to SatEngine builds the device from the configuration. Here it always returns
// an emulator that holds code 12345678, which matches the settings row.
TEST_F(DMSatTest, TheEngineGetsTheActivationCodeAndTheSignatureFromTheSettings)
{
    // A device that knows its own code: the engine must hand it the settings' one.
    dm.setSat(std::make_unique<sat::SatEngine>([](const sat::ConfiguracaoSat &) {
        return std::make_unique<sat::EmuladorSat>();   // code 12345678
    }));
    dm.ConfiguraSAT();
    EXPECT_EQ(dm.CodigoAtivacao(), QStringLiteral("12345678"));
    EXPECT_EQ(dm.AssinaturaAC(), QStringLiteral("SGR-SAT-ASSINATURA"));
    // The device is initialised before it is queried or sent a sale.
    dm.Sat().inicializar();
    EXPECT_EQ(dm.Sat().consultarStatusOperacional().codigoRetorno, 10000);
    const sat::RespostaSat r = dm.Sat().enviarVenda(umaVenda());
    EXPECT_EQ(r.codigoRetorno, sat::kVendaAceita) << r.mensagem.toStdString();
    // The settings' CODIGO_VINCULACAO reaches the sale's XML as signAC, even though the
    // configuration itself keeps none.
    EXPECT_TRUE(dm.Sat().ultimosDadosVenda().contains("<signAC>SGR-SAT-ASSINATURA</signAC>"));

    // After the settings' code changes to 87654321 and the module is reconfigured, the emulator
    // that knows 12345678 no longer answers 10000. This shows the code is read from the settings
    // on each configuration.
    parametro(QStringLiteral("CODIGO_ATIVACAO"), QStringLiteral("'87654321'"));
    dm.ConfiguraSAT();
    EXPECT_NE(dm.Sat().consultarStatusOperacional().codigoRetorno, 10000);
}

// The emulator model built by the default engine accepts whatever code the settings hold, here
// 'SENHA-DO-SAT'.
TEST_F(DMSatTest, TheEmulatorModelRunsWithTheSettingsCode)
{
    terminal(QStringLiteral("'satEmulador'"), QStringLiteral("'Emulador'"));
    parametro(QStringLiteral("CODIGO_ATIVACAO"), QStringLiteral("'SENHA-DO-SAT'"));
    dm.ConfiguraSAT();
    dm.Sat().inicializar();
    EXPECT_EQ(dm.Sat().consultarSat().codigoRetorno, sat::kSatEmOperacao);
    EXPECT_EQ(dm.Sat().enviarVenda(umaVenda()).codigoRetorno, sat::kVendaAceita);
}

TEST_F(DMSatTest, TheExtractPrinterFollowsTheTerminalsPrintingKind)
{
    dm.ConfiguraSAT();
    const AjustesExtratoSat &e = dm.Extrato();
    ASSERT_TRUE(e.bobina);
    EXPECT_TRUE(dm.ImpressoraAtiva());
    // Printing kind '2' gives a roll printer. The BEMATECH model gives the EscBematech protocol,
    // while the code page and QR module come from no column at all.
    EXPECT_EQ(e.escpos.protocolo, escpos::Protocolo::EscBematech);
    EXPECT_EQ(e.escpos.pagina, escpos::PaginaCodigo::Cp860);
    EXPECT_EQ(e.escpos.qrModulo, 4);
    EXPECT_EQ(e.escpos.colunas, 48);
    EXPECT_EQ(e.escpos.espacoEntreLinhas, 0);   // empty columns: the defaults, not an error
    EXPECT_EQ(e.escpos.linhasEntreCupons, 5);
    EXPECT_EQ(e.porta, QStringLiteral("/dev/usb/lp0"));
    EXPECT_EQ(e.baud, 9600);
    EXPECT_DOUBLE_EQ(e.margemEsquerda, 2.5);
    EXPECT_EQ(e.arquivoLog, dm.Ajustes().logImpressora);
    EXPECT_EQ(e.textoSistema, QStringLiteral("Tavo Delivery"));
    EXPECT_EQ(e.logomarca, QStringLiteral("/logos/loja.png"));
    EXPECT_EQ(e.site, QStringLiteral("www.loja.com.br"));
    EXPECT_EQ(e.email, QStringLiteral("loja@loja.com.br"));
    EXPECT_FALSE(e.imprimeDescontoItem);
    EXPECT_TRUE(e.imprimeCodigoBarras);

    terminal(QStringLiteral("'satDinamico_cdecl'"), QStringLiteral("'Dimep'"), QStringLiteral("'2'"),
             QStringLiteral("'/dev/usb/lp0'"), QStringLiteral("'24', '3'"));
    // ConfiguraImpressoraSAT alone reads the terminal row's spacing columns again, without a full
    // ConfiguraSAT.
    dm.ConfiguraImpressoraSAT();
    EXPECT_EQ(dm.Extrato().escpos.espacoEntreLinhas, 24);
    EXPECT_EQ(dm.Extrato().escpos.linhasEntreCupons, 3);

    // Kind '1' with porta 'Balcao A4' gives a printer that is not a roll. The PORTA text becomes
    // the printer name, the port is left empty and espacoFinal is 50.
    terminal(QStringLiteral("'satDinamico_cdecl'"), QStringLiteral("'Dimep'"), QStringLiteral("'1'"),
             QStringLiteral("'Balcao A4'"));
    dm.ConfiguraSAT();
    EXPECT_FALSE(dm.Extrato().bobina);
    EXPECT_FALSE(dm.ImpressoraAtiva());
    EXPECT_EQ(dm.Extrato().impressora, QStringLiteral("Balcao A4"));
    EXPECT_TRUE(dm.Extrato().porta.isEmpty());
    EXPECT_EQ(dm.Extrato().textoSistema, QStringLiteral("Tavo Delivery"));
    EXPECT_EQ(dm.Extrato().espacoFinal, 50);
}

// The payment validator against a stand-in integrator on the settings' folders.
class ValidadorTest : public DMSatTest
{
protected:
    void SetUp() override
    {
        DMSatTest::SetUp();
        // The integrator works on the same Input and Output folders as the settings, with the same
        // 10000 ms timeout.
        fake = std::make_unique<sat::FakeIntegrador>(
            sat::ConfiguracaoIntegrador{pasta.filePath("Input"), pasta.filePath("Output"), 10000},
            [this](const sat::RequisicaoIntegrador &r) {
                // The handler and pedidos() both touch recebidas, so each one holds mutex while it
                // does.
                std::lock_guard trava(mutex);
                recebidas << r;
                // When a test has set no responde, every request gets a plain "ok" return.
                return responde ? responde(r) : sat::FakeIntegrador::Resposta::comRetorno(QStringLiteral("ok"));
            });
        // The handler and its capture are set up before start, so no request can arrive without
        // them.
        fake->start();
    }

    void TearDown() override
    {
        // The integrator is destroyed before the base tear-down, so no request reaches the handler
        // once the fixture starts coming apart.
        fake.reset();
        DMSatTest::TearDown();
    }

    // Returns the value of the first parameter with that name. "<ausente>" marks a missing one, so
    // a missing parameter fails a comparison instead of matching an empty value.
    QString parametroDe(const sat::RequisicaoIntegrador &r, const QString &nome)
    {
        for (const auto &[n, v] : r.parametros)
            if (n == nome)
                return v;
        return QStringLiteral("<ausente>");
    }

    QList<sat::RequisicaoIntegrador> pedidos()
    {
        std::lock_guard trava(mutex);
        // Returns a copy taken under the lock, which the test can then read freely.
        return recebidas;
    }

    std::mutex mutex;
    QList<sat::RequisicaoIntegrador> recebidas;
    // The reply for this test's requests; left empty, the handler answers "ok".
    std::function<sat::FakeIntegrador::Resposta(const sat::RequisicaoIntegrador &)> responde;
    std::unique_ptr<sat::FakeIntegrador> fake;
};

TEST_F(ValidadorTest, APosPaymentRequestCarriesTheSaleAndANewKey)
{
    // fromScaled(125, 1) is 12.5, and it is sent as "12.50". The total 80 is sent as "80.00", and
    // till "3" becomes OrigemPagamento "Caixa 3".
    dm.EnviarPagamentoPOS("CHAVE-VALIDADOR", "12", "POS-0001", "11222333000181", Currency::fromScaled(125, 1),
                          Currency::fromInt(80), "3");
    ASSERT_EQ(pedidos().size(), 1);
    const sat::RequisicaoIntegrador r = pedidos().first();
    EXPECT_EQ(r.componente, QStringLiteral("VFP-e"));
    EXPECT_EQ(r.metodo, QStringLiteral("EnviarPagamento"));
    EXPECT_EQ(parametroDe(r, "chaveAcessoValidador"), QStringLiteral("CHAVE-VALIDADOR"));
    // The request key is an uppercase GUID wrapped in braces.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(parametroDe(r, "ChaveRequisicao"))
                    .hasMatch())
        << parametroDe(r, "ChaveRequisicao").toStdString();
    EXPECT_EQ(parametroDe(r, "Estabelecimento"), QStringLiteral("12"));
    EXPECT_EQ(parametroDe(r, "SerialPOS"), QStringLiteral("POS-0001"));
    EXPECT_EQ(parametroDe(r, "IcmsBase"), QStringLiteral("12.50"));
    EXPECT_EQ(parametroDe(r, "ValorTotalVenda"), QStringLiteral("80.00"));
    EXPECT_EQ(parametroDe(r, "OrigemPagamento"), QStringLiteral("Caixa 3"));
    // Every call makes a new key, so two calls in a row never give the same one.
    EXPECT_NE(TDMSat::NovaChaveRequisicao(), TDMSat::NovaChaveRequisicao());

    responde = [](const sat::RequisicaoIntegrador &) {
        return sat::FakeIntegrador::Resposta::comErro("1", "Chave de acesso do validador inválida");
    };
    // The integrator's error text comes back as the thrown message. Empty Currency arguments do
    // not stop the request from being sent.
    EXPECT_EQ(erroDe([&] { dm.EnviarPagamentoPOS("X", "1", "P", "1", {}, {}, "1"); }),
              QStringLiteral("Chave de acesso do validador inválida"));
}

TEST_F(ValidadorTest, TheTefStatusesOfTheSaleStopAtTheFirstRefusal)
{
    // Sale 50 has TEF rows 1, 4 and 5, and a cash row 2 with FEZ_TEF 'N'. Row 3 is TEF but belongs
    // to sale 51. Only 50's TEF rows are expected, in CODIGO order.
    sql(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, FEZ_TEF, CODIGOAUTORIZACAO, BIN, DONOCARTAO, "
                       "DATAEXPIRACAO, REDE, PARCELAS, CODIGOPAGAMENTO, VALORPAGAMENTO, ID_FILA, TIPO_TEF, "
                       "ULTIMOSQUATRODIGITOS) values "
                       "(1, 50, 'S', 'AUT1', '411111', 'MARIA', '12/29', 'CIELO', 2, 9, 45.5, 77, 'C', '1234')"));
    sql(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, FEZ_TEF, CODIGOAUTORIZACAO) values (2, 50, 'N', 'DINHEIRO')"));
    sql(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, FEZ_TEF, CODIGOAUTORIZACAO) values (3, 51, 'S', 'OUTRA')"));
    sql(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, FEZ_TEF, CODIGOAUTORIZACAO) values (4, 50, 'S', 'AUT4')"));
    sql(QStringLiteral("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, FEZ_TEF, CODIGOAUTORIZACAO) values (5, 50, 'S', 'AUT5')"));

    dm.EnviarPagamentoTEF(50);
    QStringList autorizacoes;
    for (const sat::RequisicaoIntegrador &r : pedidos())
        autorizacoes << parametroDe(r, "CodigoAutorizacao");
    EXPECT_EQ(autorizacoes, (QStringList{"AUT1", "AUT4", "AUT5"}));
    const sat::RequisicaoIntegrador primeira = pedidos().first();
    EXPECT_EQ(primeira.metodo, QStringLiteral("EnviarStatusPagamento"));
    // The status requests use the settings' CODIGO_VINCULACAO as the validator key, not a key
    // passed in.
    EXPECT_EQ(parametroDe(primeira, "chaveAcessoValidador"), QStringLiteral("SGR-SAT-ASSINATURA"));
    EXPECT_EQ(parametroDe(primeira, "Bin"), QStringLiteral("411111"));
    EXPECT_EQ(parametroDe(primeira, "DonoCartao"), QStringLiteral("MARIA"));
    EXPECT_EQ(parametroDe(primeira, "DataExpiracao"), QStringLiteral("12/29"));
    EXPECT_EQ(parametroDe(primeira, "InstituicaoFinanceira"), QStringLiteral("CIELO"));
    EXPECT_EQ(parametroDe(primeira, "Parcelas"), QStringLiteral("2"));
    EXPECT_EQ(parametroDe(primeira, "CodigoPagamento"), QStringLiteral("9"));
    // The stored 45.5 is sent with two decimals, as 45.50.
    EXPECT_EQ(parametroDe(primeira, "ValorPagamento"), QStringLiteral("45.50"));
    EXPECT_EQ(parametroDe(primeira, "IdFila"), QStringLiteral("77"));
    EXPECT_EQ(parametroDe(primeira, "Tipo"), QStringLiteral("C"));
    EXPECT_EQ(parametroDe(primeira, "UltimosQuatroDigitos"), QStringLiteral("1234"));

    {
        // The list is cleared under the same lock the handler uses.
        std::lock_guard trava(mutex);
        recebidas.clear();
    }
    // Refusing AUT4 means AUT1 is sent and AUT4 is refused, so AUT5 is never sent. That leaves two
    // requests and the refusal text as the error.
    responde = [](const sat::RequisicaoIntegrador &r) {
        for (const auto &[n, v] : r.parametros)
            if (n == QLatin1String("CodigoAutorizacao") && v == QLatin1String("AUT4"))
                return sat::FakeIntegrador::Resposta::comErro("5", "Pagamento não localizado");
        return sat::FakeIntegrador::Resposta::comRetorno(QStringLiteral("ok"));
    };
    EXPECT_EQ(erroDe([&] { dm.EnviarPagamentoTEF(50); }), QStringLiteral("Pagamento não localizado"));
    EXPECT_EQ(pedidos().size(), 2);
}

TEST_F(ValidadorTest, TheTestRequestAsksTheSerialAndShowsTheAnswer)
{
    // mensagens collects what the module shows, and the checks below read it.
    ui::FakeMessages mensagens;
    QString proposto, titulo, pergunta;
    // The prompt is replaced so the test can capture the title, question and proposed serial, and
    // can answer with POS-TESTE.
    dm.setPedeTexto([&](const QString &t, const QString &p, const QString &texto) -> std::optional<QString> {
        titulo = t;
        pergunta = p;
        proposto = texto;
        return QStringLiteral("POS-TESTE");
    });
    ASSERT_TRUE(dm.EnviaPagamentoTeste("11222333000181", Currency::fromInt(100), Currency::fromInt(18)));
    EXPECT_EQ(titulo, QStringLiteral("SerialPOS"));
    EXPECT_EQ(pergunta, QStringLiteral("Informe o Serial do POS"));
    // The proposed serial is "ACBr-" followed by eight capital letters from A to Y.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^ACBr-[A-Y]{8}$")).match(proposto).hasMatch()) << proposto.toStdString();
    ASSERT_EQ(pedidos().size(), 1);
    const sat::RequisicaoIntegrador r = pedidos().first();
    const QRegularExpression guid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));
    // Here both keys are GUIDs without braces, unlike the braced key in EnviarPagamentoPOS. The
    // validator key is made up, not read from the settings.
    EXPECT_TRUE(guid.match(parametroDe(r, "chaveAcessoValidador")).hasMatch());
    EXPECT_TRUE(guid.match(parametroDe(r, "ChaveRequisicao")).hasMatch());
    EXPECT_EQ(parametroDe(r, "SerialPOS"), QStringLiteral("POS-TESTE"));
    EXPECT_EQ(parametroDe(r, "Estabelecimento"), QStringLiteral("1"));
    // The test request always uses Estabelecimento "1" and origin "Mesa 1234", whatever arguments
    // are passed.
    EXPECT_EQ(parametroDe(r, "OrigemPagamento"), QStringLiteral("Mesa 1234"));
    ASSERT_EQ(mensagens.messages().size(), 1);
    // The message shown is the integrator's reply XML, which holds the "ok" return.
    EXPECT_TRUE(mensagens.messages().first().text.contains(QLatin1String("<retorno>ok</retorno>")))
        << mensagens.messages().first().text.toStdString();

    // Cancelling the prompt makes the call return false before any request is sent, so the count
    // stays at one.
    dm.setPedeTexto([](const QString &, const QString &, const QString &) { return std::nullopt; });
    EXPECT_FALSE(dm.EnviaPagamentoTeste("11222333000181", {}, {}));
    EXPECT_EQ(pedidos().size(), 1);
}

} // namespace
} // namespace tavo::test
