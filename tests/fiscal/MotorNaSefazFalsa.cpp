#include "MotorNaSefazFalsa.h"

namespace tavo::test {

MotorNaSefazFalsa::MotorNaSefazFalsa(const SefazFalsa &sefaz, Cadeia cadeia) : m_sefaz(sefaz), m_cadeia(cadeia)
{
    m_motor.aoMudarEstado([this](nfe::EstadoServico e) { avisa(e); });
}

void MotorNaSefazFalsa::configura(const nfe::ConfiguracaoNFe &configuracao)
{
    nfe::ConfiguracaoNFe c = configuracao;
    c.enderecoServicos = m_sefaz.endereco();
    if (m_cadeia == Cadeia::DaSefazFalsa)
        c.cadeiaCertificados = SefazFalsa::caServidor();
    // A scripted silence becomes the time-out in seconds, not in the settings' minutes.
    c.aguardarMs = 2000;
    c.intervaloMs = 1;
    m_motor.configura(c);
}

} // namespace tavo::test
