#pragma once

#include "constantes/SituacaoPedido.h"
#include "db/Currency.h"

#include <QString>

#include <optional>

namespace tavo {

class TDados;

// The order being paid, as the payment screen shows and changes it (customer, discount,
// surcharge); nothing is written until the payment is finished, which posts it with the rest.
struct TVendaPagamento
{
    int codigo = 0;
    std::optional<SituacaoPedido> situacao;  // none for a letter the table does not hold
    int idCliente = 0;
    QString nome;
    QString cpfNota;
    int fkVendedor = 0;
    int idEndereco = 0;
    Currency subtotal, taxaEntrega, desconto, percentual, acrescimo, percentualAcrescimo;

    // The amount due: SUBTOTAL − DESCONTO + ACRESCIMO + TAXA_ENTREGA (the TOTAL a post writes).
    Currency devido() const { return subtotal - desconto + acrescimo + taxaEntrega; }
};

// The order by CODIGO; nothing when there is no such order.
std::optional<TVendaPagamento> LeVendaPagamento(TDados &dados, int codigo);

// The four fields of the discount and surcharge; leaving one computes its twin.
enum class TCampoDesconto { PercentualDesconto, Desconto, PercentualAcrescimo, Acrescimo };

// Leaving a discount or surcharge field with `valor`: the percentage gives the value and the
// value the percentage, on SUBTOTAL, rounded to cents. Discount and surcharge exclude each
// other: giving one while the other is set is refused and the field goes back to 0. A value
// below 0, or a discount above SUBTOTAL, is refused and the field goes back to 0. Nothing, or
// the message to show.
std::optional<QString> DefineDescontoAcrescimo(TVendaPagamento &venda, TCampoDesconto campo, Currency valor);

// The document for the fiscal receipt from the customer's CNPJ/CPF: its letters and digits, or
// nothing for a blank one or a placeholder of zeros.
std::optional<QString> DocumentoDaNota(const QString &cnpj);

} // namespace tavo
