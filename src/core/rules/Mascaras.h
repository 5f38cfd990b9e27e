#pragma once

#include <QString>

#include "db/Currency.h"

namespace tavo {

namespace db {
class Query;
}

// How a field's digits are formatted when the attendant leaves it. The ordinals are fixed.
enum TTipoMascara : int {
    tmCNPJ,
    tmCPF,
    tmInscricaoEstadual,
    tmCNPJouCPF,
    tmTelefone,
    tmCelular,
    tmPersonalizada,
    tmValor,
    tmMoeda,
    tmCEP,
    tmData,
    tmMilesimal
};

// The characters 0 to 9 of Texto, in order.
QString ExtrairDigitos(const QString &Texto);

// Texto without control characters (C0 with NUL, DEL, C1): a tab or line break becomes a blank,
// the others go. For texts kept on one line (names, addresses, phones).
QString SemControles(const QString &Texto);
// SemControles on every one-line text column (not memos) of the row being posted.
void LimparControles(db::Query &Registro);

// The text read as a number (Brazilian form: optional sign, "," before decimals) over 100
// or 1000, as "#,##0.00" / "#,##0.000" with "." grouping; empty or unreadable text counts as
// 0. The arithmetic is on the digits themselves, so long inputs keep every digit.
QString FormatarValorCentesimal(const QString &Digitos);
QString FormatarValorMilesimal(const QString &Digitos);

// Each "#" of Mascara takes the next character of Texto, anything else is copied; it stops
// once Texto runs out, so no literal trails the last character, and extra characters drop.
QString AplicarMascara(const QString &Mascara, const QString &Texto);

// Digitos in the registration mask of state UF (two capital letters); empty for any other UF.
QString MascaraInscricaoEstadual(const QString &Digitos, const QString &UF);

// The first 8 characters as dd/MM/yyyy: a whole date only when valid (else empty), fewer
// characters as far as they go.
QString MascaraData(const QString &Digitos);

// The digits of Texto formatted by Tipo; a Tipo outside the enumeration gives Texto as it is.
QString FormatarPorTipo(const QString &Texto, TTipoMascara Tipo, const QString &Extra);

// The money field of the payment, till-opening and cash-count windows, rebuilt as the attendant
// types: with n digits, not counting "," and ".": 1, 2 or 15 and more, the text as it is ("5,5"
// stays, and reads 5,50); 3 to 14, "," and "." dropped and put back with a "," before the last
// two and a "." every three digits above them ("12345678" gives "123.456,78"). Zeros in front
// stay ("0,005" gives "00,05").
QString MascaraDinheiro(const QString &Texto);
// The field's text read back: "." dropped, "," as the decimal point (a "," with no digit after
// it ignored, one with none before it read as "0,"); unreadable text is 0.
Currency LeMascaraDinheiro(const QString &Texto);

} // namespace tavo
