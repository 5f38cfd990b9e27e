#pragma once

#include "constantes/SituacaoNFCe.h"
#include "db/Currency.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace tavo {

class TdmNFe;

// A receipt as its printout takes it.
struct NFCeParaImprimir
{
    int codigo = 0;        // NFCE_MASTER.CODIGO
    SituacaoNFCe situacao = SituacaoNFCe::Autorizada;  // or Aberta: issued in contingency
    QByteArray xml;        // the nfeProc when authorised, the signed document in contingency
    Currency tribFed;      // TRIB_FED + TRIB_IMP, as on every printout of the receipt
    Currency tribMun;
    Currency tribEst;
};

// What an NFC-e does at the counter once it is recorded: the cash drawer and the printout.
// Each throws with the message to show when it fails; the record is never touched by it.
class ISaidaNFCe
{
public:
    virtual ~ISaidaNFCe() = default;
    virtual void AbrirGaveta() = 0;
    virtual void Imprimir(const NFCeParaImprimir &nota) = 0;
};

// The counter's own: the drawer of this terminal's roll printer, and the printout the program
// gives (the DANFCe renderer).
class SaidaNFCeBobina : public ISaidaNFCe
{
public:
    using Impressao = std::function<void(const NFCeParaImprimir &)>;
    SaidaNFCeBobina(TdmNFe &nfe, Impressao imprime);

    // Throws ErroImpressora when the roll printer is not configured or cannot be reached.
    void AbrirGaveta() override;
    void Imprimir(const NFCeParaImprimir &nota) override;

private:
    TdmNFe &m_nfe;
    Impressao m_imprime;
};

} // namespace tavo
