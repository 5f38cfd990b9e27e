#pragma once

// VENDAS_MASTER.TIPO_DESCONTO: the order's discount kind. The program writes one kind, at the
// order's creation, and copies the column to the fiscal receipt as it stands.

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoDesconto {
    Padrao,  // every new order's
};

inline constexpr codigos::Tabela<TipoDesconto, 1> kTiposDesconto{{
    {TipoDesconto::Padrao, "D"},
}};

inline QString Texto(TipoDesconto t) { return QString::fromLatin1(codigos::TextoDe(kTiposDesconto, t)); }
inline std::optional<TipoDesconto> TipoDescontoDe(QStringView texto) { return codigos::ValorDe(kTiposDesconto, texto); }

} // namespace tavo
