#pragma once

#include "boleto/BoletoEngine.h"

#include <QList>

namespace tavo::boleto {

// The bank-slip engine for the tests of its callers: records every configuration it is given,
// in order, and makes the same checks as the real engine (a refused one is recorded too, so a
// test sees what the caller tried).
class BoletoFalso : public BoletoEngine
{
public:
    void configura(const ConfiguracaoBoleto &configuracao) override;
    const ConfiguracaoBoleto &configuracao() const override { return m_config; }

    QList<ConfiguracaoBoleto> configuracoes;

private:
    ConfiguracaoBoleto m_config;
};

} // namespace tavo::boleto
