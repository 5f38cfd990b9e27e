#pragma once

// CONFIGURA_PIX.SITUACAO: whether a Pix receiving account may be used (the first active one is).

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoPix {
    Ativo,
    Inativo,
};

inline constexpr codigos::Tabela<SituacaoPix, 2> kSituacoesPix{{
    {SituacaoPix::Ativo, "ATIVO"},
    {SituacaoPix::Inativo, "INATIVO"},
}};

inline QString Texto(SituacaoPix s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesPix, s)); }
inline std::optional<SituacaoPix> SituacaoPixDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesPix, texto);
}

} // namespace tavo
