#pragma once

// CRECEBER.SITUACAO, the state of a receivable.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoReceber {
    Aberto,   // nothing received yet
    Parcial,  // partly received
};

inline constexpr codigos::Tabela<SituacaoReceber, 2> kSituacoesReceber{{
    {SituacaoReceber::Aberto, "A"},
    {SituacaoReceber::Parcial, "P"},
}};

inline QString Texto(SituacaoReceber s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesReceber, s)); }
inline std::optional<SituacaoReceber> SituacaoReceberDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesReceber, texto);
}

} // namespace tavo
