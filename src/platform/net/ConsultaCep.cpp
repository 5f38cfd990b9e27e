#include "net/ConsultaCep.h"

namespace tavo {

TConsultaCep::TConsultaCep(IHttpClient &http, QString urlModelo) : m_http(http), m_url(std::move(urlModelo)) {}

QList<EnderecoCep> TConsultaCep::BuscarPorCEP(const QString &)
{
    throw ErroConsulta("CONSULTA DE CEP NÃO DISPONÍVEL.");
}

} // namespace tavo
