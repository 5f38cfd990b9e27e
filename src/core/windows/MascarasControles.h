#pragma once

// The masks of Mascaras.h on the controls that show them.

#include "Mascaras.h"

class QLineEdit;
class QObject;

namespace tavo {

// The money field on a line edit: typed characters other than the digits and "," are dropped
// (Backspace, Tab, Enter and Esc pass), and the text is rebuilt by MascaraDinheiro, the caret at
// the end, when a digit key is released (top row or keypad); with AsteriscoEMais also after the
// keypad's "*" and "+" (the till windows). It selects its text on entry (SelecionaAoEntrar).
void LigaMascaraDinheiro(QLineEdit *Campo, bool AsteriscoEMais);

// A field that selects its whole text when it takes the focus from the keyboard or the program
// (a key that jumps to it, setFocus), so that what is typed replaces the value shown ("0,00")
// instead of going after it. A click places the caret as usual, and the focus coming back with
// its window selects nothing.
void SelecionaAoEntrar(QLineEdit *Campo);

// A money field typed as it reads, not as cents: digits and one "," with at most two digits
// after it ("150" is 150,00; "20,5" is 20,50), read back by LeMascaraDinheiro. Nothing is
// rebuilt while typing.
void LigaValorDigitado(QLineEdit *Campo);

// On entering a field: leaves only its digits. Acts on line edits (data-aware ones write the
// field through their text) and labels; any other control is left alone.
void LimparMascara(QObject *Controle);
// On leaving a field: its digits formatted by Tipo, on the same controls as above.
void FormatarCampo(QObject *Controle, TTipoMascara Tipo, const QString &Extra);

} // namespace tavo
