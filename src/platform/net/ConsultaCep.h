#pragma once

#include "net/IHttpClient.h"

#include <QList>
#include <QString>

#include <stdexcept>

namespace tavo {

// A public postal-code service that needs no key; "{CEP}" stands for the eight digits.
inline const QString UrlCepPadrao = QStringLiteral("https://viacep.com.br/ws/{CEP}/json/");

// One address the service knows for a postal code.
struct EnderecoCep
{
    QString tipoLogradouro;  // "RUA", "AVENIDA"... when the service gives it apart
    QString logradouro;
    QString complemento;
    QString bairro;
    QString cidade;
    QString codigoCidade;    // the city's IBGE code as the service gave it
    QString uf;
};

// A lookup that could not be made or understood: no answer, time-out, an answer that is not
// the service's. The text is the message to show.
class ErroConsulta : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The postal-code lookup over the program's HTTP client.
class TConsultaCep
{
public:
    explicit TConsultaCep(IHttpClient &http, QString urlModelo = UrlCepPadrao);
    // The addresses of a postal code typed with or without its punctuation ("." "-" " "); empty
    // when the service knows none. The template's "{CEP}" gets the eight digits and the answer
    // is read as the default service gives it (one object: "logradouro", "complemento",
    // "bairro", "localidade", "uf", "ibge"; "erro" true for an unknown code). Throws
    // ErroConsulta, before any request when the text is not a postal code.
    QList<EnderecoCep> BuscarPorCEP(const QString &cep);

private:
    IHttpClient &m_http;
    QString m_url;
};

} // namespace tavo
