#pragma once

#include "DataModule.h"

#include <algorithm>
#include <cstddef>

namespace tavo {

// A module's name given as a template argument: the text of a literal, kept at compile time.
template <std::size_t N>
struct NomeModulo
{
    constexpr NomeModulo(const char (&texto)[N]) { std::copy_n(texto, N, nome); }
    char nome[N];
};

// A module with nothing of its own yet: it only holds its name and its place in the start-up
// order. Each is one alias, `using TDMEstoque = TModuloVazio<"DMEstoque">;`; the module that
// gets contents replaces its alias with a class of its own derived from TDataModule, in files
// of its name, and keeps its global.
template <NomeModulo Nome>
class TModuloVazio : public TDataModule
{
public:
    explicit TModuloVazio(QObject *parent = nullptr) : TDataModule(QString::fromLatin1(Nome.nome), parent) {}
};

} // namespace tavo
