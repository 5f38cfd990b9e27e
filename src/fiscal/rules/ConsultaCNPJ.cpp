/*
 * Looks up a company in an online registry of companies and maps its JSON answer onto a
 * TConsultaCNPJ. The registry's address and key come from the INI file through
 * TRegistroCNPJ::doConfig. ConsultarCNPJ reduces the CNPJ to its 14 characters and sends one GET
 * through the given IHttpClient. It then reads the fields of the answer one by one with texto, so
 * any missing field yields an empty text. Every failure goes through falha and reaches the caller
 * as ErroConsulta.
 */
#include "ConsultaCNPJ.h"

#include "ini/IniFile.h"
#include "net/ConsultaCep.h"
#include "net/IHttpClient.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tavo {

namespace {

// Marked [[noreturn]], so each `if (...) falha(...)` in ConsultarCNPJ needs no else or return
// after it; every refusal reaches the caller as ErroConsulta with the message as its text.
[[noreturn]] void falha(const QString &mensagem)
{
    throw ErroConsulta(mensagem.toStdString());
}

// A text of the answer: numbers the registry may send as such are written as text.
QString texto(const QJsonObject &o, const char *chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    // Zero decimals in fixed notation write a numeric value of 1234567 as "1234567" and not in
    // exponent form; a missing, null or object value falls through to toString and gives an empty
    // text.
    if (v.isDouble())
        return QString::number(v.toDouble(), 'f', 0);
    return v.toString();
}

} // namespace

TRegistroCNPJ TRegistroCNPJ::doConfig(const QString &configPath)
{
    const IniFile ini(configPath);
    const QString secao = QStringLiteral("CONSULTAS");
    return {ini.readString(secao, QStringLiteral("URL_REGISTRO_CNPJ")).trimmed(),
            ini.readString(secao, QStringLiteral("TOKEN_REGISTRO_CNPJ")).trimmed()};
}

TConsultaCNPJ ConsultarCNPJ(const TRegistroCNPJ &registro, const QString &cnpj, IHttpClient &http)
{
    QString caracteres;
    // Only ASCII letters and digits are kept, upper-cased: "12.345.678/0001-95" becomes
    // "12345678000195" (14, accepted), while an accented letter is dropped and counts toward
    // nothing.
    for (const QChar c : cnpj)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            caracteres += c.toUpper();
    if (caracteres.size() != 14)
        falha(QStringLiteral("O CNPJ \"%1\" NÃO TEM 14 CARACTERES.").arg(cnpj));

    QString base = registro.base.trimmed();
    // A base configured with or without its trailing slash gives the same request URL.
    if (!base.endsWith(u'/'))
        base += u'/';
    const HttpResponse r = http.get(base + caracteres + QStringLiteral("?sintegra_max_age=30"),
                                    {{"Accept", "application/json"}, {"Authorization", registro.token.toUtf8()}});
    // A transport failure (no answer at all) is told apart from an answer with a non-200 status,
    // and each gets its own message.
    if (!r.answered())
        falha(QStringLiteral("O CADASTRO DE EMPRESAS NÃO RESPONDEU: %1").arg(r.error));
    if (r.status != 200)
        falha(QStringLiteral("O CADASTRO DE EMPRESAS RESPONDEU COM O STATUS %1.").arg(r.status));
    const QJsonDocument doc = QJsonDocument::fromJson(r.body);
    if (!doc.isObject())
        falha(QStringLiteral("A RESPOSTA DO CADASTRO DE EMPRESAS NÃO É UM OBJETO JSON."));

    const QJsonObject o = doc.object();
    const QJsonObject endereco = o.value(QStringLiteral("address")).toObject();
    TConsultaCNPJ c;
    c.cnpj = texto(o, "tax_id");
    c.razao = texto(o, "name");
    c.fantasia = texto(o, "alias");
    // The loop overwrites ie for each registration, so "ISENTO" survives only an empty or missing
    // array; a registration whose "number" is absent leaves an empty text, not "ISENTO".
    c.ie = QStringLiteral("ISENTO");
    const QJsonArray inscricoes =
        o.value(QStringLiteral("sintegra")).toObject().value(QStringLiteral("registrations")).toArray();
    for (const QJsonValue &i : inscricoes)
        c.ie = texto(i.toObject(), "number");
    c.atividade = texto(o.value(QStringLiteral("primary_activity")).toObject(), "code");
    c.logradouro = texto(endereco, "street");
    c.numero = texto(endereco, "number");
    c.bairro = texto(endereco, "neighborhood");
    c.codigoCidade = texto(endereco, "city_ibge");
    c.cidade = texto(endereco, "city");
    c.uf = texto(endereco, "state");
    c.cep = texto(endereco, "zip");
    c.email = texto(o, "email");
    c.telefone = texto(o, "phone");
    return c;
}

} // namespace tavo
