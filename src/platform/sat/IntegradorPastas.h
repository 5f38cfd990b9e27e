#pragma once

#include "sat/Integrador.h"

#include <functional>
#include <optional>

namespace tavo::sat {

// The MF-e integrator through its folders: each request is written to the input folder as
// "<identifier>-<method>.xml" (whole, by rename), and its answer is the file in the output
// folder that carries the same identifier, waited for up to the time-out (the folder watched,
// and looked at again every 100 ms for folders shared over a network), then removed. At the
// time-out a request still in the input folder is taken back, so the integrator never runs it
// late, and ErroSat says so. The other files of the output folder are left alone.
class IntegradorPastas : public Integrador
{
public:
    explicit IntegradorPastas(ConfiguracaoIntegrador configuracao);

    // The identifiers; the system's random generator when empty.
    void sorteioIdentificador(std::function<QString()> sorteio) { m_sorteio = std::move(sorteio); }

    RespostaIntegrador envia(const RequisicaoIntegrador &requisicao) override;

    const ConfiguracaoIntegrador &configuracao() const { return m_config; }

private:
    std::optional<RespostaIntegrador> procuraResposta(const QString &identificador) const;

    ConfiguracaoIntegrador m_config;
    std::function<QString()> m_sorteio;
};

} // namespace tavo::sat
