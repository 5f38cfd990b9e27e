#pragma once

// A code the shared database stores as a short text, and its typed value. Each code's header
// holds one table; the two conversions below read it, so the letters are written once.

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace tavo::codigos {

template <typename Valor, std::size_t N>
using Tabela = std::array<std::pair<Valor, const char *>, N>;

// The stored text of a value (every value of the enum is in its table).
template <typename Valor, std::size_t N>
constexpr const char *TextoDe(const Tabela<Valor, N> &tabela, Valor valor)
{
    for (const auto &[v, texto] : tabela)
        if (v == valor)
            return texto;
    return "";
}

// The value a stored text names; none for a text the table does not hold.
template <typename Valor, std::size_t N>
std::optional<Valor> ValorDe(const Tabela<Valor, N> &tabela, QStringView texto)
{
    for (const auto &[v, t] : tabela)
        if (texto == QLatin1String(t))
            return v;
    return std::nullopt;
}

} // namespace tavo::codigos
