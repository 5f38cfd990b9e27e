// The NFC-e from F6 of its window to the receipt's row, the sale, the fiscal stock and the roll
// printout, with the program's own steps, the real engine and the fake tax authority.

#include "FluxoNFCe.h"

#include "../platform/nfe/Fixtures.h"
#include "FormGerarNFCe.h"
#include "FormEstoqueFiscal.h"
#include "FormReimprimir.h"
#include "ImpressaoDanfeFiscal.h"
#include "Log.h"
#include "ModuloTest.h"
#include "MotorNaSefazFalsa.h"
#include "TransmissaoNFCe.h"
#include "ui/DbGrid.h"
#include "nfe/ValidadorSchema.h"
#include "ui/ScriptedDialogs.h"
#include "ini/IniFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

using nfce::Linha;

QString schema(const char *arquivo)
{
    return QDir(QStringLiteral(TAVO_NFE_SCHEMAS)).filePath(QLatin1String(arquivo));
}

// The signed NFe element inside a message or a processed document.
QByteArray elementoNFe(const QByteArray &xml)
{
    const qsizetype ini = xml.indexOf("<NFe ");
    const qsizetype fim = xml.indexOf("</NFe>");
    return ini < 0 || fim < ini ? QByteArray() : xml.mid(ini, fim + 6 - ini);
}

class FluxoNFCeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        fluxo = std::make_unique<FluxoNFCe>(*dados);
        // Two pizzas and a soft drink, 31,00 paid with 50,00.
        fluxo->venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
    }

    void TearDown() override
    {
        janela.reset();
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
    // The receipt of a sale: SITUACAO, NUMERO, the key's tpEmis digit, protocol or '-'.
    std::string recibo(int venda = 1)
    {
        return campo(QStringLiteral("SELECT SITUACAO || '|' || NUMERO || '|' || COALESCE(SUBSTRING(CHAVE FROM 35 FOR 1), "
                                    "'-') || '|' || COALESCE(PROTOCOLO, '-') FROM NFCE_MASTER WHERE FK_VENDA = %1")
                         .arg(venda))
            .toStdString();
    }
    std::string vendaGravada(int venda = 1)
    {
        return campo(QStringLiteral("SELECT SITUACAO || '|' || FLAG_NFCE || '|' || COALESCE(NECF, 0) FROM VENDAS_MASTER "
                                    "WHERE CODIGO = %1").arg(venda))
            .toStdString();
    }
    std::string estoque()
    {
        return coluna(QStringLiteral("SELECT CAST(QTD_FISCAL AS NUMERIC(18,0)) || '' FROM PRODUTO WHERE CODIGO IN (1, 2) "
                                     "ORDER BY CODIGO"))
            .join(u' ')
            .toStdString();
    }
    QByteArray xml(int venda = 1)
    {
        return campo(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = %1").arg(venda)).toUtf8();
    }
    QString chave(int venda = 1) { return campo(QStringLiteral("SELECT CHAVE FROM NFCE_MASTER WHERE FK_VENDA = %1").arg(venda)); }
    QList<RequisicaoSefaz> envios() const
    {
        QList<RequisicaoSefaz> r;
        for (const RequisicaoSefaz &x : fluxo->sefaz.requisicoes())
            if (x.servico == "NFeAutorizacao4")
                r << x;
        return r;
    }

    std::unique_ptr<FluxoNFCe> fluxo;
    std::unique_ptr<TFormGerarNFCe> janela;
    ui::ScriptedDialogs dialogos;
};

TEST_F(FluxoNFCeTest, F6EndsWithTheAuthorisedReceiptRecordedAndPrinted)
{
    ASSERT_TRUE(emite()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(recibo().substr(0, 8), "T|100|1|");
    EXPECT_NE(recibo().substr(8), "-");
    EXPECT_EQ(vendaGravada(), "F|S|100");
    EXPECT_EQ(estoque(), "48 49");

    // What the authority received: the schemas take it and its signature is the company's.
    const QList<RequisicaoSefaz> pedidos = envios();
    ASSERT_EQ(pedidos.size(), 1);
    EXPECT_EQ(nfe::validaContraSchema(pedidos[0].mensagem, schema("enviNFe_v4.00.xsd")), QStringList());
    QByteArray saida;
    EXPECT_TRUE(FluxoNFCe::assinaturaConfere(elementoNFe(pedidos[0].mensagem), &saida)) << saida.toStdString();
    EXPECT_EQ(nfe::teste::valorXml(pedidos[0].mensagem, QStringLiteral("vNF")), QStringLiteral("31.00"));
    EXPECT_EQ(nfe::teste::valorXml(pedidos[0].mensagem, QStringLiteral("vTroco")), QStringLiteral("19.00"));
    EXPECT_EQ(nfe::teste::valorXml(pedidos[0].mensagem, QStringLiteral("CPF")), QStringLiteral("52998224725"));

    // The stored nfeProc: the exact signed document with the authority's protocol.
    const QByteArray proc = xml();
    EXPECT_EQ(nfe::validaContraSchema(proc, schema("procNFe_v4.00.xsd")), QStringList());
    EXPECT_EQ(elementoNFe(proc), elementoNFe(pedidos[0].mensagem));
    EXPECT_EQ(nfe::teste::valorXml(proc, QStringLiteral("chNFe")), chave());

    // The roll: the drawer's pulse, then the receipt with its key and QR code.
    const QByteArray bobina = fluxo->impresso();
    EXPECT_TRUE(bobina.startsWith(QByteArray::fromHex("1b7000"))) << bobina.left(16).toHex().toStdString();
    // The key, before the QR code, goes in groups of four over two lines: its digits follow
    // one another.
    QByteArray digitos;
    for (char c : bobina.left(bobina.indexOf("(k")))
        if (c >= '0' && c <= '9')
            digitos += c;
    EXPECT_TRUE(digitos.contains(chave().toLatin1())) << bobina.toStdString();
    const QString qr = nfe::teste::valorXml(proc, QStringLiteral("qrCode"));
    ASSERT_FALSE(qr.isEmpty());
    EXPECT_TRUE(bobina.contains(qr.toLatin1())) << qr.toStdString();
    EXPECT_EQ(campo(QStringLiteral("SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 12")), QStringLiteral("1"));
}

TEST_F(FluxoNFCeTest, TheReprintIsTheFirstPrintout)
{
    ASSERT_TRUE(emite());
    // The first printout after the drawer's pulse (ESC p 0 t1 t2).
    const QByteArray primeira = fluxo->impresso().mid(5);
    fluxo->limpaImpresso();
    TFormReimprimir reimprimir(*dados);
    reimprimir.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&reimprimir));
    reimprimir.DBGrid2->setFocus();
    QTest::keyClick(reimprimir.DBGrid2, Qt::Key_F3);
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(fluxo->impresso(), primeira);
}

// The program's printouts, but the A4 page goes to a list instead of the system's printer.
class ImpressaoSemImpressora : public ImpressaoFiscal
{
public:
    QStringList impressos;
    void imprime(const QByteArray &xml, const AjustesImpresso &a) override
    {
        impressos << QStringLiteral("%1 %2").arg(int(a.tipo)).arg(nfe::teste::valorXml(xml, QStringLiteral("nNF")));
    }
    QString salvaPdf(const QByteArray &xml, const AjustesImpresso &a) override { return m_real.salvaPdf(xml, a); }
    void imprimeEvento(const QByteArray &, const AjustesImpresso &) override {}

private:
    ImpressaoDanfeFiscal m_real{QStringLiteral(TAVO_RESOURCES_DIR)};
};

TEST_F(FluxoNFCeTest, OnAnA4TerminalThePageIsPrintedAndItsPdfKept)
{
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '1', PORTA = NULL, USAGAVETA = 'N'"));
    auto impressao = std::make_unique<ImpressaoSemImpressora>();
    ImpressaoSemImpressora &impressos = *impressao;
    fluxo->nfe.setImpressao(std::move(impressao));
    ASSERT_TRUE(emite()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(impressos.impressos, QStringList{QStringLiteral("%1 100").arg(int(TipoImpresso::A4NFCe))});
    const QString pdf = QDir(fluxo->pasta.filePath(QStringLiteral("pdf"))).filePath(chave() + QStringLiteral("-nfe.pdf"));
    EXPECT_TRUE(QFile::exists(pdf)) << pdf.toStdString();
    EXPECT_TRUE(fluxo->impresso().isEmpty());
}

// What the flow leaves on disk (the XML, the PDF, the SOAP traces, the log) is readable by the
// user and its group only, in folders of the same rule; every flow test checks its own files
// when it ends, this one makes sure each kind is there.
TEST_F(FluxoNFCeTest, EveryFileTheFlowWroteIsForTheUserAndItsGroupOnly)
{
    sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET SALVARSOAP = 'S'"));
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET TIPOIMPRESSORA = '1', PORTA = NULL, USAGAVETA = 'N'"));
    fluxo->nfe.setImpressao(std::make_unique<ImpressaoSemImpressora>());
    ObjLog->setProgramDir(fluxo->pasta.path());
    const auto restaura = qScopeGuard([] { ObjLog->setProgramDir(QString()); });
    ASSERT_TRUE(emite()) << dialogos.texts().join(u'\n').toStdString();
    ObjLog->Logar(QStringLiteral("NFC-e %1 autorizada").arg(chave()));

    const QStringList arquivos = fluxo->arquivosGravados();
    const auto tem = [&](const QString &fim) {
        return std::any_of(arquivos.begin(), arquivos.end(), [&](const QString &a) { return a.endsWith(fim); });
    };
    for (const QString &fim : {chave() + QStringLiteral("-nfe.xml 640"), chave() + QStringLiteral("-nfe.pdf 640"),
                               QStringLiteral("-NFeAutorizacao4-soap.xml 640"),
                               QStringLiteral("-NFeAutorizacao4-ret-soap.xml 640"), QStringLiteral("_LOG.Txt 640"),
                               QStringLiteral("Log 750"), QStringLiteral("pdf 750"), QStringLiteral("salvar 750")})
        EXPECT_TRUE(tem(fim)) << fim.toStdString() << " em\n" << arquivos.join(u'\n').toStdString();
    EXPECT_EQ(fluxo->foraDaRegra(), QStringList());
}

// The authority's servers are checked against the system's authorities and those this computer
// names in Config.ini: a chain given only there (a folder with the CA in DER, as the
// repositories give it) is enough, and without it the server is not trusted.
TEST_F(FluxoNFCeTest, TheAuthoritysChainNamedInConfigIniIsTrusted)
{
    fluxo->nfe.setMotor(std::make_unique<MotorNaSefazFalsa>(fluxo->sefaz, MotorNaSefazFalsa::Cadeia::DoPrograma));
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(SefazFalsa::caServidor());
    ASSERT_FALSE(ca.isEmpty());
    const QString cadeia = fluxo->pasta.filePath(QStringLiteral("cadeia-sefaz"));
    ASSERT_TRUE(QDir().mkpath(cadeia));
    QFile der(QDir(cadeia).filePath(QStringLiteral("ac-sefaz.crt")));
    ASSERT_TRUE(der.open(QIODevice::WriteOnly));
    der.write(ca.first().toDer());
    der.close();
    QFile::setPermissions(cadeia, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                      | QFile::ExeGroup);
    der.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);

    // Not named: the server is not trusted, nothing is sent and the receipt waits.
    EXPECT_FALSE(emite());
    EXPECT_EQ(recibo(), "O|100|1|-");
    EXPECT_TRUE(envios().isEmpty());
    EXPECT_TRUE(dialogos.texts().join(u'\n').contains(QStringLiteral("SEFAZ"))) << dialogos.texts().join(u'\n').toStdString();

    // Named: the same receipt goes through.
    ASSERT_TRUE(IniFile(dados->configPath()).writeString(QStringLiteral("SEFAZ"), QStringLiteral("CADEIA_CERTIFICADOS"), cadeia));
    janela.reset();
    ASSERT_TRUE(emite()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(recibo().substr(0, 8), "T|100|1|");
    EXPECT_EQ(envios().size(), 1);
}

// Short of fiscal stock: the review window corrects the sale with a substitute, whose product
// the document names and whose fiscal stock moves; closing the review without correcting stops.
TEST_F(FluxoNFCeTest, TheFiscalStockReviewLetsTheSubstituteThrough)
{
    sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = 1 WHERE CODIGO = 1"));
    int revisoes = 0;
    bool corrige = false;
    dialogos.onWindow(QStringLiteral("FormEstoqueFiscal"), [&](QDialog &d) {
        ++revisoes;
        if (corrige)
            static_cast<TFormEstoqueFiscal &>(d).btnCorrigir->click();
    });
    EXPECT_FALSE(emite());
    EXPECT_EQ(revisoes, 1);
    EXPECT_EQ(dialogos.texts(), QStringList{TEmissaoNFCe::MsgSemEstoque()});
    EXPECT_TRUE(envios().isEmpty());
    EXPECT_TRUE(coluna(QStringLiteral("SELECT CODIGO FROM NFCE_MASTER")).isEmpty());

    corrige = true;
    ASSERT_TRUE(emite()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(revisoes, 2);
    EXPECT_EQ(recibo().substr(0, 8), "T|100|1|");
    const QByteArray proc = xml();
    EXPECT_EQ(nfe::validaContraSchema(proc, schema("procNFe_v4.00.xsd")), QStringList());
    // The first product with fiscal stock to spare takes the pizza's line, at quantity 1.
    EXPECT_EQ(nfe::teste::valorXml(proc, QStringLiteral("cProd")), QStringLiteral("2"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT CAST(QTD_FISCAL AS NUMERIC(18,0)) || '' FROM PRODUTO WHERE CODIGO IN (1, 2, 4) "
                                    "ORDER BY CODIGO")).join(u' '),
              QStringLiteral("1 48 100"));
}

// The authorisation that comes by another answer than the sending's: a batch left in
// processing and consulted by its receipt, and a duplicity the protocol consult confirms.
TEST_F(FluxoNFCeTest, AnAuthorisationByTheReceiptOrTheConsultIsStoredWhole)
{
    struct Caso
    {
        const char *nome;
        std::function<void()> roteiro;
        const char *servico;  // the service that decided
    };
    const Caso casos[] = {
        {"in processing", [&] { fluxo->sefaz.responde(103, 2); }, "NFeRetAutorizacao4"},
        {"duplicity", [&] {
             fluxo->sefaz.respondeCom([](const RequisicaoSefaz &r) {
                 return SefazFalsa::retornoPadrao(r, r.servico == "NFeAutorizacao4" ? 539 : 100);
             });
         }, "NFeConsultaProtocolo4"},
    };
    int venda = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (venda > 1)
            fluxo->venda(venda, {{2, "1", "7,00", "7,00"}});
        c.roteiro();
        ASSERT_TRUE(emite(venda)) << dialogos.texts().join(u'\n').toStdString();
        EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
        EXPECT_EQ(recibo(venda).substr(0, 2), "T|");
        EXPECT_EQ(fluxo->sefaz.requisicoes().last().servico, QByteArray(c.servico));
        const QByteArray proc = xml(venda);
        EXPECT_EQ(nfe::validaContraSchema(proc, schema("procNFe_v4.00.xsd")), QStringList());
        EXPECT_TRUE(FluxoNFCe::assinaturaConfere(elementoNFe(proc)));
        EXPECT_EQ(nfe::teste::valorXml(proc, QStringLiteral("chNFe")), chave(venda));
        ++venda;
    }
    EXPECT_EQ(estoque(), "48 48");
}

TEST_F(FluxoNFCeTest, ARefusalIsShownAndNeverIssuedOffline)
{
    // 206 ends the receipt refused; another refusal leaves it to be sent again, with its key.
    fluxo->venda(2, {{1, "1", "12,00", "12,00"}});
    fluxo->sefaz.responde(206);
    EXPECT_TRUE(emite(1));
    EXPECT_EQ(dialogos.texts(), QStringList{TransmissaoNFCe::MsgRetorno(206, SefazFalsa::motivo(206))});
    EXPECT_EQ(recibo(1), "D|100|1|-");
    EXPECT_EQ(estoque(), "50 50");
    EXPECT_TRUE(fluxo->impresso().isEmpty());

    fluxo->sefaz.responde(225);
    EXPECT_FALSE(emite(2));
    EXPECT_EQ(dialogos.texts(), QStringList{TransmissaoNFCe::MsgRetorno(225, SefazFalsa::motivo(225))});
    EXPECT_EQ(recibo(2), "O|101|1|-");
    EXPECT_EQ(vendaGravada(2), "A|N|0");
    const QString primeira = chave(2);
    fluxo->sefaz.responde(100);
    EXPECT_TRUE(emite(2)) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(recibo(2).substr(0, 8), "T|101|1|");
    EXPECT_EQ(chave(2), primeira);
    EXPECT_EQ(estoque(), "49 50");
    EXPECT_EQ(envios().size(), 3);
}

TEST_F(FluxoNFCeTest, WithoutAnAnswerTheOfflineReceiptIsPrintedAndSentLater)
{
    fluxo->sefaz.modo(SefazFalsa::Modo::SemResposta);
    EXPECT_TRUE(emite());
    EXPECT_EQ(dialogos.texts(), QStringList{TransmissaoNFCe::MsgConexao()});
    EXPECT_EQ(recibo(), "O|100|9|-");
    EXPECT_EQ(vendaGravada(), "F|S|100");
    EXPECT_EQ(estoque(), "50 50");
    const QByteArray offline = xml();
    EXPECT_EQ(nfe::validaContraSchema(offline, schema("nfe_v4.00.xsd")), QStringList());
    QByteArray saida;
    EXPECT_TRUE(FluxoNFCe::assinaturaConfere(offline, &saida)) << saida.toStdString();
    EXPECT_EQ(nfe::teste::valorXml(offline, QStringLiteral("xJust")), TransmissaoNFCe::JustificativaContingencia());
    const QByteArray bobina = fluxo->impresso();
    EXPECT_TRUE(bobina.contains("CONTING")) << bobina.toStdString();
    EXPECT_TRUE(bobina.contains(nfe::teste::valorXml(offline, QStringLiteral("qrCode")).toLatin1()));

    // The menu's later sending, the authority answering again.
    fluxo->sefaz.modo(SefazFalsa::Modo::Responde);
    fluxo->sefaz.responde(100);
    dialogos.clear();
    const qsizetype antes = envios().size();
    TransmitirNFCePendentes();
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].startsWith(QStringLiteral("NFC-e emitidas em contingência: 1 autorizada(s)")))
        << dialogos.texts()[0].toStdString();
    EXPECT_EQ(recibo().substr(0, 8), "T|100|9|");
    EXPECT_EQ(estoque(), "48 49");
    ASSERT_EQ(envios().size(), antes + 1);
    EXPECT_EQ(elementoNFe(envios().last().mensagem), elementoNFe(offline));
    EXPECT_EQ(nfe::validaContraSchema(xml(), schema("procNFe_v4.00.xsd")), QStringList());
    // Nothing waits any more: the menu says so and sends nothing.
    dialogos.clear();
    TransmitirNFCePendentes();
    EXPECT_EQ(envios().size(), antes + 1);
    EXPECT_EQ(estoque(), "48 49");
}

TEST_F(FluxoNFCeTest, TheNextEmissionSendsTheOfflineReceiptToo)
{
    fluxo->venda(2, {{2, "1", "7,00", "7,00"}});
    fluxo->sefaz.modo(SefazFalsa::Modo::SemResposta);
    EXPECT_TRUE(emite(1));
    EXPECT_EQ(recibo(1), "O|100|9|-");
    fluxo->sefaz.modo(SefazFalsa::Modo::Responde);
    EXPECT_TRUE(emite(2));
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(recibo(2).substr(0, 8), "T|101|1|");
    EXPECT_EQ(recibo(1).substr(0, 8), "T|100|9|");
    EXPECT_EQ(estoque(), "48 48");
}

TEST_F(FluxoNFCeTest, AConnectionDroppedAfterTheRequestIsNoContingency)
{
    // The authority may have taken it: the receipt waits for another F6, which keeps its key.
    fluxo->sefaz.modo(SefazFalsa::Modo::Derruba);
    EXPECT_FALSE(emite());
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].startsWith(QStringLiteral("Falha na comunicação com o servidor SEFAZ")))
        << dialogos.texts()[0].toStdString();
    EXPECT_EQ(recibo(), "O|100|1|-");
    EXPECT_EQ(vendaGravada(), "A|N|0");
    EXPECT_TRUE(fluxo->impresso().isEmpty());
}

TEST_F(FluxoNFCeTest, TwoSalesInARowTakeTheNextNumbers)
{
    fluxo->venda(2, {{2, "3", "7,00", "21,00"}});
    EXPECT_TRUE(emite(1));
    EXPECT_TRUE(emite(2));
    EXPECT_EQ(recibo(1).substr(0, 8), "T|100|1|");
    EXPECT_EQ(recibo(2).substr(0, 8), "T|101|1|");
    EXPECT_EQ(vendaGravada(2), "F|S|101");
    EXPECT_EQ(estoque(), "48 46");
    EXPECT_EQ(nfe::teste::valorXml(xml(2), QStringLiteral("nNF")), QStringLiteral("101"));
}

} // namespace
} // namespace tavo::test
