#pragma once

// The kind of a form of payment: FORMA_PAGAMENTO.TIPO, copied into VENDAS_FPG.TIPO with each
// payment and into RESUMO_CAIXA.TIPO with the till summary's lines.

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoPagamento {
    Dinheiro,
    Prazo,  // on account: a receivable of the customer
    Cheque,
    CartaoCredito,
    CartaoDebito,
    Pix,
    Outro,
    ValeRefeicao,
    ValePresente,
    // Letters the back office may store whose meaning the program does not know; the fiscal
    // documents declare the first two as store credit and the last as another form.
    CreditoLojaN,
    CreditoLojaX,
    OutroV,
};

inline constexpr codigos::Tabela<TipoPagamento, 12> kTiposPagamento{{
    {TipoPagamento::Dinheiro, "D"},
    {TipoPagamento::Prazo, "F"},
    {TipoPagamento::Cheque, "Q"},
    {TipoPagamento::CartaoCredito, "C"},
    {TipoPagamento::CartaoDebito, "E"},
    {TipoPagamento::Pix, "B"},
    {TipoPagamento::Outro, "T"},
    {TipoPagamento::ValeRefeicao, "R"},
    {TipoPagamento::ValePresente, "P"},
    {TipoPagamento::CreditoLojaN, "N"},
    {TipoPagamento::CreditoLojaX, "X"},
    {TipoPagamento::OutroV, "V"},
}};

inline QString Texto(TipoPagamento t) { return QString::fromLatin1(codigos::TextoDe(kTiposPagamento, t)); }
inline std::optional<TipoPagamento> TipoPagamentoDe(QStringView texto)
{
    return codigos::ValorDe(kTiposPagamento, texto);
}

} // namespace tavo
