#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;

// The order being entered (one VENDAS_MASTER row), without its window: a new order and its
// defaults, an order opened again, the customer with the delivery fee of the address's
// neighbourhood, the totals, the save and the close.
class TPedidoVenda
{
public:
    explicit TPedidoVenda(TDados &dados);

    db::Query qryVenda;  // the order's row

    // A new order with its defaults, committed; returns its CODIGO.
    int InsereVenda();
    // An order already on the board, keeping its fee.
    void AbreVenda(int codigo);
    int codigo() const;

    // The customer and address the customer search handed back: taken only when the address's
    // neighbourhood is found in BAIRRO (which gives the fee). Nothing, or the message to show.
    std::optional<QString> SelecionaCliente(int cliente, int endereco);

    // The fee in force for the totals.
    Currency cTaxaEntrega;
    // Rewrites the order's money columns from its lines (the board's rule).
    void AtualizaTotais();

    // "SALVAR PEDIDO": refused for no customer (1 and the default customer): the message; else
    // posted and committed. `fecharTela` is 1 only when the order has lines.
    std::optional<QString> Salva(int &fecharTela);
    // Leaving order entry: an order without lines is cancelled, in one transaction.
    void Fecha();
    bool temItens();

private:
    TDados &m_dados;
};

} // namespace tavo
