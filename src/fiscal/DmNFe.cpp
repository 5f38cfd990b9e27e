#include "DmNFe.h"

namespace tavo {

TdmNFe::TdmNFe(QObject *parent) : TDataModule(QStringLiteral("dmNFe"), parent) {}

void TdmNFe::ImpressoraBobina(const QString &)
{
    m_impressoraAtiva = false;
    const ImpressoraTerminal t = ImpressoraTerminal::Le();
    if (!t.existe || t.PortaEscPos().isEmpty())
        return;
    m_config = t.Configuracao();
    m_porta = t.PortaEscPos();
    m_baud = t.Baud();
    m_impressoraAtiva = true;
}

void TdmNFe::AbrirGaveta(int gaveta)
{
    if (!m_impressoraAtiva)
        return;
    const escpos::EscPosWriter w(m_config);
    const QByteArray pulso = w.gaveta(gaveta == 2 ? 1 : 0);
    if (pulso.isEmpty())
        return;
    EnviaParaImpressora(m_porta, pulso, m_baud);
}

} // namespace tavo
