#pragma once

#include "db/Query.h"

#include <QObject>
#include <QString>

namespace tavo {

// The order board's data: the open delivery orders of the card list, the search that narrows
// them, the count and empty-board texts, and the order the user chose. The main window owns
// one; its actions act on `PedidoSelecionado`, never on whatever card was painted last.
class TQuadroPedidos : public QObject
{
    Q_OBJECT

public:
    explicit TQuadroPedidos(db::Connection &conexao, QObject *parent = nullptr);

    // True when some character is not a digit 0-9; an empty text has none.
    static bool ContemLetras(const QString &texto);

    // The board's statement for a search text (no search, by name or by WhatsApp); the
    // text itself travels as the :PADRAO parameter.
    static QString SqlPedidos(const QString &pesquisa);

    // Rebuilds the board for the search text: letters search the order's name, digits the
    // customer's WhatsApp, an empty text lists every open delivery order.
    void AtualizaPedidos(const QString &pesquisa);

    QString TextoContagem() const;
    bool QuadroVazio() const { return qryVendaGrid.isEmpty(); }

    // The chosen order's CODIGO, 0 when the board is empty.
    int PedidoSelecionado() const { return m_selecionado; }
    // Row of the chosen order, -1 when none.
    int LinhaSelecionada() const;
    // A click or the keyboard: false (and nothing changes) for a row not on the board.
    bool SelecionaLinha(int linha);
    // The order with this CODIGO; false (and nothing changes) when it is not on the board.
    bool SelecionaPedido(int codigo);

    // The day's close: the paid orders the board lists now leave it (FECHAR_MOTOBOY 'F'),
    // all or none, and only while still paid; the open ones stay. The board is not rebuilt.
    struct MovimentoFechado
    {
        int Pagos = 0;
        int Abertos = 0;
    };
    MovimentoFechado FechaMovimento();

    db::Query qryVendaGrid;

signals:
    void selecaoMudou(int codigo);

private:
    int linhaDe(int codigo) const;
    void calculaCampos(db::Query &q);
    void mudaSelecao(int codigo);

    int m_selecionado = 0;
};

} // namespace tavo
