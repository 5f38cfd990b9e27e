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
    std::int64_t distribuido = 0;
    for (size_t i = 0; i + 1 < pesos.size(); ++i) {
        const std::int64_t parte = soma == 0 ? 0 : proporcao(total, centavos(pesos[i]), soma);
        partes[i] = Currency::fromScaled(parte, 2);
        distribuido += parte;
    }
    partes.back() = Currency::fromScaled(total - distribuido, 2);
    return partes;
}

Currency percentualArredondado(Currency base, Currency taxa)
{
    // cents × rate in ten-thousandths ÷ (100 % × 10 000)
    return Currency::fromScaled(proporcao(centavos(base), taxa.toScaled(4).value_or(0), 1000000), 2);
}

} // namespace tavo
