/*
 * Builds the NFC-e reprint window: a period filter, a grid of receipts bound to m_regras.qryVenda,
 * and F3 to print the chosen one again. On the first show made by the program, both dates are set
 * to today and the filter runs once. btnFiltrarClick has m_regras check the dates and fill the
 * query, then lays out the columns. btnPedidoClick moves the query to the grid's current row and
 * passes its CODIGO and NUMERO to m_regras.Imprime. Cells are drawn by desenhaCelula.
 */
#include "FormReimprimir.h"

#include "Abort.h"
#include "Dados.h"
#include "dialog/DialogSeam.h"
#include "sys/Clock.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/KeyPreview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

namespace {

// The grid's columns and titles; CODIGO, which finds the receipt, stays hidden.
const std::pair<const char *, const char *> kColunas[] = {
    {"NUMERO", "Número"}, {"DATA_EMISSAO", "Emissão"}, {"RAZAO", "Cliente"}, {"TOTAL", "Total"}};

// The mask allows only digits in a fixed dd/mm/yyyy shape, with '_' shown for unfilled places.
QLineEdit *campoData(QWidget *dono, const char *nome)
{
    QLineEdit *c = ui::campo(dono, nome);
    c->setInputMask(QStringLiteral("99/99/9999;_"));
    c->setFixedWidth(110);
    c->setAlignment(Qt::AlignCenter);
    return c;
}

} // namespace

TFormReimprimir::TFormReimprimir(TDados &dados, IPassosNFCe *passos, QWidget *parent)
    : TFormTraduzida(parent), m_regras(dados.Conexao, passos ? *passos : passosNFCe())
{
    setObjectName(QStringLiteral("FormReimprimir"));
    setWindowTitle(QStringLiteral("Reimprimir NFCe"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *filtro = ui::componente<QGroupBox>(this, "GroupBoxFiltrar");
    filtro->setTitle(QStringLiteral("Filtrar"));
    maskInicio = campoData(filtro, "maskInicio");
    maskFim = campoData(filtro, "maskFim");
    btnFiltrar = ui::botaoComando(filtro, "btnFiltrar", QStringLiteral("PESQUISAR NFC-e | F2"), 34);
    btnFiltrar->setMinimumWidth(210);
    auto *linha = new QHBoxLayout(filtro);
    linha->addWidget(ui::rotulo(filtro, "lbPeriodo", QStringLiteral("Período")));
    linha->addWidget(maskInicio);
    linha->addWidget(ui::rotulo(filtro, "lbA", QStringLiteral("a")));
    linha->addWidget(maskFim);
    linha->addStretch();
    linha->addWidget(btnFiltrar);

    auto *lista = ui::rotulo(this, "lbLista", QStringLiteral("NFCe Transmitidos ou Contingência"));
    lista->setStyleSheet(QStringLiteral("font-weight: bold;"));
    DBGrid2 = ui::componente<ui::DbGrid>(this, "DBGrid2");
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setQuery(&m_regras.qryVenda);
    DBGrid2->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    DBGrid2->setOnDrawColumnCell([this](QPainter &canvas, const ui::GridCell &c) { desenhaCelula(canvas, c); });

    btnPedido = ui::botaoComando(this, "btnPedido", QStringLiteral("IMPRIMIR NFC-e | F3"), 40);
    btnPedido->setStyleSheet(QStringLiteral("background-color: rgb(0, 151, 230); color: white; font-weight: bold;"));

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(filtro);
    tudo->addWidget(lista);
    tudo->addWidget(DBGrid2, 1);
    tudo->addWidget(btnPedido);
    setFixedSize(813, 299);

    auto *teclas = new ui::KeyPreview(this);
    // F2 and F3 without modifiers click the buttons, so a key and a click take the same
    // ProtegeEvento path. Any other key goes on as usual.
    teclas->keyDown = [this](QKeyEvent *e) {
        if (e->modifiers() != Qt::NoModifier)
            return false;
        if (e->key() == Qt::Key_F2)
            btnFiltrar->click();
        else if (e->key() == Qt::Key_F3)
            btnPedido->click();
        else
            return false;
        return true;
    };
    teclas->onEscape = [this] { reject(); };
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnFiltrarClick(); }); });
    connect(btnPedido, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnPedidoClick(); }); });
}

void TFormReimprimir::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous() || m_mostrada)
        return;
    m_mostrada = true;
    // The dates are formatted as dd/MM/yyyy to fit the input mask.
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    maskInicio->setText(hoje);
    maskFim->setText(hoje);
    ProtegeEvento([this] { btnFiltrarClick(); });
    // The focus goes to the grid, so F3 prints the selected row at once.
    DBGrid2->setFocus(Qt::OtherFocusReason);
}

void TFormReimprimir::btnFiltrarClick()
{
    // Filtra returns a message when it refuses the dates. Then only the warning is shown, and the
    // columns are not laid out again.
    if (const auto recusa = m_regras.Filtra(maskInicio->text(), maskFim->text())) {
        ui::showMessage(ui::TituloPrograma, *recusa, ui::MessageIcon::Warning);
        return;
    }
    colunas();
    // The first row becomes current on the visible NUMERO column, because CODIGO is hidden.
    if (!m_regras.qryVenda.isEmpty())
        DBGrid2->setCurrentIndex(DBGrid2->model()->index(0, DBGrid2->findColumn(QStringLiteral("NUMERO"))));
}

void TFormReimprimir::colunas()
{
    db::Query &q = m_regras.qryVenda;
    // Each field named CODIGO is hidden and every other field is shown, as the query's columns may
    // change on each filter.
    for (int c = 0; c < q.fieldCount(); ++c)
        DBGrid2->setColumnHidden(c, q.field(c).fieldName() == QLatin1String("CODIGO"));
    // Widths follow kColunas in order. RAZAO has 0 because it takes the width left over.
    const int larguras[] = {110, 110, 0, 130};
    int fixas = 0;
    for (size_t i = 0; i < std::size(kColunas); ++i) {
        const int coluna = DBGrid2->findColumn(QLatin1String(kColunas[i].first));
        if (coluna < 0)
            continue;
        DBGrid2->setColumnTitle(coluna, QString::fromUtf8(kColunas[i].second));
        if (larguras[i] > 0)
            DBGrid2->setColumnWidth(coluna, larguras[i]);
        // fixas adds only the columns found. For example, a 790-pixel viewport minus 110 + 110 +
        // 130 leaves 440 for RAZAO, and never less than 120.
        fixas += larguras[i];
    }
    const int cliente = DBGrid2->findColumn(QStringLiteral("RAZAO"));
    if (cliente >= 0)
        DBGrid2->setColumnWidth(cliente, std::max(120, DBGrid2->viewport()->width() - fixas));
}

// The selected row in blue with bold white letters; money with two decimals to the right.
void TFormReimprimir::desenhaCelula(QPainter &canvas, const ui::GridCell &celula)
{
    const db::Query &q = m_regras.qryVenda;
    const int linha = celula.index.row();
    // Rows beyond the loaded records are left unpainted.
    if (linha < 0 || linha >= q.recordCount())
        return;
    // Any Currency value is written with two decimals, but only the TOTAL column is aligned to the
    // right.
    const auto *dinheiro = std::get_if<Currency>(&q.valueAt(linha, celula.index.column()));
    const bool valor = celula.field && celula.field->fieldName() == QLatin1String("TOTAL");
    const QString texto = dinheiro ? dinheiro->format(2) : celula.text;
    QFont fonte = celula.option.font;
    if (celula.selected) {
        canvas.fillRect(celula.rect, QColor(0, 75, 173));
        fonte.setBold(true);
        canvas.setPen(Qt::white);
    } else {
        canvas.fillRect(celula.rect, celula.option.palette.color(QPalette::Base));
        canvas.setPen(celula.option.palette.color(QPalette::Text));
    }
    canvas.setFont(fonte);
    // The text is kept 6 pixels from each side edge of the cell.
    canvas.drawText(celula.rect.adjusted(6, 0, -6, 0),
                    (valor ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, texto);
}

void TFormReimprimir::btnPedidoClick()
{
    db::Query &q = m_regras.qryVenda;
    // Nothing happens without an open query that has rows.
    if (!q.isActive() || q.isEmpty())
        return;
    const QModelIndex atual = DBGrid2->currentIndex();
    // setRecNo counts from 1 and grid rows from 0, so row 0 is record 1. Without a valid current
    // index, the query stays on its current record.
    if (atual.isValid() && atual.row() < q.recordCount())
        q.setRecNo(atual.row() + 1);
    m_regras.Imprime(int(q.fieldByName(QStringLiteral("CODIGO")).asInteger()),
                     int(q.fieldByName(QStringLiteral("NUMERO")).asInteger()));
}

} // namespace tavo
