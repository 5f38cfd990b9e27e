#pragma once

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

namespace tavo::barras {

// Code 128 symbols. Digits alone in an even number (an access key of 44 digits) go in code
// set C, two digits per symbol; any other text of printable ASCII (32 to 126) in code set B.
// Text with any other character has no symbol: the functions give an empty result.

// The symbol values: the start (104 B, 105 C), the data, the check character (the start value
// plus each data value times its position, modulo 103) and the stop (106).
QList<int> simbolosCode128(const QString &dados);

// The symbol's modules from the first bar to the end of the stop pattern, '1' dark and '0'
// light, without quiet zones: 11 modules per symbol, 13 for the stop.
QString modulosCode128(const QString &dados);

// The symbol as an image: `larguraModulo` pixels per module, `altura` pixels tall, ten modules
// of quiet zone on each side; white and black. A null image when the text has no symbol.
QImage imagemCode128(const QString &dados, int larguraModulo, int altura);

// Draws the bars over `area` (the quiet zones are the caller's margins): each module
// area.width() / modules wide, the full height. Draws nothing when the text has no symbol.
void desenhaCode128(QPainter &pintor, const QRectF &area, const QString &dados);

} // namespace tavo::barras
