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

QString textoEstado(EstadoServico estado)
{
    switch (estado) {
    case EstadoServico::Ocioso: return {};
    case EstadoServico::StatusServico: return QStringLiteral("Verificando Status do servico...");
    case EstadoServico::Enviando: return QStringLiteral("Enviando dados da NFe...");
    case EstadoServico::Recebendo: return QStringLiteral("Recebendo dados da NFe...");
    case EstadoServico::Consultando: return QStringLiteral("Consultando NFe...");
    case EstadoServico::Cancelando: return QStringLiteral("Enviando cancelamento de NFe...");
    case EstadoServico::Inutilizando: return QStringLiteral("Enviando pedido de Inutilização...");
    case EstadoServico::ConsultandoRecibo: return QStringLiteral("Consultando Recibo de Lote...");
    case EstadoServico::ConsultandoCadastro: return QStringLiteral("Consultando Cadastro...");
    case EstadoServico::EnviandoEmail: return QStringLiteral("Enviando Email...");
    case EstadoServico::CartaCorrecao: return QStringLiteral("Enviando Carta de Correção...");
    case EstadoServico::Evento: return QStringLiteral("Enviando Evento...");
    }
    return {};
}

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
