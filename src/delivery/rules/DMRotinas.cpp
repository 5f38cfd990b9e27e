#include "DMRotinas.h"

#include "Dados.h"
#include "ini/IniFile.h"
#include "net/ConsultaCep.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

namespace tavo {

TDMRotinas::TDMRotinas(QObject *parent) : TDataModule(QStringLiteral("DMRotinas"), parent), UrlCep(UrlCepPadrao) {}

namespace {

// A key of [CONSULTAS]: absent or blank means the public default.
QString endereco(const IniFile &ini, const char *chave, const QString &padrao)
{
    const QString valor = ini.readString(QStringLiteral("CONSULTAS"), QLatin1String(chave)).trimmed();
    return valor.isEmpty() ? padrao : valor;
}

QString trecho(const QByteArray &body)
{
    return QString::fromUtf8(body.left(200)).simplified();
}

[[noreturn]] void falha(const QString &mensagem)
{
    throw ErroConsulta(mensagem.toStdString());
}

} // namespace

void TDMRotinas::DataModuleCreate()
{
    if (!Dados)
        return;
    const IniFile ini(Dados->configPath());
    UrlCep = endereco(ini, "URL_CEP", UrlCepPadrao);
    UrlCnpj = endereco(ini, "URL_CNPJ", UrlCnpjPadrao);
    UrlMapa = endereco(ini, "URL_MAPA", UrlMapaPadrao);
}

QUrl TDMRotinas::EnderecoNoMapa(const QString &servico, const QStringList &partes)
{
    QStringList texto;
    for (const QString &parte : partes)
        if (!parte.simplified().isEmpty())
            texto << parte.simplified();
    QString base = servico.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    return QUrl::fromEncoded(base.toUtf8() + "/maps?q=" + QUrl::toPercentEncoding(texto.join(u' ')),
                             QUrl::StrictMode);
}

void TDMRotinas::BuscaCNPJ(const QString &cnpj, IHttpClient &http)
{
    // The letters of the alphanumeric CNPJ go as the registry writes them: upper case.
    QString caracteres;
    for (const QChar c : cnpj)
        if (c.unicode() < 128 && c.isLetterOrNumber())
            caracteres += c.toUpper();
    if (caracteres.size() != 14)
        falha(QStringLiteral("CNPJ INVÁLIDO PARA A CONSULTA: \"%1\".").arg(cnpj));

    QString base = UrlCnpj;
    while (base.endsWith(u'/'))
        base.chop(1);
    const HttpResponse r = http.get(base + u'/' + caracteres,
                                    {{"Accept", "application/json, text/plain; q=0.9, text/html;q=0.8,"},
                                     {"Accept-Charset", "utf-8, *;q=0.8"}});
    if (!r.answered())
        falha(QStringLiteral("O SERVIÇO DE CONSULTA DE CNPJ NÃO RESPONDEU.\n%1").arg(r.error));

    // The status alone decides nothing (the registry answers some companies with a 500): the
    // body does.
    QJsonParseError erro{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &erro);
    if (erro.error != QJsonParseError::NoError || !doc.isObject())
        falha(QStringLiteral("O SERVIÇO DE CONSULTA DE CNPJ DEU UMA RESPOSTA INVÁLIDA (STATUS %1).\n%2")
                  .arg(r.status).arg(trecho(r.body)));
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("status")).toString() == QStringLiteral("ERROR"))
        falha(QStringLiteral("O SERVIÇO DE CONSULTA DE CNPJ RECUSOU A CONSULTA:\n%1")
                  .arg(o.value(QStringLiteral("message")).toString()));

    // Every key first: a partial answer leaves Pessoa as it was.
    const std::pair<const char *, QString TPessoa::*> campos[] = {
        {"nome", &TPessoa::razao},       {"fantasia", &TPessoa::fantasia}, {"logradouro", &TPessoa::logradouro},
        {"numero", &TPessoa::numero},    {"bairro", &TPessoa::bairro},     {"municipio", &TPessoa::municipio},
        {"uf", &TPessoa::uf},            {"cep", &TPessoa::cep},           {"email", &TPessoa::email},
        {"complemento", &TPessoa::complemento},
    };
    for (const auto &[chave, campo] : campos)
        if (!o.value(QLatin1String(chave)).isString())
            falha(QStringLiteral("A RESPOSTA DO SERVIÇO DE CONSULTA DE CNPJ NÃO TEM O CAMPO \"%1\" (STATUS %2).\n%3")
                      .arg(QLatin1String(chave)).arg(r.status).arg(trecho(r.body)));
    for (const auto &[chave, campo] : campos)
        Pessoa.*campo = o.value(QLatin1String(chave)).toString();
}

} // namespace tavo
