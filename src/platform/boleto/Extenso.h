#pragma once

#include "db/Currency.h"

#include <QString>

namespace tavo::boleto {

// How the thousands of one are written: "mil reais" as the grammar has it, or "um mil reais",
// as cheques and slips write it so that nothing can be put in front.
enum class UmMil { Mil, UmMil };

// An amount of money in words, in Portuguese: "um real", "dois reais e cinquenta centavos",
// "um centavo", "mil e um reais e dez centavos", "um milhão de reais", "dois milhões trezentos
// e quarenta e cinco mil seiscentos e setenta e oito reais e noventa e um centavos". The
// amount is rounded to the centavo (half away from zero) first; zero is "zero real". Classes
// are joined by "e" when the last one is below a hundred or a round hundred ("mil e cem",
// "um milhão e duzentos mil"), by a blank otherwise; whole millions and billions take "de
// reais". Up to 999.999.999.999,99; a negative amount or a larger one throws
// std::invalid_argument with the text for the user.
QString extenso(Currency valor, UmMil mil = UmMil::Mil);

// A whole number from 0 to 999.999.999.999 in words ("zero", "um", "mil e um").
QString numeroPorExtenso(std::int64_t numero, UmMil mil = UmMil::Mil);

} // namespace tavo::boleto
