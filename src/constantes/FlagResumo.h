#pragma once

// RESUMO_CAIXA.FLAG: what a line of the till summary is.

#include "constantes/Codigo.h"

namespace tavo {

enum class FlagResumo {
    Movimento,   // a line of the batch's takings (opening, receipts, forms of payment)
    Fechamento,  // the amount counted when the till was closed
};

inline constexpr codigos::Tabela<FlagResumo, 2> kFlagsResumo{{
    {FlagResumo::Movimento, "A"},
    {FlagResumo::Fechamento, "B"},
}};

inline QString Texto(FlagResumo f) { return QString::fromLatin1(codigos::TextoDe(kFlagsResumo, f)); }
inline std::optional<FlagResumo> FlagResumoDe(QStringView texto) { return codigos::ValorDe(kFlagsResumo, texto); }

} // namespace tavo
