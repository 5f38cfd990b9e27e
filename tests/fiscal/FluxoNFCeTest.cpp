// The NFC-e from F6 of its window to the receipt's row, the sale, the fiscal stock and the roll
// printout, with the program's own steps, the real engine and the fake tax authority.

#include "EmissaoNaJanela.h"

#include "../platform/nfe/Fixtures.h"
#include "FormGerarNFCe.h"
#include "FormEstoqueFiscal.h"
#include "FormReimprimir.h"
#include "ImpressaoDanfeFiscal.h"
#include "Log.h"
#include "ModuloTest.h"
#include "NfeEngineOnFakeSefaz.h"
#include "TransmissaoNFCe.h"
#include "ui/DbGrid.h"
#include "nfe/ValidadorSchema.h"
#include "sys/Clock.h"
#include "ui/FakeDialogs.h"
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

class FluxoNFCeTest : public EmissaoNaJanela
{
protected:
    void SetUp() override
    {
        EmissaoNaJanela::SetUp();
        // Two pizzas and a soft drink, 31,00 paid with 50,00.
        fluxo->venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
    }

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

    // The receipt numbered `numero`: SITUACAO, the key's tpEmis digit, protocol or '-'.
    std::string numero(int n)
    {
        return campo(QStringLiteral("SELECT SITUACAO || '|' || COALESCE(SUBSTRING(CHAVE FROM 35 FOR 1), '-') || '|' || "
                                    "COALESCE(PROTOCOLO, '-') FROM NFCE_MASTER WHERE NUMERO = %1").arg(n))
            .toStdString();
    }
    QString chaveDoNumero(int n) { return campo(QStringLiteral("SELECT CHAVE FROM NFCE_MASTER WHERE NUMERO = %1").arg(n)); }
    // The documents the authority holds valid (authorised, not cancelled).
    QStringList validasNaSefaz() const
    {
        QStringList r;
        for (const FakeSefaz::Registro &x : fluxo->sefaz.registro())
            if (!x.cancelado)
                r << QString::fromLatin1(x.chave);
        return r;
    }
};

TEST_F(FluxoNFCeTest, F6EndsWithTheAuthorisedReceiptRecordedAndPrinted)
{
    ASSERT_TRUE(emite()) << mensagens().toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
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
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(fluxo->impresso(), primeira);
}

// The program's printouts, but the A4 page goes to a list instead of the system's printer.
class FakeImpressaoSemImpressora : public ImpressaoFiscal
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
    auto impressao = std::make_unique<FakeImpressaoSemImpressora>();
    FakeImpressaoSemImpressora &impressos = *impressao;
    fluxo->nfe.setImpressao(std::move(impressao));
    ASSERT_TRUE(emite()) << mensagens().toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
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
    fluxo->nfe.setImpressao(std::make_unique<FakeImpressaoSemImpressora>());
    ObjLog->setProgramDir(fluxo->pasta.path());
    const auto restaura = qScopeGuard([] { ObjLog->setProgramDir(QString()); });
    ASSERT_TRUE(emite()) << mensagens().toStdString();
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
    fluxo->nfe.setMotor(std::make_unique<NfeEngineOnFakeSefaz>(fluxo->sefaz, NfeEngineOnFakeSefaz::Cadeia::DoPrograma));
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(FakeSefaz::caServidor());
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
    EXPECT_TRUE(dialogos.texts().join(u'\n').contains(QStringLiteral("SEFAZ"))) << mensagens().toStdString();

    // Named: the same receipt goes through.
    ASSERT_TRUE(IniFile(dados->configPath()).writeString(QStringLiteral("SEFAZ"), QStringLiteral("CADEIA_CERTIFICADOS"), cadeia));
    janela.reset();
    ASSERT_TRUE(emite()) << mensagens().toStdString();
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
    ASSERT_TRUE(emite()) << mensagens().toStdString();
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
                 return FakeSefaz::retornoPadrao(r, r.servico == "NFeAutorizacao4" ? 539 : 100);
             });
         }, "NFeConsultaProtocolo4"},
    };
    int venda = 1;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        if (venda > 1)
            fluxo->venda(venda, {{2, "1", "7,00", "7,00"}});
        c.roteiro();
        ASSERT_TRUE(emite(venda)) << mensagens().toStdString();
        EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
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
    // A refusal leaves the receipt to be sent again, with its key; the refused document is
    // not kept, so the next try makes it again from the corrected data.
    fluxo->sefaz.responde(225);
    EXPECT_FALSE(emite());
    EXPECT_EQ(dialogos.texts(), QStringList{TransmissaoNFCe::MsgRetorno(225, FakeSefaz::motivo(225))});
    EXPECT_EQ(recibo(), "O|100|1|-");
    EXPECT_EQ(campo(QStringLiteral("SELECT IIF(XML IS NULL, 'sem', 'com') FROM NFCE_MASTER")), QStringLiteral("sem"));
    EXPECT_EQ(vendaGravada(), "A|N|0");
    EXPECT_TRUE(fluxo->impresso().isEmpty());
    const QString primeira = chave();
    fluxo->sefaz.responde(100);
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    EXPECT_EQ(recibo().substr(0, 8), "T|100|1|");
    EXPECT_EQ(chave(), primeira);
    EXPECT_EQ(estoque(), "48 49");
    EXPECT_EQ(envios().size(), 2);
}

TEST_F(FluxoNFCeTest, WithoutAnAnswerTheOfflineReceiptIsPrintedAndSentLater)
{
    // The connection never came up: the request never left, the number is the offline one's.
    fluxo->sefaz.modo(FakeSefaz::Modo::SemTls);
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
    fluxo->sefaz.modo(FakeSefaz::Modo::Responde);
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
    fluxo->sefaz.modo(FakeSefaz::Modo::SemTls);
    EXPECT_TRUE(emite(1));
    EXPECT_EQ(recibo(1), "O|100|9|-");
    fluxo->sefaz.modo(FakeSefaz::Modo::Responde);
    EXPECT_TRUE(emite(2));
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(recibo(2).substr(0, 8), "T|101|1|");
    EXPECT_EQ(recibo(1).substr(0, 8), "T|100|9|");
    EXPECT_EQ(estoque(), "48 48");
}

TEST_F(FluxoNFCeTest, AConnectionDroppedAfterTheRequestIsNoContingency)
{
    // The authority may have taken it: the receipt waits for another F6, which keeps its key.
    fluxo->sefaz.modo(FakeSefaz::Modo::Derruba);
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

// The attempt that timed out after its request left may be at the authority: the offline
// receipt takes the next number, and when the authority answers again the attempt's own key
// is consulted: cancelled by substitution when it was authorised, its number voided when not.
// Either way the sale ends with one valid receipt and the stock moved once.
TEST_F(FluxoNFCeTest, AnAttemptLeftUnansweredIsCancelledOrVoidedAndTheOfflineReceiptTakesTheNextNumber)
{
    struct Caso
    {
        const char *nome;
        FakeSefaz::Modo modo;   // what became of the attempt
        const char *tentativa;   // its row at the end
    };
    const Caso casos[] = {
        {"authorised, the answer lost", FakeSefaz::Modo::Processa, "C|1|135260000000001"},
        {"never processed", FakeSefaz::Modo::SemResposta, "I|1|135260000000001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TearDown();
        SetUp();
        fluxo->sefaz.comRegistro();
        fluxo->sefaz.modo(c.modo);
        EXPECT_TRUE(emite());
        EXPECT_EQ(dialogos.texts(), QStringList{TransmissaoNFCe::MsgConexao()});
        EXPECT_EQ(numero(100), "P|1|-");
        EXPECT_EQ(numero(101), "O|9|-");
        EXPECT_EQ(vendaGravada(), "F|S|101");
        EXPECT_EQ(nfe::teste::valorXml(xml(), QStringLiteral("nNF")), QStringLiteral("101"));
        EXPECT_TRUE(fluxo->impresso().contains("CONTING"));
        EXPECT_EQ(estoque(), "50 50");
        EXPECT_EQ(dados->NumeroNFCeGerada(1), 0);  // the attempt is not the sale's receipt

        // The authority back: the offline receipt goes, then the attempt is settled.
        fluxo->sefaz.modo(FakeSefaz::Modo::Responde);
        dialogos.clear();
        TransmitirNFCePendentes();
        ASSERT_EQ(dialogos.texts().size(), 1);
        EXPECT_EQ(dialogos.texts()[0], QStringLiteral("NFC-e emitidas em contingência: 1 autorizada(s), 1 transmitida(s), "
                                                      "0 aguardando.\nTentativas sem resposta canceladas ou inutilizadas: 1."));
        EXPECT_EQ(numero(101).substr(0, 4), "T|9|");
        EXPECT_EQ(numero(100), c.tentativa);
        EXPECT_EQ(validasNaSefaz(), QStringList{chaveDoNumero(101)});
        EXPECT_EQ(estoque(), "48 49");
        EXPECT_EQ(dados->NumeroNFCeGerada(1), 101);
        const QByteArray consultada = fluxo->sefaz.requisicoes().at(fluxo->sefaz.requisicoes().size() - 2).mensagem;
        EXPECT_TRUE(consultada.contains(chaveDoNumero(100).toLatin1())) << consultada.toStdString();
        if (c.modo == FakeSefaz::Modo::Processa) {
            const FakeSefaz::Registro r = fluxo->sefaz.registro().value(chaveDoNumero(100).toLatin1());
            EXPECT_EQ(r.evento, 110112);
            EXPECT_EQ(r.substituta, chaveDoNumero(101).toLatin1());
            EXPECT_EQ(nfe::validaContraSchema(fluxo->sefaz.requisicoes().last().mensagem,
                                              schema("envEventoCancSubst_v1.00.xsd")),
                      QStringList());
        } else {
            EXPECT_EQ(fluxo->sefaz.inutilizados(), QList<QByteArray>{"1/100"});
        }
        // Settled: nothing is asked again.
        const qsizetype antes = fluxo->sefaz.requisicoes().size();
        TransmitirNFCePendentes();
        EXPECT_EQ(fluxo->sefaz.requisicoes().size(), antes);
    }
}

// A try after an answer lost sends the very document of the first: the authority answers
// 204 and its consult's digVal is the stored document's.
TEST_F(FluxoNFCeTest, ARetryAfterALostAnswerSendsTheFirstDocumentAgain)
{
    const QDateTime agora = QDateTime::currentDateTime();
    Clock::setFixed(agora);
    fluxo->sefaz.comRegistro();
    fluxo->sefaz.modo(FakeSefaz::Modo::ProcessaEDerruba);
    EXPECT_FALSE(emite());
    EXPECT_EQ(numero(100), "O|1|-");
    const QByteArray primeiro = xml();

    Clock::setFixed(agora.addSecs(90));
    fluxo->sefaz.modo(FakeSefaz::Modo::Responde);
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    Clock::setFixed(QDateTime());
    EXPECT_TRUE(dialogos.texts().isEmpty()) << mensagens().toStdString();
    EXPECT_EQ(numero(100).substr(0, 4), "T|1|");
    const QList<RequisicaoSefaz> pedidos = envios();
    ASSERT_EQ(pedidos.size(), 2);
    EXPECT_EQ(elementoNFe(pedidos[1].mensagem), elementoNFe(primeiro));
    EXPECT_EQ(elementoNFe(xml()), elementoNFe(primeiro));
    EXPECT_EQ(nfe::teste::valorXml(xml(), QStringLiteral("digVal")), nfe::teste::valorXml(primeiro, QStringLiteral("DigestValue")));
    EXPECT_EQ(nfe::validaContraSchema(xml(), schema("procNFe_v4.00.xsd")), QStringList());
    EXPECT_EQ(estoque(), "48 49");
}

// A number the authority has voided is dead, not the sale: the voided number stays recorded
// and the sale goes out under the next one at once.
TEST_F(FluxoNFCeTest, AVoidedNumberIsRecordedAndTheSaleIsNumberedAgain)
{
    int tentativas = 0;
    fluxo->sefaz.respondeCom([&tentativas](const RequisicaoSefaz &r) {
        const bool primeira = r.servico == "NFeAutorizacao4" && tentativas++ == 0;
        return FakeSefaz::retornoPadrao(r, primeira ? 206 : 100);
    });
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].contains(QStringLiteral("O número 100 está inutilizado na SEFAZ: a NFC-e segue com o número 101")))
        << dialogos.texts()[0].toStdString();
    EXPECT_EQ(numero(100), "I|1|-");
    EXPECT_EQ(numero(101).substr(0, 4), "T|1|");
    EXPECT_EQ(vendaGravada(), "F|S|101");
    EXPECT_EQ(nfe::teste::valorXml(xml(), QStringLiteral("nNF")), QStringLiteral("101"));
    EXPECT_EQ(estoque(), "48 49");
}

// While offline receipts wait, the board's line says how many and since when; one issued 20
// hours ago or more is named in a warning after each sale.
TEST_F(FluxoNFCeTest, AnOfflineReceiptNearItsDeadlineIsNamedAfterTheNextSale)
{
    const QDateTime agora = QDateTime::currentDateTime();
    fluxo->venda(2, {{2, "1", "7,00", "7,00"}});
    fluxo->sefaz.modo(FakeSefaz::Modo::SemTls);
    Clock::setFixed(agora);
    EXPECT_TRUE(emite(1));
    // Issued 21 hours ago (the certificate is younger than that: the row is dated back).
    const QDateTime antes = agora.addSecs(-21 * 3600);
    sql(QStringLiteral("UPDATE NFCE_MASTER SET DATA_EMISSAO = '%1', HORA_EMISSAO = '%2' WHERE FK_VENDA = 1")
            .arg(antes.date().toString(Qt::ISODate), antes.time().toString(QStringLiteral("HH:mm:ss"))));
    EXPECT_EQ(LerContingenciaPendente(dados->Conexao, 1, agora).painel(agora),
              QStringLiteral("CONTINGÊNCIA: 1 NFC-e\nMAIS ANTIGA: 21h00"));
    EXPECT_TRUE(emite(2));
    const ContingenciaPendente p = LerContingenciaPendente(dados->Conexao, 1, agora);
    Clock::setFixed(QDateTime());
    EXPECT_EQ(p.quantidade, 2);
    const QString nomeada = QStringLiteral("NFC-e 100 emitida em %1").arg(agora.addSecs(-21 * 3600).toString(QStringLiteral("dd/MM/yyyy HH:mm")));
    EXPECT_EQ(p.vencendo, QStringList{nomeada});
    EXPECT_EQ(dialogos.texts(), (QStringList{TransmissaoNFCe::MsgConexao(), p.aviso()}));
    EXPECT_TRUE(p.aviso().contains(nomeada));
    EXPECT_EQ(LerContingenciaPendente(dados->Conexao, 1, agora.addSecs(-22 * 3600)).painel(agora), p.painel(agora));
}

// An offline receipt the authority refused is corrected and sent again under its number and
// key (F6 of its sale), issued when it was.
TEST_F(FluxoNFCeTest, ARefusedOfflineReceiptIsCorrectedAndSentUnderItsNumber)
{
    const QDateTime agora = QDateTime::currentDateTime();
    Clock::setFixed(agora);
    fluxo->sefaz.modo(FakeSefaz::Modo::SemTls);
    EXPECT_TRUE(emite());
    const QString chaveOffline = chave();
    const QString dhEmi = nfe::teste::valorXml(xml(), QStringLiteral("dhEmi"));
    const QString emissao = campo(QStringLiteral("SELECT DATA_EMISSAO || ' ' || HORA_EMISSAO FROM NFCE_MASTER"));

    fluxo->sefaz.modo(FakeSefaz::Modo::Responde);
    fluxo->sefaz.responde(610);
    dialogos.clear();
    TransmitirNFCePendentes();
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts()[0].contains(QStringLiteral("Corrija e transmita de novo pela NFC-e da venda 1 (F6)")))
        << dialogos.texts()[0].toStdString();
    EXPECT_EQ(numero(100), "O|9|-");
    // Waiting still: counted on the board's line.
    EXPECT_EQ(LerContingenciaPendente(dados->Conexao, 1, agora).quantidade, 1);

    Clock::setFixed(agora.addSecs(2 * 3600));
    fluxo->sefaz.responde(100);
    EXPECT_TRUE(emite()) << mensagens().toStdString();
    Clock::setFixed(QDateTime());
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("NFC-e 100 autorizada.")});
    EXPECT_EQ(numero(100).substr(0, 4), "T|9|");
    EXPECT_EQ(chave(), chaveOffline);
    const QByteArray enviada = envios().last().mensagem;
    EXPECT_EQ(nfe::teste::valorXml(enviada, QStringLiteral("dhEmi")), dhEmi);
    EXPECT_EQ(nfe::teste::valorXml(enviada, QStringLiteral("tpEmis")), QStringLiteral("9"));
    EXPECT_TRUE(FluxoNFCe::assinaturaConfere(elementoNFe(enviada)));
    EXPECT_EQ(campo(QStringLiteral("SELECT DATA_EMISSAO || ' ' || HORA_EMISSAO FROM NFCE_MASTER")), emissao);
    EXPECT_EQ(vendaGravada(), "F|S|100");
    EXPECT_EQ(estoque(), "48 49");
}

} // namespace
} // namespace tavo::test
