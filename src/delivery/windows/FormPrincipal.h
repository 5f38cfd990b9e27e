#pragma once

#include "CartaoPedido.h"
#include "ConfigDelivery.h"
#include "ModeloPedidos.h"
#include "PainelPedido.h"
#include "PedidoCarregado.h"
#include "QuadroPedidos.h"
#include "Dados.h"
#include "EstadoCaixa.h"
#include "db/Query.h"

#include <QList>
#include <QMainWindow>
#include <QPair>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QToolButton;

namespace tavo {

namespace report {
struct SinkImpressao;
}

class TDMEstoque;

namespace ui {
class KeyPreview;
}

// The main window: the open delivery orders as cards on the left, the chosen order on the
// right, the till and terminal in the caption and status bar, and the board's actions.
class TFormPrincipal : public QMainWindow
{
    Q_OBJECT

public:
    explicit TFormPrincipal(QWidget *parent = nullptr);

    // Prepares the window on the open data module: update leftovers, geometry, screen
    // registry, [DELIVERY], terminal row and role, price tables and sale settings.
    void FormCreate();
    // The splash, then the login; false when the login was cancelled and the program ends.
    bool Entra();
    // Terminal and till check, board and gateway state; run once the window is shown.
    void FormShow();

    void AberturaPDV();
    void Mostra_Caixa();
    void Habilita_Campos(bool vCampos);
    void CarregaConfiguracoes();
    // Asks the gateway's state; the status bar shows it when the gateway answers.
    void VerificaStatusWhatsApp();
    // Rebuilds the board for the search text (the detail panel stays as it is, and the order it
    // shows stays the chosen one while it is listed).
    void AtualizaPedidos();
    // Loads the chosen card's order into the detail panel.
    void SkSvgLogoClick();
    void CarregaVenda(int codigo, const QString &tela);
    void AtualizaTotais(int codigo);
    // Whether orders may be taken and received here now: a registered terminal, and on a
    // cash terminal the user's till opened today.
    bool VendaLiberada() const;

    // The window's action list, for the rights window and the engine.
    const QList<QAction *> &Acoes() const { return m_acoes; }
    // The action a card icon runs; none for the edit icon, which has no key of its own.
    QAction *AcaoDoIcone(TCartaoPedido::Icone icone) const;
    // Log-off (Ctrl+L): ends the program, closing every window the user opened.
    void Logoff();
    // Alt+F4, the card's print icon, "REIMPRIMIR PEDIDO": the chosen order's notes on this
    // terminal's printer, as many copies as the terminal or the hour says, after a question.
    void Action_ImprimirPedidoExecute();
    // Tests: the order notes go here instead of a printer.
    report::SinkImpressao *SinkPedido = nullptr;

    // The terminal and the user's till, as AberturaPDV found them.
    TEstadoCaixa Caixa;
    QString sControlarVias;
    TConfigDelivery Configuracao;

    TQuadroPedidos Quadro;
    TPedidoCarregado Pedido;
    db::Query qryConta_Movimento;
    db::Query qryPesqConta;

    // Board.
    QWidget *PanelEntrega = nullptr;
    QListView *ControlListPedidos = nullptr;
    TCartaoPedido *CartaoPedido = nullptr;
    QWidget *PanelSemPedido = nullptr;
    QLabel *LabelQuantidade = nullptr;
    QLineEdit *SearchBoxPesquisa = nullptr;
    QToolButton *BtnPesquisa = nullptr;
    // The order's side: the top strip over the detail panel.
    QWidget *PanelDireita = nullptr;
    TPainelPedido *PainelPedido = nullptr;

    // Top strip.
    QComboBox *ComboBoxVias = nullptr;
    QPushButton *BtnAlterarVias = nullptr;
    QPushButton *BtnNovaVenda = nullptr;
    QPushButton *BtnMenuFiscal = nullptr;
    QPushButton *BtnMenu = nullptr;
    QMenu *PopupMenu = nullptr;
    QMenu *PopupFiscal = nullptr;

    // Status bar.
    QLabel *LabelEmpresa = nullptr;
    QLabel *LabelComputador = nullptr;
    QLabel *LabelIP = nullptr;
    QLabel *LabelUsuario = nullptr;
    QLabel *LabelContingencia = nullptr;   // offline receipts waiting; hidden when none
    QLabel *LabelWhatsAppStatus = nullptr;

    // Keys (window-wide, apart from the buttons and menu items that Habilita_Campos turns off).
    QAction *Action_AbriCaixa = nullptr;
    QAction *Action_Vendedor = nullptr;
    QAction *Action_NovaVenda = nullptr;
    QAction *Action_FecharVenda = nullptr;
    QAction *Action_ExcluirItem = nullptr;
    QAction *Action_Cancelar = nullptr;
    QAction *Action_BuscarPreco = nullptr;
    QAction *Action_Motoboy = nullptr;
    QAction *ActionPesquisaPedido = nullptr;
    QAction *Action_ImprimirPedido = nullptr;
    QAction *Action_ImprimiNFCe = nullptr;
    QAction *Action_Usuario = nullptr;
    QAction *Action_Logoff = nullptr;
    QAction *Action_Senha = nullptr;
    QAction *ActionConfiguracao = nullptr;
    QAction *ActionConfiguracaoBase = nullptr;

    // Menu items.
    QAction *mniAbrirCaixa = nullptr;
    QAction *mniNovaVenda = nullptr;
    QAction *mniFecharVenda = nullptr;
    QAction *mniCancelarVenda = nullptr;
    QAction *mniResumoCaixa = nullptr;
    QAction *mniRetiradaCaixa = nullptr;
    QAction *mniSuprimentoCaixa = nullptr;
    QAction *mniCadastrarCliente = nullptr;
    QAction *A1 = nullptr;  // "ATUALIZAR CONFIGURAÇÕES"
    QAction *mniFecharMovimento = nullptr;
    QAction *mniIdentificacaoPaf = nullptr;

    // The program's update button on the status bar: hidden, as the program does not update
    // itself (README); XPAdAfterUpdate is what an update would run after installing.
    QToolButton *SpeedButtonAtualizar = nullptr;
    int iVersao = 0;
    void SpeedButtonAtualizarClick();
    void XPAdAfterUpdate(int versaoServidor);

signals:
    // The gateway's answer is on the status bar.
    void estadoWhatsAppMostrado();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void encaixaNaTela();
    void mostraEstadoWhatsApp(const TDados::RespostaEstadoWhats &r);
    void aplicaLarguraPainel();
    void mostraContingencia();
    void montaTela();
    QWidget *montaQuadro();
    QWidget *montaDireita();
    QWidget *montaTopo();
    void montaStatus();
    void montaAcoes();
    void montaMenus();
    void ligaAcoes();
    void ligaUsuarios();
    QAction *acao(const char *nome, const QString &texto, const QKeySequence &tecla,
                  const QString &categoria);

    void FormActivate();
    bool FormKeyDown(QKeyEvent *event);
    void clicaCartao(const QPoint &ponto);
    void escolheCartao(int linha);
    void mostraSelecao();
    void habilitaControles();
    void pesquisa();
    void atualizaQuadro(bool mantemMostrado);

    // Handlers (FormPrincipalAcoes.cpp holds those of the till, payment, cancel, riders,
    // fiscal menu, map and copies).
    void novaVenda();
    void fecharVenda();
    void editaPedido();
    void vendedor();
    void taxaEntrega();
    void cadastraCliente();
    bool recusaVenda();
    TDMEstoque &estoque();
    // F2: opens the till (Tag 1) or closes it (Tag 2); elsewhere says that this is no till.
    void abreFechaCaixa();
    void abreCaixa();
    void fechaCaixa();
    // The supervisor gate of the till, cancel and cash movements (EMPRESA.EXCLUI_PDV 'S').
    bool supervisorLibera();
    // Receives the loaded open order or hands the loaded paid one to a rider.
    void recebeOuEntrega();
    // F7 and the cancel icon: the loaded order, read again by its CODIGO.
    void cancelaVenda();
    void resumoCaixa();
    void movimentoCaixa(const QString &tipo);
    void fechaMovimento();
    void listaMotoboy();
    void identificacaoPaf();
    void abreMapa();
    void mostraVias();
    void alteraVias();

    // The windows of the till, payment, riders and fiscal side, each opened in one place. A
    // window not in the program yet says so in one line. Each returns when its window closes.
    // The payment screen for the open order `codigo` (FValor_Fatura, FID_Venda, FID_Usuario,
    // sControlarVias).
    virtual void abreTelaPagamento(int codigo);
    // The till opening (iTipo 1, Dados.tela "PDV").
    virtual void abreCaixaJanela();
    // The till summary of the user's batch; closing: true when the till may be closed
    // (Dados.vPodeFecharCaixa), false otherwise and always when only looking.
    virtual bool resumoCaixaJanela(bool fechando);
    // Withdrawal ("1") or supply ("2").
    virtual void sangriaSuprimentoJanela(const QString &tipo);
    // Handing the paid order `codigo` to a rider.
    virtual void confirmaMotoboyJanela(int codigo);
    // The riders' order list (F11).
    virtual void listaMotoboyJanela();
    // The riders' settlements ("FECHAMENTO MOTOBOY").
    virtual void fechamentoMotoboyJanela();
    // A sales report's parameters ("4": sales identified by CPF/CNPJ).
    virtual void parametrosJanela(const QString &tipo);
    // The fiscal stock report's parameters.
    virtual void estoqueFiscalJanela();
    // The NFC-e reprint (Alt+F5).
    virtual void reimprimeNFCeJanela();
    // The offline receipts still waiting, sent now.
    virtual void transmitePendentesNFCe();
    // The one line a window not in the program yet shows.
    void janelaAusente(const QString &nome);

    QList<QAction *> m_acoes;
    // Every menu item and the action it runs (none for the items with no key of their own).
    QList<QPair<QAction *, QAction *>> m_itens;
    // Selling state of Habilita_Campos: the new-order button and six menu items.
    bool m_vendaLigada = false;
    // The view's current card is being set to the chosen one, not chosen by the user.
    bool m_sincronizando = false;
    TModeloPedidos *m_modelo = nullptr;
    ui::KeyPreview *m_teclas = nullptr;
    bool m_mostrado = false;
    bool m_encerrando = false;
};

} // namespace tavo
