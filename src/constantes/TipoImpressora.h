#pragma once

// VENDAS_TERMINAIS.TIPOIMPRESSORA: the printer a terminal prints its documents on.

#include "constantes/Codigo.h"

namespace tavo {

enum class TipoImpressora {
    A4,      // a page printer: documents as A4 pages, authorised ones also saved as PDF
    Bobina,  // a roll (ESC/POS) printer, with its cash drawer
};

inline constexpr codigos::Tabela<TipoImpressora, 2> kTiposImpressora{{
    {TipoImpressora::A4, "1"},
    {TipoImpressora::Bobina, "2"},
}};

inline QString Texto(TipoImpressora t) { return QString::fromLatin1(codigos::TextoDe(kTiposImpressora, t)); }
inline std::optional<TipoImpressora> TipoImpressoraDe(QStringView texto)
{
    return codigos::ValorDe(kTiposImpressora, texto);
}

} // namespace tavo
