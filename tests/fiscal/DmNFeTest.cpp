// The fiscal module on a real database: the roll printer and cash drawer printing into a
// capture file, the printouts' settings, the reprint and the status of the engine's steps.

#include "DmNFe.h"
#include "ImpressaoDanfeFiscal.h"

#include "ModuloTest.h"
#include "NFeNoBanco.h"
#include "EstadoServico.h"
#include "constantes/SituacaoNFCe.h"
#include "constantes/SituacaoNFe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using escpos::Protocolo;

class DmNFeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        dados->nometerminal = QStringLiteral("CAIXA01");
        // PORTA is taken as stored: Linux paths are case-sensitive.
        pastaCaptura = QStringLiteral("/tmp/tavo-gaveta-%1").arg(QCoreApplication::applicationPid());
        QDir().mkpath(pastaCaptura);
        captura = pastaCaptura + QStringLiteral("/gaveta.prn");
        QFile::remove(captura);
    }

    void TearDown() override
    {
        QDir(pastaCaptura).removeRecursively();
        ModuloTest::TearDown();
    }

    // This computer's row, the columns given as SQL literals.
    void terminal(const QString &tipo, const QString &modelo, const QString &porta,
                  const QString &extra = QString())
    {
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, VELOCIDADE, COLUNAS, "
                           "LINHAS_ENTRE_CUPOM, L1, L3) values ('CAIXA01', %1, %2, %3, %4)")
                .arg(tipo, modelo, porta, extra.isEmpty() ? QStringLiteral("null, null, null, null, null") : extra));
    }

    QString portaDaLinha() const { return QLatin1Char('\'') + captura + QLatin1Char('\''); }

    QByteArray capturado() const
    {
        QFile f(captura);
        if (!f.open(QIODevice::ReadOnly))
            return "<nada>";
        return f.readAll();
    }

    QString pastaCaptura, captura;
    TdmNFe nfe;
};

TEST_F(DmNFeTest, TheRollPrinterIsConfiguredFromTheTerminalRow)
{
    // Whatever kind of printing the terminal does, the roll printer follows its row.
    for (const char *tipo : {"'1'", "'2'", "null"}) {
        SCOPED_TRACE(tipo);
        terminal(QLatin1String(tipo), QStringLiteral("'BEMATECH'"), portaDaLinha(),
                 QStringLiteral("19200, '48', 'x', '7', ''"));
        nfe.ImpressoraBobina(QStringLiteral("NFCe"));
        ASSERT_TRUE(nfe.ImpressoraAtiva());
        EXPECT_EQ(nfe.Porta(), captura);
        EXPECT_EQ(nfe.Baud(), 19200);
        const escpos::Configuracao &c = nfe.Configuracao();
        EXPECT_EQ(c.protocolo, Protocolo::EscBematech);
        EXPECT_EQ(c.pagina, escpos::PaginaCodigo::Cp860);
        EXPECT_EQ(c.colunas, 48);
        EXPECT_EQ(c.linhasEntreCupons, 5);
        EXPECT_EQ(c.logoChave1, 7);
        EXPECT_EQ(c.logoEscalaX, 1);
    }
}

TEST_F(DmNFeTest, WithoutARowOrAPortThePrinterStaysInactiveAndTheDrawerIsLeftAlone)
{
    terminal(QStringLiteral("'2'"), QStringLiteral("'EPSON'"), portaDaLinha());
    nfe.ImpressoraBobina(QStringLiteral("NFCe"));
    ASSERT_TRUE(nfe.ImpressoraAtiva());
    const char *portas[] = {"null", "''", "'   '", nullptr};  // nullptr: no row for this computer
    for (const char *porta : portas) {
        SCOPED_TRACE(porta ? porta : "sem registro");
        if (porta)
            terminal(QStringLiteral("'2'"), QStringLiteral("'EPSON'"), QLatin1String(porta));
        else
            sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        nfe.ImpressoraBobina(QStringLiteral("NFCe"));
        EXPECT_FALSE(nfe.ImpressoraAtiva());
        nfe.AbrirGaveta(1);
        EXPECT_EQ(capturado(), QByteArray("<nada>"));
    }
}

TEST_F(DmNFeTest, TheDrawerPulseIsThePrinterFamilysCommand)
{
    // ESC p m t1 t2: pin 2 (m 0) or pin 5 (m 1), on 50 x 2 ms, off 200 x 2 ms; Bematech's
    // ESC v n (n ms) after GS F9h SP 0 (ESC/Bema); Daruma's ESC p alone; a printer of plain
    // text has no command and is sent nothing.
    const struct
    {
        const char *modelo;
        int gaveta;
        QByteArray bytes;
    } casos[] = {
        {"'EPSON'", 1, QByteArray::fromHex("1b7000" "32c8")},
        {"'EPSON'", 2, QByteArray::fromHex("1b7001" "32c8")},
        {"'ELGIN'", 1, QByteArray::fromHex("1b7000" "32c8")},
        {"'DARUMA'", 1, QByteArray::fromHex("1b70")},
        {"'BEMATECH'", 1, QByteArray::fromHex("1df92000" "1b76" "64")},
        {"'GENERICA'", 1, QByteArray("<nada>")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(std::string(caso.modelo) + " " + std::to_string(caso.gaveta));
        QFile::remove(captura);
        terminal(QStringLiteral("'2'"), QLatin1String(caso.modelo), portaDaLinha());
        nfe.ImpressoraBobina(QStringLiteral("NFCe"));
        nfe.AbrirGaveta(caso.gaveta);
        EXPECT_EQ(capturado().toHex(), caso.bytes.toHex());
    }
}

TEST_F(DmNFeTest, ADrawerThatCannotBeReachedIsReportedNotIgnored)
{
    terminal(QStringLiteral("'2'"), QStringLiteral("'EPSON'"), QStringLiteral("'/dev/usb/tavo-nenhuma'"));
    nfe.ImpressoraBobina(QStringLiteral("NFCe"));
    ASSERT_TRUE(nfe.ImpressoraAtiva());
    try {
        nfe.AbrirGaveta(1);
        ADD_FAILURE() << "no error for a missing printer";
    } catch (const ErroImpressora &e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).isEmpty());
    }
}


using DmNFePrintouts = NFeNoBanco;

TEST_F(DmNFePrintouts, TheRollTakesTheTerminalsColumnsWithTheirDefaults)
{
    const struct
    {
        const char *colunas, *valores;
        Protocolo protocolo;
        PaginaCodigoImpressora pagina;
        escpos::PaginaCodigo escrita;
        int colunasTexto, chave1, escala1, espaco, linhas;
    } casos[] = {
        {"MODELO, PAGINA_CODIGO, COLUNAS, L1, L3, ESPACO_ENTRE_LINHAS, LINHAS_ENTRE_CUPOM",
         "'ELGIN', 'PC860', '', '', '', '', ''", Protocolo::EscPosEpson, PaginaCodigoImpressora::Cp860,
         escpos::PaginaCodigo::Cp860, 42, 32, 1, 0, 5},
        {"MODELO, PAGINA_CODIGO, COLUNAS, L1, L3, ESPACO_ENTRE_LINHAS, LINHAS_ENTRE_CUPOM",
         "'IMPRESSORA X', 'pc1252', 'abc', 'x', 'y', null, null", Protocolo::Texto, PaginaCodigoImpressora::Cp1252,
         escpos::PaginaCodigo::Cp1252, 42, 32, 1, 0, 5},
        {"MODELO, PAGINA_CODIGO, COLUNAS, L1, L3, ESPACO_ENTRE_LINHAS, LINHAS_ENTRE_CUPOM",
         "'BEMATECH', 'pc437', '48', '7', '2', '30', '3'", Protocolo::EscBematech, PaginaCodigoImpressora::Cp437,
         escpos::PaginaCodigo::Cp860, 48, 7, 2, 30, 3},
        {"MODELO, PAGINA_CODIGO", "'EPSON', null", Protocolo::EscPosEpson, PaginaCodigoImpressora::Cp860,
         escpos::PaginaCodigo::Cp860, 42, 32, 1, 0, 5},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.valores);
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, PORTA, %1) values ('CAIXA01', '/tmp/x.prn', %2)")
                .arg(QLatin1String(c.colunas), QLatin1String(c.valores)));
        dm.ImpressoraBobina(QStringLiteral("NFCe"));
        ASSERT_TRUE(dm.ImpressoraAtiva());
        const AjustesImpresso &a = dm.Impresso();
        EXPECT_EQ(a.impressora.protocolo, c.protocolo);
        EXPECT_EQ(a.pagina, c.pagina);
        EXPECT_EQ(a.impressora.pagina, c.escrita);
        EXPECT_EQ(a.impressora.colunas, c.colunasTexto);
        EXPECT_EQ(a.impressora.logoChave1, c.chave1);
        EXPECT_EQ(a.impressora.logoEscalaX, c.escala1);
        EXPECT_EQ(a.impressora.espacoEntreLinhas, c.espaco);
        EXPECT_EQ(a.impressora.linhasEntreCupons, c.linhas);
    }
}

TEST_F(DmNFePrintouts, AnUnknownCodePageIsRefusedAndLeavesThePrinterInactive)
{
    terminal(QStringLiteral("'2'"), QStringLiteral("PAGINA_CODIGO"), QStringLiteral("'pc999'"));
    try {
        dm.ImpressoraBobina(QStringLiteral("NFCe"));
        ADD_FAILURE() << "an unknown code page was taken";
    } catch (const ErroImpressora &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("\"pc999\" desconhecida")));
    }
    EXPECT_FALSE(dm.ImpressoraAtiva());
}

TEST_F(DmNFePrintouts, TheRollsTextsLogoAndQrComeFromTheSettingsAndNothingIsPrinted)
{
    for (const char *lateral : {"'S'", "'N'", "null"}) {
        SCOPED_TRACE(lateral);
        terminal(QStringLiteral("'2'"), QStringLiteral("QRCODE_LATERAL"), QLatin1String(lateral));
        dm.ImpressoraBobina(QStringLiteral("NFCe"));
        const AjustesImpresso &a = dm.Impresso();
        EXPECT_EQ(a.tipo, TipoImpresso::Bobina);
        EXPECT_EQ(a.textoSistema, QStringLiteral("Tavo Delivery | (11) 4000-1000 (11) 99999-0000"));
        EXPECT_EQ(a.site, QStringLiteral("www.tavo.com.br"));
        EXPECT_EQ(a.logomarca, QStringLiteral("/logos/loja.png"));
        EXPECT_EQ(a.pastaPdf, pasta.filePath(QStringLiteral("pdf-nfe")));
        EXPECT_EQ(a.qrLateral, QByteArray(lateral) == "'S'");
        EXPECT_EQ(a.larguraBobina, 302);
        EXPECT_DOUBLE_EQ(a.margemEsquerda, 0.7);
        EXPECT_TRUE(a.viaConsumidor);
        EXPECT_FALSE(a.descontoPorItem);
    }
    // Configuring is not printing: the stored logo is set up, never sent.
    EXPECT_FALSE(QFile::exists(pasta.filePath(QStringLiteral("impressora.prn"))));
}

TEST_F(DmNFePrintouts, TheA4PrintoutsTakeTheirPdfFolders)
{
    dm.ImpressoraA4NFe();
    EXPECT_EQ(dm.Impresso().tipo, TipoImpresso::A4NFe);
    EXPECT_EQ(dm.Impresso().pastaPdf, pasta.filePath(QStringLiteral("pdf-nfe")));
    EXPECT_TRUE(dm.Impresso().imprimeTributos);
    dm.ImpressoraA4NFCe();
    EXPECT_EQ(dm.Impresso().tipo, TipoImpresso::A4NFCe);
    EXPECT_EQ(dm.Impresso().pastaPdf, pasta.filePath(QStringLiteral("pdf-nfce")));
    EXPECT_FALSE(dm.Impresso().imprimeTributos);
    EXPECT_EQ(dm.Impresso().textoSistema, QStringLiteral("Tavo Delivery | (11) 4000-1000 (11) 99999-0000"));
    EXPECT_EQ(dm.Impresso().logomarca, QStringLiteral("/logos/loja.png"));
}

TEST_F(DmNFePrintouts, AReprintIsStampedAndSavedAsTheSituationAndThePrinterSay)
{
    const struct
    {
        SituacaoNFCe situacao;
        const char *tipoImpressora;
        TipoImpresso impresso;
        bool cancelada, pdf;
    } casos[] = {
        {SituacaoNFCe::Cancelada, "'1'", TipoImpresso::A4NFCe, true, false},
        {SituacaoNFCe::Cancelada, "'2'", TipoImpresso::Bobina, true, false},
        {SituacaoNFCe::Autorizada, "'1'", TipoImpresso::A4NFCe, false, true},
        {SituacaoNFCe::Autorizada, "'2'", TipoImpresso::Bobina, false, false},
        {SituacaoNFCe::Autorizada, "null", TipoImpresso::Bobina, false, false},
        {SituacaoNFCe::Aberta, "'1'", TipoImpresso::A4NFCe, false, false},
        {SituacaoNFCe::Aberta, "'2'", TipoImpresso::Bobina, false, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(Texto(c.situacao).toStdString() + " " + c.tipoImpressora);
        pedidos.clear();
        terminal(QLatin1String(c.tipoImpressora));
        dm.ImprimirNFe(xmlNota(), Texto(c.situacao), QStringLiteral("NFCe"), money("1,00"), money("2,00"),
                       money("3,00"));
        ASSERT_EQ(pedidos.size(), c.pdf ? 2 : 1);
        EXPECT_EQ(pedidos[0].operacao, QStringLiteral("imprime"));
        EXPECT_EQ(pedidos[0].xml, xmlNota().toUtf8());
        EXPECT_EQ(pedidos[0].ajustes.tipo, c.impresso);
        EXPECT_EQ(pedidos[0].ajustes.cancelada, c.cancelada);
        if (c.pdf) {
            EXPECT_EQ(pedidos[1].operacao, QStringLiteral("salvaPdf"));
        }
        // configured for the NFC-e after the printer was chosen
        EXPECT_EQ(engine->configuracao().modelo, nfe::Modelo::NFCe);
    }
}

TEST_F(DmNFePrintouts, TheReprintsTaxTotalsGoWhereTheirArgumentsSay)
{
    // ImprimirNFe(…, TRIBF, TRIBM, TRIBE): federal, municipal, state.
    dm.ImprimirNFe(xmlNota(), Texto(SituacaoNFe::Cancelada), QStringLiteral("NFe"), money("1,11"), money("2,22"),
                   money("3,33"));
    ASSERT_EQ(pedidos.size(), 1);
    const AjustesImpresso &a = pedidos[0].ajustes;
    EXPECT_EQ(a.tipo, TipoImpresso::A4NFe);
    EXPECT_TRUE(a.cancelada);
    EXPECT_EQ(a.tributosFederais, money("1,11"));
    EXPECT_EQ(a.tributosMunicipais, money("2,22"));
    EXPECT_EQ(a.tributosEstaduais, money("3,33"));
}

TEST_F(DmNFePrintouts, AStoredXmlThatCannotBeReadIsToldByThePrintout)
{
    ImpressaoDanfeFiscal impressao;
    try {
        impressao.imprime("<nfeProc/>", AjustesImpresso{});
        ADD_FAILURE() << "printed a document that is not there";
    } catch (const ErroImpressora &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(QStringLiteral("O XML do documento não pôde ser lido")))
            << e.what();
    }
}

TEST_F(DmNFePrintouts, TheEnginesStepsReachTheStatusObserver)
{
    QList<EstadoServico> vistos;
    setObservadorEstado([&](EstadoServico e) { vistos += e; });
    engine->respostas << resposta(100);
    dm.Motor().consultar(QStringLiteral("chave"));
    setObservadorEstado({});
    EXPECT_EQ(vistos, (QList<EstadoServico>{EstadoServico::Consultando, EstadoServico::Ocioso}));
}

} // namespace
} // namespace tavo::test
