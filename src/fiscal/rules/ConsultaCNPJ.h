#pragma once

#include <QString>

namespace tavo {

class IHttpClient;

// A company as the registry of companies answers it: fourteen texts.
struct TConsultaCNPJ
{
    QString cnpj, razao, fantasia, ie, atividade;
    QString logradouro, numero, bairro, codigoCidade, cidade, uf, cep;
    QString email, telefone;
};

// Where the registry of companies is: Config.ini [CONSULTAS] URL_REGISTRO_CNPJ (its secure
// address, ending in "/companies/") and TOKEN_REGISTRO_CNPJ (the key, sent bare in the
// Authorization header). Kept out of the program so the key is never in it.
struct TRegistroCNPJ
{
    QString base;
    QString token;
    bool configurado() const { return !base.trimmed().isEmpty(); }
    static TRegistroCNPJ doConfig(const QString &configPath);
};

// Time-out of a lookup.
constexpr int TempoConsultaCNPJMs = 15000;

// The registry's answer for a CNPJ (punctuation ignored; the letters of the alphanumeric CNPJ
// upper-cased): GET base + the 14 characters + "?sintegra_max_age=30". The state registration
// is the last Sintegra registration's number, "ISENTO" when there is none. An unknown company
// comes back with an empty `cnpj`. Throws ErroConsulta (net/ConsultaCep.h) when the CNPJ is not
// 14 characters long (nothing asked), when nothing answered, on a status other than 200 and on
// a body that is not one JSON object.
TConsultaCNPJ ConsultarCNPJ(const TRegistroCNPJ &registro, const QString &cnpj, IHttpClient &http);

} // namespace tavo
