#include "cte/MdfeEngine.h"

namespace tavo::cte {

std::optional<VersaoMDFe> versaoMdfeDoAjuste(int codigo)
{
    if (codigo == 0)
        return VersaoMDFe::V100;
    if (codigo == 1)
        return VersaoMDFe::V300;
    return std::nullopt;
}

QString textoDaVersao(VersaoMDFe versao)
{
    return versao == VersaoMDFe::V100 ? QStringLiteral("1.00") : QStringLiteral("3.00");
}

QString textoDoEstadoMDFe(nfe::EstadoServico estado)
{
    using nfe::EstadoServico;
    switch (estado) {
    case EstadoServico::StatusServico: return QStringLiteral("Verificando Status do servico...");
    case EstadoServico::Enviando: return QStringLiteral("Enviando dados do MDFe...");
    case EstadoServico::Recebendo: return QStringLiteral("Recebendo dados do MDFe...");
    case EstadoServico::Consultando: return QStringLiteral("Consultando MDFe...");
    case EstadoServico::ConsultandoRecibo: return QStringLiteral("Consultando Recibo de Lote...");
    case EstadoServico::Evento: return QStringLiteral("Enviando Evento de MDFe...");
    case EstadoServico::Ocioso:
    case EstadoServico::Cancelando:
    case EstadoServico::Inutilizando:
    case EstadoServico::ConsultandoCadastro:
    case EstadoServico::EnviandoEmail:
    case EstadoServico::CartaCorrecao:
        break;
    }
    return {};
}

QString MdfeEngine::pastaDoDia(const QString &cnpj, const QDate &data) const
{
    return dfe::pastaArquivos(configuracao().pastaMdfe, cnpj, data, configuracao().separacao);
}

} // namespace tavo::cte
