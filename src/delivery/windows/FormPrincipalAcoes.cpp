// The main window's actions on the till, payment and hand-over, cancel, riders, the fiscal
// menu, the web map, the copies setting and the (hidden) update button. FormPrincipal.cpp
// builds the window and holds the order-entry and lookup actions.

#include "FormPrincipal.h"

#include "Abort.h"
#include "CancelaPedido.h"
#include "Dados.h"
#include "FormAtualizacao.h"
#include "FormParametroEstoqueFiscal.h"
#include "FormReimprimir.h"
#include "FormSupervisor.h"
#include "Mensagem.h"
#include "ModulosDelivery.h"
#include "ModulosFiscais.h"
#include "PassosNFCePrograma.h"
#include "ResumoCaixa.h"
#include "db/Connection.h"
#include "ini/IniFile.h"
#include "ui/Dialogs.h"
#include "ui/Nomeado.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QToolButton>

namespace tavo {

namespace {

const QString Tela = QStringLiteral("DELIVERY");

// Connects a menu item or action to a handler that shows its failure instead of throwing.
template <typename F>
void liga(QAction *acao, QObject *contexto, F f)
{
    QObject::connect(acao, &QAction::triggered, contexto, [f] { ProtegeEvento(f); });
}

bool pergunta(const QString &texto)
{
    return ExibirMensagem(QStringLiteral("ATENÇÃO"), texto, ArquivoIcone(QStringLiteral("pergunta.png")),
                          QStringLiteral("QUESTAO"));
}

void aviso(const QString &titulo, const QString &texto)
{
    ExibirMensagem(titulo, texto, ArquivoIcone(QStringLiteral("aviso.png")), QStringLiteral("AVISO"));
}

// The maker's identification in the fiscal menu: one short line each, so that all of them and
// the version fit the program's message box.
const QStringList IdentificacaoPaf{
    QStringLiteral("CNPJ: 11.222.333/0001-81"),
    QStringLiteral("RAZÃO SOCIAL: DOVAZIZI LTDA"),
    QStringLiteral("RUA: TV. PIRIÁ, 120 - CENTRO"),
    QStringLiteral("BELÉM - PA - 66010-000"),
    QStringLiteral("TELEFONE: (91) 3222-0000"),
    QStringLiteral("CONTOTATO: SUPORTE TAVO"),
    QStringLiteral("NOME DA APLICAÇÃO: TAVO"),
};

} // namespace

// ---- wiring ---------------------------------------------------------------------------------

// Each key and menu item of the till, cancel, riders and fiscal side to its handler; the
// update button on the status bar, hidden.
void TFormPrincipal::ligaAcoes()
{
    liga(Action_AbriCaixa, this, [this] { abreFechaCaixa(); });
    liga(Action_Cancelar, this, [this] { cancelaVenda(); });
    liga(Action_Motoboy, this, [this] { listaMotoboy(); });
    liga(Action_ImprimiNFCe, this, [this] { reimprimeNFCeJanela(); });

    const auto item = [this](const char *nome) {
        for (QMenu *m : {PopupMenu, PopupFiscal})
            if (auto *a = m->findChild<QAction *>(QLatin1String(nome)))
                return a;
        throw std::logic_error(nome);
    };
    liga(mniResumoCaixa, this, [this] { resumoCaixa(); });
    liga(mniRetiradaCaixa, this, [this] { movimentoCaixa(QStringLiteral("1")); });
    liga(mniSuprimentoCaixa, this, [this] { movimentoCaixa(QStringLiteral("2")); });
    liga(item("mniFechamentoMotoboy"), this, [this] { fechamentoMotoboyJanela(); });
    mniFecharMovimento = item("mniFecharMovimento");
    liga(mniFecharMovimento, this, [this] { fechaMovimento(); });
    mniIdentificacaoPaf = item("mniIdentificacaoPaf");
    liga(mniIdentificacaoPaf, this, [this] { identificacaoPaf(); });
    liga(item("mniEstoqueTotal"), this, [this] { estoqueFiscalJanela(); });
    liga(item("mniEstoqueParcial"), this, [this] { estoqueFiscalJanela(); });
    liga(item("mniVendasCpf"), this, [this] { parametrosJanela(QStringLiteral("4")); });
    liga(item("mniTransmitirPendentes"), this, [this] { transmitePendentesNFCe(); });

    connect(PainelPedido->BotaoMapa(), &QPushButton::clicked, this, [this] { ProtegeEvento([this] { abreMapa(); }); });
    connect(ComboBoxVias, &QComboBox::activated, this, [this](int indice) {
        ProtegeEvento([this, indice] {
            db::Query &t = Dados->qryTerminal;
            if (!t.isActive() || t.isEmpty())
                return;
            if (!t.isEditing())
                t.edit();
            t.fieldByName(QStringLiteral("NVIAS")).setAsInteger(ComboBoxVias->itemText(indice).toInt());
        });
    });
    connect(BtnAlterarVias, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { alteraVias(); }); });

    SpeedButtonAtualizar = ui::nomeado(new QToolButton(this), "SpeedButtonAtualizar");
    SpeedButtonAtualizar->setText(QStringLiteral("ATUALIZAR"));
    SpeedButtonAtualizar->setToolTip(QStringLiteral(" HÁ UMA VERSÃO DISPONIVEL PARA ATUALIZAÇÃO..."));
    statusBar()->addPermanentWidget(SpeedButtonAtualizar);
    SpeedButtonAtualizar->hide();
    connect(SpeedButtonAtualizar, &QToolButton::clicked, this,
            [this] { ProtegeEvento([this] { SpeedButtonAtualizarClick(); }); });
}

// ---- the supervisor gate -------------------------------------------------------------------

bool TFormPrincipal::supervisorLibera()
{
    return SupervisorAutoriza(db::textOf(Dados->qryEmpresa, "EXCLUI_PDV") == QLatin1String("S"), QString(), this);
}

// ---- till ---------------------------------------------------------------------------------

void TFormPrincipal::abreFechaCaixa()
{
    if (Caixa.Tag == 1)
        abreCaixa();
    else if (Caixa.Tag == 2)
        fechaCaixa();
    else
        ExibirAviso(QStringLiteral("ESTE COMPUTADOR NÃO É UM CAIXA: NÃO HÁ CAIXA PARA ABRIR OU FECHAR AQUI."));
}

void TFormPrincipal::abreCaixa()
{
    if (!supervisorLibera())
        return;
    Dados->tela = QStringLiteral("PDV");
    try {
        abreCaixaJanela();
    } catch (...) {
        // The till may have been opened before the failure: the window shows what is there.
        ProtegeEvento([this] { AberturaPDV(); });
        throw;
    }
    AberturaPDV();
}

void TFormPrincipal::fechaCaixa()
{
    if (!pergunta(QStringLiteral("FECHAR O CAIXA.\nTEM CERTEZA DE QUE DESEJA FECHAR CAIXA?")))
        return;
    Dados->vPodeFecharCaixa = false;
    if (!supervisorLibera())
        return;
    Dados->vPodeFecharCaixa = resumoCaixaJanela(true);
    if (!Dados->vPodeFecharCaixa)
        return;
    TResumo::FechaConta(Dados->Conexao, Dados->idCaixa);
    AberturaPDV();
}

void TFormPrincipal::resumoCaixa()
{
    if (supervisorLibera())
        resumoCaixaJanela(false);
}

// "1" withdrawal, "2" supply. A withdrawal first commits what the session holds.
void TFormPrincipal::movimentoCaixa(const QString &tipo)
{
    if (!supervisorLibera())
        return;
    if (tipo == QLatin1String("1"))
        Dados->Conexao.commit();
    sangriaSuprimentoJanela(tipo);
}

// ---- receive, hand over, cancel ----------------------------------------------------------

void TFormPrincipal::fecharVenda()
{
    SkSvgLogoClick();
    recebeOuEntrega();
}

// The loaded order was just read by its CODIGO: an open one is received, a paid one goes to a
// rider; an order without a customer is refused, and any other state does nothing.
void TFormPrincipal::recebeOuEntrega()
{
    if (!Pedido.Carregado() || Pedido.qryVenda.fieldByName(QStringLiteral("ID_CLIENTE")).asInteger() == 0) {
        aviso(QStringLiteral("AVISO"),
              QStringLiteral("FINALIZAR VENDA ESTA CONTA NÃO PODE SER RECEBIDA. SELECIONE UM CLIENTE PRIMEIRO!"));
        return;
    }
    const int codigo = Pedido.Codigo();
    const std::optional<SituacaoPedido> situacao = Pedido.Situacao();
    if (situacao == SituacaoPedido::Aberto) {
        if (recusaVenda())
            return;
        abreTelaPagamento(codigo);
        Pedido.CarregaVenda(codigo, Tela);
        AtualizaPedidos();
    } else if (situacao == SituacaoPedido::Pago) {
        confirmaMotoboyJanela(codigo);
        AtualizaPedidos();
        // Handed to a rider, the order has left the board; left in the panel, F3 and F7 would
        // still act on it, and a cancel would undo money the rider's settlement counts.
        if (Quadro.PedidoSelecionado() != codigo)
            Pedido.Limpa();
    }
}

void TFormPrincipal::cancelaVenda()
{
    if (!Pedido.Carregado())
        return;
    const int codigo = Pedido.Codigo();
    TCancelaPedido cancela(*Dados, estoque());
    // Read again: an order cancelled, settled or changed elsewhere since it was loaded is left
    // alone (its stock must never come back twice).
    if (!TCancelaPedido::Cancelavel(cancela.Situacao(codigo)))
        return;
    const QString nfce = cancela.AvisoNFCe(codigo);
    QString texto = QStringLiteral("DESEJA CANCELAR DELIVERY?");
    if (!nfce.isEmpty())
        texto += QLatin1Char('\n') + nfce;
    if (!pergunta(texto) || !supervisorLibera())
        return;
    // Another terminal may have cancelled, paid or settled it while the question was open.
    if (!cancela.Cancela(codigo))
        aviso(QStringLiteral("AVISO"), TCancelaPedido::MsgNaoCancelado());
    Pedido.CarregaVenda(codigo, Tela);
    AtualizaPedidos();
}

// ---- riders and the day's end ------------------------------------------------------------

void TFormPrincipal::listaMotoboy()
{
    Dados->vAutorizar = false;
    listaMotoboyJanela();
    AtualizaPedidos();
}

// The paid orders listed now leave the board (FECHAR_MOTOBOY 'F'), all or none; open ones
// stay on it, and the notice says how many.
void TFormPrincipal::fechaMovimento()
{
    if (pergunta(QStringLiteral(
            "FECHAR MOVIMENTO DO DELIFERY.\nTEM CERTEZA QUE DESEJA FECHAR O MOVIMENTO DO DELIVERY?"))) {
        const TQuadroPedidos::MovimentoFechado fechado = Quadro.FechaMovimento();
        AtualizaPedidos();
        ExibirAviso(QStringLiteral("MOVIMENTO DO DELIVERY FECHADO: %1 PEDIDO(S) PAGO(S) SAÍRAM DO QUADRO; "
                                   "%2 PEDIDO(S) EM ABERTO CONTINUAM NELE.")
                        .arg(fechado.Pagos)
                        .arg(fechado.Abertos));
        return;
    }
    AtualizaPedidos();
}

// ---- fiscal menu, map, copies ---------------------------------------------------------------

void TFormPrincipal::identificacaoPaf()
{
    aviso(QStringLiteral("IDENTIFICAÇÃO PAF - NFC-e"),
          (IdentificacaoPaf + QStringList{QStringLiteral("VERSÃO: ")
                                          + TDados::GetBuildInfo(QCoreApplication::applicationFilePath())})
              .join(QLatin1Char('\n')));
}

// The loaded order's delivery address in the web map, through the desktop's URL opener.
void TFormPrincipal::abreMapa()
{
    if (!Pedido.Carregado())
        return;
    db::Query e(Dados->Conexao);
    e.setSql(QStringLiteral("SELECT MUNICIPIO, UF, ENDERECO, NUMERO, BAIRRO FROM ENDERECO WHERE CODIGO = :ID"));
    e.paramByName(QStringLiteral("ID")).setValue(Pedido.qryVenda.fieldByName(QStringLiteral("ID_ENDERECO")).value());
    e.open();
    if (e.isEmpty()) {
        ExibirAviso(QStringLiteral("ESTE PEDIDO NÃO TEM ENDEREÇO DE ENTREGA."));
        return;
    }
    QStringList partes;
    for (const char *coluna : {"MUNICIPIO", "UF", "ENDERECO", "NUMERO", "BAIRRO"})
        partes << db::textOf(e, coluna);
    const QUrl url = TDMRotinas::EnderecoNoMapa(DMRotinas ? DMRotinas->UrlMapa : UrlMapaPadrao, partes);
    if (!QDesktopServices::openUrl(url))
        ExibirAviso(QStringLiteral("NÃO FOI POSSÍVEL ABRIR O MAPA: NENHUM NAVEGADOR RESPONDEU."));
}

// "Qtde. Vias" shows NVIAS of this computer's terminal row.
void TFormPrincipal::mostraVias()
{
    db::Query &t = Dados->qryTerminal;
    const bool temTerminal = t.isActive() && !t.isEmpty();
    const QSignalBlocker bloqueio(ComboBoxVias);
    ComboBoxVias->setCurrentIndex(temTerminal ? ComboBoxVias->findText(db::textOf(t, "NVIAS")) : -1);
    ComboBoxVias->setEnabled(temTerminal);
    BtnAlterarVias->setEnabled(temTerminal);
}

// "ALTERAR": the terminal row into editing, or, when it is being edited, written.
void TFormPrincipal::alteraVias()
{
    db::Query &t = Dados->qryTerminal;
    if (!t.isActive() || t.isEmpty())
        return;
    if (!t.isEditing()) {
        t.edit();
        return;
    }
    try {
        t.post();
        Dados->Conexao.commit();
    } catch (...) {
        t.cancel();
        mostraVias();
        throw;
    }
}

// ---- the update button ------------------------------------------------------------------

// The prompt with the installed and the available version; the program does not download
// itself, so a yes only says how it is updated.
void TFormPrincipal::SpeedButtonAtualizarClick()
{
    db::Query v(Dados->Conexao);
    v.setSql(QStringLiteral("SELECT * FROM VERSAO WHERE NOME_SISTEMA ='TAVO DELIVERY'"));
    v.open();
    if (PerguntaAtualizacao(QString::number(iVersao), db::textOf(v, "ANO"), db::textOf(v, "VERSAO_SERVIDOR"),
                            db::textOf(v, "MENSAGEM"))
        == 1)
        ExibirAviso(QStringLiteral("O TAVO DELIVERY NÃO SE ATUALIZA SOZINHO: INSTALE A NOVA VERSÃO PELO PACOTE DO SISTEMA."));
}

void TFormPrincipal::XPAdAfterUpdate(int versaoServidor)
{
    SpeedButtonAtualizar->hide();
    IniFile(Dados->configPath())
        .writeString(QStringLiteral("TAVO DELIVERY"), QStringLiteral("VERSAO"), QString::number(versaoServidor));
}

// ---- windows of the till, payment, riders and fiscal side --------------------------------

void TFormPrincipal::janelaAusente(const QString &nome)
{
    ExibirAviso(nome + QStringLiteral(" AINDA NÃO ESTÁ DISPONÍVEL NESTA VERSÃO."));
}

void TFormPrincipal::estoqueFiscalJanela()
{
    TFormParametroEstoqueFiscal janela(*Dados, this);
    ui::execModal(janela);
}

void TFormPrincipal::transmitePendentesNFCe()
{
    TransmitirNFCePendentes();
}

void TFormPrincipal::reimprimeNFCeJanela()
{
    TFormReimprimir janela(*Dados, nullptr, this);
    ui::execModal(janela);
}

} // namespace tavo
