#pragma once

#include <QString>

namespace tavo::dfe {

enum class TipoDocumento { CPF, CNPJ, InscricaoEstadual };

// Checks a document's digits. The characters "./-" and blanks are ignored; an empty document
// is valid. For a state registration `complemento` is the UF whose rule applies ("ISENTO" is
// accepted for every UF). Returns an empty text when valid, else the message to show.
QString validaDocumento(TipoDocumento tipo, const QString &documento, const QString &complemento = {});

} // namespace tavo::dfe
