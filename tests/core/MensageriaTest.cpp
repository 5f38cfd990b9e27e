// The gateway messages and state, on a real database and a real HTTP server on 127.0.0.1.

#include "ModuloTest.h"
#include "LocalHttpServer.h"
#include "TestDatabase.h"

#include "Dados.h"
#include "net/FakeHttpClient.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

using namespace tavo;
using tavo::test::DbTest;

namespace {

using test::LocalHttpServer;

QByteArray http(int status, const QByteArray &body)
{
    return test::respostaHttp(status, body);
}

QByteArray corpoDe(const QByteArray &requisicao)
{
    return requisicao.mid(requisicao.indexOf("\r\n\r\n") + 4);
}

} // namespace

class Mensageria : public test::ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
    }
    void TearDown() override
    {
        ModuloTest::TearDown();
    }
    void gateway(const QString &url, const char *chave = "chave-secreta")
    {
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into CONFIG (URL_API_EVOLUTION, APIKEY_EVOLUTION) values (:U, :K)"));
        q.paramByName(QStringLiteral("U")).setAsString(url);
        q.paramByName(QStringLiteral("K")).setAsString(QString::fromLatin1(chave));
        q.execSql();
        conn.commit();
    }
    void instancia(const QString &nome, const QString &final, int codigo = 1)
    {
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into CONFIGURACAO_WHATS (CODIGO, NOME_INSTANCIA, MENSAGEM_FINAL_DELIVERY) "
                                "values (:C, :N, :F)"));
        q.paramByName(QStringLiteral("C")).setAsInteger(codigo);
        q.paramByName(QStringLiteral("N")).setAsString(nome);
        q.paramByName(QStringLiteral("F")).setAsString(final);
        q.execSql();
        conn.commit();
    }
    QString log() const
    {
        QString tudo;
        const QDir dir(QDir(pasta.path()).filePath(QStringLiteral("Log")));
        for (const QString &f : dir.entryList(QDir::Files)) {
            QFile arquivo(dir.filePath(f));
            if (arquivo.open(QIODevice::ReadOnly))
                tudo += QString::fromUtf8(arquivo.readAll());
        }
        return tudo;
    }
    bool envia(const QString &texto, const QString &nome, const QString &fone)
    {
        return dados->InsereMensagemZap(texto, nome, fone, QString(), QString());
    }

};

TEST_F(Mensageria, TextMessageGoesOutExactlyOnTheWire)
{
    LocalHttpServer server(http(201, "{\"key\":{}}"));
    gateway(server.base());
    instancia(QStringLiteral("Loja Centro"), QStringLiteral("Volte sempre!\\nObrigado."));
    EXPECT_TRUE(envia(QStringLiteral("Seu pedido 12 saiu para entrega."), QStringLiteral("João"),
                      QStringLiteral("(91) 98765-4321")));

    const QByteArray &req = server.recebido;
    EXPECT_TRUE(req.startsWith("POST /api/message/sendText/Loja%20Centro HTTP/1.1\r\n")) << req.toStdString();
    EXPECT_TRUE(req.contains("\r\napikey: chave-secreta\r\n")) << req.toStdString();
    EXPECT_TRUE(req.contains("\r\nAccept: application/json\r\n"));
    EXPECT_TRUE(req.contains("\r\nContent-Type: application/json\r\n"));
    EXPECT_EQ(corpoDe(req), QStringLiteral("{\"number\":\"5591987654321\",\"text\":\"Olá *João!* Seu pedido 12 saiu "
                                           "para entrega.\\n\\nVolte sempre!\\nObrigado.\"}").toUtf8());
    EXPECT_TRUE(log().isEmpty());
}

TEST_F(Mensageria, PhoneNumbersKeepDigitsAndOneCountryCode)
{
    struct Case { const char *typed; const char *sent; };
    const Case cases[] = {
        {"(91) 98765-4321", "5591987654321"},
        {"91987654321", "5591987654321"},
        {"55 91 98765-4321", "5591987654321"},  // country code already typed
        {"+55 (91) 3222-1111", "559132221111"},
        {"(91) 3222-1111", "559132221111"},
        {"55 9876-5432", "555598765432"},       // 55 is also an area code
        {"91 9876x5-4321", "5591987654321"},    // letters dropped
        {"98765-4321", ""},                      // no area code
        {"", ""},
        {"123456789012345", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(TDados::NumeroWhats(QString::fromUtf8(c.typed)), QString::fromLatin1(c.sent));
    }

    // A number that cannot be delivered is not sent, and the log says why.
    gateway(QStringLiteral("http://gateway.invalido"));
    FakeHttpClient fake;
    dados->ClienteHttp = &fake;
    EXPECT_FALSE(envia(QStringLiteral("x"), QStringLiteral("ANA"), QStringLiteral("4321")));
    EXPECT_TRUE(fake.requests.isEmpty());
    EXPECT_TRUE(log().contains(QStringLiteral("\"4321\""))) << log().toStdString();
}

TEST_F(Mensageria, NothingGoesOutWhileTheGatewayIsNotSetUp)
{
    FakeHttpClient fake;
    dados->ClienteHttp = &fake;
    instancia(QStringLiteral("loja"), QString());
    EXPECT_FALSE(envia(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321")));  // no settings row
    gateway(QStringLiteral("  "));
    EXPECT_FALSE(envia(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321")));
    EXPECT_EQ(dados->EstadoWhatsApp().estado, TDados::EstadoWhats::Desconhecido);
    EXPECT_TRUE(fake.requests.isEmpty());
    EXPECT_EQ(log().count(QStringLiteral("gateway não configurado")), 2) << log().toStdString();
}

TEST_F(Mensageria, QuotesAndBackslashesCannotBreakTheBody)
{
    FakeHttpClient fake;
    dados->ClienteHttp = &fake;
    gateway(QStringLiteral("http://gw"));
    instancia(QStringLiteral("loja"), QString());
    const QString nome = QStringLiteral("ANA \"\",\"number\":\"5511999999999");
    ASSERT_TRUE(envia(QStringLiteral("Pedido C:\\temp\ttab"), nome, QStringLiteral("91987654321")));
    ASSERT_EQ(fake.requests.size(), 1);
    const QByteArray body = fake.requests[0].body;
    QJsonParseError erro{};
    const QJsonObject o = QJsonDocument::fromJson(body, &erro).object();
    ASSERT_EQ(erro.error, QJsonParseError::NoError) << body.toStdString();
    EXPECT_EQ(o.keys(), (QStringList{QStringLiteral("number"), QStringLiteral("text")}));
    EXPECT_EQ(o.value(QStringLiteral("number")).toString(), QStringLiteral("5591987654321"));
    // An empty closing text still leaves the two line breaks.
    EXPECT_EQ(o.value(QStringLiteral("text")).toString(),
              QStringLiteral("Olá *") + nome + QStringLiteral("!* Pedido C:\\temp\ttab\n\n"));
    EXPECT_EQ(fake.requests[0].url, QStringLiteral("http://gw/message/sendText/loja"));
}

TEST_F(Mensageria, WithoutInstanceRowTheBarePathAndNoClosingText)
{
    FakeHttpClient fake;
    dados->ClienteHttp = &fake;
    gateway(QStringLiteral("http://gw"));
    ASSERT_TRUE(envia(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321")));
    ASSERT_EQ(fake.requests.size(), 1);
    EXPECT_EQ(fake.requests[0].url, QStringLiteral("http://gw/message/sendText/"));
    EXPECT_EQ(fake.requests[0].body, QStringLiteral("{\"number\":\"5591987654321\",\"text\":\"Olá *ANA!* ok\\n\\n\"}").toUtf8());
}

TEST_F(Mensageria, DocumentMessageKeepsItsMemberOrder)
{
    FakeHttpClient fake;
    dados->ClienteHttp = &fake;
    gateway(QStringLiteral("http://gw"));
    instancia(QStringLiteral("loja"), QStringLiteral("fim"));
    ASSERT_TRUE(dados->InsereMensagemZap(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321"),
                                         QString(), QStringLiteral("/tmp/a.pdf")));
    ASSERT_EQ(fake.requests.size(), 1);
    EXPECT_EQ(fake.requests[0].url, QStringLiteral("http://gw/message/sendMedia/loja"));
    EXPECT_EQ(fake.requests[0].body,
              QStringLiteral("{\"number\":\"5591987654321\", \"mediatype\":\"document\", \"caption\":\"Olá *ANA!* "
                             "ok\\n\\nfim\", \"media\":\"\", \"fileName\":\"Documento.pdf\"}").toUtf8());
}

TEST_F(Mensageria, FailedSendIsLoggedNotRaised)
{
    instancia(QStringLiteral("loja"), QString());
    {
        LocalHttpServer server(http(500, "{\"erro\":\"instancia caiu\"}"));
        gateway(server.base());
        EXPECT_FALSE(envia(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321")));
        EXPECT_TRUE(log().contains(QStringLiteral("status 500"))) << log().toStdString();
        EXPECT_TRUE(log().contains(QStringLiteral("instancia caiu")));
    }
    quint16 fechada = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        fechada = s.serverPort();
    }
    conn.executeImmediate(QStringLiteral("delete from CONFIG"));
    conn.commit();
    gateway(QStringLiteral("http://127.0.0.1:%1").arg(fechada));
    EXPECT_FALSE(envia(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321")));
    EXPECT_EQ(log().count(QStringLiteral("não enviada")), 2) << log().toStdString();
}

TEST_F(Mensageria, SenderAndStateUseTheFirstSettingsRowByCode)
{
    // Stored in this order, the rows come back 5 before 3 when no order is asked for.
    instancia(QStringLiteral("outra"), QStringLiteral("fim cinco"), 5);
    instancia(QStringLiteral("loja"), QStringLiteral("fim tres"), 3);
    ASSERT_EQ(coluna(QStringLiteral("select NOME_INSTANCIA from CONFIGURACAO_WHATS")).value(0), "outra");

    LocalHttpServer server(http(201, "{}"));
    gateway(server.base());
    EXPECT_TRUE(envia(QStringLiteral("ok"), QStringLiteral("ANA"), QStringLiteral("91987654321")));
    EXPECT_TRUE(server.recebido.startsWith("POST /api/message/sendText/loja HTTP/1.1\r\n"))
        << server.recebido.toStdString();
    EXPECT_TRUE(corpoDe(server.recebido).endsWith("\\n\\nfim tres\"}")) << corpoDe(server.recebido).toStdString();

    server.resposta = http(200, "{\"instance\":{\"state\":\"open\"}}");
    server.recebido.clear();
    EXPECT_EQ(dados->EstadoWhatsApp().estado, TDados::EstadoWhats::Conectado);
    EXPECT_TRUE(server.recebido.startsWith("GET /api/instance/connectionState/loja HTTP/1.1\r\n"))
        << server.recebido.toStdString();
}

TEST_F(Mensageria, ConnectionStateFromTheGatewaysAnswer)
{
    using E = TDados::EstadoWhats;
    // exibir: an error the main window shows; another status only leaves the state unknown.
    struct Case { int status; const char *body; E estado; bool erro; bool exibir; };
    const Case cases[] = {
        {200, "{\"instance\":{\"instanceName\":\"loja\",\"state\":\"open\"}}", E::Conectado, false, false},
        {200, "{\"instance\":{\"state\":\"close\"}}", E::Desconectado, false, false},
        {200, "{\"instance\":{\"state\":\"connecting\"}}", E::Desconectado, false, false},
        {200, "{\"instance\":{\"state\":\"OPEN\"}}", E::Desconectado, false, false},
        {404, "{}", E::Desconectado, false, false},
        {500, "{}", E::Desconhecido, true, false},
        {200, "not json", E::Desconhecido, true, true},
        {200, "{}", E::Desconhecido, true, true},
        {200, "{\"instance\":{\"state\":1}}", E::Desconhecido, true, true},
    };
    LocalHttpServer server(QByteArray{});
    gateway(server.base(), "k1");
    instancia(QStringLiteral("loja"), QString());
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.status) + " " + c.body);
        server.resposta = http(c.status, c.body);
        server.recebido.clear();
        const TDados::RespostaEstadoWhats r = dados->EstadoWhatsApp();
        EXPECT_EQ(r.estado, c.estado);
        EXPECT_EQ(!r.erro.isEmpty(), c.erro) << r.erro.toStdString();
        EXPECT_EQ(r.exibir, c.exibir);
        EXPECT_TRUE(server.recebido.startsWith("GET /api/instance/connectionState/loja HTTP/1.1\r\n"));
        EXPECT_TRUE(server.recebido.contains("\r\napikey: k1\r\n"));
    }
}

TEST_F(Mensageria, GatewayDownLeavesTheStateUnknown)
{
    quint16 fechada = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        fechada = s.serverPort();
    }
    gateway(QStringLiteral("http://127.0.0.1:%1").arg(fechada));
    const TDados::RespostaEstadoWhats r = dados->EstadoWhatsApp();
    EXPECT_EQ(r.estado, TDados::EstadoWhats::Desconhecido);
    EXPECT_FALSE(r.erro.isEmpty());
    EXPECT_TRUE(r.exibir);

    conn.executeImmediate(QStringLiteral("delete from CONFIG"));
    conn.commit();
    const TDados::RespostaEstadoWhats semConfig = dados->EstadoWhatsApp();
    EXPECT_EQ(semConfig.estado, TDados::EstadoWhats::Desconhecido);
    EXPECT_FALSE(semConfig.erro.isEmpty());
    EXPECT_FALSE(semConfig.exibir);  // a shop without the gateway is not told at every start
}
