#pragma once

#include "DataModule.h"
#include "ImpressoraTerminal.h"
#include "escpos/EscPos.h"

#include <QString>

namespace tavo {

// NF-e and NFC-e: configuration, printouts and events; and this terminal's roll printer with
// its cash drawer, which the payment opens.
class TdmNFe : public TDataModule
{
    Q_OBJECT

public:
    explicit TdmNFe(QObject *parent = nullptr);

    // Configures the roll printer from this computer's VENDAS_TERMINAIS row (the same reading
    // and defaults as the receipt printer's, code page 860) for the document kind `modelo`
    // ("NFCe", ...); a computer without a row, or a row without PORTA, leaves it inactive.
    void ImpressoraBobina(const QString &modelo);
    bool ImpressoraAtiva() const { return m_impressoraAtiva; }
    const escpos::Configuracao &Configuracao() const { return m_config; }
    const QString &Porta() const { return m_porta; }
    int Baud() const { return m_baud; }
    // Pulses drawer `gaveta` (1 or 2) of the roll printer. Throws ErroImpressora when the
    // printer cannot be reached; does nothing when it is inactive or prints plain text (a
    // printer without commands has no drawer pulse).
    void AbrirGaveta(int gaveta = 1);

private:
    bool m_impressoraAtiva = false;
    escpos::Configuracao m_config;
    QString m_porta;
    int m_baud = 0;
};

} // namespace tavo
