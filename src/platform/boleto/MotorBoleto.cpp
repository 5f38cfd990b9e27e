#include "boleto/MotorBoleto.h"

namespace tavo::boleto {

void MotorBoleto::configura(const ConfiguracaoBoleto &configuracao)
{
    verificaConfiguracao(configuracao);
    m_config = configuracao;
}

} // namespace tavo::boleto
