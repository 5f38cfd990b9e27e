#pragma once

#include "ItensPedido.h"
#include "PedidoVenda.h"

#include <QDialog>
#include <QMap>
#include <QPointer>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavo {

class TDados;
class TDMEstoque;

// Order entry: one delivery order built by the attendant (a new one, or one of the board's
// open orders again): the customer and the fee, lines by code, barcode, picker or tile, with
// flavours and add-ons, line deletion, and "SALVAR PEDIDO" back to the board. The rules are
// TPedidoVenda's and TItensPedido's; the window holds the layout and the handlers.
class TFormVendas : public QDialog
{
    Q_OBJECT

public:
    TFormVendas(TDados &dados, TDMEstoque &estoque, QWidget *parent = nullptr);
    ~TFormVendas() override;

    // The window's size on a screen whose free area is `area`.
    static QSize TamanhoNaTela(const QRect &area);

    // In: 0 a new order; 1 the order iCodigoVenda (its address iIdEntrega).
    int iTipoAbrirTela = 0;
    int iCodigoVenda = 0;
    int iIdEntrega = 0;
    // Out: 1 when the order was saved with lines for payment, else 0.
    int iFecharTela = 0;
    // Out: the order's CODIGO (0 when none was opened).
    int CodigoVenda() const { return m_codigo; }

    TPedidoVenda Venda;
    TItensPedido Itens;
    // The add-ons chosen so far on each line (by the line's CODIGO), so that the add-on window
    // of a line opened again starts from them.
    QMap<int, QMap<int, int>> contagensAdicionais;

    QPushButton *BitBtnVoltar = nullptr;
    QPushButton *BitBtnSelecionarCliente = nullptr;
    QListWidget *ControlListGrupo = nullptr;
    QListWidget *ControlListProduto = nullptr;
    QLineEdit *EditCodigo = nullptr;
    QLineEdit *edt_qtde = nullptr;
    QPushButton *BitBtnPesquisar = nullptr;
    QPushButton *btn_menus = nullptr;
    QPushButton *btn_mais = nullptr;
    QListWidget *dbcg_itens = nullptr;  // one card per line
    QLabel *LabelCliente = nullptr;
    QLabel *LabelSubtotal = nullptr;
    QLabel *LabelTaxa = nullptr;
    QLabel *LabelTotal = nullptr;
    QPushButton *BitBtnExcluirItem = nullptr;
    QPushButton *BitBtnSalvarPedido = nullptr;

    // F2: the customer search, then the customer with the fee of the address's neighbourhood.
    void SelecionaCliente();
    // The code field's product (letters open the picker) added as a line.
    void Pesquisa();
    // The product of a tile (a row of the product tiles) added as a line.
    void AdicionaTile(int linha);
    // The product tiles of a group tile's group.
    void FiltraGrupo(int linha);
    // The quantity field moved by −1 or +1 (never under 1).
    void MudaQuantidade(int passo);
    // Del (also while its button is off): the current line, behind the question and the
    // supervisor gate.
    void ExcluiItem();
    // F5.
    void SalvaPedido();
    // Lines shown at once (Config.ini [DELIVERY] ITENS).
    int ItensVisiveis() const { return m_itensVisiveis; }

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool abreVenda();
    void montaTela();
    QWidget *montaEsquerda();
    QWidget *montaDireita();
    void montaGrupos();
    void montaProdutos(int grupo);
    void adicionaCodigo(const QString &codigo);
    void adiciona(const ProdutoVenda &produto);
    void abreAdicionais(const ProdutoVenda &produto);
    void mostraItens();
    void mostraTotais();
    void pintaCartoes();
    void ajustaCartoes();
    void ajustaTiles();
    bool teclas(QKeyEvent *event);

    TDados &m_dados;
    QWidget *m_esquerda = nullptr;
    QWidget *m_direita = nullptr;
    int m_codigo = 0;
    int m_itensVisiveis = 5;
    bool m_aberta = false;
    bool m_fechada = false;
    bool m_adicionando = false;
    db::Query m_grupos;
    db::Query m_produtos;
};

// The one order entry open (the flavour and add-on windows reach it here).
extern QPointer<TFormVendas> FormVendas;

} // namespace tavo
