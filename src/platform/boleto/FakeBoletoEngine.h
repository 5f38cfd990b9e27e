#pragma once

#include "boleto/BoletoEngine.h"
#include "boleto/Cobranca.h"

#include <QList>
#include <QStringList>

namespace tavo::boleto {

// The bank-slip engine for the tests of its callers: records every configuration it is given,
// in order, and makes the same checks and the same slips as the real engine (a refused
// configuration is recorded too, so a test sees what the caller tried); its "PDF" is a text
// file with the slips' bar codes, one a line, and its printer a list.
class FakeBoletoEngine : public BoletoEngine
{
public:
    void configura(const ConfiguracaoBoleto &configuracao) override;
    const ConfiguracaoBoleto &configuracao() const override { return m_config; }
    void preparaBoletos(const QList<Titulo> &titulos) override;
    const QList<Boleto> &boletos() const override { return m_boletos; }
    void exportaPdf(const QString &arquivo) override;
    void imprime(const QString &impressora) override;

    QList<ConfiguracaoBoleto> configuracoes;
    QStringList impressos;  // "<impressora>: <bar code>" for each slip printed

private:
    ConfiguracaoBoleto m_config;
    QList<Boleto> m_boletos;
};

} // namespace tavo::boleto
