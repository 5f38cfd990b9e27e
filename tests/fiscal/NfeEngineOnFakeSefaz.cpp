#include "NfeEngineOnFakeSefaz.h"

namespace tavo::test {

NfeEngineOnFakeSefaz::NfeEngineOnFakeSefaz(const FakeSefaz &sefaz, Cadeia cadeia) : m_sefaz(sefaz), m_cadeia(cadeia)
{
    m_motor.aoMudarEstado([this](nfe::EstadoServico e) { avisa(e); });
}

void NfeEngineOnFakeSefaz::configura(const nfe::ConfiguracaoNFe &configuracao)
{
    nfe::ConfiguracaoNFe c = configuracao;
    c.enderecoServicos = m_sefaz.endereco();
    if (m_cadeia == Cadeia::DaFakeSefaz)
        c.cadeiaCertificados = FakeSefaz::caServidor();
    // A scripted silence becomes the time-out in seconds, not in the settings' minutes.
    c.aguardarMs = 2000;
    c.intervaloMs = 1;
    m_motor.configura(c);
}

} // namespace tavo::test
