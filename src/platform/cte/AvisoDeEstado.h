#pragma once

#include "nfe/NfeEngine.h"

#include <functional>

namespace tavo::cte {

// The status hook of an engine: who is told of each web-service step (the status window).
class AvisoDeEstado
{
public:
    void aoMudarEstado(std::function<void(nfe::EstadoServico)> aviso) { m_aviso = std::move(aviso); }

protected:
    ~AvisoDeEstado() = default;
    void avisa(nfe::EstadoServico estado) const
    {
        if (m_aviso)
            m_aviso(estado);
    }

private:
    std::function<void(nfe::EstadoServico)> m_aviso;
};

} // namespace tavo::cte
