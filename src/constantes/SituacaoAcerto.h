#pragma once

// FECHAMENTO_MOTOBOY.SITUACAO, the state of a rider's settlement.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoAcerto {
    Aberto,   // orders are still added to it
    Fechado,
};

inline constexpr codigos::Tabela<SituacaoAcerto, 2> kSituacoesAcerto{{
    {SituacaoAcerto::Aberto, "A"},
    {SituacaoAcerto::Fechado, "F"},
}};

inline QString Texto(SituacaoAcerto s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesAcerto, s)); }
inline std::optional<SituacaoAcerto> SituacaoAcertoDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesAcerto, texto);
}

} // namespace tavo
