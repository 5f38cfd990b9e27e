#include "EstadoServico.h"

#include <QCoreApplication>

namespace tavo {

namespace {

ObservadorEstado &observadorAtual()
{
    static ObservadorEstado observador;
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

} // namespace tavo
