#pragma once

#include <QString>

#include <memory>

class QObject;

namespace tavo {

class TFormPrincipal;

// The program's start after the single-copy check: the main data module, the other modules in
// their fixed order, the main window with its splash and login. Every step is guarded: a
// failure is shown once, in words (its details go to the log), and the start ends. Null when the
// program ends here (with code 0) instead of showing the window.
std::unique_ptr<TFormPrincipal> IniciaPrograma(const QString &pastaPrograma, QObject *dono);

} // namespace tavo
