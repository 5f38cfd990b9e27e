// The main window's layout: the board, the order's side, the top bar, the status bar, the
// actions and the menus.

#include "FormPrincipal.h"

#include "Abort.h"
#include "CadastroPessoa.h"
#include "Dados.h"
#include "EmpresaFiscal.h"
#include "FormCadastroPessoa.h"
#include "FormConfiguracao.h"
#include "FormConfiguracaoBaseDados.h"
#include "FormConsultarVendedor.h"
#include "FormPesquisaPrincipal.h"
#include "FormSelecionarBairro.h"
#include "FormSobre.h"
#include "FormSplash.h"
#include "FormUserPerf.h"
#include "FormVendas.h"
#include "Mensagem.h"
#include "ModulosFiscais.h"
#include "PedidoVenda.h"
#include "Logo.h"
#include "TotaisPedido.h"
#include "TransmissaoNFCe.h"
#include "ViewMensagem.h"
#include "frmLoginWindow.h"
#include "ini/IniFile.h"
#include "sys/Clock.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"
#include "ui/Nomeado.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QResizeEvent>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <stdexcept>

namespace tavo {

using ui::nomeado;


void TFormPrincipal::montaTela()
{
    auto *central = nomeado(new QWidget(this), "PanelPrincipal");
    central->setAutoFillBackground(true);
    central->setStyleSheet(QStringLiteral("#PanelPrincipal { background: white; }"));
    auto *layout = new QHBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(montaQuadro());
    layout->addWidget(montaDireita(), 1);
    setCentralWidget(central);
    montaAcoes();
    montaMenus();
    montaStatus();
    ligaAcoes();
    Habilita_Campos(false);  // until the till check says otherwise
}

QWidget *TFormPrincipal::montaQuadro()
{
    PanelEntrega = nomeado(new QWidget(this), "PanelEntrega");
    auto *layout = new QVBoxLayout(PanelEntrega);
    layout->setContentsMargins(4, 4, 4, 4);

    auto *cartoes = nomeado(new QWidget(PanelEntrega), "PanelCartoes");
    auto *pilha = new QVBoxLayout(cartoes);
    pilha->setContentsMargins(0, 0, 0, 0);
    ControlListPedidos = nomeado(new QListView(cartoes), "ControlListPedidos");
    ControlListPedidos->setViewMode(QListView::IconMode);
    // In columns from top to bottom, then left to right, as the board has always laid them.
    ControlListPedidos->setFlow(QListView::TopToBottom);
    ControlListPedidos->setWrapping(true);
    ControlListPedidos->setResizeMode(QListView::Adjust);
    ControlListPedidos->setMovement(QListView::Static);
    ControlListPedidos->setUniformItemSizes(true);
    ControlListPedidos->setSelectionMode(QAbstractItemView::SingleSelection);
    ControlListPedidos->setMouseTracking(true);
    ControlListPedidos->viewport()->setAttribute(Qt::WA_Hover);
    m_modelo = new TModeloPedidos(Quadro, this);
    ControlListPedidos->setModel(m_modelo);
    CartaoPedido = new TCartaoPedido(this);
    ControlListPedidos->setItemDelegate(CartaoPedido);
    ControlListPedidos->viewport()->installEventFilter(this);
    // The keys (arrows, Home, End, page keys) choose and load the card they move to, as a
    // click does; a click itself is handled on release (eventFilter).
    connect(ControlListPedidos->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &atual) {
                if (atual.isValid() && !m_sincronizando)
                    ProtegeEvento([this, linha = atual.row()] { escolheCartao(linha); });
            });
    CartaoPedido->IconeLiberado = [this](TCartaoPedido::Icone icone) {
        const QAction *executa = AcaoDoIcone(icone);
        return !executa || executa->isEnabled();
    };
    pilha->addWidget(ControlListPedidos);

    PanelSemPedido = nomeado(new QWidget(cartoes), "PanelSemPedido");
    auto *vazio = new QVBoxLayout(PanelSemPedido);
    auto *texto = nomeado(new QLabel(QStringLiteral("NÃO TEM PEDIDO DE DELIVERY REGISTRADO!"), PanelSemPedido),
                          "LabelSemPedido");
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    texto->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: #606060;"));
    vazio->addWidget(LogoTavo(PanelSemPedido, QStringLiteral("ImageSemPedido")), 0, Qt::AlignCenter);
    vazio->addWidget(texto);
    PanelSemPedido->hide();
    // Centred again whenever the card panel changes size.
    cartoes->installEventFilter(this);
    layout->addWidget(cartoes, 1);

    // The foot: the count whole on the left, the search on its right taking what is left (up
    // to a comfortable width), so that both hold from the narrowest panel the settings allow.
    auto *rodape = new QHBoxLayout;
    LabelQuantidade = nomeado(new QLabel(PanelEntrega), "LabelQuantidade");
    LabelQuantidade->setStyleSheet(QStringLiteral("font-weight: bold;"));
    LabelQuantidade->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    rodape->addWidget(LabelQuantidade);
    rodape->addStretch();
    auto *busca = nomeado(new QGroupBox(QStringLiteral("Digite NOME ou WHATSAPP"), PanelEntrega), "PanelPesquisa");
    busca->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    busca->setMaximumWidth(340);
    auto *linha = new QHBoxLayout(busca);
    SearchBoxPesquisa = nomeado(new QLineEdit(busca), "SearchBoxPesquisa");
    SearchBoxPesquisa->setPlaceholderText(QStringLiteral("Digite NOME ou  WhatsApp"));
    SearchBoxPesquisa->setMinimumWidth(90);
    BtnPesquisa = nomeado(new QToolButton(busca), "BtnPesquisa");
    BtnPesquisa->setText(QStringLiteral("BUSCAR"));
    BtnPesquisa->setFocusPolicy(Qt::NoFocus);
    linha->addWidget(SearchBoxPesquisa);
    linha->addWidget(BtnPesquisa);
    connect(SearchBoxPesquisa, &QLineEdit::textChanged, this, Protegido([this] { pesquisa(); }));
    connect(BtnPesquisa, &QToolButton::clicked, this, Protegido([this] { pesquisa(); }));
    rodape->addWidget(busca, 1);
    layout->addLayout(rodape);
    return PanelEntrega;
}

QWidget *TFormPrincipal::montaDireita()
{
    PanelDireita = nomeado(new QWidget(this), "PanelDireita");
    auto *layout = new QVBoxLayout(PanelDireita);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(montaTopo());
    PainelPedido = nomeado(new TPainelPedido(Pedido, PanelDireita), "PanelPedido");
    layout->addWidget(PainelPedido, 1);
    return PanelDireita;
}

QWidget *TFormPrincipal::montaTopo()
{
    auto *topo = nomeado(new QWidget(this), "PanelTopo");
    auto *layout = new QHBoxLayout(topo);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *vias = nomeado(new QGroupBox(QStringLiteral("Qtde. Vias"), topo), "GroupBoxVias");
    auto *linha = new QHBoxLayout(vias);
    ComboBoxVias = nomeado(new QComboBox(vias), "ComboBoxVias");
    ComboBoxVias->addItems({QStringLiteral("1"), QStringLiteral("2")});
    BtnAlterarVias = nomeado(new QPushButton(QStringLiteral("ALTERAR"), vias), "BtnAlterarVias");
    linha->addWidget(ComboBoxVias);
    linha->addWidget(BtnAlterarVias);
    layout->addWidget(vias);
    BtnNovaVenda = nomeado(new QPushButton(QStringLiteral("NOVA VENDA [F4]"), topo), "BtnNovaVenda");
    BtnMenuFiscal = nomeado(new QPushButton(QStringLiteral("MENU FISCAL ▼"), topo), "BtnMenuFiscal");
    BtnMenu = nomeado(new QPushButton(QStringLiteral("MENU ▼"), topo), "BtnMenu");
    for (QPushButton *b : {BtnNovaVenda, BtnMenuFiscal, BtnMenu}) {
        b->setMinimumHeight(48);
        layout->addWidget(b, 1);
    }
    connect(BtnNovaVenda, &QPushButton::clicked, this, [this] { Action_NovaVenda->trigger(); });
    return topo;
}

void TFormPrincipal::montaStatus()
{
    auto *barra = statusBar();
    barra->setSizeGripEnabled(false);
    auto painel = [this, barra](const char *nome) {
        auto *l = nomeado(new QLabel(this), nome);
        l->setMargin(2);
        barra->addWidget(l);
        return l;
    };
    LabelEmpresa = painel("LabelEmpresa");
    LabelComputador = painel("LabelComputador");
    LabelIP = painel("LabelIP");
    LabelUsuario = painel("LabelUsuario");
    LabelContingencia = painel("LabelContingencia");
    LabelContingencia->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LabelContingencia->hide();
    auto *whats = nomeado(new QWidget(this), "PanelWhatsApp");
    auto *col = new QVBoxLayout(whats);
    col->setContentsMargins(2, 0, 2, 0);
    col->setSpacing(0);
    col->addWidget(nomeado(new QLabel(QStringLiteral("STATUS API WHATSAPP"), whats), "LabelWhatsApp"));
    LabelWhatsAppStatus = nomeado(new QLabel(QStringLiteral("DESCONECTADO"), whats), "LabelWhatsAppStatus");
    LabelWhatsAppStatus->setStyleSheet(QStringLiteral("color: red;"));
    col->addWidget(LabelWhatsAppStatus);
    barra->addWidget(whats, 1);
}

QAction *TFormPrincipal::acao(const char *nome, const QString &texto, const QKeySequence &tecla,
                              const QString &categoria)
{
    auto *a = nomeado(new QAction(texto, this), nome);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    a->setProperty(CategoriaAcao, categoria);
    // The rights turn actions on and off; the controls bound to them follow.
    connect(a, &QAction::enabledChanged, this, [this] { habilitaControles(); });
    addAction(a);
    m_acoes.append(a);
    return a;
}

void TFormPrincipal::montaAcoes()
{
    const QString caixa = QStringLiteral("Caixa"), vendas = QStringLiteral("Vendas"),
                  consultas = QStringLiteral("Consultas"), fiscal = QStringLiteral("Fiscal"),
                  usuarios = QStringLiteral("Usuários"), config = QStringLiteral("Configurações");
    Action_AbriCaixa = acao("Action_AbriCaixa", QStringLiteral("F2 AbrirCaixa"), Qt::Key_F2, caixa);
    Action_Vendedor = acao("Action_Vendedor", QStringLiteral("F3 Vendedor"), Qt::Key_F3, vendas);
    Action_NovaVenda = acao("Action_NovaVenda", QStringLiteral("F4 NOVA VENDA"), Qt::Key_F4, vendas);
    Action_FecharVenda = acao("Action_FecharVenda", QStringLiteral("F5 Fechar Venda"), Qt::Key_F5, vendas);
    Action_ExcluirItem = acao("Action_ExcluirItem", QStringLiteral("F6 Excluir Item"), Qt::Key_F6, vendas);
    Action_Cancelar = acao("Action_Cancelar", QStringLiteral("F7 Cancelar"), Qt::Key_F7, vendas);
    Action_BuscarPreco = acao("Action_BuscarPreco", QStringLiteral("F8 Buscar Preco"), Qt::Key_F8, consultas);
    Action_Motoboy = acao("Action_Motoboy", QStringLiteral("F11 Motoboy"), Qt::Key_F11, vendas);
    ActionPesquisaPedido = acao("ActionPesquisaPedido", QStringLiteral("Pesquisar Pedido"),
                                QKeySequence(Qt::ALT | Qt::Key_F2), consultas);
    // Alt+F4 prints: the action takes the key, so it never closes the window.
    Action_ImprimirPedido = acao("Action_ImprimirPedido", QStringLiteral("ALT + F4 Imprimir Pedido"),
                                 QKeySequence(Qt::ALT | Qt::Key_F4), vendas);
    Action_ImprimiNFCe = acao("Action_ImprimiNFCe", QStringLiteral("ALT + F5 Imprimir NFC-e"),
                              QKeySequence(Qt::ALT | Qt::Key_F5), fiscal);
    Action_Usuario = acao("Action_Usuario", QStringLiteral("CTRL + U Usuários"), QKeySequence(Qt::CTRL | Qt::Key_U), usuarios);
    Action_Logoff = acao("Action_Logoff", QStringLiteral("ctrl+l Logoff"), QKeySequence(Qt::CTRL | Qt::Key_L), usuarios);
    Action_Senha = acao("Action_Senha", QStringLiteral("CTRL+S Alterar Senha"), QKeySequence(Qt::CTRL | Qt::Key_S), usuarios);
    ActionConfiguracao = acao("ActionConfiguracao", QStringLiteral("CONFIGURAÇÕES"), {}, config);
    ActionConfiguracaoBase = acao("ActionConfiguracaoBase", QStringLiteral("CONFIGURAÇÕES BASE DE DADOS"), {}, config);

    connect(Action_NovaVenda, &QAction::triggered, this, Protegido([this] { novaVenda(); }));
    connect(Action_FecharVenda, &QAction::triggered, this, Protegido([this] { fecharVenda(); }));
    connect(Action_Vendedor, &QAction::triggered, this, Protegido([this] { vendedor(); }));
    connect(Action_ImprimirPedido, &QAction::triggered, this, Protegido([this] { Action_ImprimirPedidoExecute(); }));
    // F8: the price lookup, to look at (the product chosen there is not used here).
    connect(Action_BuscarPreco, &QAction::triggered, this, Protegido([this] {
        TFormPesquisaPrincipal janela(*Dados, this);
        ui::execModal(janela);
    }));
    connect(ActionPesquisaPedido, &QAction::triggered, this, [this] { SearchBoxPesquisa->setFocus(); });
    connect(ActionConfiguracao, &QAction::triggered, this, Protegido([this] {
        TFormConfiguracao janela(*Dados, this);
        ui::execModal(janela);
    }));
    connect(ActionConfiguracaoBase, &QAction::triggered, this, Protegido([this] {
        TFormConfiguracaoBaseDados janela(*Dados, this);
        ui::execModal(janela);
    }));
}

void TFormPrincipal::montaMenus()
{
    PopupMenu = nomeado(new QMenu(this), "PopupMenu");
    auto item = [this](QMenu *menu, const char *nome, const QString &texto, QAction *executa) {
        auto *a = nomeado(menu->addAction(texto), nome);
        if (executa)
            connect(a, &QAction::triggered, executa, &QAction::trigger);
        m_itens.append(qMakePair(a, executa));
        return a;
    };
    QMenu *m = PopupMenu;
    mniAbrirCaixa = item(m, "mniAbrirCaixa", QStringLiteral("ABRIR/FECHAR CAIXA"), Action_AbriCaixa);
    item(m, "mniVendedor", QStringLiteral("VENDEDOR"), Action_Vendedor);
    mniNovaVenda = item(m, "mniNovaVenda", QStringLiteral("NOVA VENDA"), Action_NovaVenda);
    mniFecharVenda = item(m, "mniFecharVenda", QStringLiteral("FECHAR VENDA"), Action_FecharVenda);
    mniCancelarVenda = item(m, "mniCancelarVenda", QStringLiteral("CANCELAR VENDA"), Action_Cancelar);
    // The keys shown beside these entries and "CADASTRAR CLIENTE" are only shown: the menu belongs
    // to no control, and F8 is the price lookup.
    mniResumoCaixa = item(m, "mniResumoCaixa", QStringLiteral("RESUMO DO CAIXA\tF8"), nullptr);
    mniRetiradaCaixa = item(m, "mniRetiradaCaixa", QStringLiteral("RETIRADA DO CAIXA\tF9"), nullptr);
    mniSuprimentoCaixa = item(m, "mniSuprimentoCaixa", QStringLiteral("SUPRIMENTO CAIXA\tF10"), nullptr);
    auto *taxa = item(m, "mniTaxaEntrega", QStringLiteral("CONSULTAR TAXA ENTREGA"), nullptr);
    connect(taxa, &QAction::triggered, this, Protegido([this] { taxaEntrega(); }));
    m->addSeparator();
    item(m, "mniFechamentoMotoboy", QStringLiteral("FECHAMENTO MOTOBOY"), nullptr);
    item(m, "mniFecharMovimento", QStringLiteral("FECHAR MOVIMENTO DELIVERY"), nullptr);
    m->addSeparator();
    mniCadastrarCliente = item(m, "mniCadastrarCliente", QStringLiteral("CADASTRAR CLIENTE\tAlt+F3"), nullptr);
    connect(mniCadastrarCliente, &QAction::triggered, this, Protegido([this] { cadastraCliente(); }));
    item(m, "mniReimprimirPedido", QStringLiteral("REIMPRIMIR PEDIDO"), Action_ImprimirPedido);
    item(m, "mniImprimirNFCe", QStringLiteral("IMPRIMIR NFC-e"), Action_ImprimiNFCe);
    m->addSeparator();
    item(m, "mniConfiguracoes", QStringLiteral("CONFIGURAÇÕES"), ActionConfiguracao);
    item(m, "mniConfiguracoesBase", QStringLiteral("CONFIGURAÇÕES BASE DE DADOS"), ActionConfiguracaoBase);
    A1 = item(m, "A1", QStringLiteral("ATUALIZAR CONFIGURAÇÕES"), nullptr);
    connect(A1, &QAction::triggered, this, Protegido([this] { CarregaConfiguracoes(); }));
    m->addSeparator();
    auto *ajuda = item(m, "mniAjuda", QStringLiteral("AJUDA"), nullptr);
    connect(ajuda, &QAction::triggered, this, Protegido([] { MostraSobre(); }));

    PopupFiscal = nomeado(new QMenu(this), "PopupFiscal");
    QMenu *f = PopupFiscal;
    item(f, "mniIdentificacaoPaf", QStringLiteral("Identificação do PAF-NFC-e"), nullptr);
    f->addSeparator();
    QMenu *registro = f->addMenu(QStringLiteral("Registro do PAF-NFC-e"));
    registro->setObjectName(QStringLiteral("mniRegistroPaf"));
    item(registro, "mniEstoqueTotal", QStringLiteral("Estoque Fiscal Total"), nullptr);
    item(registro, "mniEstoqueParcial", QStringLiteral("Estoque Fiscal Parcial"), nullptr);
    item(f, "mniVendasCpf", QStringLiteral("Vendas Identificas pelo CPF/CNPJ"), nullptr);
    f->addSeparator();
    item(f, "mniImprimirNFCeFiscal", QStringLiteral("Imprimir NFC-e\tAlt+F5"), Action_ImprimiNFCe);
    item(f, "mniTransmitirPendentes", QStringLiteral("Transmitir NFC-e Pendentes"), nullptr);

    // Each menu drops just below its own button's lower left corner.
    connect(BtnMenu, &QPushButton::clicked, this,
            [this] { PopupMenu->popup(BtnMenu->mapToGlobal(QPoint(0, BtnMenu->height()))); });
    connect(BtnMenuFiscal, &QPushButton::clicked, this,
            [this] { PopupFiscal->popup(BtnMenuFiscal->mapToGlobal(QPoint(0, BtnMenuFiscal->height()))); });
}

} // namespace tavo
