#pragma once

#include "constantes/SituacaoPedido.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;
class TDMEstoque;

// Cancelling a delivery order, without its window: the note about the order's NFC-e for the
// question, and the cancel itself as one unit of work. The order is read again by its CODIGO at
// the moment of acting, so a cancel lands on the order the user chose and never twice.
class TCancelaPedido
{
public:
    TCancelaPedido(TDados &dados, TDMEstoque &estoque);

    // Only an open ('X') or paid ('F') order may be cancelled.
    static bool Cancelavel(std::optional<SituacaoPedido> situacao);
    // Why Cancela did nothing: the order's state changed since it was read (another terminal).
    static QString MsgNaoCancelado();

    // The order's SITUACAO as committed now; none when there is no such order (or for a
    // letter the table does not hold).
    std::optional<SituacaoPedido> Situacao(int codigo);

    // What the question adds about the order's NFC-e: "Existe NFC-e emitida para esta venda!"
    // and "Número NFCe...:" with its NUMERO on two lines when the first NFC-e of the order has
    // a SITUACAO neither empty nor 'C'; "" otherwise. The fiscal document is not cancelled by
    // this program's cancel: the text only warns.
    QString AvisoNFCe(int codigo);

    // In one transaction: the order becomes 'C' with FECHAR_MOTOBOY 'F' (only when it is still
    // 'X' or 'F'), its money records are undone (TDados::EstornaFinanceiro), its totals are
    // rewritten from its lines keeping its delivery fee and change, and each line whose OS is
    // not 'S' (an empty OS included) puts its QTD back into the product's stock, its grid
    // variant and a kit's components. False, with nothing written, when the order is not
    // cancellable any more; a failure anywhere undoes everything and is raised.
    bool Cancela(int codigo);

private:
    TDados &m_dados;
    TDMEstoque &m_estoque;
};

} // namespace tavo
