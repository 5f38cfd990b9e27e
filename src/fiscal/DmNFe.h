#pragma once

#include "DataModule.h"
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

    // Configures the roll printer from this computer's VENDAS_TERMINAIS row for the document
    // kind `modelo` ("NFCe", ...); a terminal without a usable printer leaves it inactive.
    void ImpressoraBobina(const QString &modelo);
    bool ImpressoraAtiva() const { return m_impressoraAtiva; }
    // Pulses drawer `gaveta` (1 or 2) of the roll printer. Throws ErroImpressora when the
    // printer cannot be reached; does nothing when it is inactive.
    void AbrirGaveta(int gaveta = 1);

private:
    bool m_impressoraAtiva = false;
};

} // namespace tavo
