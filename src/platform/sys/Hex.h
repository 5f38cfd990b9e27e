#pragma once

#include <QChar>

namespace tavo {

// The value of a hexadecimal digit (either case), or -1 for any other character.
int hexDigitValue(QChar c);

} // namespace tavo
