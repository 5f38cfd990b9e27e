#pragma once

// CONTAS.SITUACAO, a till's state (NULL for a till never opened).

#include "constantes/Codigo.h"

namespace tavo {

enum class SituacaoCaixa {
    Aberto,
    Fechado,
};

inline constexpr codigos::Tabela<SituacaoCaixa, 2> kSituacoesCaixa{{
    {SituacaoCaixa::Aberto, "A"},
    {SituacaoCaixa::Fechado, "F"},
}};

inline QString Texto(SituacaoCaixa s) { return QString::fromLatin1(codigos::TextoDe(kSituacoesCaixa, s)); }
inline std::optional<SituacaoCaixa> SituacaoCaixaDe(QStringView texto)
{
    return codigos::ValorDe(kSituacoesCaixa, texto);
}

} // namespace tavo
