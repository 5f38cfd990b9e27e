#pragma once

// VENDAS_MASTER.SITUACAO, an order's state.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoPedido {
    Aberto,    // being taken, not paid
    Pago,      // paid (finished at the till)
    Acertado,  // settled with the riders
    Cancelado,
};

inline constexpr codigos::Tabela<SituacaoPedido, 4> kSituacoesPedido{{
    {SituacaoPedido::Aberto, "X"},
    {SituacaoPedido::Pago, "F"},
    {SituacaoPedido::Acertado, "M"},
    {SituacaoPedido::Cancelado, "C"},
}};

inline QString Texto(SituacaoPedido s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesPedido, s)); }
inline std::optional<SituacaoPedido> SituacaoPedidoDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesPedido, texto);
}

} // namespace tavo
