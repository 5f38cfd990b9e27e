#include "FormReceberPagamento.h"

#include "Abort.h"
#include "CadastroPessoa.h"
#include "Dados.h"
#include "EfeitosPagamentoTela.h"
#include "FormCadastroPessoa.h"
#include "GridRotinas.h"
#include "MascarasControles.h"
#include "Mensagem.h"
#include "db/Like.h"
#include "db/Query.h"
#include "dialog/DialogSeam.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tavo {

QPointer<Ttela_receber_pagamento> tela_receber_pagamento;

namespace {

const QString kAviso = QStringLiteral("AVISO");
const QString kPessoas = QStringLiteral(
    "SELECT FIRST 100 CODIGO, RAZAO, CNPJ FROM PESSOA WHERE (CLI = 'S' OR PARC = 'S') AND COALESCE(CCF, 'N') <> 'S' "
    "AND (UPPER(RAZAO) LIKE CAST(:RAZAO AS VARCHAR(202)) ESCAPE '\\' OR CNPJ LIKE CAST(:CNPJ AS VARCHAR(42)) "
    "ESCAPE '\\') ORDER BY RAZAO");
const QString kPorParte = QStringLiteral("SELECT FIRST 1 PESQUISA_POR_PARTE FROM EMPRESA ORDER BY CODIGO");
const QString kClientePadrao = QStringLiteral(
    "SELECT FIRST 1 CLIENTE_PADRAO FROM VENDAS_PARAMETROS ORDER BY EMPRESA");

// "0.00": decimal comma, no thousands separator.
QString valor(Currency v)
{
    return v.format(2).remove(QLatin1Char('.'));
}

// What a field shows read back; unreadable text counts as 0.
Currency lido(const QLineEdit *campo)
{
    return Currency::parse(campo->text().trimmed()).value_or(Currency());
}

void aviso(const QString &texto, const char *icone = "erro.png")
{
    ExibirMensagem(kAviso, texto, ArquivoIcone(QLatin1String(icone)), kAviso);
}

QTableWidget *grade(QWidget *dono, const QString &nome, const QStringList &titulos)
{
    auto *g = new QTableWidget(0, int(titulos.size()), dono);
    g->setObjectName(nome);
    g->setHorizontalHeaderLabels(titulos);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QLineEdit *campo(QWidget *dono, const QString &nome, int largura)
{
    auto *e = new QLineEdit(dono);
    e->setObjectName(nome);
    e->setFixedWidth(largura);
    e->setAlignment(Qt::AlignRight);
    e->setText(QStringLiteral("0,00"));
    return e;
}

QLabel *rotulo(QWidget *dono, const QString &texto, const char *estilo = "font-weight: bold;")
{
    auto *l = new QLabel(texto, dono);
    l->setStyleSheet(QLatin1String(estilo));
    return l;
}

bool dentroDe(const QWidget *w, const QWidget *painel)
{
    return w && (w == painel || painel->isAncestorOf(w));
}

} // namespace

QString Ttela_receber_pagamento::MsgPrazoSemCliente()
{
    return QStringLiteral("VOCÊ SELECIONOU A FORMA DE PAGAMENTO À PRAZO.\nVOCÊ PRECISA SELECIONAR UM CLIENTE!");
}

QString Ttela_receber_pagamento::MsgFecharComFormas()
{
    return QStringLiteral("PARA VOLTAR A VENDER EXCLUA A(S) FORMA(S) DE PAGAMENTO SELECIONADA(S)!");
}

QString Ttela_receber_pagamento::MsgDescontoComForma()
{
    return QStringLiteral("PARA DAR DESCONTO VOCÊ NÃO PODE TER UMA FORMA DE PAGAMENTO ESCOLHIDA. EXCLUA A FORMA DE "
                          "PAGAMENTO PARA PROCEDER COM O DESCONTO");
}

QString Ttela_receber_pagamento::MsgAcrescimoComForma()
{
    return QStringLiteral("PARA COBRAR ACRESCIMO VOCÊ NÃO PODE TER UMA FORMA DE PAGAMENTO EXCOLHIDA. EXCLUA A FORMA DE "
                          "PAGAMENTO PARA PROCEDER COM O DESCONTO");
}

QString Ttela_receber_pagamento::MsgCadastrarPessoa()
{
    return QStringLiteral("PESSOA NÃO ENCONTRADA.\nDESEJA CADASTRAR ESSA PESSOA?");
}

Ttela_receber_pagamento::Ttela_receber_pagamento(TDados &dados, IEfeitosPagamento *efeitos, QWidget *parent)
    : QDialog(parent), m_dados(dados), m_efeitos(efeitos)
{
    if (!m_efeitos) {
        m_efeitosProprios = std::make_unique<TEfeitosPagamentoTela>(this);
        m_efeitos = m_efeitosProprios.get();
    }
    setObjectName(QStringLiteral("tela_receber_pagamento"));
    setWindowTitle(QStringLiteral("RECEBER PAGAMENTOS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    montaTela();
    setFixedSize(644, 654);

    auto *preview = new ui::KeyPreview(this);
    preview->keyDown = [this](QKeyEvent *e) { return teclas(e); };
    preview->onEscape = [this] {
        if (m_acoes && pnl_valor->isVisible()) {
            pnl_valor->hide();
            dbg_formas_pagamento->setFocus();
        }
    };
    LigaMascaraDinheiro(edt_valor_recebido, false);
    connect(dbeNome, &QLineEdit::textEdited, this, [this](const QString &texto) {
        Desabilitar_Acoes();
        // A name cleared is no customer to look for: leaving it keeps the order's customer.
        m_digitouNome = !texto.trimmed().isEmpty();
        DBGridPes->setVisible(m_digitouNome);
        pnPessoa->setFixedHeight(m_digitouNome ? 200 : 29);
        if (m_digitouNome)
            ProtegeEvento([&] { pesquisaCliente(texto); });
    });
    connect(DBGridPes, &QTableWidget::cellClicked, this, [this](int linha) {
        escolheClienteDaGrade(linha);
        m_digitouNome = false;
        DBGridPes->hide();
        pnPessoa->setFixedHeight(29);
        Habilitar_Acoes();
        dbg_formas_pagamento->setFocus();
    });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *agora) {
        if (dentroDe(antes, pnPessoa) && !dentroDe(agora, pnPessoa) && agora && agora->window() == this)
            saiDoCliente();
    });
    tela_receber_pagamento = this;
}

Ttela_receber_pagamento::~Ttela_receber_pagamento()
{
    // QDialog's destructor hides a window still shown and the focus leaves it then: by that
    // time this part of the window is gone, and the handlers of a field left must not run.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
    for (QLineEdit *e : {edtPercenutal, edtDesconto, edtPercentualAcrescimo, edtAcrescimo})
        disconnect(e, &QLineEdit::editingFinished, this, nullptr);
}

// ---- layout --------------------------------------------------------------------------------

void Ttela_receber_pagamento::montaTela()
{
    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(8, 8, 8, 8);
    tudo->setSpacing(6);

    auto *pnl_cliente = new QWidget(this);
    pnl_cliente->setObjectName(QStringLiteral("pnl_cliente"));
    auto *cliente = new QGridLayout(pnl_cliente);
    cliente->setContentsMargins(0, 0, 0, 0);
    cliente->addWidget(rotulo(pnl_cliente, QStringLiteral("CPF/CNPJ")), 0, 0);
    cliente->addWidget(rotulo(pnl_cliente, QStringLiteral("NOME DO CLIENTE [F12]")), 0, 1);
    dbe_cpf_cnpj = new QLineEdit(pnl_cliente);
    dbe_cpf_cnpj->setObjectName(QStringLiteral("dbe_cpf_cnpj"));
    dbe_cpf_cnpj->setMaxLength(20);
    dbe_cpf_cnpj->setFixedWidth(160);
    cliente->addWidget(dbe_cpf_cnpj, 1, 0, Qt::AlignTop);
    pnPessoa = new QWidget(pnl_cliente);
    pnPessoa->setObjectName(QStringLiteral("pnPessoa"));
    auto *pessoa = new QVBoxLayout(pnPessoa);
    pessoa->setContentsMargins(0, 0, 0, 0);
    pessoa->setSpacing(0);
    dbeNome = new QLineEdit(pnPessoa);
    dbeNome->setObjectName(QStringLiteral("dbeNome"));
    dbeNome->setMaxLength(100);
    pessoa->addWidget(dbeNome);
    DBGridPes = grade(pnPessoa, QStringLiteral("DBGridPes"), {QStringLiteral("RAZAO"), QStringLiteral("CNPJ")});
    DBGridPes->setColumnWidth(0, 300);
    DBGridPes->setFocusPolicy(Qt::ClickFocus);
    DBGridPes->hide();
    pessoa->addWidget(DBGridPes);
    pnPessoa->setFixedHeight(29);
    cliente->addWidget(pnPessoa, 1, 1);
    tudo->addWidget(pnl_cliente);

    PanelDescontoAcrescimo = new QWidget(this);
    PanelDescontoAcrescimo->setObjectName(QStringLiteral("PanelDescontoAcrescimo"));
    auto *desc = new QHBoxLayout(PanelDescontoAcrescimo);
    desc->setContentsMargins(0, 0, 0, 0);
    desc->addWidget(rotulo(PanelDescontoAcrescimo, QStringLiteral("DESCONTO [F10]")));
    edtPercenutal = campo(PanelDescontoAcrescimo, QStringLiteral("edtPercenutal"), 50);
    edtDesconto = campo(PanelDescontoAcrescimo, QStringLiteral("edtDesconto"), 70);
    desc->addWidget(rotulo(PanelDescontoAcrescimo, QStringLiteral("%"), ""));
    desc->addWidget(edtPercenutal);
    desc->addWidget(rotulo(PanelDescontoAcrescimo, QStringLiteral("R$"), ""));
    desc->addWidget(edtDesconto);
    desc->addStretch();
    desc->addWidget(rotulo(PanelDescontoAcrescimo, QStringLiteral("ACRESCIMO [F11]")));
    edtPercentualAcrescimo = campo(PanelDescontoAcrescimo, QStringLiteral("edtPercentualAcrescimo"), 50);
    edtAcrescimo = campo(PanelDescontoAcrescimo, QStringLiteral("edtAcrescimo"), 70);
    desc->addWidget(rotulo(PanelDescontoAcrescimo, QStringLiteral("%"), ""));
    desc->addWidget(edtPercentualAcrescimo);
    desc->addWidget(rotulo(PanelDescontoAcrescimo, QStringLiteral("R$"), ""));
    desc->addWidget(edtAcrescimo);
    tudo->addWidget(PanelDescontoAcrescimo);
    for (QLineEdit *e : {edtPercenutal, edtDesconto, edtPercentualAcrescimo, edtAcrescimo}) {
        SelecionaAoEntrar(e);  // F10, F11 and Enter land on the value shown: what is typed replaces it
        connect(e, &QLineEdit::editingFinished, this, [this, e] { ProtegeEvento([&] { saiDoDesconto(e); }); });
    }

    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    dbg_formas_pagamento = grade(this, QStringLiteral("dbg_formas_pagamento"),
                                 {QStringLiteral("TECLA"), QStringLiteral("[FORMAS DE PAGAMENTO]")});
    dbg_formas_pagamento->setColumnWidth(0, 50);
    dbg_formas_pagamento->setFixedWidth(250);
    esquerda->addWidget(dbg_formas_pagamento);
    esquerda->addWidget(rotulo(this, QStringLiteral("PRESSIONE ENTER PARA CONFIRMAR"), "font-size: 9px; font-weight: bold;"));
    meio->addLayout(esquerda);
    auto *direita = new QVBoxLayout;
    dbg_formas_escolhidas = grade(this, QStringLiteral("dbg_formas_escolhidas"),
                                  {QStringLiteral("[FORMA PGTO SELECIONADO]"), QStringLiteral("[VALOR PAGO]")});
    direita->addWidget(dbg_formas_escolhidas);
    direita->addWidget(rotulo(this, QStringLiteral("PRESSIONE DEL OU DELETE PARA EXCLUIR FORMA PAGAMENTO"),
                              "font-size: 9px; font-weight: bold;"));
    meio->addLayout(direita);
    tudo->addLayout(meio, 1);
    connect(dbg_formas_pagamento, &QTableWidget::cellClicked, this, [this] { ProtegeEvento([this] { abrePainelValor(); }); });

    auto *valores = new QGridLayout;
    const std::pair<const char *, QLabel **> totais[] = {
        {"VALOR DA FATURA", &lbl_valor_venda}, {"VALOR FATURADO", &lbl_valor_faturado}, {"VALOR RESTANTE", &lbl_valor_restante}};
    int coluna = 0;
    for (const auto &[titulo, alvo] : totais) {
        valores->addWidget(rotulo(this, QString::fromUtf8(titulo)), 0, coluna, Qt::AlignCenter);
        *alvo = rotulo(this, QStringLiteral("0,00"), "font-size: 22px; font-weight: bold; color: #005cb9;");
        (*alvo)->setAlignment(Qt::AlignCenter);
        valores->addWidget(*alvo, 1, coluna++, Qt::AlignCenter);
    }
    lbl_valor_venda->setObjectName(QStringLiteral("lbl_valor_venda"));
    lbl_valor_faturado->setObjectName(QStringLiteral("lbl_valor_faturado"));
    lbl_valor_restante->setObjectName(QStringLiteral("lbl_valor_restante"));
    tudo->addLayout(valores);

    auto *botoes = new QHBoxLayout;
    btn_nfe = new QPushButton(QStringLiteral("FINALIZAR COM NFC-e | F4"), this);
    btn_finalizar_dav = new QPushButton(QStringLiteral("FINALIZAR COM DAV | F5"), this);
    btn_finalizar = new QPushButton(QStringLiteral("FINALIZAR | F6"), this);
    const std::pair<QPushButton *, TTeclaFinalizar> chaves[] = {
        {btn_nfe, TTeclaFinalizar::NFCe}, {btn_finalizar_dav, TTeclaFinalizar::Dav}, {btn_finalizar, TTeclaFinalizar::Finalizar}};
    for (const auto &[b, t] : chaves) {
        b->setMinimumHeight(40);
        b->setEnabled(false);
        b->setAutoDefault(false);
        botoes->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, tecla = t] { ProtegeEvento([&] { Finaliza(tecla); }); });
    }
    btn_nfe->setObjectName(QStringLiteral("btn_nfe"));
    btn_finalizar_dav->setObjectName(QStringLiteral("btn_finalizar_dav"));
    btn_finalizar->setObjectName(QStringLiteral("btn_finalizar"));
    tudo->addLayout(botoes);

    pnl_valor = new QFrame(this);
    pnl_valor->setObjectName(QStringLiteral("pnl_valor"));
    pnl_valor->setFrameShape(QFrame::Box);
    pnl_valor->setStyleSheet(QStringLiteral("#pnl_valor { background: #f4f7fb; border: 2px solid #005cb9; }"));
    auto *painel = new QVBoxLayout(pnl_valor);
    painel->addWidget(rotulo(pnl_valor, QStringLiteral("[VALOR PARA FATURAR]")), 0, Qt::AlignCenter);
    edt_valor_recebido = new QLineEdit(QStringLiteral("0,00"), pnl_valor);
    edt_valor_recebido->setObjectName(QStringLiteral("edt_valor_recebido"));
    edt_valor_recebido->setAlignment(Qt::AlignRight);
    edt_valor_recebido->setStyleSheet(QStringLiteral("font-size: 20px;"));
    painel->addWidget(edt_valor_recebido);
    btn_confirma = new QPushButton(QStringLiteral("CONFIRMAR | ENTER"), pnl_valor);
    btn_confirma->setObjectName(QStringLiteral("btn_confirma"));
    btn_confirma->setAutoDefault(false);
    painel->addWidget(btn_confirma);
    connect(btn_confirma, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { Confirma(); }); });
    pnl_valor->setFixedSize(260, 130);
    pnl_valor->hide();
}

void Ttela_receber_pagamento::ajustaColunas()
{
    // The chosen payments: the description takes what the amount leaves, 20 pixels less.
    const int largura = dbg_formas_escolhidas->viewport()->width();
    dbg_formas_escolhidas->setColumnWidth(0, std::max(60, largura - 110 - 20));
}

void Ttela_receber_pagamento::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ajustaColunas();
    Habilitar_Acoes();
    dbg_formas_pagamento->setFocus();
}

void Ttela_receber_pagamento::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ajustaColunas();
    pnl_valor->move((width() - pnl_valor->width()) / 2, (height() - pnl_valor->height()) / 2);
}

// ---- the order -----------------------------------------------------------------------------

bool Ttela_receber_pagamento::AbreVenda(int codigo)
{
    const std::optional<TVendaPagamento> lida = LeVendaPagamento(m_dados, codigo);
    if (!lida || lida->situacao != SituacaoPedido::Aberto) {
        aviso(TFinalizaPagamento::MsgPedidoFechado());
        return false;
    }
    venda = *lida;
    FID_Venda = codigo;
    db::Query q(m_dados.Conexao);
    q.setSql(kClientePadrao);
    q.open();
    m_clientePadrao = q.isEmpty() || q.field(0).isNull() ? 0 : int(q.field(0).asInteger());
    q.close();

    formas = FormasPagamentoAtivas(m_dados);
    dbg_formas_pagamento->setRowCount(int(formas.size()));
    for (int i = 0; i < int(formas.size()); ++i) {
        dbg_formas_pagamento->setItem(i, 0, new QTableWidgetItem(formas[size_t(i)].tecla));
        dbg_formas_pagamento->setItem(i, 1, new QTableWidgetItem(formas[size_t(i)].descricao));
    }
    if (!formas.empty())
        dbg_formas_pagamento->selectRow(0);
    dbeNome->setText(venda.nome);
    dbe_cpf_cnpj->setText(venda.cpfNota);
    m_digitouNome = false;
    tbl_pagamento_selecionado.defineFatura(venda.devido());
    mostraDesconto();
    mostraEscolhidas();
    return true;
}

void Ttela_receber_pagamento::mostraValores()
{
    FValor_Fatura = tbl_pagamento_selecionado.fatura();
    lbl_valor_venda->setText(valor(FValor_Fatura));
    lbl_valor_faturado->setText(valor(tbl_pagamento_selecionado.faturado()));
    lbl_valor_restante->setText(valor(tbl_pagamento_selecionado.restante()));
    const bool pode = tbl_pagamento_selecionado.podeFinalizar();
    for (QPushButton *b : {btn_nfe, btn_finalizar_dav, btn_finalizar})
        b->setEnabled(pode);
    PanelDescontoAcrescimo->setEnabled(tbl_pagamento_selecionado.vazio());
}

void Ttela_receber_pagamento::mostraEscolhidas()
{
    const auto &linhas = tbl_pagamento_selecionado.linhas();
    dbg_formas_escolhidas->setRowCount(int(linhas.size()));
    for (int i = 0; i < int(linhas.size()); ++i) {
        dbg_formas_escolhidas->setItem(i, 0, new QTableWidgetItem(linhas[size_t(i)].forma.descricao));
        auto *v = new QTableWidgetItem(linhas[size_t(i)].VALOR.format(2));
        v->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dbg_formas_escolhidas->setItem(i, 1, v);
    }
    if (!linhas.empty())
        dbg_formas_escolhidas->selectRow(int(linhas.size()) - 1);
    mostraValores();
}

void Ttela_receber_pagamento::mostraDesconto()
{
    edtPercenutal->setText(venda.percentual.format(2));
    edtDesconto->setText(venda.desconto.format(2));
    edtPercentualAcrescimo->setText(venda.percentualAcrescimo.format(2));
    edtAcrescimo->setText(venda.acrescimo.format(2));
}

// ---- choosing payments ---------------------------------------------------------------------

int Ttela_receber_pagamento::linhaDaForma() const
{
    const int linha = dbg_formas_pagamento->currentRow();
    return linha >= 0 && linha < int(formas.size()) ? linha : -1;
}

void Ttela_receber_pagamento::EscolheForma(const QString &tecla)
{
    for (int i = 0; i < int(formas.size()); ++i)
        if (formas[size_t(i)].tecla == tecla) {
            dbg_formas_pagamento->selectRow(i);
            break;
        }
    abrePainelValor();
}

void Ttela_receber_pagamento::abrePainelValor()
{
    if (linhaDaForma() < 0)
        return;
    if (tbl_pagamento_selecionado.restante() <= Currency()) {
        ui::showMessage(QStringLiteral("RECEBER PAGAMENTOS"), TPagamentosEscolhidos::MsgSemValor(),
                        ui::MessageIcon::Information);
        return;
    }
    edt_valor_recebido->setText(valor(tbl_pagamento_selecionado.restante()));
    pnl_valor->show();
    pnl_valor->raise();
    edt_valor_recebido->setFocus();
    edt_valor_recebido->selectAll();
}

void Ttela_receber_pagamento::Confirma()
{
    const int linha = linhaDaForma();
    if (!pnl_valor->isVisible() || linha < 0)
        return;
    const TFormaPagamento forma = formas[size_t(linha)];
    if (const auto recusa = tbl_pagamento_selecionado.adiciona(forma, LeMascaraDinheiro(edt_valor_recebido->text()))) {
        aviso(*recusa, "aviso.png");
        edt_valor_recebido->setFocus();
        return;
    }
    edt_valor_recebido->clear();
    pnl_valor->hide();
    mostraEscolhidas();
    if (forma.eh(TipoPagamento::Prazo) && (venda.idCliente <= 1 || venda.idCliente == m_clientePadrao)) {
        aviso(MsgPrazoSemCliente());
        Desabilitar_Acoes();
        dbeNome->setFocus();
        return;
    }
    dbg_formas_pagamento->setFocus();
}

void Ttela_receber_pagamento::RemoveEscolha()
{
    tbl_pagamento_selecionado.remove(dbg_formas_escolhidas->currentRow());
    mostraEscolhidas();
    dbg_formas_pagamento->setFocus();
}

// ---- discount and surcharge ----------------------------------------------------------------

void Ttela_receber_pagamento::saiDoDesconto(QLineEdit *campo)
{
    if (!tbl_pagamento_selecionado.vazio())
        return;
    const TCampoDesconto qual = campo == edtPercenutal  ? TCampoDesconto::PercentualDesconto
                                : campo == edtDesconto ? TCampoDesconto::Desconto
                                : campo == edtPercentualAcrescimo ? TCampoDesconto::PercentualAcrescimo
                                                                  : TCampoDesconto::Acrescimo;
    const auto recusa = DefineDescontoAcrescimo(venda, qual, lido(campo));
    mostraDesconto();
    tbl_pagamento_selecionado.defineFatura(venda.devido());
    mostraEscolhidas();
    if (recusa)
        aviso(*recusa, "aviso.png");
}

// ---- the customer --------------------------------------------------------------------------

void Ttela_receber_pagamento::pesquisaCliente(const QString &texto)
{
    db::Query q(m_dados.Conexao);
    q.setSql(kPorParte);
    q.open();
    const bool porParte = !q.isEmpty() && db::textOf(q, "PESQUISA_POR_PARTE").trimmed() == QLatin1String("S");
    q.close();
    const QString nome = texto.toUpper();
    q.setSql(kPessoas);
    q.paramByName(QStringLiteral("RAZAO")).setAsString(porParte ? db::likeContains(nome) : db::likeLiteral(nome) + QLatin1Char('%'));
    q.paramByName(QStringLiteral("CNPJ")).setAsString(db::likeLiteral(texto.left(14)) + QLatin1Char('%'));
    q.open();
    m_pessoas.clear();
    for (; !q.eof(); q.next())
        m_pessoas.push_back({int(q.field(0).asInteger()), db::textOf(q, "RAZAO"), db::textOf(q, "CNPJ")});
    q.close();
    DBGridPes->setRowCount(int(m_pessoas.size()));
    for (int i = 0; i < int(m_pessoas.size()); ++i) {
        DBGridPes->setItem(i, 0, new QTableWidgetItem(m_pessoas[size_t(i)].razao));
        DBGridPes->setItem(i, 1, new QTableWidgetItem(m_pessoas[size_t(i)].cnpj));
    }
    if (!m_pessoas.empty())
        DBGridPes->selectRow(0);
}

void Ttela_receber_pagamento::escolheClienteDaGrade(int linha)
{
    if (linha < 0 || linha >= int(m_pessoas.size()))
        return;
    const Pessoa &p = m_pessoas[size_t(linha)];
    venda.idCliente = p.codigo;
    venda.nome = p.razao;
    venda.cpfNota = p.cnpj;
    dbeNome->setText(p.razao);
    dbe_cpf_cnpj->setText(p.cnpj);
}

// Leaving the customer's field: only a name typed in this visit chooses a customer.
void Ttela_receber_pagamento::saiDoCliente()
{
    if (m_saindoDoCliente)
        return;
    QScopedValueRollback<bool> guarda(m_saindoDoCliente, true);
    if (!m_digitouNome) {
        if (dbeNome->text().trimmed().isEmpty())
            dbeNome->setText(venda.nome);
        DBGridPes->hide();
        pnPessoa->setFixedHeight(29);
        Habilitar_Acoes();
        return;
    }
    if (m_pessoas.empty()) {
        if (!ExibirMensagem(QStringLiteral("ATENÇÃO"), MsgCadastrarPessoa(), ArquivoIcone(QStringLiteral("pergunta.png")),
                            QStringLiteral("QUESTAO")))
            return;
        IncluiPessoa(m_dados, dbeNome->text());
        TFormCadastroPessoa janela(m_dados, this);
        ui::execModal(janela);
        pesquisaCliente(dbeNome->text());
        if (m_pessoas.empty())
            return;
    }
    escolheClienteDaGrade(std::max(0, DBGridPes->currentRow()));
    m_digitouNome = false;
    DBGridPes->hide();
    pnPessoa->setFixedHeight(29);
    Habilitar_Acoes();
    dbg_formas_pagamento->setFocus();
}

void Ttela_receber_pagamento::Habilitar_Acoes()
{
    m_acoes = true;
}

void Ttela_receber_pagamento::Desabilitar_Acoes()
{
    m_acoes = false;
}

// ---- finishing and closing -----------------------------------------------------------------

void Ttela_receber_pagamento::Finaliza(TTeclaFinalizar tecla)
{
    venda.nome = dbeNome->text();
    venda.cpfNota = dbe_cpf_cnpj->text();
    TFinalizaPagamento f(m_dados, *m_efeitos);
    f.FID_Usuario = FID_Usuario;
    f.sControlarVias = sControlarVias;
    f.Finaliza(tecla, venda, tbl_pagamento_selecionado);
    if (!f.var_Finalizou) {
        if (tbl_pagamento_selecionado.temTipo(TipoPagamento::Prazo)
            || tbl_pagamento_selecionado.temTipo(TipoPagamento::Cheque))
            dbeNome->setFocus();
        return;
    }
    var_Finalizou = true;
    iLiberarFecharTela = 1;
    accept();
}

void Ttela_receber_pagamento::done(int resultado)
{
    if (iLiberarFecharTela == 0 && !tbl_pagamento_selecionado.vazio()) {
        aviso(MsgFecharComFormas());
        return;
    }
    if (tela_receber_pagamento == this)
        tela_receber_pagamento = nullptr;
    QDialog::done(resultado);
}

// ---- keys ----------------------------------------------------------------------------------

bool Ttela_receber_pagamento::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    QWidget *foco = QApplication::focusWidget();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (foco == dbeNome && (tecla == Qt::Key_Up || tecla == Qt::Key_Down) && DBGridPes->isVisible()) {
        const int linha = DBGridPes->currentRow() + (tecla == Qt::Key_Up ? -1 : 1);
        if (linha >= 0 && linha < DBGridPes->rowCount())
            DBGridPes->selectRow(linha);
        return true;
    }
    if (!m_acoes || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // The letters choose forms wherever the focus is, the amount included (it never receives
    // them), except in the customer's fields, where they are typed.
    if (tecla >= Qt::Key_A && tecla <= Qt::Key_F && foco != dbeNome && foco != dbe_cpf_cnpj) {
        ProtegeEvento([&] { EscolheForma(QString(QChar(tecla))); });
        return true;
    }
    switch (tecla) {
    case Qt::Key_F4: ProtegeEvento([this] { Finaliza(TTeclaFinalizar::NFCe); }); return true;
    case Qt::Key_F5: ProtegeEvento([this] { Finaliza(TTeclaFinalizar::Dav); }); return true;
    case Qt::Key_F6: ProtegeEvento([this] { Finaliza(TTeclaFinalizar::Finalizar); }); return true;
    case Qt::Key_F7: return true;
    case Qt::Key_F10:
    case Qt::Key_F11:
        if (PanelDescontoAcrescimo->isEnabled())
            (tecla == Qt::Key_F10 ? edtPercenutal : edtPercentualAcrescimo)->setFocus();
        else
            aviso(tecla == Qt::Key_F10 ? MsgDescontoComForma() : MsgAcrescimoComForma());
        return true;
    case Qt::Key_F12: dbeNome->setFocus(); dbeNome->selectAll(); return true;
    case Qt::Key_Delete:
        if (qobject_cast<QLineEdit *>(foco))
            return false;
        ProtegeEvento([this] { RemoveEscolha(); });
        return true;
    default: break;
    }
    if (!enter)
        return false;
    if (pnl_valor->isVisible()) {
        ProtegeEvento([this] { Confirma(); });
        return true;
    }
    const std::pair<QWidget *, QWidget *> seguinte[] = {
        {edtPercenutal, edtDesconto}, {edtDesconto, edtPercentualAcrescimo},
        {edtPercentualAcrescimo, edtAcrescimo}, {edtAcrescimo, dbg_formas_pagamento}};
    for (const auto &[de, para] : seguinte)
        if (foco == de) {
            para->setFocus(Qt::TabFocusReason);
            return true;
        }
    if (foco == dbg_formas_pagamento) {
        ProtegeEvento([this] { abrePainelValor(); });
        return true;
    }
    return !qobject_cast<QPushButton *>(foco);
}

} // namespace tavo
