#include "boleto/BoletoFalso.h"

namespace tavo::boleto {

void BoletoFalso::configura(const ConfiguracaoBoleto &configuracao)
{
    configuracoes.append(configuracao);
    verificaConfiguracao(configuracao);
    m_config = configuracao;
}

} // namespace tavo::boleto
