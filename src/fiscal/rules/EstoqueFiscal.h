#pragma once

#include <QString>

#include <functional>

namespace tavo {

class TDados;

// The fiscal stock review of a sale before its fiscal receipt, without the window: which of the
// sale's lines the company's fiscal stock does not cover, the substitutes given to them, and the
// gate the NFC-e emission passes. The outcome of a review travels in Dados.vMudouEstoque.
class TEstoqueFiscal
{
public:
    explicit TEstoqueFiscal(TDados &dados);

    // The sale's short lines (CODIGO, ITEM, ID_PRODUTO, DESCRICAO, QTD, QTD_FISCAL, PRECO,
    // TOTAL) in ITEM order, parameter CODIGO (the sale). A product is short when the sale's lines
    // of it together take more than its QTD_FISCAL (two lines of 3 against a stock of 5 are
    // short); every line of a short product is listed. A line whose product is gone has no
    // fiscal stock.
    static QString SqlItens();
    // The substitutes: the products whose QTD_FISCAL is above 1, by code.
    static QString SqlProdutos();

    // Whether the session's company keeps fiscal stock (EMPRESA.EXIBE_ESTOQUE_FISCAL 'S').
    bool UsaEstoqueFiscal() const;
    // The number of short lines of the sale.
    int VerificarEstoqueFiscal(int venda);
    // Points each short line at a substitute (VENDAS_DETALHE.ID_PRODUTO_SIMILAR): the
    // substitutes in turn, the last one again when the lines outnumber them. All lines or none,
    // in one transaction. Sets Dados.vMudouEstoque: true when done, false when it failed; with
    // no substitute at all it throws "Não existem produtos com Estoque Fiscal!" and writes
    // nothing.
    void Corrigir(int venda);

    // The gate of the emission. True straight away when the company keeps no fiscal stock or no
    // line is short. Otherwise Dados.vMudouEstoque is cleared (so an earlier sale's correction
    // never lets this one through) and `mostrarEstoqueFiscal` shows the review of the sale (the
    // window, or a script in tests); after a correction the gate opens, else the lines are
    // counted again and, still short, "Existem produtos sem estoque fiscal!" is told and the
    // gate stays shut (false).
    bool Liberado(int venda, const std::function<void(int venda)> &mostrarEstoqueFiscal);

private:
    TDados &m_dados;
};

} // namespace tavo
