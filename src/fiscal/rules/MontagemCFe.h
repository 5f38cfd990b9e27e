#pragma once

#include "sat/CupomCFe.h"

namespace tavo {

namespace db {
class Connection;
}

// What the CF-e's build takes besides the tables.
struct TEntradaCFe
{
    int nfce = 0;                        // NFCE_MASTER.CODIGO, as numbered
    int idCaixa = 0;                     // Dados.idCaixa: the CF-e's numeroCaixa (0 to 999)
    // The engine's identification (software house, issuer, regime, layout version).
    sat::IdentificacaoCFe identificacao;
};

// The sale data of the receipt and the identification it is sent with.
struct TCFeMontado
{
    sat::CupomCFe cupom;
    sat::IdentificacaoCFe identificacao;
};

// The CF-e (SAT / MF-e sale data) of a numbered receipt:
// - the recipient: for the default customer (VENDAS_PARAMETROS.CLIENTE_PADRAO) the sale's
//   CPF_NOTA as "CONSUMIDOR FINAL", otherwise the receipt's CPF_NOTA and the customer's RAZAO;
//   a document goes only with 11 or 14 characters that are not all zeros (documentoDestinatario);
// - one item per NFCE_DETALHE line: the GTIN checked, the line's discount (vDesc) and
//   surcharge (vOutro), the origin from the CST's first character, the CST (normal regime) or
//   CSOSN (Simples Nacional), PIS and COFINS (49 under Simples or for CSOSN 500), rates as
//   fractions, the tax burden;
// - the discount only on the items (vDescSubtot 0); the delivery fee as the subtotal's
//   surcharge (vAcresSubtot), so the CF-e's total is what the customer was charged;
// - the payments by the form's TIPO when the receipt's TOTAL plus the fee is the sale's TOTAL
//   and the forms add up to it; otherwise one cash entry of that total.
// The sale data is written once here, so every code the device would refuse stops the build
// naming the product and the code. Throws ErroNFCe with the message to show.
TCFeMontado MontarCFe(db::Connection &conn, const TEntradaCFe &entrada);

// The CF-e payment code (cMP) of a form's TIPO letter; empty for a letter that pays nothing.
QString codigoPagamentoCFe(const QString &tipo);

} // namespace tavo
