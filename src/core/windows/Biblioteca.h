#pragma once

#include "BibliotecaRotinas.h"

#include <QChar>
#include <QString>

class QLineEdit;

namespace tavo::ui {
class DbGrid;
}

// The library's routines on windows: grid sizing and key-press masks (the rest are in
// BibliotecaRotinas.h).
namespace tavo::TBiblioteca {

// Sizes a grid's columns: each gets the width of its title plus "A", then the free width
// (client width less the titles, the column lines, the row indicator and 20) is shared in
// proportion to the declared size of each column's field (text length, decimals, 0 for
// integers and dates, 1 without a field); with no weight at all the columns share the grid's
// width equally.
void pDimensionarGrid(ui::DbGrid &dbg);

// Key-press masks, called with the typed character before the edit inserts it: anything but
// a digit, Backspace (8) or Enter (13) becomes character 0 (ignored); a digit on a full field
// starts a new value; at a separator position the separator is appended, and an Enter that
// asked for it is consumed.
void fValida_Mascara_Celular(QChar &Key, QLineEdit &Sender);
void fValida_Mascara_Telefone(QChar &Key, QLineEdit &Sender);
void fValida_Mascara_CPF(QChar &Key, QLineEdit &Sender);
void fValida_Mascara_CNPJ(QChar &Key, QLineEdit &Sender);
void fValida_Mascara_CEP(QChar &Key, QLineEdit &Sender);
void fValida_Mascara_Data(QChar &Key, QLineEdit &Sender);
void fValida_Mascara_CMC7(QChar &Key, QLineEdit &Sender);

using MascaraTecla = void (*)(QChar &Key, QLineEdit &Sender);
// Runs `mascara` on every key the edit receives that types a character, Enter or Backspace;
// a key the mask turns into character 0 never reaches the edit. Lives as long as the edit.
void LigarMascaraTecla(QLineEdit &edit, MascaraTecla mascara);

} // namespace tavo::TBiblioteca
