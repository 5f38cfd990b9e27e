// Sending an NFC-e on a real database against the engine's scripted fake: the outcome table,
// contingency and its later transmission, the fiscal stock, and the counter's drawer and
// printout after the commit; the contingency document through the real engine.

#include "TransmissaoNFCe.h"

#include "../platform/nfe/Fixtures.h"
#include "DMEstoque.h"
#include "ImpressoraTerminal.h"
#include "ModuloTest.h"
#include "dialog/FakeMessages.h"
#include "nfe/AssinaturaXml.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/FakeNfeEngine.h"
#include "nfe/NfeEngineImpl.h"
#include "NfeEngineOnFakeSefaz.h"
#include "db/Query.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

namespace tavo::test {
namespace {

using nfe::ErroRede;
using nfe::RetornoServico;

std::string fin(const QStringList &l) { return l.join(QLatin1Char('\n')).toStdString(); }

// The drawer and the printout, written down; either can be made to fail.
class FakeSaidaNFCe : public ISaidaNFCe
{
public:
    QStringList chamadas;
    std::function<void()> aoImprimir;
    std::function<void()> aoAbrirGaveta;
    bool gavetaFalha = false;
    bool impressoraFalha = false;
    NFCeParaImprimir impressa;

    void AbrirGaveta() override
    {
        chamadas << QStringLiteral("gaveta");
        if (aoAbrirGaveta)
            aoAbrirGaveta();
        if (gavetaFalha)
            throw ErroImpressora(QStringLiteral("GAVETA NÃO RESPONDE"));
    }
    void Imprimir(const NFCeParaImprimir &n) override
    {
        impressa = n;
        chamadas << QStringLiteral("imprime %1 %2 fed %3 mun %4 est %5")
                        .arg(n.codigo).arg(Texto(n.situacao), n.tribFed.format(2), n.tribMun.format(2), n.tribEst.format(2));
        if (aoImprimir)
            aoImprimir();
        if (impressoraFalha)
            throw ErroImpressora(QStringLiteral("IMPRESSORA DESLIGADA"));
    }
};

RetornoServico resposta(int cStat, const char *xMotivo, const char *protocolo = "")
{
    RetornoServico r;
    r.cStat = cStat;
    r.xMotivo = QString::fromUtf8(xMotivo);
    r.protocolo = QString::fromLatin1(protocolo);
    if (cStat == 100 || cStat == 150 || cStat == 101)
        r.xmlProcessado = QByteArray("<nfeProc>") + QByteArray::number(cStat) + "</nfeProc>";
    return r;
}

RetornoServico semRede(ErroRede erro, const char *mensagem = "")
{
    RetornoServico r;
    r.erroRede = erro;
    r.mensagemRede = QString::fromLatin1(mensagem);
    return r;
}

// A shop (fiscal stock kept), this computer a cash terminal with a drawer, batch 12 open with
// its drawer counter; sale 100 with three payment rows (two of them zero, one made by the card
// terminal) and receipt 7, number 15, numbered and waiting, of two products.
const char *const Loja = R"(
INSERT INTO EMPRESA (CODIGO, RAZAO, CNPJ, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'PIZZARIA', '12.345.678/0001-95', 'S');
INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, IMPRIME, USAGAVETA) VALUES ('CAIXA01', 'S', 'N', 'S');
INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 11, 5);
INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (2, 12, 3);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (1, 'PIZZA BROTO', 10);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_FISCAL) VALUES (2, 'LASANHA', 5);
INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE, TIPO, LOTE) VALUES (100, 1, 'A', 'N', 'P', 11);
INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (1, 100, 1, 47, 'N');
INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (2, 100, 2, 0, 'N');
INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (3, 100, 3, 0, 'S');
INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, OBSERVACOES, TRIB_FED, TRIB_IMP, TRIB_MUN, TRIB_EST)
  VALUES (7, 15, '1', 1, 100, 'O', 'Pedido 100', 1.10, 0.40, 0, 2);
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (1, 7, 1, 2);
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (2, 7, 2, 1.5);
)";

class TransmissaoNFCeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        conn.executeScript(QString::fromLatin1(Loja));
        sql(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, PATHNFE) VALUES (1, '%1')").arg(pastaXml()));
        dados->nometerminal = QStringLiteral("CAIXA01");
        dados->TerminalCaixa = true;
        dados->Lote = 12;
        nfe::ConfiguracaoNFe c;
        c.uf = QStringLiteral("SP");
        c.idCsc = QStringLiteral("000001");
        c.csc = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
        motor.configura(c);
        transmissao.emplace(*dados, motor, estoque, saida);
    }

    QString pastaXml() const { return pasta.filePath(QStringLiteral("enviadas")); }

    ResultadoNFCe transmite(int codigo = 7)
    {
        nota = nfe::teste::nota(nfe::teste::Caso::NFCeSimplesSemDestinatario);
        return transmissao->TransmitirNFCe(codigo, nota);
    }

    // The receipt: situation, protocol, the key's tpEmis digit, whether it has XML.
    std::string receipt(int codigo = 7)
    {
        return fin(coluna(QStringLiteral(
            "SELECT SITUACAO || '|' || COALESCE(PROTOCOLO, '-') || '|' || COALESCE(SUBSTRING(CHAVE FROM 35 FOR 1), '-') "
            "|| '|' || TRIM(IIF(XML IS NULL, 'sem xml', 'xml')) FROM NFCE_MASTER WHERE CODIGO = %1").arg(codigo)));
    }
    std::string sale(int codigo = 100)
    {
        return fin(coluna(QStringLiteral("SELECT SITUACAO || '|' || FLAG_NFCE || '|' || TIPO || '|' || LOTE || '|' || "
                                         "COALESCE(NECF, 0) FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo)));
    }
    std::string stock()
    {
        return fin(coluna(QStringLiteral("SELECT CAST(QTD_FISCAL AS NUMERIC(18,1)) || '' FROM PRODUTO ORDER BY CODIGO")));
    }
    std::string payments()
    {
        return fin(coluna(QStringLiteral("SELECT CODIGO || '' FROM VENDAS_FPG ORDER BY CODIGO")));
    }
    std::string drawerCount()
    {
        return fin(coluna(QStringLiteral("SELECT QTD_ABERTO || '' FROM GAVETA ORDER BY CODIGO")));
    }
    QString xml(int codigo = 7)
    {
        return coluna(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE CODIGO = %1").arg(codigo)).value(0);
    }
    QString chave(int codigo = 7)
    {
        return coluna(QStringLiteral("SELECT CHAVE FROM NFCE_MASTER WHERE CODIGO = %1").arg(codigo)).value(0);
    }

    // A second sale (200) with receipt 8, number 16, of product 1.
    void outraVenda()
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE, TIPO, LOTE) "
                           "VALUES (200, 1, 'A', 'N', 'P', 12)"));
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO) "
                           "VALUES (8, 16, '1', 1, 200, 'O')"));
        sql(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (3, 8, 1, 1)"));
    }

    ui::FakeMessages mensagens;
    nfe::FakeNfeEngine motor;
    TDMEstoque estoque;
    FakeSaidaNFCe saida;
    std::optional<TransmissaoNFCe> transmissao;
    nfe::NotaFiscal nota;
};

TEST_F(TransmissaoNFCeTest, EachAnswerEndsTheReceiptItsWay)
{
    struct Caso {
        const char *nome;
        RetornoServico envio;
        std::optional<RetornoServico> consulta;
        DesfechoNFCe desfecho;
        const char *nfce;
        const char *venda;
        const char *estoque;
        const char *mensagem;
        const char *saida;
    };
    const char *aberta = "A|N|P|11|0";
    const char *fechada = "F|S|V|12|15";
    const char *imprime = "gaveta\nimprime 7 T fed 1,50 mun 0,00 est 2,00";
    RetornoServico duplicidadeNoTexto = resposta(225, "Rejeição: DUPLICIDADE de NF-e");
    const Caso casos[] = {
        {"100", resposta(100, "Autorizado o uso da NF-e", "135260000000001"), {}, DesfechoNFCe::Autorizada,
         "T|135260000000001|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"150 late but authorised", resposta(150, "Autorizado o uso da NF-e, autorização fora de prazo", "135260000000002"), {},
         DesfechoNFCe::Autorizada, "T|135260000000002|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"101", resposta(101, "Cancelamento de NF-e homologado", "135260000000003"), {}, DesfechoNFCe::Cancelada,
         "C|135260000000003|1|xml", fechada, "10.0\n5.0", "Retorno:101 - Cancelamento de NF-e homologado", ""},
        {"110", resposta(110, "Uso Denegado"), {}, DesfechoNFCe::Denegada, "X|-|1|xml", fechada, "10.0\n5.0",
         "Retorno:110 - Uso Denegado", ""},
        {"302 denied too", resposta(302, "Uso Denegado: Irregularidade fiscal do destinatário"), {}, DesfechoNFCe::Denegada,
         "X|-|1|xml", fechada, "10.0\n5.0", "Retorno:302 - Uso Denegado: Irregularidade fiscal do destinatário", ""},
        {"204, the consult confirms", resposta(204, "Rejeição: Duplicidade de NF-e"),
         resposta(100, "Autorizado o uso da NF-e", "135260000000004"), DesfechoNFCe::Autorizada,
         "T|135260000000004|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"539, the consult does not know it", resposta(539, "Rejeição: Duplicidade de NF-e com diferença na Chave"),
         resposta(217, "Rejeição: NF-e não consta na base de dados da SEFAZ"), DesfechoNFCe::Rejeitada, "D|-|1|xml",
         fechada, "10.0\n5.0", "Retorno:217 - Rejeição: NF-e não consta na base de dados da SEFAZ", ""},
        {"duplicity in the text, the consult confirms", duplicidadeNoTexto,
         resposta(150, "Autorizado o uso da NF-e, autorização fora de prazo", "135260000000005"), DesfechoNFCe::Autorizada,
         "T|135260000000005|1|xml", fechada, "8.0\n3.5", "", imprime},
        {"a refusal is no contingency", resposta(610, "Rejeição: Total da NF difere do somatório dos Valores"), {},
         DesfechoNFCe::NaoEnviada, "O|-|1|sem xml", aberta, "10.0\n5.0",
         "Retorno:610 - Rejeição: Total da NF difere do somatório dos Valores", ""},
        {"the service paused is no contingency", resposta(108, "Serviço Paralisado Momentaneamente"), {},
         DesfechoNFCe::NaoEnviada, "O|-|1|sem xml", aberta, "10.0\n5.0", "Retorno:108 - Serviço Paralisado Momentaneamente", ""},
        {"a TLS failure is no contingency", semRede(ErroRede::Outro, "SSL certificate problem"), {},
         DesfechoNFCe::NaoEnviada, "O|-|1|xml", aberta, "10.0\n5.0",
         "Falha na comunicação com o servidor SEFAZ: SSL certificate problem", ""},
        {"a consult without answer leaves it to try again", resposta(204, "Rejeição: Duplicidade de NF-e"),
         semRede(ErroRede::TempoEsgotado, "Operation timed out"), DesfechoNFCe::NaoEnviada, "O|-|1|xml", aberta, "10.0\n5.0",
         "Não foi possível consultar a NFC-e na SEFAZ: Operation timed out", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'O', CHAVE = NULL, PROTOCOLO = NULL, XML = NULL"));
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'A', FLAG_NFCE = 'N', TIPO = 'P', LOTE = 11, NECF = NULL"));
        sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = IIF(CODIGO = 1, 10, 5)"));
        sql(QStringLiteral("UPDATE OR INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) "
                           "VALUES (2, 100, 2, 0, 'N')"));
        motor.respostas = {c.envio};
        motor.chamadas.clear();
        if (c.consulta)
            motor.respostas << *c.consulta;
        mensagens.clear();
        saida.chamadas.clear();

        const ResultadoNFCe r = transmite();
        EXPECT_EQ(r.desfecho, c.desfecho);
        EXPECT_EQ(receipt(), c.nfce);
        EXPECT_EQ(sale(), c.venda);
        EXPECT_EQ(stock(), c.estoque);
        EXPECT_EQ(fin(mensagens.texts()), c.mensagem);
        EXPECT_EQ(fin(saida.chamadas), c.saida);
        EXPECT_EQ(motor.chamadas.size(), c.consulta ? 3 : 2) << fin(motor.chamadas);
        EXPECT_EQ(payments(), r.finalizou() ? "1\n3" : "1\n2\n3");
        EXPECT_TRUE(motor.respostas.isEmpty());
    }
}

TEST_F(TransmissaoNFCeTest, TheAuthorisedReceiptIsCommittedBeforeTheDrawerAndThePrinter)
{
    RetornoServico r = resposta(100, "Autorizado o uso da NF-e", "135260000000001");
    r.xmlProcessado = QByteArray("<nfeProc versao=\"4.00\"><NFe>çã</NFe></nfeProc>");
    motor.respostas = {r};
    // Another terminal looks while the receipt prints: everything is there, and the printer
    // failing then changes none of it.
    std::string visto, vistoNaGaveta;
    saida.aoAbrirGaveta = [&] { vistoNaGaveta = receipt() + " " + sale() + " " + stock() + " " + payments(); };
    saida.aoImprimir = [&] { visto = receipt() + " " + sale() + " " + stock(); };
    saida.impressoraFalha = true;

    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(vistoNaGaveta, "T|135260000000001|1|xml F|S|V|12|15 8.0\n3.5 1\n3");
    EXPECT_EQ(visto, "T|135260000000001|1|xml F|S|V|12|15 8.0\n3.5");
    EXPECT_EQ(receipt(), "T|135260000000001|1|xml");
    EXPECT_EQ(xml(), QString::fromUtf8(r.xmlProcessado));
    EXPECT_EQ(fin(mensagens.texts()), "IMPRESSORA DESLIGADA");
    EXPECT_EQ(drawerCount(), "5\n4");
    EXPECT_EQ(coluna(QStringLiteral("SELECT DATA_EMISSAO || ' ' || DATA_SAIDA FROM NFCE_MASTER WHERE CODIGO = 7")).value(0),
              Clock::today().toString(Qt::ISODate) + QLatin1Char(' ') + Clock::today().toString(Qt::ISODate));
    // The processed document in the issuer's folder of the month.
    QFile arquivo(QDir(pastaXml()).filePath(QStringLiteral("12345678000195/%1/%2-nfe.xml")
                                                 .arg(Clock::today().toString(QStringLiteral("yyyyMM")), chave())));
    ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly)) << arquivo.fileName().toStdString();
    EXPECT_EQ(arquivo.readAll(), r.xmlProcessado);
    EXPECT_EQ(saida.impressa.xml, r.xmlProcessado);
}

TEST_F(TransmissaoNFCeTest, ADuplicityConfirmedByTheConsultStoresTheSignedDocumentWithItsProtocol)
{
    RetornoServico consulta = resposta(100, "Autorizado o uso da NF-e", "135260000000007");
    consulta.xmlProcessado.clear();
    consulta.xmlRetorno = "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><cStat>100</cStat>"
                          "<protNFe versao=\"4.00\"><infProt><nProt>135260000000007</nProt></infProt></protNFe>"
                          "</retConsSitNFe>";
    motor.respostas = {resposta(539, "Rejeição: Duplicidade de NF-e"), consulta};
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(fin(motor.chamadas).substr(fin(motor.chamadas).rfind('\n') + 1), "consultar(" + chave().toStdString() + ")");
    const QByteArray guardado = xml().toUtf8();
    EXPECT_TRUE(guardado.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal."
                                    "inf.br/nfe\" versao=\"4.00\"><NFe"))
        << guardado.left(200).toStdString();
    EXPECT_TRUE(guardado.endsWith("<protNFe versao=\"4.00\"><infProt><nProt>135260000000007</nProt></infProt></protNFe>"
                                  "</nfeProc>"));
    EXPECT_EQ(nfe::teste::valorXml(guardado, QStringLiteral("nNF")), QStringLiteral("1234"));
}

TEST_F(TransmissaoNFCeTest, ACompanyWithoutFiscalStockMovesNone)
{
    sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'N'"));
    motor.respostas = {resposta(100, "Autorizado o uso da NF-e", "1")};
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(receipt(), "T|1|1|xml");
    EXPECT_EQ(stock(), "10.0\n5.0");
}

TEST_F(TransmissaoNFCeTest, TheTerminalDecidesTheDrawerAndTheQuestion)
{
    struct Caso {
        const char *gaveta;
        const char *imprime;
        ui::Answer resposta;
        const char *saida;
        const char *contagem;
        const char *pergunta;
    };
    const Caso casos[] = {
        {"S", "N", ui::Answer::None, "gaveta\nimprime 7 T fed 1,50 mun 0,00 est 2,00", "5\n4", ""},
        {"N", "S", ui::Answer::Yes, "imprime 7 T fed 1,50 mun 0,00 est 2,00", "5\n3", "Deseja Imprimir NFC-e?"},
        {"S", "S", ui::Answer::No, "gaveta", "5\n4", "Deseja Imprimir NFC-e?"},
        {"N", "X", ui::Answer::None, "imprime 7 T fed 1,50 mun 0,00 est 2,00", "5\n3", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.gaveta) + c.imprime);
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'O', CHAVE = NULL"));
        sql(QStringLiteral("UPDATE GAVETA SET QTD_ABERTO = IIF(FLAG = 11, 5, 3)"));
        sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET USAGAVETA = '%1', IMPRIME = '%2'").arg(c.gaveta, c.imprime));
        motor.respostas = {resposta(100, "Autorizado o uso da NF-e", "1")};
        mensagens.clear();
        saida.chamadas.clear();
        if (c.resposta != ui::Answer::None)
            mensagens.queueAnswer(c.resposta);
        transmite();
        EXPECT_EQ(fin(saida.chamadas), c.saida);
        EXPECT_EQ(drawerCount(), c.contagem);
        EXPECT_EQ(fin(mensagens.texts()), c.pergunta);
        if (!mensagens.messages().isEmpty()) {
            EXPECT_EQ(mensagens.messages().first().caption.toStdString(), "Confirmação");
        }
    }
}

TEST_F(TransmissaoNFCeTest, TheKeyIsStoredBeforeSendingAndKeptByAnotherTry)
{
    // Refused: the document is dropped, the key stays; the next try makes the document again
    // under that key.
    motor.respostas = {resposta(610, "Rejeição: Total da NF difere")};
    transmite();
    const QString primeira = chave();
    EXPECT_EQ(primeira, nota.chave);
    EXPECT_EQ(receipt(), "O|-|1|sem xml");
    Clock::setFixed(Clock::now().addSecs(60));
    motor.respostas = {semRede(ErroRede::Outro, "Connection reset by peer")};
    motor.chamadas.clear();
    transmite();
    const std::string k = primeira.toStdString();
    EXPECT_EQ(fin(motor.chamadas), "gera(" + k + ")\nenviar(" + k + ",1)");
    const QString xmlSegundo = xml();
    EXPECT_TRUE(xmlSegundo.contains(QStringLiteral("<nNF>1234</nNF>")));

    // No answer to that one: it may be at the authority, so the next try sends those very
    // bytes, whatever the note made meanwhile says, and the duplicity is consulted.
    Clock::setFixed(Clock::now().addSecs(60));
    motor.respostas = {resposta(204, "Rejeição: Duplicidade de NF-e"), resposta(610, "Rejeição: Total da NF difere")};
    motor.chamadas.clear();
    nota = nfe::teste::nota(nfe::teste::Caso::NFCeSimplesSemDestinatario);
    nota.ide.dhEmi = Clock::now();
    EXPECT_EQ(transmissao->TransmitirNFCe(7, nota).desfecho, DesfechoNFCe::Rejeitada);
    Clock::setFixed({});
    EXPECT_EQ(fin(motor.chamadas), "enviar(" + k + ",1)\nconsultar(" + k + ")");
    EXPECT_EQ(xml(), xmlSegundo);
}

// The authority's digest of what it authorised must be the stored document's.
TEST_F(TransmissaoNFCeTest, AnAuthorisationOfAnotherDocumentIsNotRecorded)
{
    motor.respostas = {semRede(ErroRede::Outro, "Connection reset by peer")};
    transmite();
    const QString guardado = xml();
    const QString digest = nfe::digestValue(guardado.toUtf8());
    RetornoServico outro = resposta(100, "Autorizado o uso da NF-e", "135260000000009");
    outro.digVal = QStringLiteral("b3V0cm8gZG9jdW1lbnRv");
    RetornoServico mesmo = outro;
    mesmo.digVal = digest;
    motor.respostas = {resposta(204, "Rejeição: Duplicidade de NF-e"), outro};
    mensagens.clear();
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::NaoEnviada);
    EXPECT_EQ(receipt(), "O|-|1|xml");
    EXPECT_EQ(xml(), guardado);
    EXPECT_EQ(stock(), "10.0\n5.0");
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.texts()[0].contains(QStringLiteral("b3V0cm8gZG9jdW1lbnRv"))) << mensagens.texts()[0].toStdString();

    motor.respostas = {resposta(204, "Rejeição: Duplicidade de NF-e"), mesmo};
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(receipt(), "T|135260000000009|1|xml");
}

// A 539 names the key the authority holds under the number: that key is consulted.
TEST_F(TransmissaoNFCeTest, A539LeadsToTheConsultOfTheKeyItNames)
{
    const QString outra = QStringLiteral("35261212345678000195650010000000151000000017");
    motor.respostas = {resposta(539, "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso "
                                     "[chNFe:35261212345678000195650010000000151000000017][nRec:351000000000001]"),
                       resposta(100, "Autorizado o uso da NF-e", "135260000000001")};
    mensagens.clear();
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Rejeitada);
    EXPECT_EQ(motor.chamadas.last(), QStringLiteral("consultar(%1)").arg(outra));
    EXPECT_EQ(receipt(), "D|-|1|xml");
    EXPECT_EQ(stock(), "10.0\n5.0");
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.texts()[0].contains(outra)) << mensagens.texts()[0].toStdString();
}

TEST_F(TransmissaoNFCeTest, AReceiptAlreadyAnsweredOrIssuedOfflineIsNeverIssuedAgain)
{
    for (const char *linha : {"SITUACAO = 'T'", "SITUACAO = 'D'", "SITUACAO = 'P'", "SITUACAO = 'I'",
                              "SITUACAO = 'O', CHAVE = '35261212345678000195650010000000159123456780', XML = '<NFe/>'"}) {
        SCOPED_TRACE(linha);
        sql(QStringLiteral("UPDATE NFCE_MASTER SET %1").arg(QLatin1String(linha)));
        motor.chamadas.clear();
        mensagens.clear();
        EXPECT_EQ(transmite().desfecho, DesfechoNFCe::NaoEnviada);
        EXPECT_EQ(fin(motor.chamadas), "");  // neither made nor sent
        EXPECT_EQ(mensagens.texts().size(), 1);
        EXPECT_EQ(stock(), "10.0\n5.0");
    }
}

TEST_F(TransmissaoNFCeTest, EveryFailedConnectionIssuesAnOfflineReceipt)
{
    // When the request may have left (the connection was up), the number is not reused: the
    // attempt stays 'P' under it and the offline receipt takes the next one.
    const std::pair<RetornoServico, bool> falhas[] = {
        {semRede(ErroRede::NomeNaoResolvido, "Could not resolve host"), false},
        {semRede(ErroRede::TempoEsgotado, "Timeout was reached"), false},
        {semRede(ErroRede::ConexaoRecusada, "Connection refused"), false},
        {semRede(ErroRede::TempoSocketEsgotado, "Socket timed out"), true},
        {semRede(ErroRede::Outro, "Operation TIMED OUT"), true},
        {semRede(ErroRede::Outro, "erro 12029"), true},
    };
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET IMPRIME = 'S'"));
    int pendentes = 0;
    for (const auto &[falha, chegou] : falhas) {
        SCOPED_TRACE(falha.mensagemRede.toStdString());
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'O', CHAVE = NULL, XML = NULL, CNF = NULL WHERE CODIGO = 7"));
        const int antes = coluna(QStringLiteral("SELECT NUMERO FROM NFCE_MASTER WHERE CODIGO = 7")).value(0).toInt();
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'A', FLAG_NFCE = 'N', TIPO = 'P', LOTE = 11"));
        motor.respostas = {falha};
        mensagens.clear();
        saida.chamadas.clear();

        const ResultadoNFCe r = transmite();
        EXPECT_EQ(r.desfecho, DesfechoNFCe::Contingencia);
        EXPECT_TRUE(r.finalizou());
        EXPECT_EQ(receipt(), "O|-|9|xml");
        const int depois = coluna(QStringLiteral("SELECT NUMERO FROM NFCE_MASTER WHERE CODIGO = 7")).value(0).toInt();
        EXPECT_EQ(depois, chegou ? antes + 1 : antes);
        EXPECT_EQ(sale(), "F|S|V|12|" + std::to_string(depois));
        pendentes += chegou;
        EXPECT_EQ(coluna(QStringLiteral("SELECT NUMERO || '' FROM NFCE_MASTER WHERE SITUACAO = 'P' AND CHAR_LENGTH(CHAVE) = 44 "
                                        "AND SUBSTRING(CHAVE FROM 35 FOR 1) = '1' AND XML IS NOT NULL")).size(),
                  pendentes);
        // No fiscal stock and no drawer count; printed without a question.
        EXPECT_EQ(stock(), "10.0\n5.0");
        EXPECT_EQ(drawerCount(), "5\n3");
        EXPECT_EQ(fin(saida.chamadas), "gaveta\nimprime 7 O fed 1,50 mun 0,00 est 2,00");
        EXPECT_EQ(fin(mensagens.texts()), "Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!");
        EXPECT_EQ(payments(), "1\n3");
    }
    // The offline document: its own key and cNF, the time and reason of the contingency.
    const QString k = chave();
    EXPECT_TRUE(nfe::chaveValida(k)) << k.toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT CNF FROM NFCE_MASTER WHERE CODIGO = 7")).value(0), k.mid(35, 8));
    const QByteArray doc = xml().toUtf8();
    EXPECT_EQ(nfe::teste::valorXml(doc, QStringLiteral("tpEmis")), QStringLiteral("9"));
    EXPECT_EQ(nfe::teste::valorXml(doc, QStringLiteral("xJust")), QStringLiteral("Problema de conexão Internet"));
    EXPECT_FALSE(nfe::teste::valorXml(doc, QStringLiteral("dhCont")).isEmpty());
    EXPECT_EQ(nfe::teste::valorXml(doc, QStringLiteral("infCpl")),
              QStringLiteral("NFCe EMITIDA EM MODO DE CONTINGÊNCIA - MOTIVO:SEM INTERNET; Pedido 100"));
    EXPECT_EQ(saida.impressa.xml, doc);
}

TEST_F(TransmissaoNFCeTest, AnOfflineReceiptThatFailsItsCheckIsNeitherRecordedNorPrinted)
{
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    motor.problemasSchema = {QStringLiteral("Element 'vNF': [facet 'pattern'] is not accepted")};
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::NaoEnviada);
    EXPECT_EQ(receipt(), "O|-|1|xml");
    EXPECT_EQ(sale(), "A|N|P|11|0");
    EXPECT_EQ(fin(saida.chamadas), "");
    ASSERT_EQ(mensagens.texts().size(), 2);
    EXPECT_TRUE(mensagens.texts()[1].startsWith(
        QStringLiteral("Erros encontrados\rElement 'vNF': [facet 'pattern'] is not accepted\r\r\n\rTempo: 00:00:")))
        << mensagens.texts()[1].toStdString();
}

TEST_F(TransmissaoNFCeTest, OfflineReceiptsNeedACashTerminalAndPrintEvenWhenTheDrawerFails)
{
    dados->TerminalCaixa = false;
    motor.respostas = {semRede(ErroRede::ConexaoRecusada)};
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::NaoEnviada);
    EXPECT_EQ(receipt(), "O|-|1|xml");
    EXPECT_EQ(sale(), "A|N|P|11|0");
    EXPECT_EQ(fin(mensagens.texts()), "Falha na conexão com o servidor SEFAZ!");
    EXPECT_EQ(fin(saida.chamadas), "");

    dados->TerminalCaixa = true;
    saida.gavetaFalha = true;
    mensagens.clear();
    motor.respostas = {semRede(ErroRede::ConexaoRecusada)};
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Contingencia);
    EXPECT_EQ(fin(saida.chamadas), "gaveta\nimprime 7 O fed 1,50 mun 0,00 est 2,00");
    EXPECT_EQ(fin(mensagens.texts()),
              "Falha na conexão com o servidor SEFAZ!\r\nNFCe será emitido em contingência!\nGAVETA NÃO RESPONDE");
}

TEST_F(TransmissaoNFCeTest, AnOfflineReceiptIsSentLaterAndMovesTheFiscalStockThen)
{
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite();
    const QString offline = chave();
    const QString emitida = coluna(QStringLiteral("SELECT DATA_EMISSAO || ' ' || HORA_EMISSAO FROM NFCE_MASTER")).value(0);
    // The next till and another day: the receipt keeps its own.
    dados->Lote = 13;
    Clock::setFixed(Clock::now().addDays(1));
    motor.respostas = {resposta(100, "Autorizado o uso da NF-e", "135260000000009")};
    motor.chamadas.clear();
    saida.chamadas.clear();

    const ResumoPendentes r = transmissao->TransmitirPendentes(1);
    Clock::setFixed({});
    EXPECT_EQ(r.autorizadas, 1);
    EXPECT_EQ(r.pendentes, 0);
    EXPECT_EQ(fin(motor.chamadas), "enviar(" + offline.toStdString() + ",1)");
    EXPECT_EQ(receipt(), "T|135260000000009|9|xml");
    EXPECT_EQ(stock(), "8.0\n3.5");
    EXPECT_EQ(sale(), "F|S|V|12|15");
    EXPECT_EQ(coluna(QStringLiteral("SELECT DATA_EMISSAO || ' ' || HORA_EMISSAO FROM NFCE_MASTER")).value(0), emitida);
    EXPECT_EQ(fin(saida.chamadas), "");

    // Nothing waits any more: nothing is sent, nothing moves.
    motor.chamadas.clear();
    mensagens.clear();
    const ResumoPendentes outra = transmissao->TransmitirPendentesComAviso(1);
    EXPECT_EQ(outra.enviadas, 0);
    EXPECT_EQ(fin(motor.chamadas), "");
    EXPECT_EQ(stock(), "8.0\n3.5");
    EXPECT_EQ(fin(mensagens.texts()), "Nenhuma NFC-e emitida em contingência aguarda transmissão.");
}

TEST_F(TransmissaoNFCeTest, TheNextEmissionSendsTheReceiptsWaiting)
{
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite();
    outraVenda();
    // Receipt 8 answered: then receipt 7, issued offline, goes too.
    motor.respostas = {resposta(100, "Autorizado o uso da NF-e", "1"), resposta(100, "Autorizado o uso da NF-e", "2")};
    mensagens.clear();
    EXPECT_EQ(transmite(8).desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(receipt(8), "T|1|1|xml");
    EXPECT_EQ(receipt(7), "T|2|9|xml");
    EXPECT_EQ(stock(), "7.0\n3.5");
    EXPECT_EQ(fin(mensagens.texts()), "");
}

TEST_F(TransmissaoNFCeTest, TheLaterTransmissionRecordsEachAnswerAndStopsWithoutConnection)
{
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite();
    outraVenda();
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite(8);
    ASSERT_EQ(receipt(8), "O|-|9|xml");
    ASSERT_EQ(receipt(7), "O|-|9|xml");

    // No answer for the first: both wait.
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    motor.chamadas.clear();
    ResumoPendentes r = transmissao->TransmitirPendentes(1);
    EXPECT_TRUE(r.semConexao);
    EXPECT_EQ(r.pendentes, 2);
    EXPECT_EQ(motor.chamadas.size(), 1);

    // The first refused (it waits, told), the second denied.
    motor.respostas = {resposta(610, "Rejeição: Total da NF difere"), resposta(110, "Uso Denegado")};
    mensagens.clear();
    r = transmissao->TransmitirPendentesComAviso(1);
    EXPECT_EQ(r.enviadas, 1);
    EXPECT_EQ(r.pendentes, 1);
    EXPECT_EQ(receipt(7), "O|-|9|sem xml");
    EXPECT_EQ(receipt(8), "X|-|9|xml");
    EXPECT_EQ(stock(), "10.0\n5.0");
    EXPECT_EQ(fin(mensagens.texts()),
              "NFC-e emitidas em contingência: 0 autorizada(s), 1 transmitida(s), 1 aguardando.\n"
              "NFC-e 15: Retorno:610 - Rejeição: Total da NF difere\n"
              "Corrija e transmita de novo pela NFC-e da venda 100 (F6).\n"
              "NFC-e 16: Retorno:110 - Uso Denegado");

    // Corrected, the refused one goes again under its key and number, and is authorised.
    const QString chaveOffline = chave(7);
    motor.respostas = {resposta(100, "Autorizado o uso da NF-e", "135260000000007")};
    motor.chamadas.clear();
    mensagens.clear();
    EXPECT_EQ(transmite().desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(chave(7), chaveOffline);
    EXPECT_EQ(fin(motor.chamadas), "gera(" + chaveOffline.toStdString() + ")\nenviar(" + chaveOffline.toStdString() + ",1)");
    EXPECT_EQ(receipt(7), "T|135260000000007|9|xml");
    EXPECT_EQ(stock(), "8.0\n3.5");
}

// An attempt kept apart and found authorised is cancelled once the sale's own receipt is
// authorised: by substitution naming an offline receipt (the ordinary cancellation when the
// state refuses that event), the ordinary one when the sale's receipt is a normal one; while
// the sale's receipt is not authorised it waits, told.
TEST_F(TransmissaoNFCeTest, AnAuthorisedAttemptIsCancelledByTheWayTheSalesReceiptAllows)
{
    const QString tentativa = QStringLiteral("35261212345678000195650010000000141123456780");
    const char *offline = "35261212345678000195650010000000159123456780";
    const char *normal = "35261212345678000195650010000000151123456780";
    struct Caso
    {
        const char *nome;
        SituacaoNFCe situacaoDaVenda;
        const char *chaveDaVenda;
        QList<RetornoServico> eventos;
        const char *chamadas;
        const char *tentativa;
    };
    const Caso casos[] = {
        {"offline, by substitution", SituacaoNFCe::Autorizada, offline, {resposta(135, "Evento registrado e vinculado a NF-e")},
         "consultar cancelarPorSubstituicao", "C|135260000000001|1|xml"},
        {"offline, the state without it", SituacaoNFCe::Autorizada, offline,
         {resposta(494, "Rejeição: Tipo de evento não disponível"), resposta(135, "Evento registrado e vinculado a NF-e")},
         "consultar cancelarPorSubstituicao cancelar", "C|135260000000001|1|xml"},
        {"a normal receipt", SituacaoNFCe::Autorizada, normal, {resposta(135, "Evento registrado e vinculado a NF-e")}, "consultar cancelar",
         "C|135260000000001|1|xml"},
        {"the sale's receipt not authorised yet", SituacaoNFCe::Aberta, offline, {}, "consultar", "P|135260000000001|1|xml"},
        // Another terminal, or a try whose answer was lost, cancelled it already: settled.
        {"cancelled already", SituacaoNFCe::Autorizada, offline,
         {resposta(573, "Rejeição: Duplicidade de Evento"), resposta(101, "Cancelamento de NF-e homologado")},
         "consultar cancelarPorSubstituicao consultar", "C|135260000000001|1|xml"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM NFCE_MASTER WHERE CODIGO = 20"));
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO, CHAVE, XML) "
                           "VALUES (20, 14, '1', 1, 100, 'P', '%1', '<NFe/>')").arg(tentativa));
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = '%1', CHAVE = '%2', XML = '<NFe/>' WHERE CODIGO = 7")
                .arg(Texto(c.situacaoDaVenda), QLatin1String(c.chaveDaVenda)));
        motor.respostas = QList<RetornoServico>{resposta(100, "Autorizado o uso da NF-e", "135260000000001")} + c.eventos;
        motor.chamadas.clear();
        // The sale's offline receipt refused and waiting for its correction: nothing to send.
        if (c.situacaoDaVenda == SituacaoNFCe::Aberta)
            sql(QStringLiteral("UPDATE NFCE_MASTER SET XML = NULL WHERE CODIGO = 7"));
        const ResumoPendentes r = transmissao->TransmitirPendentes(1);
        QStringList chamadas;
        for (const QString &chamada : motor.chamadas)
            chamadas << chamada.left(chamada.indexOf(QLatin1Char('(')));
        EXPECT_EQ(chamadas.join(QLatin1Char(' ')).toStdString(), c.chamadas);
        EXPECT_EQ(receipt(20), c.tentativa);
        EXPECT_EQ(r.resolvidas, QLatin1String(c.tentativa).startsWith(QLatin1Char('C')) ? 1 : 0);
        if (c.situacaoDaVenda == SituacaoNFCe::Autorizada) {
            EXPECT_EQ(fin(r.problemas), "");
        }
        EXPECT_TRUE(motor.respostas.isEmpty());
        EXPECT_EQ(stock(), "10.0\n5.0");
    }
}

// The fake authority, with something another terminal does while the answer is on its way.
class FakeNfeEngineWithAnotherTerminal : public nfe::FakeNfeEngine
{
public:
    std::function<void()> enquantoEnvia;
    RetornoServico enviar(const nfe::DocumentoAssinado &documento, int lote) override
    {
        if (enquantoEnvia)
            enquantoEnvia();
        return FakeNfeEngine::enviar(documento, lote);
    }
};

// Another terminal that, while the answer is on its way, changes a row without committing, and
// commits once this terminal's statement `esperado` is seen waiting for that row.
struct OutroTerminalSegura
{
    std::unique_ptr<db::Connection> outro, observador;
    std::thread solta;
    std::atomic<bool> viuEspera{false};

    OutroTerminalSegura(std::unique_ptr<db::Connection> o, std::unique_ptr<db::Connection> obs)
        : outro(std::move(o)), observador(std::move(obs))
    {
    }
    void duranteOEnvio(FakeNfeEngineWithAnotherTerminal &motor, std::int64_t anexo, const QString &altera,
                       const QString &esperado)
    {
        motor.enquantoEnvia = [this, anexo, altera, esperado] {
            db::Query q(*outro);
            q.setSql(altera);
            q.execSql();
            solta = std::thread([this, anexo, esperado] {
                QDeadlineTimer prazo(20000);
                while (!(viuEspera = esperaPorLinha(*observador, anexo, esperado)) && !prazo.hasExpired())
                    QThread::msleep(5);
                outro->commit();
            });
        };
    }
    void espera()
    {
        if (solta.joinable())
            solta.join();
    }
    ~OutroTerminalSegura() { espera(); }
};

// A receipt another terminal sent and recorded while this one sent the one before is not
// sent again, and its stock does not move again.
TEST_F(TransmissaoNFCeTest, AReceiptAnotherTerminalSentMeanwhileIsNotSentAgain)
{
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite();
    outraVenda();
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite(8);
    FakeNfeEngineWithAnotherTerminal outro;
    outro.enquantoEnvia = [this, &outro] {
        outro.enquantoEnvia = nullptr;
        sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T', PROTOCOLO = 'DO OUTRO' WHERE CODIGO = 8"));
        sql(QStringLiteral("UPDATE PRODUTO SET QTD_FISCAL = QTD_FISCAL - 1 WHERE CODIGO = 1"));
    };
    outro.respostas = {resposta(100, "Autorizado o uso da NF-e", "MEU")};
    TransmissaoNFCe t(*dados, outro, estoque, saida);
    const ResumoPendentes r = t.TransmitirPendentes(1);
    EXPECT_EQ(r.autorizadas, 1);
    EXPECT_EQ(fin(outro.chamadas), "enviar(" + chave(7).toStdString() + ",1)");
    EXPECT_EQ(receipt(7), "T|MEU|9|xml");
    EXPECT_EQ(receipt(8), "T|DO OUTRO|9|xml");
    EXPECT_EQ(stock(), "7.0\n3.5");
}

// Another terminal holds the sale's row, uncommitted (the board changing the order), when the
// authorised answer is recorded, and commits while this one waits: the recording runs again
// instead of failing, and the sale ends authorised with the other terminal's change kept.
TEST_F(TransmissaoNFCeTest, TheAnswerIsRecordedAgainWhenAnotherTerminalChangedTheSaleMeanwhile)
{
    OutroTerminalSegura outro{openSecond(), openSecond()};
    FakeNfeEngineWithAnotherTerminal motorComOutroTerminal;
    outro.duranteOEnvio(motorComOutroTerminal, anexoDe(dados->Conexao),
                        QStringLiteral("UPDATE VENDAS_MASTER SET OBSERVACOES = 'SEM CEBOLA' WHERE CODIGO = 100"),
                        QStringLiteral("UPDATE VENDAS_MASTER"));
    motorComOutroTerminal.respostas = {resposta(100, "Autorizado o uso da NF-e", "135260000000001")};
    TransmissaoNFCe t(*dados, motorComOutroTerminal, estoque, saida);
    nota = nfe::teste::nota(nfe::teste::Caso::NFCeSimplesSemDestinatario);
    std::optional<ResultadoNFCe> r;
    try {
        r = t.TransmitirNFCe(7, nota);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "the recording failed: " << e.what();
    }
    outro.espera();
    EXPECT_TRUE(outro.viuEspera) << "the recording never waited for the other terminal";
    ASSERT_TRUE(r);
    EXPECT_EQ(r->desfecho, DesfechoNFCe::Autorizada);
    EXPECT_EQ(receipt(), "T|135260000000001|1|xml");
    EXPECT_EQ(sale(), "F|S|V|12|15");
    EXPECT_EQ(fin(coluna(QStringLiteral("SELECT OBSERVACOES FROM VENDAS_MASTER WHERE CODIGO = 100"))), "SEM CEBOLA");
    EXPECT_EQ(stock(), "8.0\n3.5");
}

// While an offline receipt waiting is sent, another terminal holds one of its sale's zero
// payment rows (uncommitted) and commits while the record of the answer waits for it: only the
// record runs again; the receipt is not sent twice and the stock moves once.
TEST_F(TransmissaoNFCeTest, APendingAnswerTurnedDownByAnotherTerminalIsRecordedWithoutSendingAgain)
{
    motor.respostas = {semRede(ErroRede::TempoEsgotado)};
    transmite();
    sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) VALUES (9, 100, 2, 0, 'N')"));
    OutroTerminalSegura outro{openSecond(), openSecond()};
    FakeNfeEngineWithAnotherTerminal motorComOutroTerminal;
    outro.duranteOEnvio(motorComOutroTerminal, anexoDe(dados->Conexao),
                        QStringLiteral("UPDATE VENDAS_FPG SET ID_FORMA = 1 WHERE CODIGO = 9"),
                        QStringLiteral("DELETE FROM VENDAS_FPG"));
    motorComOutroTerminal.respostas = {resposta(100, "Autorizado o uso da NF-e", "135260000000001")};
    TransmissaoNFCe t(*dados, motorComOutroTerminal, estoque, saida);
    ResumoPendentes r;
    try {
        r = t.TransmitirPendentes(1);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "the pending send failed: " << e.what();
    }
    outro.espera();
    EXPECT_TRUE(outro.viuEspera) << "the record never waited for the other terminal";
    EXPECT_EQ(r.autorizadas, 1);
    EXPECT_EQ(fin(r.problemas), "");
    EXPECT_EQ(motorComOutroTerminal.chamadas.size(), 1);
    EXPECT_EQ(receipt(), "T|135260000000001|9|xml");
    EXPECT_EQ(stock(), "8.0\n3.5");
    EXPECT_EQ(payments(), "1\n3");
}

// The engine whose authority never answers: the real document, signature and QR code.
class FakeOfflineNfeEngine : public nfe::NfeEngineImpl
{
public:
    RetornoServico enviar(const nfe::DocumentoAssinado &, int) override
    {
        return semRede(ErroRede::TempoEsgotado, "Timeout was reached");
    }
};

TEST_F(TransmissaoNFCeTest, TheOfflineDocumentIsValidAndSignedByTheRealEngine)
{
    FakeOfflineNfeEngine real;
    real.configura(nfe::teste::configuracaoTeste());
    TransmissaoNFCe t(*dados, real, estoque, saida);
    nota = nfe::teste::nota(nfe::teste::Caso::NFCeSimplesSemDestinatario);
    nota.ide.dhEmi = Clock::now();
    const nfe::DocumentoAssinado online = real.gera(nota);

    EXPECT_EQ(t.TransmitirNFCe(7, nota, online).desfecho, DesfechoNFCe::Contingencia);
    const QByteArray doc = xml().toUtf8();
    EXPECT_EQ(fin(real.valida(doc)), "");
    QByteArray saidaXmlsec;
    EXPECT_TRUE(nfe::teste::xmlsecVerifica(doc, &saidaXmlsec)) << saidaXmlsec.toStdString();
    EXPECT_EQ(nfe::teste::valorXml(doc, QStringLiteral("tpEmis")), QStringLiteral("9"));
    const QString qr = nfe::teste::valorXml(doc, QStringLiteral("qrCode"));
    EXPECT_FALSE(qr.isEmpty());
    EXPECT_NE(qr, online.qrCode);
    EXPECT_NE(chave(), online.chave);
    EXPECT_TRUE(qr.contains(chave())) << qr.toStdString();
}

// ---- two terminals on the private server ----------------------------------------------------

// The real engine on the fake authority, calling `antes` before its first send.
class MotorNaSefazQueAvisa : public NfeEngineOnFakeSefaz
{
public:
    using NfeEngineOnFakeSefaz::NfeEngineOnFakeSefaz;
    std::function<void()> antes;
    RetornoServico enviar(const nfe::DocumentoAssinado &documento, int lote) override
    {
        if (auto a = std::exchange(antes, nullptr))
            a();
        return NfeEngineOnFakeSefaz::enviar(documento, lote);
    }
};

// One terminal: its data module on its own connection, its stock module, its engine.
struct TerminalQueEnvia
{
    TerminalQueEnvia(const FakeSefaz &sefaz, const db::ConnectionParams &banco)
        : dados(moduloNoBanco(pasta.path(), banco)), motor(sefaz)
    {
        estoque.setConexao(&dados->Conexao);
        motor.configura(nfe::teste::configuracaoTeste());
        transmissao.emplace(*dados, motor, estoque, saida);
    }
    QTemporaryDir pasta;  // first: the module's program folder
    std::unique_ptr<TDados> dados;
    TDMEstoque estoque;
    FakeSaidaNFCe saida;
    MotorNaSefazQueAvisa motor;
    std::optional<TransmissaoNFCe> transmissao;
};

// The shop on the private server, the fake authority keeping its record: receipts 7 and 8
// issued offline (numbers 15 and 16, signed by the real engine), and attempt 20 of sale 100
// (number 14), authorised while its answer was lost, which 7 substitutes.
class PendentesEmDoisTerminaisTest : public ModuloTest
{
protected:
    PendentesEmDoisTerminaisTest() : ModuloTest(DbMode::Server) {}

    void SetUp() override
    {
        if (!serverAvailable())
            GTEST_SKIP() << "no private server";
        ModuloTest::SetUp();
        conn.executeScript(QString::fromLatin1(Loja));
        sql(QStringLiteral("INSERT INTO VENDAS_PARAMETROS (EMPRESA, PATHNFE) VALUES (1, '%1')")
                .arg(pasta.filePath(QStringLiteral("enviadas"))));
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FLAG_NFCE, TIPO, LOTE) "
                           "VALUES (200, 1, 'A', 'N', 'P', 12)"));
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO) "
                           "VALUES (8, 16, '1', 1, 200, 'O')"));
        sql(QStringLiteral("INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (3, 8, 1, 1)"));
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, FK_VENDA, SITUACAO) "
                           "VALUES (20, 14, '1', 1, 100, 'P')"));
        sefaz.comRegistro();
        grava(7, nfe::teste::Caso::NFCeContingenciaOffline, 15);
        grava(8, nfe::teste::Caso::NFCeContingenciaOffline, 16);
        const nfe::DocumentoAssinado tentativa = grava(20, nfe::teste::Caso::NFCeSimplesSemDestinatario, 14);
        NfeEngineOnFakeSefaz motor(sefaz);
        motor.configura(nfe::teste::configuracaoTeste());
        ASSERT_EQ(motor.enviar(tentativa, 1).cStat, 100);
    }

    // Receipt `codigo` numbered `numero`, its document signed and stored.
    nfe::DocumentoAssinado grava(int codigo, nfe::teste::Caso caso, int numero)
    {
        nfe::NfeEngineImpl gerador;
        gerador.configura(nfe::teste::configuracaoTeste());
        nfe::NotaFiscal nota = nfe::teste::nota(caso);
        nota.ide.nNF = numero;
        const nfe::DocumentoAssinado d = gerador.gera(nota);
        db::Query q(conn);
        q.setSql(QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = :CHAVE, XML = :XML WHERE CODIGO = :CODIGO"));
        q.paramByName(QStringLiteral("CHAVE")).setAsString(d.chave);
        q.paramByName(QStringLiteral("XML")).setValue(QString::fromUtf8(d.xml));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.execSql();
        conn.commit();
        return d;
    }

    // How many requests of `servico` were about each key of the record (the document's Id or
    // the event's chNFe), by the receipt's number.
    QStringList porChave(const char *servico)
    {
        QMap<QString, int> n;
        for (const RequisicaoSefaz &r : sefaz.requisicoes())
            if (r.servico == servico)
                for (const QByteArray &chave : sefaz.registro().keys())
                    if (r.mensagem.contains("Id=\"NFe" + chave) || r.mensagem.contains("<chNFe>" + chave))
                        ++n[QString::fromLatin1(chave)];
        QStringList l;
        for (auto i = n.cbegin(); i != n.cend(); ++i)
            l << QStringLiteral("%1 %2").arg(coluna(QStringLiteral("SELECT NUMERO FROM NFCE_MASTER WHERE CHAVE = '%1'")
                                                        .arg(i.key())).value(0)).arg(i.value());
        l.sort();
        return l;
    }

    FakeSefaz sefaz{nfe::teste::certificados().ca};
    std::unique_ptr<db::Connection> observador;
};

// Both terminals send the receipts waiting at once, the second starting while the first sends
// receipt 7: each receipt goes to the authority once, the attempt is cancelled once, the stock
// moves once, and neither terminal has anything to tell.
TEST_F(PendentesEmDoisTerminaisTest, EachReceiptIsSentOnceAndEachAttemptSettledOnce)
{
    db::ConnectionParams banco = database->params();
    banco.lockTimeoutSeconds = 5;
    TerminalQueEnvia um(sefaz, banco), dois(sefaz, banco);
    Dados = dados.get();
    observador = openSecond();
    const std::int64_t anexoDoDois = anexoDe(dois.dados->Conexao);

    ResumoPendentes doUm, doDois;
    std::atomic<bool> doisTerminou{false};
    std::exception_ptr falhaDoDois;
    std::thread outro;
    um.motor.antes = [&] {
        outro = std::thread([&] {
            try {
                doDois = dois.transmissao->TransmitirPendentes(1);
            } catch (...) {
                falhaDoDois = std::current_exception();
            }
            doisTerminou = true;
        });
        // Until the second terminal waits for the receipt the first one holds, or is done.
        QDeadlineTimer prazo(20000);
        while (!doisTerminou && !esperaPorLinha(*observador, anexoDoDois, QStringLiteral("UPDATE NFCE_MASTER")) && !prazo.hasExpired())
            QThread::msleep(5);
    };
    try {
        doUm = um.transmissao->TransmitirPendentes(1);
    } catch (const std::exception &e) {
        ADD_FAILURE() << "the first terminal failed: " << e.what();
    }
    if (outro.joinable())
        outro.join();
    if (falhaDoDois) {
        try {
            std::rethrow_exception(falhaDoDois);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the second terminal failed: " << e.what();
        }
    }

    EXPECT_EQ(porChave("NFeAutorizacao4").join(QLatin1Char(' ')).toStdString(), "14 1 15 1 16 1");
    EXPECT_EQ(porChave("NFeRecepcaoEvento4").join(QLatin1Char(' ')).toStdString(), "14 1");
    EXPECT_EQ(coluna(QStringLiteral("SELECT CODIGO || ' ' || SITUACAO FROM NFCE_MASTER ORDER BY CODIGO")),
              (QStringList{QStringLiteral("7 T"), QStringLiteral("8 T"), QStringLiteral("20 C")}));
    EXPECT_EQ(doUm.autorizadas + doDois.autorizadas, 2);
    EXPECT_EQ(doUm.resolvidas + doDois.resolvidas, 1);
    EXPECT_EQ(fin(doUm.problemas + doDois.problemas), "");
    EXPECT_EQ(fin(coluna(QStringLiteral("SELECT CAST(QTD_FISCAL AS NUMERIC(18,1)) || '' FROM PRODUTO ORDER BY CODIGO"))),
              "7.0\n3.5");
}

} // namespace
} // namespace tavo::test
