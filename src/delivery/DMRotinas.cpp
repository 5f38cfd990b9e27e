#include "DMRotinas.h"

#include "net/ConsultaCep.h"

namespace tavo {

TDMRotinas::TDMRotinas(QObject *parent) : TDataModule(QStringLiteral("DMRotinas"), parent), UrlCep(UrlCepPadrao) {}

void TDMRotinas::DataModuleCreate() {}

void TDMRotinas::BuscaCNPJ(const QString &, IHttpClient &)
{
    throw ErroConsulta("CONSULTA DE CNPJ NÃO DISPONÍVEL.");
}

} // namespace tavo
