#pragma once

#include "DataModule.h"

#include <QString>

namespace tavo {

class IHttpClient;

// A public company registry that needs no key; the CNPJ's fourteen digits follow after "/".
inline const QString UrlCnpjPadrao = QStringLiteral("https://receitaws.com.br/v1/cnpj");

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

    // Fills Pessoa from the registry's answer for a CNPJ (punctuation ignored, letters of the
    // alphanumeric CNPJ upper-cased): GET UrlCnpj/<14 characters>. Any status is read; the body
    // must be one object with every field as text, else nothing is copied. Pessoa is not
    // cleared first. Throws ErroConsulta (net/ConsultaCep.h) with the message to show.
    void BuscaCNPJ(const QString &cnpj, IHttpClient &http);
};

} // namespace tavo
