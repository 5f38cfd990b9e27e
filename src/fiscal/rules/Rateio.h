#pragma once

#include "db/Currency.h"

#include <vector>

namespace tavo {

// Spreads `valor` (a discount, a surcharge, the delivery fee) over lines in proportion to
// their `pesos` (each line's value), in cents rounded half away from zero, so the shares add
// up to `valor` exactly: each line takes the rounded share of the lines up to it less what
// the lines before took, so what rounding leaves falls where it crosses a cent and the last
// line closes the sum. No share is more than a cent from its exact proportion nor of the
// other sign (rounding each share alone and putting the rest on the last line can: 2,00 over
// thirty equal lines is 29 × 0,07 and -0,03). When the weights add up to zero the whole value
// goes on the last line. No lines, no shares.
std::vector<Currency> rateiaProporcional(Currency valor, const std::vector<Currency> &pesos);

// `taxa` percent of `base`, from the exact product, rounded to the cent half away from zero
// (a rate of four decimals on a value of two never rounds twice).
Currency percentualArredondado(Currency base, Currency taxa);

} // namespace tavo
