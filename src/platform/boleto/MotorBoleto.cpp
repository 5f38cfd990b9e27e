#include "boleto/MotorBoleto.h"

#include "boleto/ErroBoleto.h"
#include "boleto/ImpressaoBoleto.h"

namespace tavo::boleto {

MotorBoleto::MotorBoleto(const QString &pastaPrograma) : m_pasta(pastaPrograma) {}

void MotorBoleto::configura(const ConfiguracaoBoleto &configuracao)
{
    verificaConfiguracao(configuracao);
    m_config = configuracao;
}

void MotorBoleto::preparaBoletos(const QList<Titulo> &titulos)
{
    m_boletos.clear();
    m_boletos = montaBoletos(m_config, titulos);
}

void MotorBoleto::exportaPdf(const QString &arquivo)
{
    ImpressaoBoleto impressao(m_pasta);
    if (!impressao.exportaPdf(m_config, m_boletos, arquivo))
        throw ErroBoleto(impressao.erro());
}

void MotorBoleto::imprime(const QString &impressora)
{
    ImpressaoBoleto impressao(m_pasta);
    if (!impressao.imprime(m_config, m_boletos, impressora))
        throw ErroBoleto(impressao.erro());
}

} // namespace tavo::boleto
