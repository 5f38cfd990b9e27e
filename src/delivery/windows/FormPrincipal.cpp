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

namespace {

using ui::nomeado;

const QString Tela = QStringLiteral("DELIVERY");
const QString Encerrar = QStringLiteral("CONFIRMAR O ENCERRAMENTO DO TAVO DELIVERY?");

// A status-bar panel: a heading over its value.
void escrevePainel(QLabel *label, const QString &titulo, const QString &valor)
{
    label->setText(titulo + QLatin1Char('\n') + valor);
}

} // namespace

TFormPrincipal::TFormPrincipal(QWidget *parent)
    : QMainWindow(parent), Quadro(Dados->Conexao), Pedido(Dados->Conexao),
      qryConta_Movimento(Dados->Conexao), qryPesqConta(Dados->Conexao)
{
    setObjectName(QStringLiteral("FormPrincipal"));
    // Stated in full (customised), so no maximise button is added back.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    qryConta_Movimento.setSql(QStringLiteral(
        "select * from CONTAS_MOVIMENTO where LOTE = :lote and ID_CONTA_CAIXA = :id order by 1"));
    qryConta_Movimento.setUpdateTable(QStringLiteral("CONTAS_MOVIMENTO"), {QStringLiteral("CODIGO")});
    qryConta_Movimento.setNumberedKey(QStringLiteral("CODIGO"));
    qryPesqConta.setSql(QStringLiteral("select * from contas where id_usuario = :id and SITUACAO = 'A'"));
    montaTela();
    m_teclas = new ui::KeyPreview(this);
    m_teclas->keyDown = [this](QKeyEvent *e) { return FormKeyDown(e); };
    m_teclas->onEscape = [this] { close(); };
}

// ---- creation and show -----------------------------------------------------------------------

void TFormPrincipal::FormCreate()
{
    // What an update of the program leaves behind.
    const QDir pasta(Dados->programDir());
    for (const char *sobra : {"TavoDelivery_old.exe", "TavoDelivery.zip"})
        QFile::remove(pasta.filePath(QLatin1String(sobra)));
    encaixaNaTela();
    Dados->Habilitacoes(Dados->aMenu, objectName());
    CarregaConfiguracoes();
    Dados->ChecaPDV();
    const qint64 empresa = Dados->qryEmpresa.isActive() && !Dados->qryEmpresa.isEmpty()
                               ? Dados->qryEmpresa.fieldByName(QStringLiteral("CODIGO")).asInteger()
                               : 0;
    Pedido.AbreTabelas(int(empresa));
    Dados->qryConfig.close();
    Dados->qryConfig.paramByName(QStringLiteral("ID")).setAsInteger(empresa);
    Dados->qryConfig.open();
}

bool TFormPrincipal::Entra()
{
    MostraSplash();
    if (!executaLogin(*Dados)) {
        Dados->vNomeTela = QStringLiteral("Cancelar");
        return false;
    }
    ligaUsuarios();
    return true;
}

// The frame (title bar included) at the screen's top left corner, as wide as the screen and as
// high as the screen less 50 pixels. Before the window is shown its frame is not known; once the
// window manager has framed it, the client area is fitted again to what the frame leaves.
void TFormPrincipal::encaixaNaTela()
{
    const QScreen *tela = isVisible() && screen() ? screen() : QGuiApplication::primaryScreen();
    if (!tela)
        return;
    const QRect r = tela->geometry();
    const QRect f = frameGeometry(), g = geometry();
    const QSize cliente(r.width() - (f.width() - g.width()), r.height() - 50 - (f.height() - g.height()));
    if (size() != cliente || minimumSize() != cliente || maximumSize() != cliente)
        setFixedSize(cliente);
    if (frameGeometry().topLeft() != r.topLeft())
        move(r.topLeft());  // the frame's corner, not the client area's
}

// [DELIVERY] "PAINEL ENTREGA", within what the settings offer and what the order on its right
// leaves: the order's side never gets less than it needs to show whole.
void TFormPrincipal::aplicaLarguraPainel()
{
    // On a small screen the panel may go below the settings' least width, down to two columns
    // of the smallest cards.
    const QMargins margens = PanelEntrega->layout()->contentsMargins();
    const int duasColunas = margens.left() + margens.right() + 2 * ControlListPedidos->frameWidth()
                            + ControlListPedidos->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 1
                            + 2 * (TCartaoPedido::LarguraMinima + 2 * TCartaoPedido::Margem);
    const int cabe = width() - PanelDireita->minimumSizeHint().width();
    int largura = std::clamp(Configuracao.painelEntrega, PainelEntregaMinimo, std::max(PainelEntregaMinimo, cabe));
    if (largura > cabe)
        largura = std::max(duasColunas, cabe);
    PanelEntrega->setFixedWidth(largura);
}

void TFormPrincipal::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    aplicaLarguraPainel();
}

void TFormPrincipal::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    encaixaNaTela();
    if (m_mostrado)
        return;
    m_mostrado = true;
    // After the window is up, so that a question that ends the program ends the event loop.
    QTimer::singleShot(0, this, Protegido([this] { FormShow(); }));
}

void TFormPrincipal::FormShow()
{
    if (Dados->vNomeTela == QLatin1String("Cancelar"))
        return;
    const int quinto = statusBar()->width() / 5;
    for (QLabel *l : {LabelEmpresa, LabelComputador, LabelIP, LabelUsuario})
        l->setFixedWidth(quinto);
    AberturaPDV();
    if (!Caixa.CaixaVencido && !m_encerrando)
        VerificaStatusWhatsApp();
    if (!m_encerrando) {
        mostraContingencia();
        AvisarPrazoContingencia(Dados->Conexao, int(CodigoDaEmpresa()));
    }
}

void TFormPrincipal::mostraContingencia()
{
    const QString texto = LerContingenciaPendente(Dados->Conexao, int(CodigoDaEmpresa()), Clock::now()).painel(Clock::now());
    LabelContingencia->setText(texto);
    LabelContingencia->setVisible(!texto.isEmpty());
}

void TFormPrincipal::CarregaConfiguracoes()
{
    Configuracao = TConfigDelivery::Le(IniFile(Dados->configPath()));
    sControlarVias = Configuracao.controlarVias;
    aplicaLarguraPainel();
    PainelPedido->ConfiguraItens(Configuracao.itens);
    CartaoPedido->Configura(Configuracao.aparencia, Dados->programDir());
    ControlListPedidos->viewport()->update();
}

// ---- terminal and till -------------------------------------------------------------------

void TFormPrincipal::AberturaPDV()
{
    Caixa.CaixaVencido = false;
    Caixa.Caixa_Aberto = false;
    Caixa.TerminalCadastrado = TEstadoCaixa::PesquisaTerminal(*Dados);
    if (!Caixa.TerminalCadastrado) {
        ui::showMessage(ui::TituloPrograma, Caixa.MotivoDaRecusa(), ui::MessageIcon::Information);
        Habilita_Campos(false);
        close();
        if (m_encerrando)
            return;
    }
    if (!Caixa.TerminalCadastrado || !Dados->TerminalCaixa) {
        Caixa.Tag = 0;
        TEstadoCaixa::SemCaixa(*Dados);
        Habilita_Campos(Caixa.TerminalCadastrado);
    } else {
        Caixa.ConfereCaixa(*Dados);
        mniAbrirCaixa->setText(Caixa.Caixa_Aberto ? QStringLiteral("FECHAR CAIXA") : QStringLiteral("ABRIR CAIXA"));
        Habilita_Campos(Caixa.Caixa_Aberto && !Caixa.CaixaVencido);
        if (Caixa.CaixaVencido)
            ExibirAviso(Caixa.MotivoDaRecusa());
    }
    mostraVias();
    AtualizaPedidos();
    Mostra_Caixa();
}

bool TFormPrincipal::VendaLiberada() const
{
    return Caixa.VendaLiberada(Dados->TerminalCaixa);
}

// Refuses taking or receiving an order while selling is off, saying why; true when refused.
bool TFormPrincipal::recusaVenda()
{
    if (VendaLiberada())
        return false;
    if (!Caixa.TerminalCadastrado)
        ui::showMessage(ui::TituloPrograma, Caixa.MotivoDaRecusa(), ui::MessageIcon::Information);
    else
        ExibirAviso(Caixa.MotivoDaRecusa());
    return true;
}

void TFormPrincipal::Habilita_Campos(bool vCampos)
{
    m_vendaLigada = vCampos;
    habilitaControles();
}

// The one place that enables the controls bound to an action: each menu item, the new-order
// button and the card icons follow their action, which the user's rights enable; the button
// and six menu items also follow the selling state, which leaves the keys alone.
void TFormPrincipal::habilitaControles()
{
    const QList<QAction *> venda{mniNovaVenda, mniFecharVenda, mniCancelarVenda,
                                 mniResumoCaixa, mniRetiradaCaixa, mniSuprimentoCaixa};
    for (const auto &[item, executa] : std::as_const(m_itens))
        item->setEnabled((!executa || executa->isEnabled()) && (m_vendaLigada || !venda.contains(item)));
    BtnNovaVenda->setEnabled(m_vendaLigada && Action_NovaVenda->isEnabled());
    ControlListPedidos->viewport()->update();  // an icon the user may not use is drawn faded
}

QAction *TFormPrincipal::AcaoDoIcone(TCartaoPedido::Icone icone) const
{
    switch (icone) {
    case TCartaoPedido::Icone::Cancelar: return Action_Cancelar;
    case TCartaoPedido::Icone::Imprimir: return Action_ImprimirPedido;
    case TCartaoPedido::Icone::Editar: return nullptr;
    case TCartaoPedido::Icone::Fechar: return Action_FecharVenda;
    }
    return nullptr;
}

void TFormPrincipal::Mostra_Caixa()
{
    qryPesqConta.close();
    qryPesqConta.paramByName(QStringLiteral("id")).setAsInteger(Dados->idUsuario);
    qryPesqConta.open();
    const QString versao = TDados::VersaoAplicativo(QCoreApplication::applicationFilePath());
    const QString fantasia = db::textOf(Dados->qryEmpresa, "FANTASIA");
    QString titulo = QStringLiteral(" TAVO DELIVERY VERSÃO: ") + versao + QStringLiteral(" | ") + fantasia;
    Dados->vConta = db::textOf(qryPesqConta, "DESCRICAO");
    if (!qryPesqConta.isEmpty())
        titulo += QStringLiteral(" | GUICHÊ: ") + Dados->vConta + QStringLiteral(" | OPERADOR: ") + Dados->vUsuario;
    setWindowTitle(titulo + QStringLiteral(" | VORNE® DOVAZIZI"));

    db::Query &t = Dados->qryTerminal;
    escrevePainel(LabelEmpresa, db::textOf(Dados->qryEmpresa, "RAZAO"), db::textOf(Dados->qryEmpresa, "CNPJ"));
    const QString drive = Dados->programDir().left(1);
    escrevePainel(LabelComputador, QStringLiteral("COMPUTADOR - SERIAL"),
                  db::textOf(t, "NOME") + QStringLiteral(" - ") + Dados->GetMacAddress(drive));
    escrevePainel(LabelIP, QStringLiteral("IP LOCAL"), db::textOf(t, "IP"));
    escrevePainel(LabelUsuario, QStringLiteral("USUÁRIO LOGADO"), Dados->vUsuario);
}

// Asks the gateway without waiting for it: the window shows and takes keys while a mute
// gateway runs out its time, and the status bar changes when the answer comes.
void TFormPrincipal::VerificaStatusWhatsApp()
{
    Dados->PedeEstadoWhatsApp(this, [this](const TDados::RespostaEstadoWhats &r) { mostraEstadoWhatsApp(r); });
}

void TFormPrincipal::mostraEstadoWhatsApp(const TDados::RespostaEstadoWhats &r)
{
    switch (r.estado) {
    case TDados::EstadoWhats::Conectado:
        LabelWhatsAppStatus->setText(QStringLiteral("CONECTADO"));
        LabelWhatsAppStatus->setStyleSheet(QStringLiteral("color: rgb(130, 255, 4);"));
        break;
    case TDados::EstadoWhats::Desconectado:
        LabelWhatsAppStatus->setText(QStringLiteral("DESCONECTADO"));
        LabelWhatsAppStatus->setStyleSheet(QStringLiteral("color: red;"));
        break;
    case TDados::EstadoWhats::Desconhecido:
        if (r.exibir)
            ui::showMessage(ui::TituloPrograma, r.erro, ui::MessageIcon::Error);
        break;
    }
    emit estadoWhatsAppMostrado();
}

// ---- board ---------------------------------------------------------------------------------

void TFormPrincipal::AtualizaPedidos()
{
    atualizaQuadro(true);
}

// A rebuild chooses the newest listed order, except that the order the panel shows stays the
// chosen one while it is listed, so that the actions still act on what is shown. A search
// does not keep it: it loads its newest match.
void TFormPrincipal::atualizaQuadro(bool mantemMostrado)
{
    Quadro.AtualizaPedidos(SearchBoxPesquisa->text());
    if (mantemMostrado && Pedido.Carregado())
        Quadro.SelecionaPedido(Pedido.Codigo());
    LabelQuantidade->setText(Quadro.TextoContagem());
    mostraContingencia();
    ControlListPedidos->setVisible(!Quadro.QuadroVazio());
    PanelSemPedido->setVisible(Quadro.QuadroVazio());
    mostraSelecao();
    if (Quadro.QuadroVazio()) {
        Pedido.Limpa();
        FormActivate();
    }
}

void TFormPrincipal::mostraSelecao()
{
    const QScopedValueRollback<bool> sincronizando(m_sincronizando, true);
    const int linha = Quadro.LinhaSelecionada();
    QItemSelectionModel *selecao = ControlListPedidos->selectionModel();
    selecao->clearSelection();
    if (linha < 0)
        return;
    // The view's current card is the chosen one, so that focusing the list does not choose
    // its first card instead.
    selecao->setCurrentIndex(m_modelo->index(linha), QItemSelectionModel::NoUpdate);
    ControlListPedidos->scrollTo(m_modelo->index(linha));
}

void TFormPrincipal::SkSvgLogoClick()
{
    const int linha = Quadro.LinhaSelecionada();
    if (linha < 0) {
        Pedido.Limpa();
        return;
    }
    db::Query &q = Quadro.qryVendaGrid;
    q.setRecNo(linha + 1);
    Pedido.Carrega(int(q.fieldByName(QStringLiteral("CODIGO")).asInteger()),
                   int(q.fieldByName(QStringLiteral("ID_ENDERECO")).asInteger()), Tela);
}

void TFormPrincipal::CarregaVenda(int codigo, const QString &tela)
{
    Pedido.CarregaVenda(codigo, tela);
}

void TFormPrincipal::AtualizaTotais(int codigo)
{
    tavo::AtualizaTotais(Dados->Conexao, codigo, Pedido.cTaxaEntrega, Pedido.cTroco);
}

void TFormPrincipal::pesquisa()
{
    atualizaQuadro(false);
    SkSvgLogoClick();
}

// A card chosen by a click or by the keys becomes the chosen order and is loaded: what the
// detail panel shows is what every action acts on.
void TFormPrincipal::escolheCartao(int linha)
{
    if (!Quadro.SelecionaLinha(linha))
        return;
    mostraSelecao();
    SkSvgLogoClick();
}

void TFormPrincipal::clicaCartao(const QPoint &ponto)
{
    const QModelIndex indice = ControlListPedidos->indexAt(ponto);
    if (!indice.isValid())
        return;
    const auto icone = TCartaoPedido::IconeEm(ControlListPedidos->visualRect(indice), ponto);
    // An icon whose action the user may not use does nothing, not even choose its card.
    if (icone && !CartaoPedido->IconeLiberado(*icone))
        return;
    if (!icone || Pedido.Codigo() != m_modelo->data(indice, TModeloPedidos::CodigoRole).toInt())
        escolheCartao(indice.row());
    if (!icone)
        return;
    switch (*icone) {
    case TCartaoPedido::Icone::Cancelar: Action_Cancelar->trigger(); break;
    case TCartaoPedido::Icone::Imprimir: Action_ImprimirPedido->trigger(); break;
    case TCartaoPedido::Icone::Editar: editaPedido(); break;
    case TCartaoPedido::Icone::Fechar: Action_FecharVenda->trigger(); break;
    }
}

// ---- keys, closing, activation -----------------------------------------------------------

bool TFormPrincipal::FormKeyDown(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && QApplication::focusWidget() == SearchBoxPesquisa)
        SearchBoxPesquisa->clear();  // back to the whole board; the focus then moves on
    return false;
}

void TFormPrincipal::closeEvent(QCloseEvent *event)
{
    // A log-off ends the program without asking.
    if (!m_encerrando
        && !ExibirMensagem(QStringLiteral("ATENÇÃO"), Encerrar, ArquivoIcone(QStringLiteral("pergunta.png")),
                           QStringLiteral("QUESTAO"))) {
        event->ignore();
        return;
    }
    m_encerrando = true;
    if (Dados)
        Dados->Conexao.stopReconnecting();  // the end never waits on a lost link
    event->accept();
    QCoreApplication::quit();
}

void TFormPrincipal::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        encaixaNaTela();  // the window manager has framed the window by now
        FormActivate();
    }
}

void TFormPrincipal::FormActivate()
{
    const QWidget *pai = PanelSemPedido->parentWidget();
    // As wide as its notice on one line, within the card panel (a narrow one wraps it).
    const auto *texto = PanelSemPedido->findChild<QLabel *>(QStringLiteral("LabelSemPedido"));
    const QMargins m = PanelSemPedido->layout()->contentsMargins();
    const int largura = texto->fontMetrics().horizontalAdvance(texto->text()) + m.left() + m.right() + 2;
    PanelSemPedido->setFixedWidth(std::min(largura, pai->width()));
    PanelSemPedido->setFixedHeight(PanelSemPedido->layout()->totalHeightForWidth(PanelSemPedido->width()));
    PanelSemPedido->move(pai->width() / 2 - PanelSemPedido->width() / 2,
                         pai->height() / 2 - PanelSemPedido->height() / 2);
}

// ---- actions -------------------------------------------------------------------------------

void TFormPrincipal::novaVenda()
{
    if (recusaVenda())
        return;
    int fecharTela = 0;
    int codigo = 0;
    {
        TFormVendas janela(*Dados, estoque(), this);
        janela.iTipoAbrirTela = 0;
        ui::execModal(janela);
        fecharTela = janela.iFecharTela;
        codigo = janela.CodigoVenda();
    }
    AtualizaPedidos();
    if (fecharTela == 1) {
        // The order saved, by its own CODIGO (not whatever card is newest on the board), with
        // its delivery address for the panel.
        Pedido.CarregaVenda(codigo, Tela);
        if (Pedido.Carregado())
            Pedido.Carrega(codigo, int(Pedido.qryVenda.fieldByName(QStringLiteral("ID_ENDERECO")).asInteger()), Tela);
        if (SeguePagamento(Pedido, codigo))
            recebeOuEntrega();
    }
    AtualizaPedidos();
}

// The stock module order entry moves stock through, created at start.
TDMEstoque &TFormPrincipal::estoque()
{
    if (!DMEstoque)
        throw std::runtime_error("O módulo de estoque não foi criado.");
    return *DMEstoque;
}

// F3: the seller of the loaded order. Only a seller chosen in the list (not the row Esc leaves)
// and above 0 changes it, and only on an open order while the user's till is open.
void TFormPrincipal::vendedor()
{
    TFormConsultarVendedor janela(*Dados, this);
    if (Pedido.Carregado()) {
        janela.idVendedor = int(Pedido.qryVenda.fieldByName(QStringLiteral("FK_VENDEDOR")).asInteger());
        janela.vNome = Pedido.qryVenda.fieldByName(QStringLiteral("VIRTUAL_VENDEDOR")).asString();
    }
    ui::execModal(janela);
    if (!janela.escolheu || janela.idVendedor <= 0 || !Pedido.Carregado() || !Caixa.Caixa_Aberto
        || Pedido.Situacao() != SituacaoPedido::Aberto)
        return;
    db::Query &venda = Pedido.qryVenda;
    const bool jaEditando = venda.isEditing();
    if (!jaEditando)
        venda.edit();
    try {
        venda.fieldByName(QStringLiteral("FK_VENDEDOR")).setAsInteger(janela.idVendedor);
        venda.post();
        Dados->Conexao.commit();
    } catch (...) {
        // A refused change leaves the order as it was loaded, not half-edited.
        if (!jaEditando && venda.isEditing())
            venda.cancel();
        throw;
    }
}

// "CONSULTAR TAXA ENTREGA": the neighbourhoods and their fees, to look at.
void TFormPrincipal::taxaEntrega()
{
    TFormSelecionarBairro janela(*Dados, this);
    janela.FFechar = false;
    ui::execModal(janela);
}

// "CADASTRAR CLIENTE": a new customer in the record window.
void TFormPrincipal::cadastraCliente()
{
    IncluiPessoa(*Dados);
    TFormCadastroPessoa janela(*Dados, this);
    ui::execModal(janela);
}

void TFormPrincipal::editaPedido()
{
    SkSvgLogoClick();
    if (!Pedido.Carregado())
        return;
    if (Pedido.Situacao() != SituacaoPedido::Aberto) {
        ExibirMensagem(QStringLiteral("AVISO"), QStringLiteral("ESSE DELIVERY NÃO PODE SER ALTERADO. JÁ ESTA FECHADO!"),
                       ArquivoIcone(QStringLiteral("aviso.png")), QStringLiteral("AVISO"));
        return;
    }
    {
        TFormVendas janela(*Dados, estoque(), this);
        janela.iTipoAbrirTela = 1;
        janela.iCodigoVenda = Pedido.Codigo();
        janela.iIdEntrega = int(Pedido.qryVenda.fieldByName(QStringLiteral("ID_ENDERECO")).asInteger());
        ui::execModal(janela);
    }
    AtualizaPedidos();
}

// Log-off ends the program instead of letting another user log in over this session, where
// the windows the last one opened (users, rights) would stay open with his rights. It closes
// them and leaves through the ordinary exit, without the closing question; the session's
// logged-on row goes as the program quits (executaLogin).
void TFormPrincipal::Logoff()
{
    m_encerrando = true;
    for (QWidget *janela : QApplication::topLevelWidgets()) {
        if (janela == this || !janela->isVisible())
            continue;
        if (!janela->close())
            janela->hide();
    }
    close();
}

void TFormPrincipal::ligaUsuarios()
{
    if (!UserControl)
        return;
    UserControl->UserWindow = [this] { abreFormUserPerf(*UserControl, m_acoes); };
    UserControl->OnLogoff = [this] { Logoff(); };
    UserControl->BindActions(Action_Usuario, Action_Senha, Action_Logoff);
    UserControl->ApplyRights(m_acoes);
}

// ---- the board's own events ------------------------------------------------------------------

bool TFormPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == PanelSemPedido->parentWidget() && event->type() == QEvent::Resize)
        FormActivate();
    if (watched != ControlListPedidos->viewport())
        return QMainWindow::eventFilter(watched, event);
    const QEvent::Type tipo = event->type();
    // The cards take the size that lets whole columns and rows fill the panel.
    if (tipo == QEvent::Resize && CartaoPedido->Ajusta(AreaDosCartoes(*ControlListPedidos)))
        ControlListPedidos->doItemsLayout();
    if (tipo == QEvent::MouseButtonPress || tipo == QEvent::MouseButtonDblClick
        || tipo == QEvent::MouseButtonRelease) {
        const auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() != Qt::LeftButton)
            return QMainWindow::eventFilter(watched, event);
        // The release decides what a click does; the press must not choose a card by itself
        // (an icon the user may not use must leave the board as it is).
        if (tipo == QEvent::MouseButtonRelease)
            ProtegeEvento([this, e] { clicaCartao(e->position().toPoint()); });
        else
            ControlListPedidos->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

} // namespace tavo
