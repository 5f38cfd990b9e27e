#pragma once

// The database of the fiscal receipt tests: a company and its settings, terminals, products
// with their taxes and tax burden, and sales made to order.

#include "TestDatabase.h"

#include "db/Connection.h"

#include <QList>
#include <functional>
#include <QString>

namespace tavo::test::nfce {

// Company 1 (Simples Nacional, CRT 1) with the test certificate's CNPJ, keeping fiscal stock;
// company 2 (normal regime, CRT 3). Terminals CAIXA01 and CAIXA02 in series 1 from number
// 100, CAIXA03 in series 2 without a first number. Products: 1 PIZZA (NCM 21069090, GTIN,
// CST 000 / CSOSN 102, ICMS 18 %, PIS 0,65 %, COFINS 3 %, CST PIS/COFINS 01), 2 REFRIGERANTE
// (NCM 22021000, CST 060 / CSOSN 500 with its CEST, PIS/COFINS 04), 3 SEM IBPT (an NCM the table lacks),
// 4 SUBSTITUTO (fiscal stock); IBPT rows for the first two NCMs.
void criaCadastros(db::Connection &c);

// One order line: product, quantity, unit price, value.
struct Linha
{
    int produto = 1;
    const char *qtd = "1";
    const char *preco = "10,00";
    const char *valor = "10,00";
    int similar = 0;  // ID_PRODUTO_SIMILAR; 0 none
};

// Sale `codigo` of `empresa` with its lines, discount, surcharge and delivery fee; SUBTOTAL is
// the lines' sum and TOTAL what the payment screen made of it.
void criaVenda(db::Connection &c, int codigo, const QList<Linha> &linhas, const char *desconto = "0",
               const char *acrescimo = "0", const char *taxa = "0", int empresa = 1);

// The message of the ErroNFCe that f throws; empty when it throws none.
QString erroDe(const std::function<void()> &f);

} // namespace tavo::test::nfce
