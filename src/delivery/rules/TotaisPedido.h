#pragma once

#include "db/Currency.h"

namespace tavo::db {
class Connection;
}

namespace tavo {

// An order's money columns as its lines give them: exact, each rounded to two decimals half
// away from zero, as the database's numeric cast would. A zero sum of the lines zeroes them all.
struct TotaisPedido
{
    Currency SUBTOTAL;
    Currency TAXA_ENTREGA;
    Currency TOTAL;
    Currency TROCO;
    Currency PERCENTUAL;
    Currency PERCENTUAL_ACRESCIMO;
    Currency ACRESCIMO;  // only rewritten (to 0) when the sum is 0
    Currency DESCONTO;   // likewise
    bool zerado = false;
};

TotaisPedido CalculaTotais(Currency somaItens, Currency desconto, Currency acrescimo,
                           Currency taxaEntrega, Currency troco);

// Rewrites the money columns of order `codigo` from its lines (VENDAS_DETALHE.VALOR_ITEM),
// keeping the fee and change given, and commits. The board and order entry share it.
TotaisPedido AtualizaTotais(db::Connection &conexao, int codigo, Currency taxaEntrega,
                            Currency troco);

} // namespace tavo
