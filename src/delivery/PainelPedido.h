#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QFont>
#include <QRect>
#include <QWidget>

#include <vector>

class QLabel;
class QListView;
class QPushButton;

namespace tavo {

// An order's money columns as its lines give them: exact, each rounded to two decimals half
// away from zero, as the database's numeric cast would. A zero sum of the lines zeroes them all.
struct TotaisPedido
{
    Currency SUBTOTAL;
    Currency TAXA_ENTREGA;
    Currency TOTAL;
    Currency TROCO;
    Currency PERCENTUAL;
    Currency PERCENTUAL_ACRESCIMO;
    Currency ACRESCIMO;  // only rewritten (to 0) when the sum is 0
    Currency DESCONTO;   // likewise
    bool zerado = false;
};

TotaisPedido CalculaTotais(Currency somaItens, Currency desconto, Currency acrescimo,
                           Currency taxaEntrega, Currency troco);

// Rewrites the money columns of order `codigo` from its lines (VENDAS_DETALHE.VALOR_ITEM),
// keeping the fee and change given, and commits. The board and order entry share it.
TotaisPedido AtualizaTotais(db::Connection &conexao, int codigo, Currency taxaEntrega,
                            Currency troco);

// The order of the card the user chose, with the lookups the detail panel shows and its lines.
// Every post or delete of qryVenda recomputes the order's totals (AtualizaTotais) with the fee
// and change captured when it went into editing.
class TPedidoCarregado : public QObject
{
    Q_OBJECT

public:
    explicit TPedidoCarregado(db::Connection &conexao, QObject *parent = nullptr);

    // The price tables of the company (qryTabela), a lookup of the loaded order.
    void AbreTabelas(int empresa);
    // Loads the card's order: its delivery address, then CarregaVenda.
    void Carrega(int codigo, int idEndereco, const QString &tela);
    void CarregaVenda(int codigo, const QString &tela);
    // Nothing loaded: the detail panel goes blank.
    void Limpa();
    bool Carregado() const { return qryVenda.isActive() && !qryVenda.isEmpty(); }
    int Codigo() const;

    Currency cTaxaEntrega;
    Currency cTroco;

    db::Query qryVenda;
    db::Query qryItem;
    db::Query qryEndereco;
    db::Query qryTabela;

signals:
    // The loaded order or its lines changed (loaded, cleared, posted, refreshed).
    void mudou();

private:
    void calculaVenda(db::Query &q);
    void calculaItem(db::Query &q);
    void aposGravar();

    struct Privado;
    std::shared_ptr<Privado> d;
};

// The read-only right side of the board: the loaded order's customer, address, money columns,
// state and emission, and its lines, [DELIVERY] "ITENS" of them visible at once.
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

    // A text of the line grid as it is drawn: a text wider than its place ends in "…".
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
