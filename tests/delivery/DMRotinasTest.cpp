// The company-registry lookup against a real server on 127.0.0.1, and the lookups' settings.

#include "DMRotinas.h"

#include "ModuloTest.h"
#include "LocalHttpServer.h"
#include "ini/IniFile.h"
#include "net/ConsultaCep.h"
#include "net/HttpClient.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

// A registry's answer for a company, as the public service gives it (keys it adds included).
QByteArray respostaEmpresa(const char *semChave = nullptr)
{
    const std::pair<const char *, const char *> chaves[] = {
        {"nome", "Padaria Pão de Açúcar Ltda"}, {"fantasia", ""},
        {"logradouro", "R São João"},          {"numero", "1.234"},
        {"bairro", "Centro"},                  {"municipio", "Florianópolis"},
        {"uf", "SC"},                          {"cep", "88.010-000"},
        {"email", "contato@padaria.com.br"},   {"complemento", "SALA 2"},
    };
    QString corpo = QStringLiteral("{\"status\": \"OK\", \"cnpj\": \"11.222.333/0001-81\", \"tipo\": \"MATRIZ\", "
                                   "\"atividade_principal\": [{\"code\": \"10.91-1-02\", \"text\": \"Padaria\"}]");
    for (const auto &[chave, valor] : chaves)
        if (!semChave || qstrcmp(chave, semChave) != 0)
            corpo += QStringLiteral(", \"%1\": \"%2\"").arg(QLatin1String(chave), QString::fromUtf8(valor));
    return (corpo + u'}').toUtf8();
}

TPessoa pessoaDaResposta()
{
    return {QStringLiteral("Padaria Pão de Açúcar Ltda"), QString(), QStringLiteral("R São João"), QStringLiteral("1.234"), QStringLiteral("Centro"),
            QStringLiteral("Florianópolis"), QStringLiteral("SC"), QStringLiteral("88.010-000"),
            QStringLiteral("contato@padaria.com.br"), QStringLiteral("SALA 2")};
}

TPessoa pessoaAnterior()
{
    TPessoa p;
    p.razao = QStringLiteral("ANTERIOR");
    p.email = QStringLiteral("anterior@x.com");
    return p;
}

void esperaMesmaPessoa(const TPessoa &a, const TPessoa &b)
{
    const QString TPessoa::*campos[] = {&TPessoa::razao, &TPessoa::fantasia, &TPessoa::logradouro, &TPessoa::numero,
                                        &TPessoa::bairro, &TPessoa::municipio, &TPessoa::uf,    &TPessoa::cep,
                                        &TPessoa::email, &TPessoa::complemento};
    for (const auto campo : campos)
        EXPECT_EQ(a.*campo, b.*campo);
}

// The message of the lookup's error, or "" when it answered.
QString erroDaConsultaCnpj(TDMRotinas &rotinas, const QString &cnpj, IHttpClient &http)
{
    try {
        rotinas.BuscaCNPJ(cnpj, http);
        return {};
    } catch (const ErroConsulta &e) {
        return QString::fromUtf8(e.what());
    }
}

TEST(DMRotinas, CnpjRequestGoesToTheBaseWithItsCharactersAndBothHeaders)
{
    struct Caso
    {
        const char *digitado;
        const char *base;  // path of the base address
        const char *linha; // the request line the registry gets
    };
    const Caso casos[] = {
        {"11.222.333/0001-81", "/v1/cnpj", "GET /v1/cnpj/11222333000181 HTTP/1.1\r\n"},
        {"11222333000181", "/v1/cnpj/", "GET /v1/cnpj/11222333000181 HTTP/1.1\r\n"},
        {"12.abc.345/01De-35", "/v1/cnpj", "GET /v1/cnpj/12ABC34501DE35 HTTP/1.1\r\n"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        LocalHttpServer servidor(respostaHttp(200, respostaEmpresa()));
        HttpClient http;
        TDMRotinas rotinas;
        rotinas.UrlCnpj = servidor.url(c.base);
        EXPECT_EQ(erroDaConsultaCnpj(rotinas, QString::fromLatin1(c.digitado), http), QString());
        const QByteArray &pedido = servidor.recebido;
        EXPECT_TRUE(pedido.startsWith(c.linha)) << pedido.toStdString();
        EXPECT_TRUE(pedido.contains("\r\nAccept: application/json, text/plain; q=0.9, text/html;q=0.8,\r\n"))
            << pedido.toStdString();
        EXPECT_TRUE(pedido.contains("\r\nAccept-Charset: utf-8, *;q=0.8\r\n")) << pedido.toStdString();
    }

    // Not fourteen characters: nothing is asked.
    LocalHttpServer servidor(respostaHttp(200, respostaEmpresa()));
    HttpClient http;
    TDMRotinas rotinas;
    rotinas.UrlCnpj = servidor.url("/v1/cnpj");
    for (const char *digitado : {"", "11.222.333/0001-8", "11.222.333/0001-811", "11.222.333/0001-8Ç"}) {
        SCOPED_TRACE(digitado);
        EXPECT_TRUE(erroDaConsultaCnpj(rotinas, QString::fromUtf8(digitado), http).startsWith(QStringLiteral("CNPJ INVÁLIDO")));
    }
    EXPECT_TRUE(servidor.recebido.isEmpty());
}

TEST(DMRotinas, CnpjAnswerFillsPessoaOrLeavesItAsItWas)
{
    struct Caso
    {
        const char *nome;
        QByteArray resposta;
        bool mudo;
        QStringList erro;  // parts of the message; empty: Pessoa filled
    };
    const Caso casos[] = {
        {"full answer", respostaHttp(200, respostaEmpresa()), false, {}},
        {"status 500 with a full body", respostaHttp(500, respostaEmpresa()), false, {}},
        {"no e-mail", respostaHttp(200, respostaEmpresa("email")), false,
         {QStringLiteral("A RESPOSTA DO SERVIÇO DE CONSULTA DE CNPJ NÃO TEM O CAMPO \"email\" (STATUS 200).")}},
        {"no complement, status 500", respostaHttp(500, respostaEmpresa("complemento")), false,
         {QStringLiteral("NÃO TEM O CAMPO \"complemento\" (STATUS 500).")}},
        {"a number where text goes", respostaHttp(200, respostaEmpresa("numero").replace("\"status\"", "\"numero\": 1234, \"status\"")),
         false, {QStringLiteral("NÃO TEM O CAMPO \"numero\"")}},
        {"the registry's refusal", respostaHttp(200, "{\"status\": \"ERROR\", \"message\": \"CNPJ inválido\"}"), false,
         {QStringLiteral("O SERVIÇO DE CONSULTA DE CNPJ RECUSOU A CONSULTA:\nCNPJ inválido")}},
        {"too many requests", respostaHttp(429, "{\"status\": \"ERROR\", \"message\": \"Too many requests, please try again later.\"}"),
         false, {QStringLiteral("RECUSOU A CONSULTA:\nToo many requests, please try again later.")}},
        {"a page", respostaHttp(500, "<html><body>Erro interno</body></html>"), false,
         {QStringLiteral("O SERVIÇO DE CONSULTA DE CNPJ DEU UMA RESPOSTA INVÁLIDA (STATUS 500)."), QStringLiteral("Erro interno")}},
        {"a list", respostaHttp(200, "[" + respostaEmpresa() + "]"), false, {QStringLiteral("RESPOSTA INVÁLIDA (STATUS 200)")}},
        {"empty body", respostaHttp(200, ""), false, {QStringLiteral("RESPOSTA INVÁLIDA (STATUS 200)")}},
        {"mute server", {}, true, {QStringLiteral("O SERVIÇO DE CONSULTA DE CNPJ NÃO RESPONDEU."), QStringLiteral("tempo esgotado")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        LocalHttpServer servidor(c.resposta, c.mudo);
        HttpClient http(300, 300);
        TDMRotinas rotinas;
        rotinas.UrlCnpj = servidor.url("/v1/cnpj");
        rotinas.Pessoa = pessoaAnterior();
        const QString erro = erroDaConsultaCnpj(rotinas, QStringLiteral("11.222.333/0001-81"), http);
        EXPECT_FALSE(servidor.recebido.isEmpty());
        if (c.erro.isEmpty()) {
            EXPECT_EQ(erro, QString());
            esperaMesmaPessoa(rotinas.Pessoa, pessoaDaResposta());
        } else {
            esperaMesmaPessoa(rotinas.Pessoa, pessoaAnterior());
        }
        for (const QString &parte : c.erro)
            EXPECT_TRUE(erro.contains(parte)) << erro.toStdString();
    }
}

class DMRotinasConfig : public ModuloTest
{
};

TEST_F(DMRotinasConfig, ServicesComeFromConfigIniOrTheirDefaults)
{
    struct Caso
    {
        const char *nome;
        std::vector<std::pair<const char *, const char *>> chaves;  // [CONSULTAS]
        QString cep, cnpj;
        QString mapa = UrlMapaPadrao;
    };
    const QString cepProprio = QStringLiteral("http://cep.loja.local/ws/{CEP}/json/");
    const QString cnpjProprio = QStringLiteral("https://registro.exemplo.com.br/v1/cnpj");
    const Caso casos[] = {
        {"no section", {}, UrlCepPadrao, UrlCnpjPadrao},
        {"both keys", {{"URL_CEP", "http://cep.loja.local/ws/{CEP}/json/"},
                       {"URL_CNPJ", "https://registro.exemplo.com.br/v1/cnpj"}}, cepProprio, cnpjProprio},
        {"only the registry", {{"URL_CNPJ", "https://registro.exemplo.com.br/v1/cnpj"}}, UrlCepPadrao, cnpjProprio},
        {"blank keys", {{"URL_CEP", "  "}, {"URL_CNPJ", ""}, {"URL_MAPA", " "}}, UrlCepPadrao, UrlCnpjPadrao},
        {"the map", {{"URL_MAPA", "https://mapas.loja.local/"}}, UrlCepPadrao, UrlCnpjPadrao,
         QStringLiteral("https://mapas.loja.local/")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        IniFile ini(dados->configPath());
        ASSERT_TRUE(ini.eraseSection(QStringLiteral("CONSULTAS")));
        for (const auto &[chave, valor] : c.chaves)
            ASSERT_TRUE(ini.writeString(QStringLiteral("CONSULTAS"), QLatin1String(chave), QString::fromUtf8(valor)));
        TDMRotinas rotinas;
        rotinas.DataModuleCreate();
        EXPECT_EQ(rotinas.UrlCep, c.cep);
        EXPECT_EQ(rotinas.UrlCnpj, c.cnpj);
        EXPECT_EQ(rotinas.UrlMapa, c.mapa);
        EXPECT_EQ(ini.readSection(QStringLiteral("CONSULTAS")).size(), qsizetype(c.chaves.size()))
            << "reading writes no key";
    }
}

// The map's page: the parts joined by single blanks, the query percent-encoded, the service's
// trailing slashes dropped.
TEST(DMRotinas, AnAddressGoesToTheMapEncoded)
{
    struct Caso
    {
        const char *nome;
        QString servico;
        QStringList partes;
        QByteArray url;
    };
    const Caso casos[] = {
        {"plain", QStringLiteral("https://www.google.com"), {"BELEM", "PA", "RUA A", "10", "CENTRO"},
         "https://www.google.com/maps?q=BELEM%20PA%20RUA%20A%2010%20CENTRO"},
        {"accents, & and #", QStringLiteral("https://www.google.com/"),
         {QStringLiteral("SÃO JOÃO"), "PA", "TRAVESSA PAI & FILHO", "12 #3", QStringLiteral("CONCEIÇÃO")},
         "https://www.google.com/maps?q=S%C3%83O%20JO%C3%83O%20PA%20TRAVESSA%20PAI%20%26%20FILHO%2012%20%233%20"
         "CONCEI%C3%87%C3%83O"},
        {"blank parts and blanks inside", QStringLiteral("http://mapas.local//"), {" BELEM ", "", "RUA  A", " ", "B"},
         "http://mapas.local/maps?q=BELEM%20RUA%20A%20B"},
        {"a plus and an equals sign", QStringLiteral("https://m.local"), {"A+B=C"}, "https://m.local/maps?q=A%2BB%3DC"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QUrl url = TDMRotinas::EnderecoNoMapa(c.servico, c.partes);
        EXPECT_TRUE(url.isValid());
        EXPECT_EQ(url.toEncoded(), c.url);
    }
}

} // namespace
} // namespace tavo::test
