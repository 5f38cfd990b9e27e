#include "SaidaNFCe.h"

#include "DmNFe.h"
#include "ImpressoraTerminal.h"

namespace tavo {

SaidaNFCeBobina::SaidaNFCeBobina(TdmNFe &nfe, Impressao imprime) : m_nfe(nfe), m_imprime(std::move(imprime)) {}

void SaidaNFCeBobina::AbrirGaveta()
{
    m_nfe.ImpressoraBobina(QStringLiteral("NFCe"));
    // The drawer hangs on the roll printer: without one it cannot open.
    if (!m_nfe.ImpressoraAtiva())
        throw ImpressoraNaoConfigurada();
    m_nfe.AbrirGaveta(1);
}

void SaidaNFCeBobina::Imprimir(const NFCeParaImprimir &nota)
{
    if (!m_imprime)
        throw ErroImpressora(QStringLiteral("Impressão da NFC-e não disponível neste computador."));
    m_imprime(nota);
}

} // namespace tavo
