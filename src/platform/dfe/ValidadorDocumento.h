#pragma once

#include <QString>

namespace tavo::dfe {

enum class TipoDocumento { CPF, CNPJ, InscricaoEstadual };

// Checks a document's digits. The characters "./-" and blanks are ignored, letters are read in
// upper case; an empty document is valid. The CNPJ may be alphanumeric (letters A-Z in its
// first twelve places). For a state registration `complemento` is the UF whose rule applies
// ("ISENTO" is accepted for every UF). Returns an empty text when valid, else the message to
// show: "CPF INVÁLIDO!", "CNPJ INVÁLIDO!", "INSCRIÇÃO ESTADUAL INVÁLIDA PARA A UF SP!" (with the
// UF checked) or "UF INVÁLIDA PARA INSCRIÇÃO ESTADUAL!".
QString validaDocumento(TipoDocumento tipo, const QString &documento, const QString &complemento = {});

} // namespace tavo::dfe
