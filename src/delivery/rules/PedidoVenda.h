#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;
class TPedidoCarregado;

// The order being entered (one VENDAS_MASTER row), without its window: a new order and its
// defaults, an order opened again, the customer with the delivery fee of the address's
// neighbourhood, the totals, the save and the close.
class TPedidoVenda
{
public:
    explicit TPedidoVenda(TDados &dados);

    db::Query qryVenda;  // the order's row

    // Order entry only on a delivery terminal: the board lists only delivery orders, and an
    // order of another role would vanish from it. Nothing, or the notice to show (the window
    // asks before InsereVenda / AbreVenda, which refuse by throwing).
    std::optional<QString> podeVender() const;

    // A new order with its defaults, committed; returns its CODIGO.
    int InsereVenda();
    // An order already on the board, keeping its fee.
    void AbreVenda(int codigo);
    int codigo() const;

    // The customer and address the customer search handed back: taken only when the address is
    // the customer's and its neighbourhood is found in BAIRRO (which gives the fee). Nothing, or
    // the message to show: without such an address no fee can be charged ("BAIRRO NÃO TAXADO").
    std::optional<QString> SelecionaCliente(int cliente, int endereco);

    // The fee in force for the totals.
    Currency cTaxaEntrega;
    // Rewrites the order's money columns from its lines (the board's rule).
    void AtualizaTotais();

    // "SALVAR PEDIDO": refused for no customer (NULL or 1): the message; else
    // posted and committed. `fecharTela` is 1 only when the order has lines.
    std::optional<QString> Salva(int &fecharTela);
    // Leaving order entry: an order without lines is cancelled, in one transaction.
    void Fecha();
    bool temItens();

    // The program's messages of order entry, for the window and the tests.
    static QString MsgVendaCancelada();  // the customer search closed without a choice
    static QString MsgBairroNaoTaxado();
    static QString MsgSelecioneCliente();
    static QString MsgTerminalNaoDelivery();
    static QString TituloAviso();  // caption of the plain message boxes

private:
    int empresa() const;
    template<class F> void gravaVenda(F &&f);

    TDados &m_dados;
};

// After order entry was saved (fecharTela 1) the board loads the saved order by its CODIGO;
// the payment goes on only when that very order is loaded, still open ('X') and with lines.
bool SeguePagamento(TPedidoCarregado &pedido, int codigo);

} // namespace tavo
