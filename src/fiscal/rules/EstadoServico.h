#pragma once

#include "nfe/NfeEngine.h"

#include <QString>

#include <functional>

namespace tavo {

// The step a fiscal web-service call is in: the engine's own steps and texts.
using EstadoServico = nfe::EstadoServico;

// The text the status window shows for a step; empty for Ocioso (the window hides).
inline QString textoEstado(EstadoServico estado) { return nfe::textoDoEstado(estado); }

// What the screen does with each step (the status window, installed by the program with
// windows); none by default.
using ObservadorEstado = std::function<void(EstadoServico)>;
void setObservadorEstado(ObservadorEstado observador);

// The engine's status change: tells the observer, then lets the application process its
// pending events, so the windows paint while the request runs. Every step, Ocioso included.
void AvisaEstadoServico(EstadoServico estado);

// The same for a document whose steps have texts of their own (the CT-e's, the MDF-e's): the
// text observer gets the step with its text, "" where that document has none for it.
using ObservadorTextoEstado = std::function<void(EstadoServico, const QString &)>;
void setObservadorTextoEstado(ObservadorTextoEstado observador);
void AvisaEstadoServico(EstadoServico estado, const QString &texto);

} // namespace tavo
