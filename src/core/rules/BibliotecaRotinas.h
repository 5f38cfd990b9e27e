#pragma once

#include <QString>

class QDate;

// The library's routines that need no window; they keep no state, so they need no object.
namespace tavo::TBiblioteca {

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

} // namespace tavo::TBiblioteca
