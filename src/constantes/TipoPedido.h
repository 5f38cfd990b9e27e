#pragma once

// VENDAS_MASTER.TIPO: whether the order is still to be paid or is a sale.

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoPedido {
    Aberto,   // from its creation until it is paid
    Vendido,  // once paid
};

inline constexpr codigos::Tabela<TipoPedido, 2> kTiposPedido{{
    {TipoPedido::Aberto, "R"},
    {TipoPedido::Vendido, "V"},
}};

inline QString Texto(TipoPedido t) { return QString::fromLatin1(codigos::TextoDe(kTiposPedido, t)); }
inline std::optional<TipoPedido> TipoPedidoDe(QStringView texto) { return codigos::ValorDe(kTiposPedido, texto); }

} // namespace tavo
