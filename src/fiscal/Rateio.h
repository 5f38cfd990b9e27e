#pragma once

#include "db/Currency.h"

#include <vector>

namespace tavo {

// Spreads `valor` (a discount, a surcharge, the delivery fee) over lines in proportion to
// their `pesos` (each line's value): each share rounded to the cent, half away from zero, and
// what rounding leaves over put on the last line, so the shares add up to `valor` exactly.
// When the weights add up to zero the whole value goes on the last line. No lines, no shares.
std::vector<Currency> rateiaProporcional(Currency valor, const std::vector<Currency> &pesos);

// `taxa` percent of `base`, from the exact product, rounded to the cent half away from zero
// (a rate of four decimals on a value of two never rounds twice).
Currency percentualArredondado(Currency base, Currency taxa);

} // namespace tavo
