#pragma once

#include "DataModule.h"

#include <QString>
#include <QUrl>

namespace tavo {

class IHttpClient;

// A public company registry that needs no key; the CNPJ's fourteen digits follow after "/".
inline const QString UrlCnpjPadrao = QStringLiteral("https://receitaws.com.br/v1/cnpj");

// A public web map answering "/maps?q=" with a place to look up.
inline const QString UrlMapaPadrao = QStringLiteral("https://www.google.com");

// A company as the registry answers it.
struct TPessoa
{
    QString razao, fantasia, logradouro, numero, bairro, municipio, uf, cep, email, complemento;
    void Clear() { *this = TPessoa(); }
};

// The company-registry lookup of the customer record.
class TDMRotinas : public TDataModule
{
    Q_OBJECT

public:
    explicit TDMRotinas(QObject *parent = nullptr);
    void DataModuleCreate() override;

    TPessoa Pessoa;
    // The registry's base address (ends in "/v1/cnpj") and the postal-code service's URL
    // template (net/ConsultaCep.h), from Config.ini [CONSULTAS] URL_CNPJ and URL_CEP at
    // creation; a key absent or blank keeps the public default.
    QString UrlCnpj = UrlCnpjPadrao;
    QString UrlCep;
    // The web map's service ([CONSULTAS] URL_MAPA, or the public default).
    QString UrlMapa = UrlMapaPadrao;

    // The web map's page for an address: servico + "/maps?q=" + the parts joined by single
    // blanks (town, state, street, number, district; blank parts left out), the query
    // percent-encoded as UTF-8, so that an "&" or "#" in an address stays part of it.
    static QUrl EnderecoNoMapa(const QString &servico, const QStringList &partes);

    // Fills Pessoa from the registry's answer for a CNPJ (punctuation ignored, letters of the
    // alphanumeric CNPJ upper-cased): GET UrlCnpj/<14 characters>. Any status is read; the body
    // must be one object with every field as text, else nothing is copied. Pessoa is not
    // cleared first. Throws ErroConsulta (net/ConsultaCep.h) with the message to show.
    void BuscaCNPJ(const QString &cnpj, IHttpClient &http);
};

} // namespace tavo
