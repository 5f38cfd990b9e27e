// The amount in words against a table of amounts: singular and plural of reais and centavos,
// the joining "e", the thousands with and without "um", whole millions with "de reais", and
// the limits.

#include "boleto/Extenso.h"

#include <gtest/gtest.h>

#include <stdexcept>

using tavo::Currency;
using tavo::boleto::UmMil;
using tavo::boleto::extenso;
using tavo::boleto::numeroPorExtenso;

namespace {

Currency valor(const char *texto)
{
    return Currency::parse(QString::fromUtf8(texto)).value();
}

struct Caso
{
    const char *valor;
    const char *mil;      // "mil reais"
    const char *umMil;    // "um mil reais"; nullptr: the same as mil
};

} // namespace

TEST(Extenso, TabelaDeValores)
{
    const Caso casos[] = {
        {"0", "zero real", nullptr},
        {"0,01", "um centavo", nullptr},
        {"0,10", "dez centavos", nullptr},
        {"0,99", "noventa e nove centavos", nullptr},
        {"1,00", "um real", nullptr},
        {"1,01", "um real e um centavo", nullptr},
        {"2,50", "dois reais e cinquenta centavos", nullptr},
        {"11", "onze reais", nullptr},
        {"14", "quatorze reais", nullptr},
        {"19,19", "dezenove reais e dezenove centavos", nullptr},
        {"21", "vinte e um reais", nullptr},
        {"100", "cem reais", nullptr},
        {"101", "cento e um reais", nullptr},
        {"110", "cento e dez reais", nullptr},
        {"199,90", "cento e noventa e nove reais e noventa centavos", nullptr},
        {"500", "quinhentos reais", nullptr},
        {"999", "novecentos e noventa e nove reais", nullptr},
        {"1.000,00", "mil reais", "um mil reais"},
        {"1.001,10", "mil e um reais e dez centavos", "um mil e um reais e dez centavos"},
        {"1.100", "mil e cem reais", "um mil e cem reais"},
        {"1.234", "mil duzentos e trinta e quatro reais", "um mil duzentos e trinta e quatro reais"},
        {"2.000", "dois mil reais", nullptr},
        {"10.500", "dez mil e quinhentos reais", nullptr},
        {"100.000", "cem mil reais", nullptr},
        {"999.999,99", "novecentos e noventa e nove mil novecentos e noventa e nove reais e noventa e nove centavos",
         nullptr},
        {"1.000.000,00", "um milhão de reais", nullptr},
        {"1.000.000,50", "um milhão de reais e cinquenta centavos", nullptr},
        {"1.000.001", "um milhão e um reais", nullptr},
        {"1.001.000", "um milhão e mil reais", "um milhão e um mil reais"},
        {"1.200.000", "um milhão e duzentos mil reais", nullptr},
        {"2.000.000", "dois milhões de reais", nullptr},
        {"2.345.678,91",
         "dois milhões trezentos e quarenta e cinco mil seiscentos e setenta e oito reais e noventa e um centavos",
         nullptr},
        {"1.000.000.000", "um bilhão de reais", nullptr},
        {"3.000.000.001", "três bilhões e um reais", nullptr},
        {"999.999.999.999,99",
         "novecentos e noventa e nove bilhões novecentos e noventa e nove milhões novecentos e noventa e nove mil "
         "novecentos e noventa e nove reais e noventa e nove centavos",
         nullptr},
        // Rounded to the centavo first, half away from zero.
        {"0,005", "um centavo", nullptr},
        {"1,9999", "dois reais", nullptr},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.valor);
        EXPECT_EQ(extenso(valor(caso.valor)), QString::fromUtf8(caso.mil));
        EXPECT_EQ(extenso(valor(caso.valor), UmMil::UmMil), QString::fromUtf8(caso.umMil ? caso.umMil : caso.mil));
    }
}

TEST(Extenso, ForaDosLimitesRecusa)
{
    for (const char *texto : {"-0,01", "-1", "1.000.000.000.000", "999.999.999.999,995"}) {
        SCOPED_TRACE(texto);
        EXPECT_THROW(extenso(valor(texto)), std::invalid_argument);
    }
    EXPECT_THROW(numeroPorExtenso(-1), std::invalid_argument);
    EXPECT_EQ(numeroPorExtenso(0), QStringLiteral("zero"));
    EXPECT_EQ(numeroPorExtenso(1'000'001'100), QStringLiteral("um bilhão mil e cem"));
}
