#pragma once

#include <QString>

namespace tavo::dfe {

// The GS1 check of a GTIN (8, 12, 13 or 14 digits, the last one the check digit). Returns what
// is wrong with it, in the program's words; empty when it is a GTIN.
QString validaGtin(const QString &gtin);

} // namespace tavo::dfe
