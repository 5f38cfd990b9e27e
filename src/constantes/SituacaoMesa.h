#pragma once

// MESAS.SITUACAO, whether a table is taken.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoMesa {
    Livre,
    Ocupada,
};

inline constexpr codigos::Tabela<SituacaoMesa, 2> kSituacoesMesa{{
    {SituacaoMesa::Livre, "L"},
    {SituacaoMesa::Ocupada, "O"},
}};

inline QString Texto(SituacaoMesa s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesMesa, s)); }
inline std::optional<SituacaoMesa> SituacaoMesaDe(QStringView texto) { return codigos::ValorDe(kSituacoesMesa, texto); }

} // namespace tavo
