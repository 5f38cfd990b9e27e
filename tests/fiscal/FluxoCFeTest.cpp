// The SAT receipt from F6 of the NFC-e window to the receipt's row, the sale and the device's
// extract on the roll, with the program's own steps, the real SAT module and the software
// emulator as the device.

#include "EmissaoNaJanela.h"

#include "DMSat.h"
#include "FormGerarNFCe.h"
#include "ModuloTest.h"
#include "ModulosFiscais.h"
#include "constantes/SituacaoNFCe.h"
#include "sat/EmuladorSat.h"
#include "sat/FakeIntegrador.h"
#include "sat/SatEngine.h"
#include "ui/FakeDialogs.h"

#include <QDir>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// The printer's command for a Code 128 symbol of the digits, in set C.
QByteArray code128(const QString &digitos)
{
    QByteArray d("{C");
    for (int i = 0; i + 1 < digitos.size(); i += 2)
        d += char(digitos.mid(i, 2).toInt());
    return QByteArray("\x1dkI") + char(d.size()) + d;
}

class FluxoCFeTest : public EmissaoNaJanela
{
protected:
    void SetUp() override
    {
        EmissaoNaJanela::SetUp();
        fluxo->comSat(dmSat);
        // Two pizzas and a soft drink, 31,00 paid with 50,00.
        fluxo->venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
    }

    QString recibo(const char *colunas, int venda = 1)
    {
        return campo(QStringLiteral("SELECT %1 FROM NFCE_MASTER WHERE FK_VENDA = %2").arg(QLatin1String(colunas)).arg(venda));
    }
    QString vendaGravada(int venda = 1)
    {
        return campo(QStringLiteral("SELECT SITUACAO || '|' || FLAG_NFCE || '|' || COALESCE(NECF, 0) FROM VENDAS_MASTER "
                                    "WHERE CODIGO = %1").arg(venda));
    }
    QString estoque()
    {
        return coluna(QStringLiteral("SELECT CAST(QTD_FISCAL AS NUMERIC(18,0)) || '' FROM PRODUTO WHERE CODIGO IN (1, 2) "
                                     "ORDER BY CODIGO"))
            .join(u' ');
    }
    // The emulator that the module's engine makes at each F6, as the module makes it, but
    // busy while `pronto` is false; its calls in `chamadas`.
    void emuladorNoModulo()
    {
        dmSat.setSat(std::make_unique<sat::SatEngine>([this](const sat::ConfiguracaoSat &) {
            sat::EmuladorSat::Dados d;
            d.codigoAtivacao = dmSat.CodigoAtivacao();
            auto e = std::make_unique<sat::EmuladorSat>(d);
            e->emOperacao = pronto;
            emulador = e.get();
            return e;
        }));
    }

    TDMSat dmSat;
    sat::EmuladorSat *emulador = nullptr;
    bool pronto = true;
};

TEST_F(FluxoCFeTest, F6EndsWithTheAcceptedCFeRecordedAndItsExtractOnTheRoll)
{
    ASSERT_TRUE(emite()) << mensagens().toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();

    const QString chave = recibo("CHAVE");
    ASSERT_EQ(chave.size(), 44) << chave.toStdString();
    EXPECT_TRUE(chave.startsWith(QStringLiteral("35"))) << chave.toStdString();
    EXPECT_EQ(recibo("SITUACAO || '|' || MODELO || '|' || SAT_NUMERO_CFE || '|' || TRIM(SAT_NUMERO_SERIE) || '|' || "
                     "COALESCE(PROTOCOLO, '-')"),
              QStringLiteral("T|59|1|900004019|"));
    const QByteArray xml = recibo("XML").toUtf8();
    EXPECT_TRUE(xml.contains("Id=\"CFe" + chave.toLatin1() + "\"")) << xml.left(300).toStdString();
    EXPECT_TRUE(xml.contains("<vCFe>31.00</vCFe>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<CPF>52998224725</CPF><xNome>MARIA SOUZA</xNome>")) << xml.toStdString();
    EXPECT_EQ(vendaGravada(), QStringLiteral("F|S|100"));
    // The payment screen's zero-valued rows are gone; the cash one stays.
    EXPECT_EQ(campo(QStringLiteral("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 1")), QStringLiteral("1"));
    // SAT receipts move no fiscal stock.
    EXPECT_EQ(estoque(), QStringLiteral("50 50"));
    // The device kept the accepted CF-e in the sales folder.
    EXPECT_EQ(dmSat.Sat().configuracao().pastaVendas, fluxo->pasta.filePath(QStringLiteral("vendas")));

    // The roll: the key in its groups of four, its two halves as Code 128 symbols of set C
    // (GS k 73 n "{C" and a byte per pair of digits), then the QR code (GS ( k).
    const QByteArray bobina = fluxo->impresso();
    ASSERT_FALSE(bobina.isEmpty());
    // No drawer pulse: this receipt does not open the drawer.
    EXPECT_FALSE(bobina.contains("\x1bp")) << bobina.left(16).toHex().toStdString();
    EXPECT_EQ(campo(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 12")), QStringLiteral("0"));
    for (int i = 0; i < 44; i += 4)
        EXPECT_TRUE(bobina.contains(chave.mid(i, 4).toLatin1())) << i;
    EXPECT_EQ(bobina.count("\x1dkI"), 2);
    EXPECT_TRUE(bobina.contains(code128(chave.left(22)))) << bobina.toHex().toStdString();
    EXPECT_TRUE(bobina.contains(code128(chave.mid(22)))) << bobina.toHex().toStdString();
    EXPECT_GT(bobina.indexOf("\x1d(k"), bobina.lastIndexOf("\x1dkI"));
    EXPECT_TRUE(bobina.contains(QByteArrayLiteral("31,00"))) << bobina.toStdString();
}

} // namespace
} // namespace tavo::test

namespace tavo::test {
namespace {

TEST_F(FluxoCFeTest, ADeviceNotReadyTwiceLeavesTheWindowOpenAndNothingSentUntilItIs)
{
    emuladorNoModulo();
    pronto = false;
    ASSERT_FALSE(emite());
    EXPECT_TRUE(janela->isVisible());
    EXPECT_TRUE(janela->btnFinalizarTransmitir->isEnabled());
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].contains(QStringLiteral("08098"))) << mensagens().toStdString();
    ASSERT_TRUE(emulador);
    EXPECT_EQ(emulador->chamadas.filter(QStringLiteral("ConsultarSAT")).size(), 2) << emulador->chamadas.join(u' ').toStdString();
    EXPECT_TRUE(emulador->chamadas.filter(QStringLiteral("EnviarDadosVenda")).isEmpty());
    // The numbered row waits for the next F6; the sale and its payments are as they were.
    EXPECT_EQ(recibo("SITUACAO || '|' || MODELO || '|' || NUMERO || '|' || COALESCE(CHAVE, '-')"),
              QStringLiteral("O|59|100|-"));
    EXPECT_EQ(vendaGravada(), QStringLiteral("A|N|0"));
    EXPECT_TRUE(fluxo->impresso().isEmpty());

    // Ready now: the same window's F6 issues it, once, on the same number.
    pronto = true;
    dialogos.clear();
    QTest::keyClick(janela.get(), Qt::Key_F6);
    EXPECT_TRUE(janela->vFinalizou) << mensagens().toStdString();
    EXPECT_EQ(recibo("SITUACAO || '|' || NUMERO"), QStringLiteral("T|100"));
    EXPECT_EQ(campo(QStringLiteral("SELECT COUNT(*) FROM NFCE_MASTER")), QStringLiteral("1"));
    EXPECT_EQ(vendaGravada(), QStringLiteral("F|S|100"));
    EXPECT_EQ(emulador->chamadas.filter(QStringLiteral("EnviarDadosVenda")).size(), 1);
}

TEST_F(FluxoCFeTest, APrinterThatFailsLeavesTheReceiptIssued)
{
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET PORTA = '%1' WHERE NOME = 'CAIXA01'")
            .arg(fluxo->pasta.filePath(QStringLiteral("sem-pasta/bobina.prn"))));
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].startsWith(QStringLiteral("O CF-e 1 foi emitido e gravado, mas o extrato não foi impresso")))
        << mensagens().toStdString();
    EXPECT_EQ(recibo("SITUACAO || '|' || SAT_NUMERO_CFE"), QStringLiteral("T|1"));
    EXPECT_EQ(vendaGravada(), QStringLiteral("F|S|100"));
}

TEST_F(FluxoCFeTest, OnAnA4TerminalTheExtractGoesToTheNamedPrinterNotTheRoll)
{
    // No such queue on this computer: the attempt names it, and the receipt stays issued.
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '1', PORTA = 'BALCAO-A4' WHERE NOME = 'CAIXA01'"));
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    EXPECT_FALSE(dmSat.Extrato().bobina);
    EXPECT_EQ(dmSat.Extrato().impressora, QStringLiteral("BALCAO-A4"));
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].contains(QStringLiteral("\"BALCAO-A4\""))) << mensagens().toStdString();
    EXPECT_EQ(recibo("SITUACAO"), Texto(SituacaoNFCe::Autorizada));
    EXPECT_TRUE(fluxo->impresso().isEmpty());
}

TEST_F(FluxoCFeTest, TheMfeReceiptGoesThroughTheIntegratorFoldersAndIsRecordedAsCFe)
{
    sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'M' WHERE EMPRESA = 1"));
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = 'mfe_Integrador_XML' WHERE NOME = 'CAIXA01'"));
    const QDir pastas(fluxo->pasta.path());
    ASSERT_TRUE(pastas.mkpath(QStringLiteral("Input")) && pastas.mkpath(QStringLiteral("Output")));
    // The integrator program, with the emulator behind it as the MF-e.
    sat::EmuladorSat mfe;
    sat::FakeIntegrador integrador({pastas.filePath(QStringLiteral("Input")), pastas.filePath(QStringLiteral("Output")), 10000},
                                    [&mfe](const sat::RequisicaoIntegrador &r) {
                                        QMap<QString, QString> p;
                                        for (const auto &[nome, valor] : r.parametros)
                                            p.insert(nome, valor);
                                        const int sessao = p.value(QStringLiteral("numeroSessao")).toInt();
                                        const QString codigo = p.value(QStringLiteral("codigoDeAtivacao"));
                                        QByteArray a;
                                        if (r.metodo == QLatin1String("ConsultarSAT"))
                                            a = mfe.consultarSat(sessao);
                                        else if (r.metodo == QLatin1String("EnviarDadosVenda"))
                                            a = mfe.enviarDadosVenda(sessao, codigo, p.value(QStringLiteral("dadosVenda")).toUtf8());
                                        else
                                            return sat::FakeIntegrador::Resposta::comErro(QStringLiteral("1"), r.metodo);
                                        return sat::FakeIntegrador::Resposta::comRetorno(QString::fromUtf8(a));
                                    });
    integrador.start();

    ASSERT_TRUE(emite()) << mensagens().toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(integrador.recebidas(), (QStringList{QStringLiteral("MF-e.ConsultarSAT"), QStringLiteral("MF-e.EnviarDadosVenda")}));
    // The requests carry the activation code: only the user could read them.
    const QFileDevice::Permissions soDoDono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    const QFileDevice::Permissions usuario = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    for (const QFileDevice::Permissions p : integrador.permissoesRecebidas())
        EXPECT_EQ(p & ~usuario, soDoDono) << std::hex << int(p);
    EXPECT_EQ(recibo("SITUACAO || '|' || MODELO || '|' || SAT_NUMERO_CFE || '|' || CHAVE"),
              QStringLiteral("T|59|1|") + mfe.ultimaChave());
    EXPECT_EQ(vendaGravada(), QStringLiteral("F|S|100"));
    EXPECT_TRUE(fluxo->impresso().contains(code128(mfe.ultimaChave().left(22))));
}

} // namespace
} // namespace tavo::test
