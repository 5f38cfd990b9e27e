#include "FormVendas.h"

#include "Abort.h"
#include "ConfigDelivery.h"
#include "Dados.h"
#include "DMEstoque.h"
#include "FormAdicionalProduto.h"
#include "FormEscolherSabor.h"
#include "FormPesquisaCliente.h"
#include "FormPesquisaProduto.h"
#include "FormSupervisor.h"
#include "FotoProduto.h"
#include "Mensagem.h"
#include "dialog/DialogSeam.h"
#include "ini/IniFile.h"
#include "ui/Componentes.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace tavo {

QPointer<TFormVendas> FormVendas;

namespace {

constexpr int LarguraTile = 160;
constexpr int AlturaTile = 60;
constexpr int LadoFotoTile = 48;
constexpr int EspacoTile = 2;
// Whole columns of product tiles: three where the lines keep their room, else two.
constexpr int MaisColunasDeTiles = 3;
constexpr int MenosColunasDeTiles = 2;

const QString kGrupos = QStringLiteral("SELECT * FROM GRUPO ORDER BY DESCRICAO ASC");
const QString kProdutos = QStringLiteral("SELECT * FROM PRODUTO WHERE RESTAUTANTE ='S' ORDER BY DESCRICAO ASC");
const QString kProdutosDoGrupo = QStringLiteral("SELECT * FROM PRODUTO WHERE GRUPO =:GRUPO ORDER BY DESCRICAO ASC");

// The card columns: caption, width (0 takes what is left).
struct Coluna {
    const char *titulo;
    int largura;
    Qt::Alignment alinhamento;
};
const Coluna kColunas[] = {
    {"SEQ.", 38, Qt::AlignCenter},
    {"CODIGO BARRAS", 112, Qt::AlignLeft | Qt::AlignVCenter},
    {"DESCRIÇÃO", 0, Qt::AlignLeft | Qt::AlignVCenter},
    {"QTD UN", 66, Qt::AlignRight | Qt::AlignVCenter},
    {"X", 16, Qt::AlignCenter},
    {"VLR/UN(R$)", 88, Qt::AlignRight | Qt::AlignVCenter},
    {"VLR TOTAL(R$)", 104, Qt::AlignRight | Qt::AlignVCenter},
};

const QColor kCorPar(0xDD, 0xE7, 0xE9);

// One row of labels laid out on the card columns.
QHBoxLayout *linhaDeColunas(QWidget *dono, const QStringList &textos, const char *estilo)
{
    auto *linha = new QHBoxLayout(dono);
    linha->setContentsMargins(6, 2, 6, 2);
    linha->setSpacing(6);
    for (int i = 0; i < int(std::size(kColunas)); ++i) {
        const Coluna &c = kColunas[i];
        auto *rotulo = new QLabel(textos.value(i), dono);
        rotulo->setObjectName(QStringLiteral("Coluna%1").arg(i));
        rotulo->setAlignment(c.alinhamento);
        rotulo->setStyleSheet(QLatin1String(estilo));
        if (c.largura > 0)
            rotulo->setFixedWidth(c.largura);
        else
            rotulo->setWordWrap(true);
        linha->addWidget(rotulo, c.largura > 0 ? 0 : 1);
    }
    return linha;
}

QString textoDe(db::Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asString();
}

Currency dinheiroDe(db::Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asCurrency();
}

const QString kUm = Currency::fromInt(1).formatQuantity();

} // namespace

TFormVendas::TFormVendas(TDados &dados, TDMEstoque &estoque, QWidget *parent)
    : QDialog(parent), Venda(dados), Itens(dados, Venda, estoque), m_dados(dados), m_grupos(dados.Conexao),
      m_produtos(dados.Conexao)
{
    setObjectName(QStringLiteral("FormVendas"));
    setWindowTitle(QStringLiteral("TAVO DELIVERY -PEDIDO N° 000000"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    montaTela();
    resize(TamanhoNaTela((parent ? parent->screen() : QGuiApplication::primaryScreen())->availableGeometry()));

    auto *preview = new ui::KeyPreview(this);
    preview->keyDown = [this](QKeyEvent *e) { return teclas(e); };
    preview->onEscape = [this] {
        if (BitBtnVoltar->isEnabled())
            BitBtnVoltar->click();
    };
    EditCodigo->installEventFilter(this);
    FormVendas = this;
}

TFormVendas::~TFormVendas() = default;

QSize TFormVendas::TamanhoNaTela(const QRect &area)
{
    return {std::min(area.width() - 40, 1340), std::max(area.height() - 150, 480)};
}

// ---- layout --------------------------------------------------------------------------------

void TFormVendas::montaTela()
{
    setStyleSheet(QStringLiteral("#FormVendas { background: white; }"));
    auto *tudo = new QHBoxLayout(this);
    tudo->setContentsMargins(8, 8, 8, 8);
    tudo->setSpacing(8);
    // The tiles' side takes whole columns of product tiles (ajustaTiles); the lines the rest.
    m_esquerda = montaEsquerda();
    tudo->addWidget(m_esquerda);
    m_direita = montaDireita();
    tudo->addWidget(m_direita, 1);
    ajustaTiles();
}

QWidget *TFormVendas::montaEsquerda()
{
    auto *painel = ui::componente<QWidget>(this, "PanelEsquerda");
    BitBtnVoltar = ui::botaoComando(painel, "BitBtnVoltar", QStringLiteral("VOLTAR | ESC"), 44);
    BitBtnSelecionarCliente =
        ui::botaoComando(painel, "BitBtnSelecionarCliente", QStringLiteral("SELECIONAR CLIENTE | F2"), 44);
    BitBtnSelecionarCliente->setStyleSheet(QStringLiteral("font-weight: bold;"));

    ControlListGrupo = ui::componente<QListWidget>(painel, "ControlListGrupo");
    ControlListGrupo->setViewMode(QListView::IconMode);
    ControlListGrupo->setFlow(QListView::LeftToRight);
    ControlListGrupo->setWrapping(true);
    ControlListGrupo->setResizeMode(QListView::Adjust);
    ControlListGrupo->setMovement(QListView::Static);
    ControlListGrupo->setUniformItemSizes(true);
    ControlListGrupo->setSpacing(3);
    ControlListGrupo->setMaximumHeight(2 * 44 + 16);
    ControlListGrupo->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(240, 243, 245); border: none; }"
        "QListWidget::item { background: rgb(0, 92, 185); color: white; font-weight: bold; border-radius: 3px; }"
        "QListWidget::item:selected { background: rgb(255, 140, 0); }"));

    ControlListProduto = ui::componente<QListWidget>(painel, "ControlListProduto");
    // Rows of whole tiles that scroll down: never a column cut at the edge.
    ControlListProduto->setFlow(QListView::LeftToRight);
    ControlListProduto->setWrapping(true);
    ControlListProduto->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ControlListProduto->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ControlListProduto->setResizeMode(QListView::Adjust);
    ControlListProduto->setUniformItemSizes(true);
    ControlListProduto->setSpacing(EspacoTile);
    ControlListProduto->setStyleSheet(QStringLiteral(
        "QListWidget { background: rgb(240, 243, 245); border: none; }"
        "QListWidget::item { background: white; border: 1px solid rgb(200, 205, 210); }"
        "QListWidget::item:selected { border: 2px solid rgb(0, 92, 185); }"));

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtnVoltar);
    botoes->addWidget(BitBtnSelecionarCliente, 1);
    auto *coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addLayout(botoes);
    coluna->addWidget(ControlListGrupo);
    coluna->addWidget(ControlListProduto, 1);

    connect(BitBtnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnSelecionarCliente, &QPushButton::clicked, this,
            [this] { ProtegeEvento([this] { SelecionaCliente(); }); });
    connect(ControlListGrupo, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *i) { ProtegeEvento([this, i] { FiltraGrupo(ControlListGrupo->row(i)); }); });
    connect(ControlListProduto, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *i) { ProtegeEvento([this, i] { AdicionaTile(ControlListProduto->row(i)); }); });
    return painel;
}

QWidget *TFormVendas::montaDireita()
{
    auto *painel = ui::componente<QWidget>(this, "PanelDireita");

    LabelCliente = ui::rotulo(painel, "LabelCliente", QString());
    LabelCliente->setStyleSheet(QStringLiteral("font-size: 15px; font-weight: bold; color: rgb(0, 92, 185);"));
    // A long name goes on to a second line instead of widening the window past the screen.
    LabelCliente->setWordWrap(true);

    auto *rotuloCodigo = ui::rotulo(painel, "LabelCodigo", QStringLiteral("CÓDIGO [F3]"));
    EditCodigo = ui::campo(painel, "EditCodigo");
    EditCodigo->setPlaceholderText(QStringLiteral("DIGITE O CÓDIGO"));
    EditCodigo->setToolTip(QStringLiteral("DIGITE O CÓDIGO"));
    EditCodigo->setMinimumHeight(34);
    auto *rotuloQtde = ui::rotulo(painel, "LabelQtde", QStringLiteral("QTDE"));
    edt_qtde = ui::campo(painel, "edt_qtde");
    edt_qtde->setText(kUm);
    edt_qtde->setAlignment(Qt::AlignRight);
    edt_qtde->setFixedWidth(90);
    edt_qtde->setMinimumHeight(34);
    BitBtnPesquisar = ui::botaoComando(painel, "BitBtnPesquisar", QStringLiteral("PESQUISAR"), 34);
    btn_menus = ui::botaoComando(painel, "btn_menus", QStringLiteral("−"), 34);
    btn_mais = ui::botaoComando(painel, "btn_mais", QStringLiteral("+"), 34);
    for (QPushButton *b : {BitBtnPesquisar, btn_menus, btn_mais})
        b->setFocusPolicy(Qt::NoFocus);
    btn_menus->setFixedWidth(40);
    btn_mais->setFixedWidth(40);
    auto *codigo = new QHBoxLayout;
    codigo->addWidget(rotuloCodigo);
    codigo->addWidget(EditCodigo, 1);
    codigo->addWidget(BitBtnPesquisar);
    codigo->addSpacing(8);
    codigo->addWidget(rotuloQtde);
    codigo->addWidget(btn_menus);
    codigo->addWidget(edt_qtde);
    codigo->addWidget(btn_mais);

    auto *cabecalho = ui::componente<QWidget>(painel, "PanelColunas");
    cabecalho->setAutoFillBackground(true);
    cabecalho->setStyleSheet(QStringLiteral("#PanelColunas { background: rgb(0, 92, 185); }"));
    QStringList titulos;
    for (const Coluna &c : kColunas)
        titulos << QString::fromUtf8(c.titulo);
    linhaDeColunas(cabecalho, titulos, "color: white; font-weight: bold;");

    dbcg_itens = ui::componente<QListWidget>(painel, "dbcg_itens");
    dbcg_itens->setSelectionMode(QAbstractItemView::SingleSelection);
    dbcg_itens->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    dbcg_itens->setStyleSheet(QStringLiteral("QListWidget { border: 1px solid rgb(200, 205, 210); }"));
    connect(dbcg_itens, &QListWidget::currentRowChanged, this, [this] { pintaCartoes(); });

    const auto valor = [painel](const char *nome, const char *titulo, QLabel *&rotulo) {
        auto *caixa = new QVBoxLayout;
        caixa->setSpacing(0);
        auto *t = new QLabel(QString::fromUtf8(titulo), painel);
        t->setStyleSheet(QStringLiteral("color: rgb(90, 90, 90); font-weight: bold;"));
        rotulo = ui::rotulo(painel, nome, Currency().formatMoney());
        rotulo->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
        caixa->addWidget(t);
        caixa->addWidget(rotulo);
        return caixa;
    };
    // The totals over the buttons, so that both hold beside two columns of tiles.
    auto *totais = new QHBoxLayout;
    totais->addLayout(valor("LabelSubtotal", "SUBTOTAL (R$)", LabelSubtotal));
    totais->addSpacing(16);
    totais->addLayout(valor("LabelTaxa", "TAXA(R$)", LabelTaxa));
    totais->addSpacing(16);
    totais->addLayout(valor("LabelTotal", "TOTAL (R$)", LabelTotal));
    LabelTotal->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: bold; color: rgb(0, 110, 40);"));
    totais->addStretch();
    auto *rodape = new QHBoxLayout;
    rodape->addStretch();
    BitBtnExcluirItem = ui::botaoComando(painel, "BitBtnExcluirItem", QStringLiteral("EXCLUIR ITEM | DEL"), 48);
    BitBtnSalvarPedido = ui::botaoComando(painel, "BitBtnSalvarPedido", QStringLiteral("SALVAR PEDIDO | F5"), 48);
    BitBtnSalvarPedido->setStyleSheet(QStringLiteral(
        "QPushButton { background: rgb(0, 140, 60); color: white; font-weight: bold; padding: 0 14px; }"));
    BitBtnExcluirItem->setEnabled(false);
    rodape->addWidget(BitBtnExcluirItem);
    rodape->addWidget(BitBtnSalvarPedido);

    auto *coluna = new QVBoxLayout(painel);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(LabelCliente);
    coluna->addLayout(codigo);
    coluna->addWidget(cabecalho);
    coluna->addWidget(dbcg_itens, 1);
    coluna->addLayout(totais);
    coluna->addLayout(rodape);

    connect(BitBtnPesquisar, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { Pesquisa(); }); });
    connect(btn_menus, &QPushButton::clicked, this, [this] { MudaQuantidade(-1); });
    connect(btn_mais, &QPushButton::clicked, this, [this] { MudaQuantidade(1); });
    connect(BitBtnExcluirItem, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { ExcluiItem(); }); });
    connect(BitBtnSalvarPedido, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { SalvaPedido(); }); });
    return painel;
}

// ---- opening and closing -------------------------------------------------------------------

void TFormVendas::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous() || m_aberta || m_fechada)
        return;
    if (!ProtegeEvento([this] {
            if (!abreVenda())
                QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
        }))
        QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

// The order of the window: a new one, or the one asked for; false when the terminal may not
// sell (the notice shown).
bool TFormVendas::abreVenda()
{
    if (const auto recusa = Venda.podeVender()) {
        ExibirAviso(*recusa);
        return false;
    }
    m_itensVisiveis = TConfigDelivery::Le(IniFile(m_dados.configPath())).itens;
    montaGrupos();
    montaProdutos(0);
    if (iTipoAbrirTela != 0)
        Venda.AbreVenda(iCodigoVenda);
    else
        Venda.InsereVenda();
    m_codigo = Venda.codigo();
    m_aberta = m_codigo > 0;
    setWindowTitle(QStringLiteral("TAVO DELIVERY -PEDIDO N° ") + QStringLiteral("%1").arg(m_codigo, 6, 10, QLatin1Char('0')));
    Itens.AbreItens();
    mostraItens();
    iFecharTela = 0;
    EditCodigo->setFocus(Qt::OtherFocusReason);
    return true;
}

// Every way out (F5, "VOLTAR | ESC", the close box, a window manager's close request) runs the
// closing rule once: an order without lines is cancelled.
void TFormVendas::done(int resultado)
{
    if (m_aberta && !m_fechada) {
        m_fechada = true;
        ProtegeEvento([this] { Venda.Fecha(); });
    }
    m_fechada = true;
    QDialog::done(resultado);
}

// ---- keys ------------------------------------------------------------------------------------

bool TFormVendas::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    QWidget *foco = QApplication::focusWidget();
    // Alt+F4 reaching the window does nothing: an order is left by F5, Esc or the close box.
    if (tecla == Qt::Key_F4 && (event->modifiers() & Qt::AltModifier))
        return true;
    switch (tecla) {
    case Qt::Key_F2: BitBtnSelecionarCliente->click(); return true;
    case Qt::Key_F3: EditCodigo->setFocus(Qt::ShortcutFocusReason); return true;
    case Qt::Key_F5: BitBtnSalvarPedido->click(); return true;
    case Qt::Key_Delete: ProtegeEvento([this] { ExcluiItem(); }); return true;  // also with the button off
    default: break;
    }
    if (!enter)
        return false;
    if (foco == EditCodigo && !EditCodigo->text().trimmed().isEmpty()) {
        ProtegeEvento([this] { Pesquisa(); });
        return true;
    }
    if (foco == edt_qtde) {
        EditCodigo->setFocus(Qt::TabFocusReason);
        return true;
    }
    if (foco == ControlListProduto && ControlListProduto->currentRow() >= 0) {
        ProtegeEvento([this] { AdicionaTile(ControlListProduto->currentRow()); });
        return true;
    }
    if (foco == ControlListGrupo && ControlListGrupo->currentRow() >= 0) {
        ProtegeEvento([this] { FiltraGrupo(ControlListGrupo->currentRow()); });
        return true;
    }
    return false;
}

// Leaving the code field with a code in it adds the product (once the focus has settled).
bool TFormVendas::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == EditCodigo && event->type() == QEvent::FocusOut) {
        const auto motivo = static_cast<QFocusEvent *>(event)->reason();
        if ((motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason || motivo == Qt::MouseFocusReason)
            && !m_adicionando && !EditCodigo->text().trimmed().isEmpty())
            QMetaObject::invokeMethod(this, [this] {
                if (m_aberta && !m_fechada && !m_adicionando && !EditCodigo->text().trimmed().isEmpty())
                    ProtegeEvento([this] { Pesquisa(); });
            }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- customer ------------------------------------------------------------------------------

void TFormVendas::SelecionaCliente()
{
    if (!m_aberta)
        return;
    TFormPesquisaCliente pesquisa(m_dados, this);
    ui::execModal(pesquisa);
    if (pesquisa.vTipoFecha != 1) {
        ui::showMessage(TPedidoVenda::TituloAviso(), TPedidoVenda::MsgVendaCancelada(), ui::MessageIcon::Information);
        return;
    }
    const auto recusa = Venda.SelecionaCliente(pesquisa.clienteEscolhido, pesquisa.enderecoEscolhido);
    mostraTotais();
    if (recusa)
        ui::showMessage(TPedidoVenda::TituloAviso(), *recusa, ui::MessageIcon::Information);
}

// ---- tiles -----------------------------------------------------------------------------------

void TFormVendas::montaGrupos()
{
    ControlListGrupo->clear();
    m_grupos.close();
    m_grupos.setSql(kGrupos);
    m_grupos.open();
    for (m_grupos.first(); !m_grupos.eof(); m_grupos.next()) {
        auto *item = new QListWidgetItem(textoDe(m_grupos, "DESCRICAO"), ControlListGrupo);
        item->setTextAlignment(Qt::AlignCenter);
        item->setSizeHint(QSize(104, 40));  // three to a row beside two columns of tiles
    }
    ControlListGrupo->clearSelection();
    ControlListGrupo->setCurrentRow(-1);
}

void TFormVendas::montaProdutos(int grupo)
{
    ControlListProduto->clear();
    m_produtos.close();
    if (grupo > 0) {
        m_produtos.setSql(kProdutosDoGrupo);
        m_produtos.paramByName(QStringLiteral("GRUPO")).setAsInteger(grupo);
    } else {
        m_produtos.setSql(kProdutos);
    }
    m_produtos.open();
    int linha = 0;
    for (m_produtos.first(); !m_produtos.eof(); m_produtos.next(), ++linha) {
        auto *item = new QListWidgetItem(ControlListProduto);
        item->setSizeHint(QSize(LarguraTile, AlturaTile));
        auto *tile = new QWidget;
        tile->setObjectName(QStringLiteral("Tile%1").arg(linha));
        tile->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *foto = new QLabel(tile);
        foto->setObjectName(QStringLiteral("ImageFoto"));
        foto->setFixedSize(LadoFotoTile, LadoFotoTile);
        foto->setAlignment(Qt::AlignCenter);
        foto->setPixmap(FotoProduto(m_produtos.fieldByName(QStringLiteral("FOTO")), LadoFotoTile));
        auto *texto = new QLabel(textoDe(m_produtos, "DESCRICAO") + QLatin1Char('\n')
                                     + dinheiroDe(m_produtos, "PR_VENDA").formatMoney(),
                                 tile);
        texto->setObjectName(QStringLiteral("LabelTexto"));
        texto->setWordWrap(true);
        texto->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: bold;"));
        auto *fila = new QHBoxLayout(tile);
        fila->setContentsMargins(3, 3, 3, 3);
        fila->setSpacing(4);
        fila->addWidget(foto);
        fila->addWidget(texto, 1);
        ControlListProduto->setItemWidget(item, tile);
    }
    ControlListProduto->clearSelection();
    ControlListProduto->setCurrentRow(-1);
}

void TFormVendas::FiltraGrupo(int linha)
{
    if (linha < 0 || linha >= m_grupos.recordCount())
        return;
    m_grupos.setRecNo(linha + 1);
    montaProdutos(int(m_grupos.fieldByName(QStringLiteral("CODIGO")).asInteger()));
}

void TFormVendas::AdicionaTile(int linha)
{
    if (!m_aberta || linha < 0 || linha >= m_produtos.recordCount())
        return;
    m_produtos.setRecNo(linha + 1);
    const bool porBarra = db::textOf(m_dados.qryEmpresa, "PESQUISA_POR_CODBARRA") == QLatin1String("S");
    EditCodigo->setText(porBarra ? textoDe(m_produtos, "CODBARRA").trimmed()
                                 : QString::number(m_produtos.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    // A tile's code is the product's own: no picker, whatever its letters.
    const QString codigo = EditCodigo->text();
    if (codigo.isEmpty())
        return;
    const QScopedValueRollback<bool> guarda(m_adicionando, true);
    if (const auto produto = Itens.LocalizaProduto(codigo))
        adiciona(*produto);
    else
        EditCodigo->clear();
}

// ---- lines -----------------------------------------------------------------------------------

void TFormVendas::Pesquisa()
{
    if (!m_aberta || m_adicionando)
        return;
    const QScopedValueRollback<bool> guarda(m_adicionando, true);
    adicionaCodigo(EditCodigo->text().trimmed());
}

void TFormVendas::adicionaCodigo(const QString &texto)
{
    if (texto.isEmpty())
        return;
    QString codigo = texto;
    const bool letras = std::any_of(texto.begin(), texto.end(),
                                    [](QChar c) { return c < QLatin1Char('0') || c > QLatin1Char('9'); });
    if (letras) {
        TFormPesquisaProduto picker(m_dados, texto, this);
        ui::execModal(picker);
        if (picker.vTipo_Fechar != 1) {
            EditCodigo->clear();
            ui::showMessage(QStringLiteral("Vorne® Zizovuza"), QStringLiteral("Você cancelou a venda do item!"),
                            ui::MessageIcon::Warning);
            return;
        }
        if (picker.vCodigo.isEmpty()) {
            EditCodigo->clear();
            return;
        }
        codigo = picker.vCodigo;
        EditCodigo->setText(codigo);
    }
    if (const auto produto = Itens.LocalizaProduto(codigo))
        adiciona(*produto);
    else
        EditCodigo->clear();
}

// A product found: its flavours, the line with every check, then its add-ons; the code and
// the quantity start again.
void TFormVendas::adiciona(const ProdutoVenda &produto)
{
    Quantidade quantidade;
    if (const auto lida = Currency::parse(edt_qtde->text().trimmed()))
        quantidade = *lida;
    else {
        ui::showMessage(ui::TituloPrograma,
                        QStringLiteral("'%1' NÃO É UMA QUANTIDADE VÁLIDA!").arg(edt_qtde->text().trimmed()),
                        ui::MessageIcon::Warning);
        return;
    }
    if (quantidade.isZero())
        quantidade = Currency::fromInt(1);

    Currency preco = produto.prVenda;
    QString observacao;
    if (produto.qtdSabores >= 2) {
        for (int i = 0; i < produto.qtdSabores; ++i) {
            TFormEscolherSabor sabor(m_dados, produto.grupo, this);
            ui::execModal(sabor);
            if (sabor.escolhido)
                AplicaSabor(preco, observacao, *sabor.escolhido);
        }
    }
    const auto recusa = Itens.InsereItem(produto, quantidade, preco, observacao);
    if (recusa) {
        if (!recusa->isEmpty())
            ui::showMessage(ui::TituloPrograma, *recusa, ui::MessageIcon::Warning);
    } else {
        Venda.qryVenda.refresh();
        mostraItens();
        abreAdicionais(produto);
    }
    EditCodigo->clear();
    edt_qtde->setText(kUm);
    EditCodigo->setFocus(Qt::OtherFocusReason);
}

void TFormVendas::abreAdicionais(const ProdutoVenda &produto)
{
    if (!Itens.qryItens.isActive() || Itens.qryItens.isEmpty() || !Itens.TemAdicionais(produto.grupo))
        return;
    const int linha = int(Itens.qryItens.fieldByName(QStringLiteral("CODIGO")).asInteger());
    TFormAdicionalProduto adicionais(m_dados, produto.grupo, contagensAdicionais[linha], this);
    ui::execModal(adicionais);
    if (!adicionais.confirmou)
        return;
    Itens.AplicaAdicionais(adicionais.escolhidos, adicionais.nota);
    Venda.qryVenda.refresh();
    mostraItens();
}

void TFormVendas::MudaQuantidade(int passo)
{
    const auto lida = Currency::parse(edt_qtde->text().trimmed());
    Quantidade q = lida ? *lida + Currency::fromInt(passo) : Currency();
    if (q < Currency::fromInt(1))
        q = Currency::fromInt(1);
    edt_qtde->setText(q.formatQuantity());
}

void TFormVendas::ExcluiItem()
{
    if (!m_aberta)
        return;
    db::Query &itens = Itens.qryItens;
    const int atual = dbcg_itens->currentRow();
    if (itens.isActive() && !itens.isEmpty() && atual >= 0 && atual < itens.recordCount()) {
        itens.setRecNo(atual + 1);
        const int linha = int(itens.fieldByName(QStringLiteral("CODIGO")).asInteger());
        const bool sim = ExibirMensagem(QStringLiteral("ATENÇÃO"),
                                        QStringLiteral("TEM CERTEZA DE QUE DESEJA EXCLUIR O ITEM?") + Itens.AvisoNFCe(),
                                        ArquivoIcone(QStringLiteral("pergunta.png")), QStringLiteral("QUESTAO"));
        if (sim
            && SupervisorAutoriza(db::textOf(m_dados.qryEmpresa, "EXCLUI_PDV") == QLatin1String("S"), QString(),
                                  this)) {
            const auto recusa = Itens.ExcluiItem(linha);
            if (!recusa)
                contagensAdicionais.remove(linha);
            else if (!recusa->isEmpty())
                ui::showMessage(ui::TituloPrograma, *recusa, ui::MessageIcon::Warning);
        }
    }
    // Whatever the answer, the lines are numbered 1..n again.
    Itens.RenumeraItens();
    Venda.qryVenda.refresh();
    mostraItens();
    EditCodigo->setFocus(Qt::OtherFocusReason);
}

void TFormVendas::SalvaPedido()
{
    if (!m_aberta)
        return;
    int fechar = 0;
    if (const auto recusa = Venda.Salva(fechar)) {
        ExibirMensagem(QStringLiteral("AVISO"), *recusa, ArquivoIcone(QStringLiteral("aviso.png")),
                       QStringLiteral("AVISO"));
        return;
    }
    iFecharTela = fechar;
    accept();
}

// ---- showing ---------------------------------------------------------------------------------

void TFormVendas::mostraItens()
{
    db::Query &q = Itens.qryItens;
    const int atual = q.isActive() && !q.isEmpty() ? q.recNo() - 1 : -1;
    dbcg_itens->clear();
    const int n = q.isActive() ? q.recordCount() : 0;
    for (int i = 0; i < n; ++i) {
        q.setRecNo(i + 1);
        auto *item = new QListWidgetItem(dbcg_itens);
        auto *cartao = new QWidget;
        cartao->setObjectName(QStringLiteral("Cartao%1").arg(i));
        // Under the list's style sheet only a style sheet paints the card.
        cartao->setAttribute(Qt::WA_StyledBackground);
        cartao->setProperty("par", i % 2 != 0);
        linhaDeColunas(cartao,
                       {textoDe(q, "ITEM"), textoDe(q, "COD_BARRA"), textoDe(q, "DESCRICAO_SL") + textoDe(q, "OBSERVACAO"),
                        dinheiroDe(q, "QTD").formatQuantity(), QStringLiteral("X"),
                        dinheiroDe(q, "PRECO").formatMoney(), dinheiroDe(q, "TOTAL").formatMoney()},
                       "font-weight: bold;");
        dbcg_itens->setItemWidget(item, cartao);
    }
    if (atual >= 0 && atual < n) {
        q.setRecNo(atual + 1);
        dbcg_itens->setCurrentRow(atual);
    }
    pintaCartoes();
    if (n > 0) {
        BitBtnVoltar->setEnabled(false);
        BitBtnExcluirItem->setEnabled(true);
    } else {
        BitBtnExcluirItem->setEnabled(false);
    }
    ajustaCartoes();
    // The current line (the one just added) in view, with the sizes just given.
    if (dbcg_itens->currentItem()) {
        dbcg_itens->doItemsLayout();
        dbcg_itens->scrollToItem(dbcg_itens->currentItem());
    }
    mostraTotais();
}

// Odd cards white, even ones blue-grey; the current one framed.
void TFormVendas::pintaCartoes()
{
    for (int i = 0; i < dbcg_itens->count(); ++i) {
        QWidget *cartao = dbcg_itens->itemWidget(dbcg_itens->item(i));
        if (!cartao)
            continue;
        const QColor fundo = i % 2 == 0 ? QColor(Qt::white) : kCorPar;
        const QString borda = i == dbcg_itens->currentRow() ? QStringLiteral("2px solid rgb(0, 92, 185)")
                                                             : QStringLiteral("1px solid transparent");
        cartao->setStyleSheet(QStringLiteral("#%1 { background: %2; border: %3; }")
                                  .arg(cartao->objectName(), fundo.name(), borda));
    }
}

void TFormVendas::mostraTotais()
{
    db::Query &v = Venda.qryVenda;
    if (!v.isActive() || v.isEmpty())
        return;
    LabelCliente->setText(QStringLiteral("CLIENTE: ") + textoDe(v, "NOME"));
    LabelSubtotal->setText(dinheiroDe(v, "SUBTOTAL").formatMoney());
    LabelTaxa->setText(dinheiroDe(v, "TAXA_ENTREGA").formatMoney());
    LabelTotal->setText(dinheiroDe(v, "TOTAL").formatMoney());
}

// The cards share the list's height: ITENS of them at once.
void TFormVendas::ajustaCartoes()
{
    const int altura = std::max(40, dbcg_itens->viewport()->height() / std::max(1, m_itensVisiveis));
    for (int i = 0; i < dbcg_itens->count(); ++i)
        dbcg_itens->item(i)->setSizeHint(QSize(0, altura));
}

void TFormVendas::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    ajustaTiles();
    ajustaCartoes();
}

// Three columns of tiles where the lines still get what they need beside them, else two.
void TFormVendas::ajustaTiles()
{
    const auto largura = [this](int colunas) {
        const int barra = ControlListProduto->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        return colunas * (LarguraTile + 2 * EspacoTile) + 2 * ControlListProduto->frameWidth() + barra + 4;
    };
    const QMargins m = layout()->contentsMargins();
    const int sobra = width() - m.left() - m.right() - layout()->spacing() - m_direita->minimumSizeHint().width();
    m_esquerda->setFixedWidth(largura(sobra >= largura(MaisColunasDeTiles) ? MaisColunasDeTiles : MenosColunasDeTiles));
}

} // namespace tavo
