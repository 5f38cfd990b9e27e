// The blocking HTTP client against a real server on 127.0.0.1 run by the test itself.

#include "LocalHttpServer.h"
#include "net/FakeHttpClient.h"
#include "net/HttpClient.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpServer>
#include <QTcpSocket>

using namespace tavo;

using tavo::test::LocalHttpServer;

TEST(HttpClient, StatusAndBodyComeBackWhateverTheStatus)
{
    for (int status : {200, 201, 404, 500}) {
        SCOPED_TRACE(status);
        LocalHttpServer server(tavo::test::respostaHttp(status, "{\"ok\":true}"));
        HttpClient client;
        const HttpResponse r = client.get(server.url("/instance/x"));
        EXPECT_EQ(r.status, status);
        EXPECT_EQ(r.body, QByteArray("{\"ok\":true}"));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(r.success(), status < 300);
    }
}

TEST(HttpClient, RequestLineHeadersAndBodyGoOutAsGiven)
{
    LocalHttpServer server(tavo::test::respostaHttp(201, "{}"));
    HttpClient client;
    const QByteArray body = QStringLiteral("{\"text\":\"Olá\"}").toUtf8();
    const HttpResponse r = client.post(server.url("/message/sendText/loja"), body,
                                       {{"apikey", "chave-1"}, {"Content-Type", "application/json"}});
    EXPECT_EQ(r.status, 201);
    const QByteArray &req = server.recebido;
    EXPECT_TRUE(req.startsWith("POST /message/sendText/loja HTTP/1.1\r\n")) << req.toStdString();
    EXPECT_TRUE(req.contains("\r\napikey: chave-1\r\n")) << req.toStdString();
    EXPECT_TRUE(req.contains("\r\nContent-Type: application/json\r\n"));
    EXPECT_TRUE(req.endsWith("\r\n\r\n" + body));

    server.recebido.clear();
    client.get(server.url("/estado"));
    EXPECT_TRUE(server.recebido.startsWith("GET /estado HTTP/1.1\r\n"));
    EXPECT_FALSE(server.recebido.toLower().contains("content-type"));
}

TEST(HttpClient, FailuresComeBackAsTextNotAsExceptions)
{
    LocalHttpServer mudo(QByteArray(), true);
    HttpClient rapido(300, 300);
    const HttpResponse semResposta = rapido.get(mudo.url("/x"));
    EXPECT_EQ(semResposta.status, 0);
    EXPECT_TRUE(semResposta.error.contains(QStringLiteral("tempo esgotado"))) << semResposta.error.toStdString();
    EXPECT_FALSE(semResposta.success());

    quint16 fechada = 0;
    {
        QTcpServer s;
        ASSERT_TRUE(s.listen(QHostAddress::LocalHost, 0));
        fechada = s.serverPort();
    }
    HttpClient client;
    const HttpResponse recusada = client.get(QStringLiteral("http://127.0.0.1:%1/x").arg(fechada));
    EXPECT_EQ(recusada.status, 0);
    EXPECT_FALSE(recusada.error.isEmpty());

    for (const char *ruim : {"", "sem-esquema", "http://"}) {
        SCOPED_TRACE(ruim);
        const HttpResponse r = client.post(QString::fromLatin1(ruim), "{}");
        EXPECT_EQ(r.status, 0);
        EXPECT_FALSE(r.error.isEmpty());
    }
}

namespace {

QByteArray redireciona(const QString &destino)
{
    return "HTTP/1.1 302 Found\r\nLocation: " + destino.toUtf8() + "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

const HttpHeaders credenciais{{"Authorization", "token-secreto"}, {"apikey", "chave-secreta"}};

} // namespace

TEST(HttpClient, ARedirectOnTheSameServerIsFollowedWithItsHeaders)
{
    LocalHttpServer server(tavo::test::respostaHttp(200, "{\"ok\":1}"));
    server.seguintes = {redireciona("/final")};
    const HttpResponse r = HttpClient().get(server.url("/inicio"), credenciais);
    EXPECT_EQ(r.status, 200) << r.error.toStdString();
    EXPECT_EQ(r.body, QByteArray("{\"ok\":1}"));
    EXPECT_TRUE(server.recebido.contains("GET /final HTTP/1.1\r\n")) << server.recebido.toStdString();
    EXPECT_EQ(server.recebido.count("apikey: chave-secreta"), 2);
}

// Credentials never go to another server: the redirect is not followed and the error names
// where it pointed, whether the request waited or not.
TEST(HttpClient, ARedirectToAnotherServerIsNotFollowed)
{
    LocalHttpServer outro(tavo::test::respostaHttp(200, "{\"roubado\":1}"));
    LocalHttpServer server(QByteArray{});
    const QString destinos[] = {
        outro.url("/coleta"),                                                         // another port
        server.url("/coleta").replace(QStringLiteral("127.0.0.1"), QStringLiteral("localhost")), // another name
    };
    for (const QString &destino : destinos) {
        for (const bool assincrono : {false, true}) {
            SCOPED_TRACE(destino.toStdString() + (assincrono ? " async" : " sync"));
            server.resposta = redireciona(destino);
            server.recebido.clear();
            HttpClient client;
            HttpResponse r;
            if (assincrono) {
                QObject contexto;
                bool respondeu = false;
                client.sendAsync({"GET", server.url("/inicio"), credenciais, {}}, &contexto, [&](const HttpResponse &x) {
                    r = x;
                    respondeu = true;
                });
                const QDeadlineTimer prazo(10000);
                while (!respondeu && !prazo.hasExpired())
                    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
                EXPECT_TRUE(respondeu);
            } else {
                r = client.get(server.url("/inicio"), credenciais);
            }
            EXPECT_EQ(r.status, 0);
            EXPECT_FALSE(r.success());
            EXPECT_TRUE(r.error.contains(destino)) << r.error.toStdString();
            EXPECT_EQ(server.recebido.count("GET /inicio"), 1);
            EXPECT_FALSE(server.recebido.contains("/coleta"));
            EXPECT_TRUE(outro.recebido.isEmpty()) << outro.recebido.toStdString();
        }
    }
}

TEST(HttpClient, TheFakeKeepsRequestsAndAnswersInTurn)
{
    FakeHttpClient fake;
    fake.answers = {{404, "a", {}}};
    EXPECT_EQ(fake.get(QStringLiteral("http://h/1"), {{"apikey", "k"}}).status, 404);
    EXPECT_EQ(fake.post(QStringLiteral("http://h/2"), "b").status, 200);
    ASSERT_EQ(fake.requests.size(), 2);
    EXPECT_EQ(fake.requests[0].method, QByteArray("GET"));
    EXPECT_EQ(fake.requests[0].headers.first().second, QByteArray("k"));
    EXPECT_EQ(fake.requests[1].method, QByteArray("POST"));
    EXPECT_EQ(fake.requests[1].body, QByteArray("b"));
}
