#include "cte/CteEngine.h"

namespace tavo::cte {

std::optional<VersaoCTe> versaoCteDoAjuste(int codigo)
{
    if (codigo == 0)
        return VersaoCTe::V200;
    if (codigo == 1)
        return VersaoCTe::V300;
    return std::nullopt;
}

QString textoDaVersao(VersaoCTe versao)
{
    return versao == VersaoCTe::V200 ? QStringLiteral("2.00") : QStringLiteral("3.00");
}

QString textoDoEstadoCTe(nfe::EstadoServico estado)
{
    using nfe::EstadoServico;
    switch (estado) {
    case EstadoServico::StatusServico: return QStringLiteral("Verificando Status do servico...");
    case EstadoServico::Enviando: return QStringLiteral("Enviando dados do CTe...");
    case EstadoServico::Recebendo: return QStringLiteral("Recebendo dados do CTe...");
    case EstadoServico::Consultando: return QStringLiteral("Consultando CTe...");
    case EstadoServico::Cancelando: return QStringLiteral("Enviando cancelamento de CTe...");
    case EstadoServico::Inutilizando: return QStringLiteral("Enviando pedido de Inutilização...");
    case EstadoServico::ConsultandoRecibo: return QStringLiteral("Consultando Recibo de Lote...");
    case EstadoServico::ConsultandoCadastro: return QStringLiteral("Consultando Cadastro...");
    case EstadoServico::EnviandoEmail: return QStringLiteral("Enviando Email...");
    case EstadoServico::Ocioso:
    case EstadoServico::CartaCorrecao:
    case EstadoServico::Evento:
        break;
    }
    return {};
}

QString CteEngine::pastaDoDia(const QString &cnpj, const QDate &data) const
{
    return dfe::pastaArquivos(configuracao().pastaEnviadas, cnpj, data, configuracao().separacao);
}

} // namespace tavo::cte
