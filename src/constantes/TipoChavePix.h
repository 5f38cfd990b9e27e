#pragma once

// CONFIGURA_PIX.TIPO_CHAVE: what the receiving account's Pix key is, which says how it is
// written in the payment code. The settings window offers the first text of each kind; the
// other texts are older spellings still read.

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoChavePix {
    Cpf,
    Cnpj,
    Celular,
    Email,
    Aleatoria,
};

inline constexpr codigos::Tabela<TipoChavePix, 7> kTiposChavePix{{
    {TipoChavePix::Cpf, "CPF"},
    {TipoChavePix::Cnpj, "CNPJ"},
    {TipoChavePix::Celular, "CELULAR"},
    {TipoChavePix::Email, "EMAIL"},
    {TipoChavePix::Aleatoria, "ALEATORIA"},
    {TipoChavePix::Celular, "TELEFONE"},
    {TipoChavePix::Email, "E-MAIL"},
}};

inline QString Texto(TipoChavePix t) { return QString::fromLatin1(codigos::TextoDe(kTiposChavePix, t)); }
inline std::optional<TipoChavePix> TipoChavePixDe(QStringView texto)
{
    return codigos::ValorDe(kTiposChavePix, texto);
}

} // namespace tavo
