#pragma once

#include "cte/VerificacaoDFe.h"
#include "nfe/NfeEngine.h"

#include <QList>

namespace tavo::cte {

// The program's engine of a configuration-only document (CT-e, MDF-e): checks the settings
// with verificaConfiguracaoDFe and keeps them; a refused configuration leaves the one before.
// No document is made or sent yet.
template <class Engine, class Configuracao>
class EngineWithSettings : public Engine
{
public:
    void configura(const Configuracao &configuracao) override
    {
        verificaConfiguracaoDFe(configuracao.uf, configuracao.certificado, configuracao.tentativas,
                                configuracao.aguardarMs, configuracao.intervaloMs);
        m_config = configuracao;
    }
    const Configuracao &configuracao() const override { return m_config; }

private:
    Configuracao m_config;
};

// The same engine for the tests of its callers: records each configuration it is given (a
// refused one too) and tells the status hook of the steps a test asks for.
template <class Engine, class Configuracao>
class FakeEngineWithSettings : public EngineWithSettings<Engine, Configuracao>
{
public:
    void configura(const Configuracao &configuracao) override
    {
        configuracoes.append(configuracao);
        EngineWithSettings<Engine, Configuracao>::configura(configuracao);
    }
    void simulaEstado(nfe::EstadoServico estado) const { this->avisa(estado); }

    QList<Configuracao> configuracoes;
};

} // namespace tavo::cte
