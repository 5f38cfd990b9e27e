// The SAT receipt from F6 of the NFC-e window to the receipt's row, the sale and the device's
// extract on the roll, with the program's own steps, the real SAT module and the software
// emulator as the device.

#include "FluxoNFCe.h"

#include "DMSat.h"
#include "FormGerarNFCe.h"
#include "ModuloTest.h"
#include "ModulosFiscais.h"
#include "sat/EmuladorSat.h"
#include "sat/SatEngine.h"
#include "ui/ScriptedDialogs.h"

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

class FluxoCFeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        fluxo = std::make_unique<FluxoNFCe>(*dados);
        // The company on a SAT device in homologation; this computer's device is the emulator.
        sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET TIPO_APLICATIVO = 'S', CODIGO_ATIVACAO = '12345678', "
                           "CODIGO_VINCULACAO = 'SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT', CFE_VERSAO = '0,08', "
                           "PASTA_CFE_VENDA = '%1/vendas', PASTA_CFE_CANCELAMENTO = '%1/canc', "
                           "PASTA_CFE_ENVIO = '%1/envio', MFE_INPUT = '%1/Input', MFE_OUTPUT = '%1/Output' "
                           "WHERE EMPRESA = 1")
                .arg(fluxo->pasta.path()));
        sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPO_SAT_DLL = 'satEmulador', MODELO_SAT_DLL = 'EMULADOR' "
                           "WHERE NOME = 'CAIXA01'"));
        dados->idCaixa = 3;
        DMSat = &sat;
        // Two pizzas and a soft drink, 31,00 paid with 50,00.
        fluxo->venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
    }

    void TearDown() override
    {
        janela.reset();
        DMSat = nullptr;
        fluxo.reset();
        ModuloTest::TearDown();
    }

    // The NFC-e window of the sale, F6 pressed; whether it closed itself.
    bool emite(int venda = 1)
    {
        janela = std::make_unique<TFormGerarNFCe>(*dados, fluxo->pagamento(venda));
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        dialogos.clear();
        QTest::keyClick(janela.get(), Qt::Key_F6);
        EXPECT_TRUE(janela->btnFinalizarTransmitir->isEnabled());
        return janela->vFinalizou && !janela->isVisible();
    }

    QString campo(const QString &sql) { return coluna(sql).value(0); }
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
    QString mensagens() const { return dialogos.texts().join(u'\n'); }

    std::unique_ptr<FluxoNFCe> fluxo;
    TDMSat sat;
    std::unique_ptr<TFormGerarNFCe> janela;
    ui::ScriptedDialogs dialogos;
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
    EXPECT_EQ(vendaGravada(), QStringLiteral("F|S|100"));
    // The payment screen's zero-valued rows are gone; the cash one stays.
    EXPECT_EQ(campo(QStringLiteral("SELECT COUNT(*) FROM VENDAS_FPG WHERE VENDAS_MASTER = 1")), QStringLiteral("1"));
    // SAT receipts move no fiscal stock.
    EXPECT_EQ(estoque(), QStringLiteral("50 50"));
    // The device kept the accepted CF-e in the sales folder.
    EXPECT_EQ(sat.Sat().configuracao().pastaVendas, fluxo->pasta.filePath(QStringLiteral("vendas")));

    // The roll: the key in its groups of four, its two halves as Code 128 symbols of set C
    // (GS k 73 n "{C" and a byte per pair of digits), then the QR code (GS ( k).
    const QByteArray bobina = fluxo->impresso();
    ASSERT_FALSE(bobina.isEmpty());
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
