#pragma once

// EMPRESA.TIPO and PESSOA.TIPO: whether a company or a person is an individual (a CPF) or a
// legal entity (a CNPJ).

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoPessoa {
    Fisica,
    Juridica,
};

// The texts carry an accented capital: they are written in Latin-1, as Codigo.h reads them.
inline constexpr codigos::Tabela<TipoPessoa, 2> kTiposPessoa{{
    {TipoPessoa::Fisica, "F\xCD" "SICA"},
    {TipoPessoa::Juridica, "JUR\xCD" "DICA"},
}};

inline QString Texto(TipoPessoa t) { return QString::fromLatin1(codigos::TextoDe(kTiposPessoa, t)); }
inline std::optional<TipoPessoa> TipoPessoaDe(QStringView texto) { return codigos::ValorDe(kTiposPessoa, texto); }

} // namespace tavo
