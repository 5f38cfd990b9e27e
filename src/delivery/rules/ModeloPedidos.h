#pragma once

#include "QuadroPedidos.h"

#include <QAbstractListModel>
#include <QString>

namespace tavo {

// The board's rows for the card list, one per order, read straight from the board query so
// that painting a card never moves its current row.
class TModeloPedidos : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Papel {
        CodigoRole = Qt::UserRole + 1,
        VendaRole,       // "DELIVERY 007"
        NomeRole,
        WhatsAppRole,
        ClienteRole,     // name, line break, WhatsApp
        SituacaoRole,    // 'X' or 'F'
        AbertoRole,      // still to be received: the money icon, else the helmet
        PagamentoRole,
        TotalRole,       // "R$ 1.234,56"
        SelecionadoRole,
    };

    explicit TModeloPedidos(TQuadroPedidos &quadro, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    QString texto(int linha, const char *campo) const;
    void selecaoMudou();

    TQuadroPedidos &m_quadro;
    int m_linhaSelecionada = -1;
};

} // namespace tavo
