#pragma once

#include <QString>

#include <optional>

namespace tavo {

// What the tax authority's taxpayer registry says of a document in a state.
struct CadastroContribuinte
{
    QString ie;      // the state registration, digits only
    QString regime;  // "NORMAL" or "SIMPLES"
};

// The taxpayer-registry consult the customer record makes after a company lookup. It never
// throws: a registry that cannot be asked (no certificate, no network) answers nothing.
class IConsultaCadastro
{
public:
    virtual ~IConsultaCadastro() = default;
    virtual std::optional<CadastroContribuinte> ConsultaIE(const QString &documento, const QString &uf) = 0;
};

// The consult in force: the one installed, else one that answers nothing until the fiscal
// engine is configured with a certificate.
IConsultaCadastro &consultaCadastro();
void setConsultaCadastro(IConsultaCadastro *consulta);

} // namespace tavo
