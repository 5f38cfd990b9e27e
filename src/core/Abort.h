#pragma once

#include <exception>

namespace tavo {

// The original's silent abort: the handler stops and nothing is shown. Every window's event
// boundary catches it and drops it; any other exception shows its text.
struct EAbort : std::exception
{
    const char *what() const noexcept override { return "Operação interrompida"; }
};

[[noreturn]] inline void Abort()
{
    throw EAbort();
}

} // namespace tavo
