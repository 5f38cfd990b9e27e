#pragma once

// COMPRA.STATUS: the state of a purchase the back office entered (the bookkeeping takes only
// finished ones).

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoCompra {
    Finalizada,
    Cancelada,
};

inline constexpr codigos::Tabela<SituacaoCompra, 2> kSituacoesCompra{{
    {SituacaoCompra::Finalizada, "F"},
    {SituacaoCompra::Cancelada, "C"},
}};

inline QString Texto(SituacaoCompra s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesCompra, s)); }
inline std::optional<SituacaoCompra> SituacaoCompraDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesCompra, texto);
}

} // namespace tavo
