#pragma once

// VENDAS_MASTER.FECHAR_MOTOBOY: whether the order's card is on the board, or has left it (handed
// to a rider, closed with the day's movement or cancelled).

#include "constantes/Codigo.h"

namespace tavo {

enum class FecharMotoboy {
    NoQuadro,
    ForaDoQuadro,
};

inline constexpr codigos::Tabela<FecharMotoboy, 2> kFecharMotoboy{{
    {FecharMotoboy::NoQuadro, "A"},
    {FecharMotoboy::ForaDoQuadro, "F"},
}};

inline QString Texto(FecharMotoboy f) { return QString::fromLatin1(codigos::TextoDe(kFecharMotoboy, f)); }
inline std::optional<FecharMotoboy> FecharMotoboyDe(QStringView texto)
{
    return codigos::ValorDe(kFecharMotoboy, texto);
}

} // namespace tavo
