#pragma once

#include <QChar>
#include <QString>

class QDate;
class QLineEdit;

namespace tavo::ui {
class DbGrid;
}

// Independent utility routines; they keep no state, so they need no object.
namespace tavo::TBiblioteca {

// Sizes a grid's columns: each gets the width of its title plus "A", then the free width
// (client width less the titles, the column lines, the row indicator and 20) is shared in
// proportion to the declared size of each column's field (text length, decimals, 0 for
// integers and dates, 1 without a field); with no weight at all the columns share the grid's
// width equally.
void pDimensionarGrid(ui::DbGrid &dbg);

// The characters 0 to 9 of S, in order.
QString Converte_Numero(const QString &S);
QString Pegar_Numero(const QString &S);

// "Domingo" ... "Sábado"; empty for an invalid date.
QString fDia_Semana(const QDate &Data);
// "JANEIRO" ... "DEZEMBRO"; empty for any other number.
QString Mes_Extenso(int Numero);

// The EAN-13 check digit of the first 12 characters; empty when they are not 12 digits.
QString fGerar_EAN13(const QString &lCodigo_Barras);
// SHA-1 of the UTF-8 bytes, 40 lower-case hexadecimal digits.
QString fGerar_Sha(const QString &Str);
// True when num is eleven digits whose last two are the CPF check digits of the first nine
// (eleven equal digits pass); anything else, punctuation included, is False.
bool fValidar_Cpf(const QString &num);

// Folder picker captioned Title: the folder chosen, ending in "/", or empty when cancelled.
QString fSelectADirectory(const QString &Title);
// The program's version, "major.minor.release.build".
QString fVersao_App();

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
