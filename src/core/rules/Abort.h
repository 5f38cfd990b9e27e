#pragma once

#include <QString>

#include <exception>
#include <functional>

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

// The caption a window shows over the field of a table's column (the column alone when the
// database did not name the table), or an empty text when the window has no such field.
using RotuloDoCampo = std::function<QString(const QString &tabela, const QString &coluna)>;

// The text of a failure for a message box: a database error's words, with its statement and
// Firebird's full status written to the log (never shown); any other exception's own text. A
// duplicate key or a missing value whose column the window shows names its field by caption.
QString TextoDoErro(const std::exception &e, const RotuloDoCampo &rotulo = {});

// A window's event boundary: runs the handler, drops the silent abort and shows any other
// failure in the program's error box, so that no exception crosses the event loop. True when
// the handler ran to its end.
bool ProtegeEvento(const std::function<void()> &handler, const RotuloDoCampo &rotulo = {});

// The handler wrapped for a signal: it runs behind ProtegeEvento.
template <typename F>
auto Protegido(F f)
{
    return [f] { ProtegeEvento(f); };
}

} // namespace tavo
