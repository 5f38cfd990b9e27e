// The registry of companies through a real HTTP server on 127.0.0.1: the request (the 14
// characters, the Sintegra age, the bare key, JSON), the answer read into the fourteen texts
// with the state registration's rule, and each failure refused with its reason.

#include "ConsultaCNPJ.h"

#include "LocalHttpServer.h"
#include "net/ConsultaCep.h"
#include "net/HttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace tavo::test {
namespace {

QByteArray empresa(const QJsonArray &inscricoes, const QString &taxId = QStringLiteral("12345678000195"))
{
    QJsonObject endereco{{"street", "AV. PRESIDENTE VARGAS"}, {"number", "1000"}, {"neighborhood", "CAMPINA"},
                         {"city_ibge", "1501402"},           {"city", "Belém"},   {"state", "PA"},
                         {"zip", "66017000"},                {"state_ibge", "15"}};
    QJsonObject o{{"tax_id", taxId},
                  {"name", "PORTO ALIMENTOS LTDA"},
                  {"alias", "PIZZARIA DO PORTO"},
                  {"email", "contato@porto.com.br"},
                  {"phone", "(91) 3222-1000"},
                  {"capital", 50000},
                  {"primary_activity", QJsonObject{{"code", "5611201"}, {"description", "Restaurantes"}}},
                  {"address", endereco},
                  {"sintegra", QJsonObject{{"home_state_registration", "151234567"}, {"registrations", inscricoes}}},
                  {"membership", QJsonArray{}}};
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QJsonObject inscricao(const char *numero)
{
    return {{"number", numero}, {"state", "PA"}, {"enabled", true}};
}

TRegistroCNPJ registro(const LocalHttpServer &s)
{
    return {s.url("/v2/companies/"), QStringLiteral("0f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0-00112233-4455-6677-8899-aabbccddeeff")};
}

TEST(ConsultaCNPJ, AsksWithTheBareKeyAndReadsTheCompany)
{
    LocalHttpServer servidor(respostaHttp(200, empresa({inscricao("150000001"), inscricao("150000002"), inscricao("150000003")})));
    HttpClient http;
    const TConsultaCNPJ c = ConsultarCNPJ(registro(servidor), QStringLiteral("12.345.678/0001-95"), http);
    const QString pedido = QString::fromUtf8(servidor.recebido);
    EXPECT_TRUE(pedido.startsWith(QStringLiteral("GET /v2/companies/12345678000195?sintegra_max_age=30 HTTP/1.1\r\n")))
        << pedido.toStdString();
    EXPECT_TRUE(pedido.contains(QStringLiteral("\r\nAuthorization: ") + registro(servidor).token + QStringLiteral("\r\n"),
                                Qt::CaseInsensitive));
    EXPECT_TRUE(pedido.contains(QStringLiteral("\r\nAccept: application/json\r\n"), Qt::CaseInsensitive));
    const QStringList lido{c.cnpj,   c.razao,  c.fantasia, c.ie,  c.atividade, c.logradouro, c.numero,
                           c.bairro, c.codigoCidade, c.cidade, c.uf, c.cep,     c.email,      c.telefone};
    EXPECT_EQ(lido.join(u'|').toStdString(),
              "12345678000195|PORTO ALIMENTOS LTDA|PIZZARIA DO PORTO|150000003|5611201|AV. PRESIDENTE VARGAS|1000|"
              "CAMPINA|1501402|Belém|PA|66017000|contato@porto.com.br|(91) 3222-1000");
}

TEST(ConsultaCNPJ, TheStateRegistrationIsTheLastOneOrExempt)
{
    const std::pair<QJsonArray, const char *> casos[] = {
        {{}, "ISENTO"}, {{inscricao("150000001")}, "150000001"}, {{inscricao("1"), inscricao("2")}, "2"}};
    for (const auto &[inscricoes, ie] : casos) {
        SCOPED_TRACE(ie);
        LocalHttpServer servidor(respostaHttp(200, empresa(inscricoes)));
        HttpClient http;
        EXPECT_EQ(ConsultarCNPJ(registro(servidor), QStringLiteral("12345678000195"), http).ie.toStdString(), ie);
    }
    // An unknown company: the answer without its tax id.
    LocalHttpServer servidor(respostaHttp(200, empresa({}, QString())));
    HttpClient http;
    EXPECT_TRUE(ConsultarCNPJ(registro(servidor), QStringLiteral("12345678000195"), http).cnpj.isEmpty());
}

TEST(ConsultaCNPJ, RefusesWhatIsNotAnAnswer)
{
    struct Caso
    {
        const char *nome;
        QByteArray resposta;
        const char *cnpj;
        const char *erro;
        bool perguntou;
    };
    const Caso casos[] = {
        {"404", respostaHttp(404, "{}"), "12345678000195", "STATUS 404", true},
        {"500 with a company", respostaHttp(500, empresa({})), "12345678000195", "STATUS 500", true},
        {"an array", respostaHttp(200, "[1, 2]"), "12345678000195", "NÃO É UM OBJETO JSON", true},
        {"not JSON", respostaHttp(200, "<html>"), "12345678000195", "NÃO É UM OBJETO JSON", true},
        {"13 characters", respostaHttp(200, empresa({})), "12.345.678/0001-9", "NÃO TEM 14 CARACTERES", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        LocalHttpServer servidor(c.resposta);
        HttpClient http;
        try {
            ConsultarCNPJ(registro(servidor), QLatin1String(c.cnpj), http);
            ADD_FAILURE() << "no refusal";
        } catch (const ErroConsulta &e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QString::fromUtf8(c.erro))) << e.what();
        }
        EXPECT_EQ(!servidor.recebido.isEmpty(), c.perguntou);
    }
    // Nothing listening.
    HttpClient http(2000, 2000);
    EXPECT_THROW(ConsultarCNPJ({QStringLiteral("http://127.0.0.1:1/companies/"), {}}, QStringLiteral("12345678000195"), http),
                 ErroConsulta);
}

} // namespace
} // namespace tavo::test
