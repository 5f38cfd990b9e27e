#pragma once

#include <QImage>
#include <QString>

namespace tavo::barras {

// Interleaved 2 of 5, the bank slips' bar code: digits in pairs, the first of each pair in the
// bars and the second in the spaces, five elements a digit of which two are wide; a start of
// four narrow elements and a stop of a wide bar, a narrow space and a narrow bar. A text that
// is not an even number of digits has no symbol: the functions give an empty result.

// The modules from the first bar to the end of the stop, '1' dark and '0' light, a narrow
// element one module and a wide one `largo` modules (the slips' standard is 3), without quiet
// zones.
QString modulosIntercalado2de5(const QString &digitos, int largo = 3);

// The symbol as an image: `larguraModulo` pixels a narrow module, `altura` pixels tall, a
// quiet zone of `margem` narrow modules on each side; white and black. A null image when the
// text has no symbol.
QImage imagemIntercalado2de5(const QString &digitos, int larguraModulo, int altura, int margem = 10);

} // namespace tavo::barras
