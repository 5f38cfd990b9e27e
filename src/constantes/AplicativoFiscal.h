#pragma once

// VENDAS_PARAMETROS.TIPO_APLICATIVO: which fiscal document a company's sales get.

#include "constantes/Codigo.h"

namespace tavo {

enum class AplicativoFiscal {
    NFCe,  // model 65, sent to the authority
    Sat,   // CF-e SAT, model 59
    Mfe,   // MF-e, model 59 through the same steps as SAT
};

inline constexpr codigos::Tabela<AplicativoFiscal, 3> kAplicativosFiscais{{
    {AplicativoFiscal::NFCe, "N"},
    {AplicativoFiscal::Sat, "S"},
    {AplicativoFiscal::Mfe, "M"},
}};

inline QString Texto(AplicativoFiscal a) { return QString::fromLatin1(codigos::TextoDe(kAplicativosFiscais, a)); }
inline std::optional<AplicativoFiscal> AplicativoFiscalDe(QStringView texto)
{
    return codigos::ValorDe(kAplicativosFiscais, texto);
}

} // namespace tavo
