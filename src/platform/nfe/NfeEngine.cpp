#include "nfe/NfeEngine.h"

namespace tavo::nfe {

QString textoDoEstado(EstadoServico estado)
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

} // namespace tavo::nfe
