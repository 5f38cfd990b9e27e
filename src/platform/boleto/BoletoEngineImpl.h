#pragma once

#include "boleto/BoletoEngine.h"
#include "boleto/Cobranca.h"

namespace tavo::boleto {

// The bank-slip engine of the program: keeps the settings once they pass verificaConfiguracao
// (a refused configuration leaves the one before in place), makes the slips by the covered
// collection kinds' rules and prints them from the layout beside the program.
class BoletoEngineImpl : public BoletoEngine
{
public:
    // `pastaPrograma` holds the layouts (Report/Boleto).
    explicit BoletoEngineImpl(const QString &pastaPrograma);

    void configura(const ConfiguracaoBoleto &configuracao) override;
    const ConfiguracaoBoleto &configuracao() const override { return m_config; }
    void preparaBoletos(const QList<Titulo> &titulos) override;
    const QList<Boleto> &boletos() const override { return m_boletos; }
    void exportaPdf(const QString &arquivo) override;
    void imprime(const QString &impressora) override;

private:
    QString m_pasta;
    ConfiguracaoBoleto m_config;
    QList<Boleto> m_boletos;
};

} // namespace tavo::boleto
