#include "EstadoServico.h"

#include <QCoreApplication>

namespace tavo {

namespace {

ObservadorEstado &observadorAtual()
{
    static ObservadorEstado observador;
    return observador;
}

ObservadorTextoEstado &observadorTextoAtual()
{
    static ObservadorTextoEstado observador;
    return observador;
}

} // namespace

void setObservadorEstado(ObservadorEstado observador)
{
    observadorAtual() = std::move(observador);
}

void AvisaEstadoServico(EstadoServico estado)
{
    if (observadorAtual())
        observadorAtual()(estado);
    QCoreApplication::processEvents();
}

void setObservadorTextoEstado(ObservadorTextoEstado observador)
{
    observadorTextoAtual() = std::move(observador);
}

void AvisaEstadoServico(EstadoServico estado, const QString &texto)
{
    if (observadorTextoAtual())
        observadorTextoAtual()(estado, texto);
    QCoreApplication::processEvents();
}

} // namespace tavo
