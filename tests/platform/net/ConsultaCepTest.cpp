// The postal-code lookup against a real server on 127.0.0.1 answering as the public service does.

#include "LocalHttpServer.h"
#include "net/ConsultaCep.h"
#include "net/HttpClient.h"

#include <gtest/gtest.h>

using namespace tavo;

using tavo::test::LocalHttpServer;
using tavo::test::respostaHttp;

namespace {

QString modeloCep(const LocalHttpServer &s)
{
    return s.url("/ws/{CEP}/json/");
}

// The message of the lookup's error, or "" when it answered.
QString erroDaConsultaCep(TConsultaCep &consulta, const QString &cep, QList<EnderecoCep> *enderecos = nullptr)
{
    try {
        const QList<EnderecoCep> lista = consulta.BuscarPorCEP(cep);
        if (enderecos)
            *enderecos = lista;
        return {};
    } catch (const ErroConsulta &e) {
        return QString::fromUtf8(e.what());
    }
}

} // namespace

TEST(ConsultaCep, FullAnswerFillsEveryFieldFromTheDigitsAsked)
{
    const QByteArray corpo = QStringLiteral(
        "{\n  \"cep\": \"01001-000\",\n  \"logradouro\": \"Praça da Sé\",\n  \"complemento\": \"lado ímpar\",\n"
        "  \"unidade\": \"\",\n  \"bairro\": \"Sé\",\n  \"localidade\": \"São Paulo\",\n  \"uf\": \"SP\",\n"
        "  \"estado\": \"São Paulo\",\n  \"regiao\": \"Sudeste\",\n  \"ibge\": \"3550308\",\n  \"gia\": \"1004\",\n"
        "  \"ddd\": \"11\",\n  \"siafi\": \"7107\"\n}").toUtf8();
    for (const char *digitado : {"01001000", "01.001-000", " 01001-000 "}) {
        SCOPED_TRACE(digitado);
        LocalHttpServer servidor(respostaHttp(200, corpo));
        HttpClient http;
        TConsultaCep consulta(http, modeloCep(servidor));
        QList<EnderecoCep> enderecos;
        ASSERT_EQ(erroDaConsultaCep(consulta, QString::fromLatin1(digitado), &enderecos), QString());
        EXPECT_TRUE(servidor.recebido.startsWith("GET /ws/01001000/json/ HTTP/1.1\r\n")) << servidor.recebido.toStdString();
        ASSERT_EQ(enderecos.size(), 1);
        const EnderecoCep &e = enderecos.first();
        EXPECT_EQ(e.tipoLogradouro, QString());
        EXPECT_EQ(e.logradouro, QStringLiteral("Praça da Sé"));
        EXPECT_EQ(e.complemento, QStringLiteral("lado ímpar"));
        EXPECT_EQ(e.bairro, QStringLiteral("Sé"));
        EXPECT_EQ(e.cidade, QStringLiteral("São Paulo"));
        EXPECT_EQ(e.codigoCidade, QStringLiteral("3550308"));
        EXPECT_EQ(e.uf, QStringLiteral("SP"));
    }
}

TEST(ConsultaCep, AnswersOtherThanAnAddress)
{
    struct Caso
    {
        const char *nome;
        QByteArray resposta;
        bool mudo;
        QStringList erro;  // parts of the message; empty: no error and no address
    };
    const QString naoEndereco = QStringLiteral("O SERVIÇO DE CEP DEU UMA RESPOSTA QUE NÃO É UM ENDEREÇO.");
    const Caso casos[] = {
        {"unknown code, boolean", respostaHttp(200, "{\n  \"erro\": true\n}"), false, {}},
        {"unknown code, text", respostaHttp(200, "{\"erro\": \"true\"}"), false, {}},
        {"server error with a page", respostaHttp(500, "<html><body>Internal Server Error</body></html>"), false,
         {QStringLiteral("O SERVIÇO DE CEP ESTÁ COM PROBLEMAS (STATUS 500)."), QStringLiteral("Internal Server Error")}},
        {"bad request", respostaHttp(400, "<h1>Bad Request</h1>"), false,
         {QStringLiteral("(STATUS 400)")}},
        {"a page with status 200", respostaHttp(200, "<html>manutenção</html>"), false, {naoEndereco, QStringLiteral("manutenção")}},
        {"a list", respostaHttp(200, "[]"), false, {naoEndereco}},
        {"an object without the city", respostaHttp(200, "{\"logradouro\": \"Rua A\", \"uf\": \"SP\"}"), false, {naoEndereco}},
        {"empty body", respostaHttp(200, ""), false, {naoEndereco}},
        {"mute server", {}, true, {QStringLiteral("O SERVIÇO DE CEP NÃO RESPONDEU."), QStringLiteral("tempo esgotado")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        LocalHttpServer servidor(c.resposta, c.mudo);
        HttpClient http(300, 300);
        TConsultaCep consulta(http, modeloCep(servidor));
        QList<EnderecoCep> enderecos{EnderecoCep{}};
        const QString erro = erroDaConsultaCep(consulta, QStringLiteral("99999-999"), &enderecos);
        EXPECT_TRUE(servidor.recebido.startsWith("GET /ws/99999999/json/ "));
        if (c.erro.isEmpty()) {
            EXPECT_EQ(erro, QString());
            EXPECT_TRUE(enderecos.isEmpty());
        }
        for (const QString &parte : c.erro)
            EXPECT_TRUE(erro.contains(parte)) << erro.toStdString();
    }
}

TEST(ConsultaCep, TextThatIsNotAPostalCodeAsksNothing)
{
    LocalHttpServer servidor(respostaHttp(200, "{\"erro\": true}"));
    HttpClient http;
    TConsultaCep consulta(http, modeloCep(servidor));
    for (const char *digitado : {"", "0100100", "010010000", "01001-00A", "01001/000", "٠١٠٠١٠٠٠"}) {
        SCOPED_TRACE(digitado);
        EXPECT_EQ(erroDaConsultaCep(consulta, QString::fromUtf8(digitado)), QStringLiteral("CEP INVÁLIDO! DIGITE OS 8 NÚMEROS DO CEP."));
    }
    EXPECT_TRUE(servidor.recebido.isEmpty());

    TConsultaCep semMarca(http, servidor.url("/ws/json/"));
    EXPECT_TRUE(erroDaConsultaCep(semMarca, QStringLiteral("01001000")).contains(QStringLiteral("NÃO TEM {CEP}")));
    EXPECT_TRUE(servidor.recebido.isEmpty());
}
