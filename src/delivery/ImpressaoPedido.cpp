#include "ImpressaoPedido.h"

#include "DMImpressao.h"

namespace tavo {

int ViasDoPedido(const QString &controlarVias, const QVariant &nvias, QTime agora)
{
    if (controlarVias == QLatin1String("Sim"))
        return agora >= QTime(7, 0) && agora <= QTime(17, 0) ? 1 : 2;
    return nvias.isNull() ? 0 : nvias.toInt();
}

TImpressaoPedido::TImpressaoPedido(rel::SinkImpressao *sink) : m_sink(sink) {}

void TImpressaoPedido::ImprimePedido(int, int)
{
    throw ErroImpressora(QStringLiteral("IMPRESSÃO DO PEDIDO AINDA NÃO DISPONÍVEL."));
}

} // namespace tavo
