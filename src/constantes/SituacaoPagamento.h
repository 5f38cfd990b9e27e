#pragma once

// VENDAS_FPG.SITUACAO, a payment row's state.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoPagamento {
    Finalizado,  // recorded when the order was paid
};

inline constexpr codigos::Tabela<SituacaoPagamento, 1> kSituacoesPagamento{{
    {SituacaoPagamento::Finalizado, "F"},
}};

inline QString Texto(SituacaoPagamento s)
{
    return QString::fromLatin1(codigos::TextoDe(kSituacoesPagamento, s));
}
inline std::optional<SituacaoPagamento> SituacaoPagamentoDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesPagamento, texto);
}

} // namespace tavo
