#pragma once

#include "PedidoCarregado.h"

#include <QFont>
#include <QRect>
#include <QWidget>

#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace tavo {

// The read-only right side of the board: the loaded order's customer, address, money columns,
// state and emission, and its lines in the height left, room for at least [DELIVERY] "ITENS"
// of them. A line's description and note show whole, its panel as tall as they need.
class TPainelPedido : public QWidget
{
    Q_OBJECT

public:
    // One line's panel in the grid, and what its model gives for each piece of it.
    static constexpr int AlturaItem = 56;
    enum PapelItem {
        ItemRole = Qt::UserRole + 1,
        CodBarraRole,
        DescricaoRole,
        ObservacaoRole,
        QtdRole,
        PrecoRole,
        TotalRole,
    };

    explicit TPainelPedido(TPedidoCarregado &pedido, QWidget *parent = nullptr);

    void ConfiguraItens(int linhasVisiveis);
    // Rewrites every label from the loaded order (blank when none).
    void Atualiza();

    // The value label of a caption ("N° PEDIDO", "TOTAL(R$)", "SITUAÇÃO DO PEDIDO" ...), for
    // the window and its tests.
    QLabel *Valor(const QString &legenda) const;
    QListView *GradeItens() const;

    // A text of the line grid as it is drawn: the description and the note wrap onto as many
    // lines as they need; another text wider than its place ends in "…".
    struct TextoDesenhado {
        QRect area;
        QString texto;
        QFont fonte;
        Qt::Alignment alinhamento;
    };
    // The column titles, and one line's panel column by column with its note last.
    std::vector<TextoDesenhado> TitulosDesenhados() const;
    std::vector<TextoDesenhado> LinhaDesenhada(int linha) const;
    // Opens the address in a web map; its action comes with the board's actions.
    QPushButton *BotaoMapa() const;

private:
    void montaCabecalho();
    void montaItens();
    void montaValores();

    struct Privado;
    std::shared_ptr<Privado> d;
    TPedidoCarregado &m_pedido;
};

} // namespace tavo
