#include "Rateio.h"

#include <cstdint>

namespace tavo {

namespace {

std::int64_t centavos(Currency v)
{
    return v.toScaled(2).value_or(0);
}

// a × b ÷ c rounded half away from zero, in 128 bits so no product of two money values
// overflows.
std::int64_t proporcao(std::int64_t a, std::int64_t b, std::int64_t c)
{
    const __int128 n = __int128(a) * b;
    const bool negativo = (n < 0) != (c < 0);
    const __int128 absN = n < 0 ? -n : n, absC = c < 0 ? -__int128(c) : __int128(c);
    const __int128 q = (absN * 2 + absC) / (absC * 2);
    return std::int64_t(negativo ? -q : q);
}

} // namespace

std::vector<Currency> rateiaProporcional(Currency valor, const std::vector<Currency> &pesos)
{
    std::vector<Currency> partes(pesos.size());
    if (pesos.empty())
        return partes;
    const std::int64_t total = centavos(valor);
    std::int64_t soma = 0;
    for (Currency p : pesos)
        soma += centavos(p);
    if (soma == 0) {
        partes.back() = Currency::fromScaled(total, 2);
        return partes;
    }
    // Each line's share is its running total's share, rounded, less what the lines before it
    // took: so no share strays a cent from its exact proportion, none turns negative, and the
    // last one closes the sum exactly.
    std::int64_t acumulado = 0, distribuido = 0;
    for (size_t i = 0; i < pesos.size(); ++i) {
        acumulado += centavos(pesos[i]);
        const std::int64_t ate = i + 1 == pesos.size() ? total : proporcao(total, acumulado, soma);
        partes[i] = Currency::fromScaled(ate - distribuido, 2);
        distribuido = ate;
    }
    return partes;
}

Currency percentualArredondado(Currency base, Currency taxa)
{
    // cents × rate in ten-thousandths ÷ (100 % × 10 000)
    return Currency::fromScaled(proporcao(centavos(base), taxa.toScaled(4).value_or(0), 1000000), 2);
}

} // namespace tavo
