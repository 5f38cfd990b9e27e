#pragma once

#include "boleto/BoletoEngine.h"

namespace tavo::boleto {

// The bank-slip engine of the program: keeps the settings once they pass verificaConfiguracao
// (a refused configuration leaves the one before in place). It writes no remittance file and
// prints no slip yet.
class MotorBoleto : public BoletoEngine
{
public:
    void configura(const ConfiguracaoBoleto &configuracao) override;
    const ConfiguracaoBoleto &configuracao() const override { return m_config; }

private:
    ConfiguracaoBoleto m_config;
};

} // namespace tavo::boleto
