// The fiscal module's roll printer and cash drawer on a real database, printing into a
// capture file.

#include "DmNFe.h"

#include "ModuloTest.h"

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
    // ESC v t; a printer of plain text has no command and is sent nothing.
    const struct
    {
        const char *modelo;
        int gaveta;
        QByteArray bytes;
    } casos[] = {
        {"'EPSON'", 1, QByteArray::fromHex("1b7000" "32c8")},
        {"'EPSON'", 2, QByteArray::fromHex("1b7001" "32c8")},
        {"'ELGIN'", 1, QByteArray::fromHex("1b7000" "32c8")},
        {"'DARUMA'", 1, QByteArray::fromHex("1b7000" "32c8")},
        {"'BEMATECH'", 1, QByteArray::fromHex("1b76" "32")},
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

} // namespace
} // namespace tavo::test
