#include "FormFecharMotoboy.h"

#include "Abort.h"
#include "Dados.h"
#include "FormItensFechar.h"
#include "GridRotinas.h"
#include "constantes/SituacaoPedido.h"
#include "sys/Clock.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include <map>
#include <vector>

namespace tavo {

namespace {

// The grid's columns, as the query gives them, and their titles; the others are hidden.
const std::pair<const char *, const char *> kColunas[] = {
    {"CODIGO", "N° Pedido"},           {"DATA_EMISSAO", "Data Emsão"},
    {"ID_CLIENTE", "Código"},          {"NOME", "Cliente"},
    {"VIRTUAL_ENDERECO", "Endereço"},  {"VIRTUAL_BAIRRO", "Bairro"},
    {"SUBTOTAL", "Valor SubTotal"},    {"DESCONTO", "Valor Desconto"},
    {"TOTAL", "Valor Total Recebido"}, {"FORMA_PAGAMENTO", "Forma de Pagamento"},
};

QDateEdit *campoData(QWidget *dono, const char *nome)
{
    auto *d = ui::componente<QDateEdit>(dono, nome);
    d->setCalendarPopup(true);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return d;
}

} // namespace

TFormFecharMotoboy::TFormFecharMotoboy(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), Lista(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormFecharMotoboy"));
    setWindowTitle(QStringLiteral("LISTA DE PERDIDOS DO DELIVERY"));

    auto *periodo = ui::componente<QGroupBox>(this, "GroupBoxPeriodo");
    periodo->setTitle(QStringLiteral("Periudo filtro"));
    DateEditInicio = campoData(periodo, "DateEditInicio");
    DateEditFim = campoData(periodo, "DateEditFim");
    auto *linhaPeriodo = new QHBoxLayout(periodo);
    linhaPeriodo->addWidget(ui::rotulo(periodo, "LabelInicio", QStringLiteral("Data Inicio:")));
    linhaPeriodo->addWidget(DateEditInicio);
    linhaPeriodo->addWidget(ui::rotulo(periodo, "LabelFim", QStringLiteral("Data Fim:")));
    linhaPeriodo->addWidget(DateEditFim);

    auto *situacao = ui::componente<QGroupBox>(this, "GroupBoxSituacao");
    situacao->setTitle(QStringLiteral("Situação"));
    scb_situacao = ui::componente<QComboBox>(situacao, "scb_situacao");
    scb_situacao->addItems({QStringLiteral("Aberto"), QStringLiteral("Fechado")});
    auto *linhaSituacao = new QHBoxLayout(situacao);
    linhaSituacao->addWidget(ui::rotulo(situacao, "LabelSituacao", QStringLiteral("Situação:")));
    linhaSituacao->addWidget(scb_situacao, 1);

    btn_fechar_caixa = ui::botaoComando(this, "btn_fechar_caixa", QStringLiteral("FECHAR MOTOBOY"), 44);
    btn_fechar_caixa->setStyleSheet(QStringLiteral("font-weight: bold;"));

    dbg_lista = ui::componente<ui::DbGrid>(this, "dbg_lista");
    dbg_lista->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbg_lista->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_lista->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbg_lista->setQuery(&Lista.qryVenda);
    dbg_lista->setOnDrawColumnCell([this](QPainter &canvas, const ui::GridCell &c) { desenhaCelula(canvas, c); });
    dbg_lista->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *configuracao = new QAction(QStringLiteral("Atualizar Configuração da Grid"), dbg_lista);
    configuracao->setObjectName(QStringLiteral("AtualizarConfiguracaoGrid"));
    dbg_lista->addAction(configuracao);  // kept for the menu's look: it changes nothing

    auto *filtros = new QHBoxLayout;
    filtros->addWidget(periodo);
    filtros->addWidget(situacao);
    filtros->addStretch();
    filtros->addWidget(btn_fechar_caixa);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(filtros);
    tudo->addWidget(dbg_lista, 1);
    resize(1175, 750);
    // It fills the screen; the size above is what it returns to.
    setWindowState(Qt::WindowMaximized);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F1 || e->modifiers() != Qt::NoModifier)
            return false;
        ProtegeEvento([this] { AbreItens(); });
        return true;
    };
    teclas->onEscape = [this] { reject(); };

    // The list always shows the period and the situation on screen: any change reloads it.
    const auto recarrega = [this] {
        if (m_mostrada)
            ProtegeEvento([this] { Recarrega(); });
    };
    connect(DateEditInicio, &QDateEdit::dateChanged, this, recarrega);
    connect(DateEditFim, &QDateEdit::dateChanged, this, recarrega);
    connect(scb_situacao, &QComboBox::currentIndexChanged, this, recarrega);
    connect(btn_fechar_caixa, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btn_fechar_caixaClick(); }); });
    connect(dbg_lista, &QAbstractItemView::doubleClicked, this, [this] { ProtegeEvento([this] { AbreItens(); }); });
    connect(dbg_lista->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &atual) {
                ProtegeEvento([this, atual] {
                    if (atual.isValid() && atual.row() < Lista.qryVenda.recordCount())
                        Lista.qryVenda.setRecNo(atual.row() + 1);
                });
            });
}

void TFormFecharMotoboy::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous() || m_mostrada)
        return;
    const QDate hoje = Clock::today();
    DateEditInicio->setDate(hoje);
    DateEditFim->setDate(hoje);
    scb_situacao->setCurrentIndex(0);
    m_mostrada = true;
    ProtegeEvento([this] { Recarrega(); });
    dbg_lista->setFocus(Qt::OtherFocusReason);
}

void TFormFecharMotoboy::resizeEvent(QResizeEvent *event)
{
    TFormTraduzida::resizeEvent(event);
    if (m_mostrada)
        ajustaColunas();
}

void TFormFecharMotoboy::Recarrega()
{
    if (scb_situacao->currentIndex() == 1)
        Lista.ListaFechados(DateEditInicio->date(), DateEditFim->date());
    else
        Lista.ListaAbertos(DateEditInicio->date(), DateEditFim->date());
    titulos();
    if (!Lista.qryVenda.isEmpty())
        dbg_lista->setCurrentIndex(dbg_lista->model()->index(0, 0));
}

void TFormFecharMotoboy::titulos()
{
    const db::Query &q = Lista.qryVenda;
    for (int c = 0; c < q.fieldCount(); ++c)
        dbg_lista->setColumnHidden(c, c >= int(std::size(kColunas)));
    for (const auto &[campo, titulo] : kColunas) {
        const int coluna = dbg_lista->findColumn(QLatin1String(campo));
        if (coluna >= 0)
            dbg_lista->setColumnTitle(coluna, QString::fromUtf8(titulo));
    }
    ajustaColunas();
}

// Each column as wide as its title and values; when that is wider than the grid, the customer,
// the street and the form of payment give up the excess (down to 100 pixels each, never below
// their titles), else the spare width is shared among all.
void TFormFecharMotoboy::ajustaColunas()
{
    const QFontMetrics medida(dbg_lista->font());
    QFont negrito = dbg_lista->horizontalHeader()->font();
    negrito.setBold(true);  // the titles are drawn bold
    const QFontMetrics medidaTitulo(negrito);
    int total = 0;
    std::map<int, int> titulos;  // column, its title's width
    for (int coluna : dbg_lista->columns()) {
        int largura = titulos[coluna] = medidaTitulo.horizontalAdvance(dbg_lista->columnTitle(coluna)) + 12;
        for (int r = 0; r < Lista.qryVenda.recordCount(); ++r) {
            const db::Value &v = Lista.qryVenda.valueAt(r, coluna);
            const auto *dinheiro = std::get_if<Currency>(&v);
            largura = std::max(largura, medida.horizontalAdvance(dinheiro ? dinheiro->formatMoney()
                                                                          : db::valueToText(v)) + 16);
        }
        dbg_lista->setColumnWidth(coluna, largura);
        total += largura;
    }
    int excesso = total + dbg_lista->columns().size() - dbg_lista->viewport()->width();
    if (excesso <= 0) {
        EsticarColunasGrid(*dbg_lista);
        return;
    }
    // Shared in proportion to what each can give.
    std::vector<std::pair<int, int>> folgas;  // column, width above its least
    int folgaTotal = 0;
    for (const char *campo : {"NOME", "VIRTUAL_ENDERECO", "FORMA_PAGAMENTO"}) {
        const int coluna = dbg_lista->findColumn(QLatin1String(campo));
        const int minimo = std::max(100, titulos[coluna]);
        if (coluna >= 0 && dbg_lista->columnWidth(coluna) > minimo) {
            folgas.emplace_back(coluna, dbg_lista->columnWidth(coluna) - minimo);
            folgaTotal += folgas.back().second;
        }
    }
    excesso = std::min(excesso, folgaTotal);
    for (const auto &[coluna, folga] : folgas)
        dbg_lista->setColumnWidth(coluna, dbg_lista->columnWidth(coluna)
                                              - (folga * excesso + folgaTotal - 1) / folgaTotal);
}

// Settled rows green, cancelled ones red, striped; money as "R$ 1.234,56".
void TFormFecharMotoboy::desenhaCelula(QPainter &canvas, const ui::GridCell &celula)
{
    db::Query &q = Lista.qryVenda;
    const int linha = celula.index.row();
    if (linha < 0 || linha >= q.recordCount())
        return;
    ui::GridCell c = celula;
    if (const auto *v = std::get_if<Currency>(&q.valueAt(linha, celula.index.column())))
        c.text = v->formatMoney();
    const EstiloCelula estilo = EstiloZebra(c.recNo, c.selected);
    const std::optional<SituacaoPedido> situacao =
        SituacaoPedidoDe(db::valueToText(q.valueAt(linha, q.fieldByName(QStringLiteral("SITUACAO")).index())));
    QColor texto = estilo.texto.isValid() ? estilo.texto : c.option.palette.color(QPalette::Text);
    if (!c.selected && situacao == SituacaoPedido::Acertado)
        texto = QColor(0, 128, 0);
    else if (!c.selected && situacao == SituacaoPedido::Cancelado)
        texto = QColor(255, 0, 0);
    canvas.fillRect(c.rect, estilo.fundo);
    QFont fonte = c.option.font;
    fonte.setBold(estilo.negrito);
    canvas.setFont(fonte);
    canvas.setPen(texto);
    canvas.setClipRect(c.rect);
    const bool centro = c.field && (c.field->fieldName() == QLatin1String("CODIGO")
                                    || c.field->fieldName() == QLatin1String("DATA_EMISSAO"));
    canvas.drawText(c.rect.adjusted(6, 2, -6, 0),
                    (centro ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop | Qt::TextSingleLine, c.text);
}

void TFormFecharMotoboy::btn_fechar_caixaClick()
{
    Lista.FechaMotoboy();
    dbg_lista->viewport()->update();
    ui::showMessage(TListaMotoboy::Titulo(), TListaMotoboy::MsgFechados(), ui::MessageIcon::Warning);
}

void TFormFecharMotoboy::AbreItens()
{
    TFormItensFechar itens(Lista, this);
    ui::execModal(itens);
}

} // namespace tavo
