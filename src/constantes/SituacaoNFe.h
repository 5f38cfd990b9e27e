#pragma once

// NFE_MASTER.SITUACAO: the state of an invoice (NF-e) the back office keeps. Only the states
// this program tells apart are here; the bookkeeping and stock statements name the others in
// their SQL.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoNFe {
    Autorizada,
    Cancelada,
    Denegada,
};

inline constexpr codigos::Tabela<SituacaoNFe, 3> kSituacoesNFe{{
    {SituacaoNFe::Autorizada, "2"},
    {SituacaoNFe::Cancelada, "3"},
    {SituacaoNFe::Denegada, "6"},
}};

inline QString Texto(SituacaoNFe s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesNFe, s)); }
inline std::optional<SituacaoNFe> SituacaoNFeDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesNFe, texto);
}

} // namespace tavo
