#pragma once

// ORCAMENTO.SITUACAO, a quotation's state.

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoOrcamento {
    Aberto,
    Fechado,
    Cancelado,
};

inline constexpr codigos::Tabela<SituacaoOrcamento, 3> kSituacoesOrcamento{{
    {SituacaoOrcamento::Aberto, "A"},
    {SituacaoOrcamento::Fechado, "F"},
    {SituacaoOrcamento::Cancelado, "C"},
}};

inline QString Texto(SituacaoOrcamento s)
{
    return QString::fromLatin1(codigos::TextoDe(kSituacoesOrcamento, s));
}
inline std::optional<SituacaoOrcamento> SituacaoOrcamentoDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesOrcamento, texto);
}

} // namespace tavo
