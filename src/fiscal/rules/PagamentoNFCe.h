#pragma once

#include "db/Currency.h"

#include <QString>

#include <vector>

namespace tavo {

// What the NFC-e window needs of a payment received on the payment screen: a copy taken when
// the window opens, so the fiscal side never reaches into the payment screen.
struct TPagamentoNFCe
{
    struct Forma
    {
        int codigo = 0;     // FORMA_PAGAMENTO.CODIGO
        QString descricao;  // FORMA_PAGAMENTO.DESCRICAO
        QString tipo;       // FORMA_PAGAMENTO.TIPO
        Currency valor;     // what the form pays (change excluded)
        int parcelas = 1;
    };

    int venda = 0;       // VENDAS_MASTER.CODIGO
    QString nome;        // the order's NOME
    Currency troco;      // the change given in cash
    std::vector<Forma> formas;
};

} // namespace tavo
