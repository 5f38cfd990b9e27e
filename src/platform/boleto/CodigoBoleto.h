#pragma once

#include "db/Currency.h"

#include <QDate>
#include <QString>

namespace tavo::boleto {

// The numbers every collection slip carries, by the interbank rules for slips: the bar code of
// 44 digits (bank, currency 9, the general check digit, the due-date factor, the amount in
// centavos with 10 digits, the bank's free field of 25 digits) and the digitable line that
// writes the same digits in five fields for typing.

// The check digits the banks build their numbers with.
// Modulus 10: weights 2, 1, 2, … from the right, the digits of each product added; the digit
// is what takes the sum to the next ten (0 when it is one already).
int modulo10(const QString &digitos);
// The sum of modulus 11: weights 2 to `pesoMaximo` from the right, starting again at 2.
int somaModulo11(const QString &digitos, int pesoMaximo = 9);

// The due-date factor: days from 1997-10-07 (factor 1000 on 2000-07-03), starting again at
// 1000 after 9999 (so 2025-02-22 is 1000 again). A null date: 0, a slip without due date.
int fatorVencimento(const QDate &vencimento);

// The 44 digits of the bar code. Throws ErroBoleto when the bank is not 3 digits, the free
// field not 25, or the amount below zero or above 99.999.999,99.
QString codigoDeBarras(const QString &banco, const QDate &vencimento, Currency valor, const QString &campoLivre);

// The digitable line of a bar code, as printed: "BBBMC.CCCCD CCCCC.CCCCCD CCCCC.CCCCCD D
// FFFFVVVVVVVVVV".
QString linhaDigitavel(const QString &codigoDeBarras);

} // namespace tavo::boleto
