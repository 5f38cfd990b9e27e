#pragma once

// CRECEBER.TIPO, how a receivable is collected.

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoReceber {
    Titulo,  // a plain receivable, as a sale on account or by cheque makes it
    Boleto,  // a bank slip
};

inline constexpr codigos::Tabela<TipoReceber, 2> kTiposReceber{{
    {TipoReceber::Titulo, "T"},
    {TipoReceber::Boleto, "B"},
}};

inline QString Texto(TipoReceber t) { return QString::fromLatin1(codigos::TextoDe(kTiposReceber, t)); }
inline std::optional<TipoReceber> TipoReceberDe(QStringView texto) { return codigos::ValorDe(kTiposReceber, texto); }

} // namespace tavo
