#pragma once

#include "constantes/TipoPagamento.h"
#include "db/Currency.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavo {

class TDados;

// A form of payment the payment screen offers: an active FORMA_PAGAMENTO row.
struct TFormaPagamento
{
    int codigo = 0;
    QString descricao;
    QString tecla;      // the letter key that chooses it
    QString tipo;       // FORMA_PAGAMENTO.TIPO as stored (TipoPagamento)
    Currency taxa;      // the fee, in percent of the amount
    QString geraCr;
    int dias = 0;       // days until the ledger date
    int parcelas = 0;   // instalments (0 or less counts as 1)
    int contaDestino = 0;

    bool eh(TipoPagamento t) const { return TipoPagamentoDe(tipo) == t; }
};

// The active forms (ATIVO 'S') by CODIGO.
std::vector<TFormaPagamento> FormasPagamentoAtivas(TDados &dados);

// One chosen payment (a row of the screen's chosen-payments table).
struct TPagamentoSelecionado
{
    TFormaPagamento forma;
    Currency VALOR;     // what the row pays: what was typed, at most what remained before it
    Currency digitado;  // what was typed; above VALOR only for cash, the excess is the change
};

// The chosen payments of one order and the three amounts shown under them. Billed, remaining
// and change are always recomputed from the rows' own typed amounts, so removing any row
// (one that gave change included) leaves figures that match the rows left.
class TPagamentosEscolhidos
{
public:
    // The amount due; the table is emptied.
    void defineFatura(Currency valor);
    Currency fatura() const { return m_fatura; }
    // VALOR FATURADO: the sum of the typed amounts.
    Currency faturado() const;
    // VALOR RESTANTE: due less billed; negative when cash exceeded it (the change).
    Currency restante() const { return m_fatura - faturado(); }
    // The change given in cash (0 when nothing exceeds).
    Currency troco() const;
    // The finishing keys: at least one row and nothing left to pay.
    bool podeFinalizar() const { return !m_linhas.empty() && restante() <= Currency(); }

    const std::vector<TPagamentoSelecionado> &linhas() const { return m_linhas; }
    bool vazio() const { return m_linhas.empty(); }
    bool temTipo(TipoPagamento tipo) const;

    // A row for `forma` of the typed amount. Refused (the message, nothing added): nothing
    // left to pay, an amount of 0 or less, or above what remains on a form other than cash.
    std::optional<QString> adiciona(const TFormaPagamento &forma, Currency digitado);
    // Removes row `linha` (from 0); other numbers do nothing.
    void remove(int linha);
    void limpa() { m_linhas.clear(); }

    // One row per form (by CODIGO, in the order each was first chosen) with the sum of what
    // its rows pay: a form chosen twice is one payment of the sale.
    std::vector<TPagamentoSelecionado> porForma() const;

    static QString MsgSemValor();
    static QString MsgValorInvalido();
    static QString MsgTrocoSoEmDinheiro();

private:
    void recalcula();

    Currency m_fatura;
    std::vector<TPagamentoSelecionado> m_linhas;
};

} // namespace tavo
