#pragma once

#include <QString>
#include <QTime>
#include <QVariant>

namespace tavo {

namespace rel {
struct SinkImpressao;
}

// Copies of the order note a terminal prints: with CONTROLAR VIAS "Sim", one from 07:00:00 to
// 17:00:00 and two otherwise; else the terminal's NVIAS (null counts as 0).
int ViasDoPedido(const QString &controlarVias, const QVariant &nvias, QTime agora);

// The order note (Report/Bubina/NotaVendaDeliveryCliente) and, for an order with an on-account
// payment, the on-account note (Report/Bubina/DeliveryPrazo), on this terminal's printer
// (VENDAS_TERMINAIS.PORTA from its fifth character; shorter: the system's default printer).
// Everything is read first, the transaction ends, then the printer is driven.
class TImpressaoPedido
{
public:
    // Tests: pages go to `sink` instead of a printer.
    explicit TImpressaoPedido(rel::SinkImpressao *sink = nullptr);

    // Prints `vias` copies of the order `idVenda`; each copy of an order with an on-account
    // payment is the order note followed by the on-account note. Throws ErroImpressora with
    // the message to show when a layout is missing or the printer refuses.
    void ImprimePedido(int idVenda, int vias);

private:
    rel::SinkImpressao *m_sink;
};

} // namespace tavo
