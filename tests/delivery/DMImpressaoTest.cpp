// The receipt printer module on a real database, printing into a capture file.

#include "DMImpressao.h"

#include "ModuloTest.h"
#include "sys/Clock.h"
#include "sys/Cp1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using escpos::Protocolo;

class DMImpressaoTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        dados->nometerminal = QStringLiteral("CAIXA01");
        captura = QDir(pasta.path()).filePath(QStringLiteral("cupom.prn"));
    }

    // This computer's row with the printer columns given as SQL literals ("'2'", "null", "48").
    void terminal(const char *tipo, const char *modelo = "'EPSON'", const char *colunas = "'10'",
                  const char *linhas = "'2'", const char *porta = "null")
    {
        sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, MODELO, PORTA, VELOCIDADE, COLUNAS, "
                           "LINHAS_ENTRE_CUPOM) values ('CAIXA01', %1, %2, %3, 9600, %4, %5)")
                .arg(QLatin1String(tipo), QLatin1String(modelo), QLatin1String(porta), QLatin1String(colunas),
                     QLatin1String(linhas)));
    }

    // An 8 x 2 black image in the program folder, named as the company logo.
    QString logo(const char *nome = "logo.png")
    {
        const QString caminho = QDir(pasta.path()).filePath(QLatin1String(nome));
        QImage imagem(8, 2, QImage::Format_RGB32);
        imagem.fill(Qt::black);
        EXPECT_TRUE(imagem.save(caminho, "PNG"));
        logomarca(caminho);
        return caminho;
    }

    void logomarca(const QString &caminho)
    {
        sql(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, LOGOMARCA) values (1, '%1') matching (EMPRESA)")
                .arg(caminho));
    }

    // What reached the printer; "<nada>" when nothing was sent.
    QByteArray capturado() const
    {
        QFile f(captura);
        if (!f.open(QIODevice::ReadOnly))
            return "<nada>";
        return f.readAll();
    }

    QString captura;
    TDMImpressao impressao;
};

TEST_F(DMImpressaoTest, AnyTerminalButATextPrinterOneConfiguresAndPrintsNothing)
{
    const char *tipos[] = {"'1'", "''", "null", "'3'", nullptr};  // nullptr: no row for this computer
    logo();
    for (const char *tipo : tipos) {
        SCOPED_TRACE(tipo ? tipo : "sem registro");
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        if (tipo)
            terminal(tipo);
        TDMImpressao m;
        m.ConfiguraImpressora(captura);
        EXPECT_FALSE(m.Habilitado());
        EXPECT_FALSE(m.Ativa());
        m.ImprimeLogo();
        EXPECT_THROW(m.ImprimeTexto(QStringLiteral("<n>TOTAL</n>")), ImpressoraNaoConfigurada);
        EXPECT_EQ(capturado(), QByteArray("<nada>"));
    }
}

TEST_F(DMImpressaoTest, ATerminalThatStopsBeingATextPrinterNoLongerPrints)
{
    terminal("'2'");
    impressao.ConfiguraImpressora(captura);
    ASSERT_TRUE(impressao.Ativa());
    sql(QStringLiteral("update VENDAS_TERMINAIS set TIPOIMPRESSORA = '1'"));
    impressao.ConfiguraImpressora(captura);
    try {
        impressao.ImprimeTexto(QStringLiteral("A"));
        ADD_FAILURE() << "printed on a terminal without a text printer";
    } catch (const ImpressoraNaoConfigurada &e) {
        EXPECT_STREQ(e.what(), "IMPRESSORA NÃO CONFIGURADA NESTE TERMINAL.\nDEFINA-A NA RETAGUARDA, NO CADASTRO DO TERMINAL "
                           "(VENDAS_TERMINAIS: TIPOIMPRESSORA 2, MODELO E PORTA).");
    }
    EXPECT_EQ(capturado(), QByteArray("<nada>"));
}

TEST_F(DMImpressaoTest, TheModelNamesItsFamilyExactly)
{
    const std::pair<const char *, Protocolo> casos[] = {
        {"'DARUMA'", Protocolo::EscDaruma},     {"'BEMATECH'", Protocolo::EscBematech},
        {"'ELGIN'", Protocolo::EscPosEpson},    {"'DIEBOLD'", Protocolo::EscDiebold},
        {"'EPSON'", Protocolo::EscPosEpson},    {"'VOX'", Protocolo::EscVox},
        {"'POSSTAR'", Protocolo::EscPosStar},   {"'JIANG'", Protocolo::EscZJiang},
        {"'GPRINTER'", Protocolo::EscGPrinter}, {"'EPSONP2'", Protocolo::EscEpsonP2},
        {"'elgin'", Protocolo::Texto},          {"'Epson'", Protocolo::Texto},
        {"'ELGIN I9'", Protocolo::Texto},       {"' EPSON'", Protocolo::Texto},
        {"''", Protocolo::Texto},
        {"null", Protocolo::Texto},
    };
    for (const auto &[modelo, protocolo] : casos) {
        SCOPED_TRACE(modelo);
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        terminal("'2'", modelo);
        impressao.ConfiguraImpressora(captura);
        EXPECT_EQ(impressao.Configuracao().protocolo, protocolo);
    }
}

TEST_F(DMImpressaoTest, SettingsTakeTheirDefaultsWhenEmptyOrNotANumber)
{
    struct Caso
    {
        const char *valores;  // VELOCIDADE, COLUNAS, LINHAS_ENTRE_CUPOM, ESPACO_ENTRE_LINHAS, L1, L2, L3, L4
        int baud, colunas, linhas, espaco, l1, l2, l3, l4;
    };
    const Caso casos[] = {
        {"null, '', '', '', '', '', '', ''", 0, 42, 5, 0, 32, 32, 1, 1},
        {"null, null, null, null, null, null, null, null", 0, 42, 5, 0, 32, 32, 1, 1},
        {"9600, 'x', 'x', 'um', '3a', '-', '1,5', 'dois'", 9600, 42, 5, 0, 32, 32, 1, 1},
        {"19200, '48', '5', '0', '32', '32', '1', '1'", 19200, 48, 5, 0, 32, 32, 1, 1},
        {"115200, ' 32 ', '8', '30', '1', '2', '2', '3'", 115200, 32, 8, 30, 1, 2, 2, 3},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.valores);
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, VELOCIDADE, COLUNAS, LINHAS_ENTRE_CUPOM, "
                           "ESPACO_ENTRE_LINHAS, L1, L2, L3, L4) values ('CAIXA01', '2', %1)")
                .arg(QLatin1String(caso.valores)));
        impressao.ConfiguraImpressora(captura);
        const escpos::Configuracao &c = impressao.Configuracao();
        EXPECT_EQ(impressao.Baud(), caso.baud);
        EXPECT_EQ(c.colunas, caso.colunas);
        EXPECT_EQ(c.linhasEntreCupons, caso.linhas);
        EXPECT_EQ(impressao.EspacoEntreLinhas(), caso.espaco);
        EXPECT_EQ(impressao.Configuracao().espacoEntreLinhas, caso.espaco);  // sent as ESC 3 n
        EXPECT_EQ(c.logoChave1, caso.l1);
        EXPECT_EQ(c.logoChave2, caso.l2);
        EXPECT_EQ(c.logoEscalaX, caso.l3);
        EXPECT_EQ(c.logoEscalaY, caso.l4);
    }
}

TEST_F(DMImpressaoTest, SettingsKeptAsNumbersAreReadAsWell)
{
    for (const char *coluna : {"COLUNAS", "LINHAS_ENTRE_CUPOM", "L1", "L4"}) {
        sql(QStringLiteral("alter table VENDAS_TERMINAIS drop %1").arg(QLatin1String(coluna)));
        sql(QStringLiteral("alter table VENDAS_TERMINAIS add %1 integer").arg(QLatin1String(coluna)));
    }
    sql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, TIPOIMPRESSORA, COLUNAS, LINHAS_ENTRE_CUPOM, L1, L4) "
                       "values ('CAIXA01', '2', 48, null, 7, 2)"));
    impressao.ConfiguraImpressora(captura);
    const escpos::Configuracao &c = impressao.Configuracao();
    EXPECT_EQ(c.colunas, 48);
    EXPECT_EQ(c.linhasEntreCupons, 5);
    EXPECT_EQ(c.logoChave1, 7);
    EXPECT_EQ(c.logoEscalaY, 2);
}

// Device paths are case-sensitive on Linux: the row's PORTA is taken as stored (trimmed), never
// lower-cased ("/dev/ttyUSB0" must not become "/dev/ttyusb0").
TEST_F(DMImpressaoTest, ThePortIsTheCallersOrElseTheRowsAsStored)
{
    const struct
    {
        const char *porta, *tipo, *usada;
    } casos[] = {
        {"'/dev/usb/lp0'", "", "/dev/usb/lp0"},
        {"' /dev/ttyUSB0 '", "", "/dev/ttyUSB0"},
        {"'Impressora:9100'", "", "Impressora:9100"},
        {"'/dev/usb/lp0'", "/tmp/Cupom.PRN", "/tmp/Cupom.PRN"},
        {"null", "", ""},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.porta);
        sql(QStringLiteral("delete from VENDAS_TERMINAIS"));
        terminal("'2'", "'EPSON'", "'10'", "'2'", caso.porta);
        impressao.ConfiguraImpressora(QString::fromUtf8(caso.tipo));
        EXPECT_EQ(impressao.Porta(), QString::fromUtf8(caso.usada));
    }
}

TEST_F(DMImpressaoTest, ATaggedReceiptReachesThePrinterWithItsCut)
{
    // Epson family, ten columns, two feeds before the cut; CP860 turns "Ç" into 0x80 and "Ú" into 0x96.
    const QString recibo = QStringLiteral("<ce><n>SUPRIMENTO</n></CE>\n</linha_simples>\nAÇÚCAR 1,00");
    const QByteArray inicio = QByteArray::fromHex("1b40" "1b7403");  // ESC @, ESC t 3 (CP860)
    const QByteArray texto = QByteArray::fromHex("1b6101" "1b4501" "53555052494d454e544f" "1b4500" "0a" "1b6100"
                                                 "2d2d2d2d2d2d2d2d2d2d" "0a"
                                                 "41809643415220312c3030" "0a");
    const QByteArray corte = QByteArray::fromHex("0a0a" "1d5601");  // feeds, GS V 1 (partial cut)
    const std::pair<bool, QByteArray> casos[] = {
        {true, inicio + texto + corte},
        {false, inicio + corte + texto},  // without the automatic cut, the cut comes first
    };
    terminal("'2'");
    for (const auto &[cortaPapel, esperado] : casos) {
        SCOPED_TRACE(cortaPapel);
        QFile::remove(captura);
        impressao.ConfiguraImpressora(captura);
        impressao.CortaPapel = cortaPapel;
        impressao.ImprimeTexto(recibo);
        EXPECT_EQ(capturado().toHex(), esperado.toHex());
    }
}

TEST_F(DMImpressaoTest, TheLogoIsPrintedCentredWhenItsFileExists)
{
    const QString arquivo = logo();
    terminal("'2'");
    escpos::Configuracao c;
    c.protocolo = Protocolo::EscPosEpson;
    c.colunas = 10;
    c.linhasEntreCupons = 2;
    const escpos::EscPosWriter w(c);
    QString erro;
    const QByteArray raster = w.imagemArquivo(arquivo, &erro);
    ASSERT_TRUE(erro.isEmpty()) << erro.toStdString();

    const std::pair<QString, QByteArray> casos[] = {
        {arquivo, w.inicio() + w.texto(QStringLiteral("</ce>")) + raster},
        {QDir(pasta.path()).filePath(QStringLiteral("sem-logo.png")), "<nada>"},
        {QString(), "<nada>"},
    };
    for (const auto &[caminho, esperado] : casos) {
        SCOPED_TRACE(caminho.toStdString());
        QFile::remove(captura);
        logomarca(caminho);
        impressao.ConfiguraImpressora(captura);
        impressao.ImprimeLogo();
        EXPECT_EQ(capturado().toHex(), esperado.toHex());
    }
}

TEST_F(DMImpressaoTest, ALogoFileThatIsNoImageIsAnErrorAndPrintsNothing)
{
    const QString caminho = QDir(pasta.path()).filePath(QStringLiteral("logo.png"));
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("não é uma imagem");
    f.close();
    logomarca(caminho);
    terminal("'2'");
    impressao.ConfiguraImpressora(captura);
    EXPECT_THROW(impressao.ImprimeLogo(), ErroImpressora);
    EXPECT_EQ(capturado(), QByteArray("<nada>"));
}

TEST_F(DMImpressaoTest, AMissingPrinterIsAClearErrorNotACrash)
{
    terminal("'2'", "'EPSON'", "'10'", "'2'", "'/dev/usb/lp9'");
    impressao.ConfiguraImpressora();
    try {
        impressao.ImprimeTexto(QStringLiteral("A"));
        ADD_FAILURE() << "printed to a missing device";
    } catch (const ImpressoraNaoConfigurada &) {
        ADD_FAILURE() << "a configured printer was taken for a missing configuration";
    } catch (const ErroImpressora &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("/dev/usb/lp9"))) << e.what();
    }
}

TEST_F(DMImpressaoTest, KitchenTicketsOnePerUnitOfEachLine)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(19, 5, 6)));
    const char *linhas[] = {
        "insert into EMPRESA (CODIGO, FANTASIA) values (1, 'PIZZARIA')",
        "insert into VENDEDORES (CODIGO, NOME) values (3, 'ANA')",
        "insert into PRODUTO (CODIGO, DESCRICAO) values (50, 'PIZZA')",
        "insert into PRODUTO (CODIGO, DESCRICAO) values (51, 'AÇAÍ')",
        "insert into VENDAS_MASTER (CODIGO, FK_VENDEDOR, DATA_EMISSAO) values (100, 3, '2026-03-03')",
        "insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) values (7, 100, 2, 51, 1)",
        "insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) values (6, 100, 1, 50, 2.5)",
    };
    for (const char *l : linhas)
        sql(QString::fromUtf8(l));
    // The terminal row's port is read in lower case (as Windows names its ports).
    const QString pastaMinuscula = QStringLiteral("/tmp/tavo-ticket-%1").arg(QCoreApplication::applicationPid());
    QDir().mkpath(pastaMinuscula);
    captura = pastaMinuscula + QStringLiteral("/cupom.prn");
    terminal("'2'", "'EPSON'", "'20'", "'2'", QStringLiteral("'%1'").arg(captura).toUtf8().constData());

    impressao.Imprime_Ticket(100);

    // Two tickets of the first line, one of the second; the file holds the last one.
    const QString ultimo = QStringLiteral("<n>PIZZARIA</n>\n</linha_simples>\n<n>**TICKET No. 0007***</n>\n"
                                          "DATA:03/03/2026\nHora:19:05:06\nVendedor:ANA\n</linha_simples>\n"
                                          "<n>AÇAÍ</n>\n</linha_simples>\n</corte>\n");
    QFile f(QDir(pasta.path()).filePath(QStringLiteral("ticket.txt")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(cp1252::decode(f.readAll()).toStdString(), ultimo.toStdString());
    const QByteArray impresso = capturado();
    EXPECT_EQ(impresso.count("TICKET No. 0006"), 2);
    EXPECT_EQ(impresso.count("TICKET No. 0007"), 1);
    EXPECT_EQ(impresso.count(QByteArray::fromHex("1d5601")), 3);  // one cut after each
    QDir(pastaMinuscula).removeRecursively();
    Clock::setFixed({});
}

// Names and descriptions from the database print as written, whatever tags they spell.
TEST_F(DMImpressaoTest, TicketTextsFromTheDatabaseCannotSpellTags)
{
    const char *linhas[] = {
        "insert into EMPRESA (CODIGO, FANTASIA) values (1, 'PIZZARIA<qrcode>x</qrcode>')",
        "insert into VENDEDORES (CODIGO, NOME) values (3, 'ANA</CORTE>')",
        "insert into PRODUTO (CODIGO, DESCRICAO) values (50, 'PIZZA</corte><code128>12</code128>')",
        "insert into VENDAS_MASTER (CODIGO, FK_VENDEDOR, DATA_EMISSAO) values (100, 3, '2026-03-03')",
        "insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD) values (6, 100, 1, 50, 1)",
    };
    for (const char *l : linhas)
        sql(QString::fromUtf8(l));
    terminal("'2'", "'EPSON'", "'40'", "'2'", QStringLiteral("'%1'").arg(captura).toUtf8().constData());

    impressao.Imprime_Ticket(100);

    const QByteArray impresso = capturado();
    EXPECT_TRUE(impresso.contains("PIZZARIA< qrcode>x< /qrcode>")) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("ANA< /CORTE>"));
    EXPECT_TRUE(impresso.contains("PIZZA< /corte>< code128>12< /code128>"));
    EXPECT_EQ(impresso.count(QByteArray::fromHex("1d5601")), 1) << "only the ticket's own cut";
    EXPECT_FALSE(impresso.contains("\x1d(k"));
    EXPECT_FALSE(impresso.contains("\x1dk"));
}

} // namespace
} // namespace tavo::test
