#pragma once

#include "report/Relatorio.h"

#include <QString>
#include <QTime>
#include <QVariant>

namespace tavo {

// Copies of the order note a terminal prints: with CONTROLAR VIAS "Sim", one from 07:00:00 to
// 17:00:00 and two otherwise; else the terminal's NVIAS (null counts as 0).
int ViasDoPedido(const QString &controlarVias, const QVariant &nvias, QTime agora);
// What is said when the terminal prints no copy of the order, and where the copies are set.
QString MsgSemViasDoPedido();

// The printer the order notes go to: the terminal's PORTA from its fifth character ("USB:PRN1"
// gives "PRN1"); an empty name, the system's default printer, when PORTA is shorter.
QString ImpressoraDoPedido(const QString &porta);

// The layouts of an order, under the program's folder.
inline const QString LayoutNotaPedido = QStringLiteral("Report/Bubina/NotaVendaDeliveryCliente");
inline const QString LayoutNotaPrazo = QStringLiteral("Report/Bubina/DeliveryPrazo");

// The order note (Report/Bubina/NotaVendaDeliveryCliente) and, for an order with an on-account
// payment, the on-account note (Report/Bubina/DeliveryPrazo), on this terminal's printer
// (VENDAS_TERMINAIS.PORTA from its fifth character; shorter: the system's default printer).
// Everything is read first, the statements end, then the printer is driven.
class TImpressaoPedido
{
public:
    // Tests: pages go to `sink` instead of a printer, each print's pages after the last's.
    explicit TImpressaoPedido(report::SinkImpressao *sink = nullptr);

    // Prints `vias` copies of the order `idVenda`; each copy of an order with an on-account
    // payment is the order note followed by the on-account note. Throws ErroImpressora with
    // the message to show when the order is not found, a layout is missing or the printer
    // refuses; the copies after a failure are not printed.
    void ImprimePedido(int idVenda, int vias);

    // What the layouts are given for an order: the datasets Empresa (the order's company),
    // Vendas (the order with the board's lookups and NUMERO_PEDIDO "000123"), Itens (its
    // lines by ITEM, with QTD_TEXTO and the observation's SABORES, ADICIONAIS and
    // NOTA), Clientes (exactly the order's customer, by key), Endereco (the delivery
    // address), Faturas (its receivables), Pagamentos (its payments with DESCRICAO_FORMA);
    // the variables versao, TTOTAL (the lines' total) and VALOR_PRAZO (the on-account
    // payments). Throws ErroImpressora when the order is not found.
    struct Pedido
    {
        report::Dados dados;
        bool aPrazo = false;  // a payment of TIPO 'F'
    };
    static Pedido LePedido(int idVenda);

    // The printer name the last ImprimePedido used ("" the system's default).
    const QString &Impressora() const { return m_impressora; }

private:
    report::SinkImpressao *m_sink;
    QString m_impressora;
};

} // namespace tavo
