#include "boleto/BoletoEngineImpl.h"

#include "boleto/ErroBoleto.h"
#include "boleto/ImpressaoBoleto.h"

namespace tavo::boleto {

BoletoEngineImpl::BoletoEngineImpl(const QString &pastaPrograma) : m_pasta(pastaPrograma) {}

void BoletoEngineImpl::configura(const ConfiguracaoBoleto &configuracao)
{
    verificaConfiguracao(configuracao);
    m_config = configuracao;
}

void BoletoEngineImpl::preparaBoletos(const QList<Titulo> &titulos)
{
    m_boletos.clear();
    m_boletos = montaBoletos(m_config, titulos);
}

void BoletoEngineImpl::exportaPdf(const QString &arquivo)
{
    ImpressaoBoleto impressao(m_pasta);
    if (!impressao.exportaPdf(m_config, m_boletos, arquivo))
        throw ErroBoleto(impressao.erro());
}

void BoletoEngineImpl::imprime(const QString &impressora)
{
    ImpressaoBoleto impressao(m_pasta);
    if (!impressao.imprime(m_config, m_boletos, impressora))
        throw ErroBoleto(impressao.erro());
}

} // namespace tavo::boleto
