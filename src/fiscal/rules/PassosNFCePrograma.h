#pragma once

#include "PassosNFCe.h"

namespace tavo {

// The program's own steps of a fiscal receipt, but the fiscal stock review's window: the fiscal
// module configured for this terminal, the fiscal stock check, the numbering, the document built
// and sent with its outcomes, the reprint; the SAT or MF-e device set up and its receipt with the
// extract. A program without windows runs a sale with them (the review then says it is absent);
// the program with windows adds the review (PassosNFCeJanela.h).
class TPassosNFCeRegras : public TPassosNFCeAusentes
{
public:
    void configuraNFe(bool a4) override;
    void configuraSat() override;
    int verificaEstoqueFiscal(int venda) override;
    int numeraNFCe(int venda) override;
    bool emiteNFCe(const TEmissaoPedida &emissao) override;
    bool emiteCFe(const TEmissaoPedida &emissao) override;
    void imprimeNFe(const QString &xml, const QString &situacao, const QString &modelo, Currency federal,
                    Currency municipal, Currency estadual) override;
};

// The menu's "TRANSMITIR NFC-e PENDENTES": the company's receipts issued offline and still
// waiting are sent now, and the attendant is told what happened.
void TransmitirNFCePendentes();

} // namespace tavo
