#pragma once

#include "nfe/NotaFiscal.h"

#include <QString>

namespace tavo::nfe {

// The authority's web services of layout 4.00.
enum class ServicoSefaz {
    StatusServico,
    Autorizacao,
    RetAutorizacao,       // the receipt consult of a batch still in processing
    ConsultaProtocolo,
    RecepcaoEvento,
    Inutilizacao,
    ConsultaCadastro,
};

// The service's name in its WSDL ("NFeAutorizacao4"); its namespace is
// "http://www.portalfiscal.inf.br/nfe/wsdl/" followed by that name.
QString nomeServico(ServicoSefaz servico);
QString namespaceServico(ServicoSefaz servico);
// The SOAP 1.2 action: the namespace, "/" and the operation ("…/NFeAutorizacao4/nfeAutorizacaoLote").
QString acaoSoap(ServicoSefaz servico);

// The address of a service for a state, model and environment: the state's own authority or
// the virtual one that serves it (SVRS, SVAN), as the national portal lists them. The registry
// consult is a service of the NF-e authorities only (the model does not matter). Empty when
// the state offers no such service or is no state.
QString enderecoServico(ServicoSefaz servico, Modelo modelo, const QString &uf, Ambiente ambiente);

// The IBGE code of a state ("SP" is 35); 0 for no state.
int codigoUf(const QString &uf);

} // namespace tavo::nfe
