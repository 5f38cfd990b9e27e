#include "net/ConsultaCep.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>

namespace tavo {

TConsultaCep::TConsultaCep(IHttpClient &http, QString urlModelo) : m_http(http), m_url(std::move(urlModelo)) {}

namespace {

const QString MarcaCep = QStringLiteral("{CEP}");

// The eight digits of a postal code typed with or without its punctuation; empty when the
// text is anything else.
QString digitosDoCep(const QString &cep)
{
    QString digitos;
    for (const QChar c : cep) {
        if (c.isDigit() && c.unicode() < 128)
            digitos += c;
        else if (c != u'.' && c != u'-' && c != u' ')
            return {};
    }
    return digitos.size() == 8 ? digitos : QString();
}

// "true" given as a JSON boolean or as text: the service's "unknown postal code".
bool verdadeiro(const QJsonValue &v)
{
    return v.isBool() ? v.toBool() : v.toString().trimmed().compare(u"true", Qt::CaseInsensitive) == 0;
}

// A field of the answer as text: absent or null is empty, a number is its digits.
QString texto(const QJsonObject &o, const char *chave)
{
    const QJsonValue v = o.value(QLatin1String(chave));
    return v.isDouble() ? QString::number(v.toInteger()) : v.toString();
}

QString trecho(const QByteArray &body)
{
    return QString::fromUtf8(body.left(200)).simplified();
}

} // namespace

QList<EnderecoCep> TConsultaCep::BuscarPorCEP(const QString &cep)
{
    const QString digitos = digitosDoCep(cep);
    if (digitos.isEmpty())
        throw ErroConsulta("CEP INVÁLIDO! DIGITE OS 8 NÚMEROS DO CEP.");
    if (!m_url.contains(MarcaCep))
        throw ErroConsulta(QStringLiteral("O ENDEREÇO DO SERVIÇO DE CEP NÃO TEM {CEP}:\n%1").arg(m_url).toStdString());

    const HttpResponse r = m_http.get(QString(m_url).replace(MarcaCep, digitos));
    if (!r.answered())
        throw ErroConsulta(QStringLiteral("O SERVIÇO DE CEP NÃO RESPONDEU.\n%1").arg(r.error).toStdString());

    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &erro);
    const QJsonObject o = doc.object();
    const bool objeto = erro.error == QJsonParseError::NoError && doc.isObject();
    // An unknown postal code is a plain answer: no address.
    if (objeto && verdadeiro(o.value(QStringLiteral("erro"))))
        return {};
    if (r.status != 200)
        throw ErroConsulta(QStringLiteral("O SERVIÇO DE CEP ESTÁ COM PROBLEMAS (STATUS %1).\n%2")
                               .arg(r.status).arg(trecho(r.body)).toStdString());
    if (!objeto || !o.value(QStringLiteral("localidade")).isString() || !o.value(QStringLiteral("uf")).isString())
        throw ErroConsulta(QStringLiteral("O SERVIÇO DE CEP DEU UMA RESPOSTA QUE NÃO É UM ENDEREÇO.\n%1")
                               .arg(trecho(r.body)).toStdString());

    EnderecoCep e;
    e.logradouro = texto(o, "logradouro");
    e.complemento = texto(o, "complemento");
    e.bairro = texto(o, "bairro");
    e.cidade = texto(o, "localidade");
    e.codigoCidade = texto(o, "ibge");
    e.uf = texto(o, "uf");
    return {e};
}

} // namespace tavo
