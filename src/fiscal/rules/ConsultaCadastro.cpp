/*
 * Holds the registry consult used process-wide behind one pointer; consultaCadastro falls back to
 * a static stub answering std::nullopt, so callers never test for null.
 */
#include "ConsultaCadastro.h"

namespace tavo {

namespace {

class SemConsulta : public IConsultaCadastro
{
public:
    std::optional<CadastroContribuinte> ConsultaIE(const QString &, const QString &) override { return std::nullopt; }
};

// Not owned: whoever installs a consult must keep it alive until it is replaced;
// setConsultaCadastro(nullptr) brings the stub back.
IConsultaCadastro *instalada = nullptr;

} // namespace

IConsultaCadastro &consultaCadastro()
{
    static SemConsulta nenhuma;
    return instalada ? *instalada : nenhuma;
}

void setConsultaCadastro(IConsultaCadastro *consulta)
{
    instalada = consulta;
}

} // namespace tavo
