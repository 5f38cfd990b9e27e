#include "PainelPedido.h"

#include <QAbstractListModel>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <map>
#include <vector>

namespace tavo {

namespace {

const QColor kLinhaImpar(Qt::white);
const QColor kLinhaPar(202, 212, 230);
const QColor kLinhaSelecionada(221, 231, 233);

const std::array<const char *, 7> kTitulos{
    {"SEQ.", "CODIGO BARRAS", "DESCRIÇÃO", "QTD UN", "X", "VLR/UN(R$)", "VLR TOTAL(R$)"}};
// The widest value each column must hold whole (the description takes what the others leave).
const std::array<const char *, 7> kMaiorValor{
    {"999", "7891234567890", "", "9.999,999", "X", "R$ 9.999,99", "R$ 99.999,99"}};
constexpr size_t kDescricao = 2;
// Blank on each side of a text inside its column.
constexpr int kFolga = 3;

// The titles are drawn in the bold of the grid's font, and every column is at least as wide as
// its whole title.
QFont fonteTitulos(QFont f)
{
    f.setBold(true);
    return f;
}

// A column's width: its whole title and its widest value (in bold, as the total is drawn).
int larguraColuna(const QFontMetrics &fm, size_t i)
{
    const int texto = std::max(fm.horizontalAdvance(QString::fromUtf8(kTitulos[i])),
                               fm.horizontalAdvance(QString::fromUtf8(kMaiorValor[i])));
    return texto + 2 * kFolga + 1;
}

// Column rectangles of a line panel (and of the header strip above the grid), for the grid's
// font: each column as wide as its title and values need, the description with the rest.
std::array<QRect, 7> colunas(const QRect &r, const QFont &fonte)
{
    const QFontMetrics fm(fonteTitulos(fonte));
    const int util = r.width() - 8;
    std::array<int, 7> larguras{};
    int usado = 0;
    for (size_t i = 0; i < larguras.size(); ++i) {
        if (i == kDescricao)
            continue;
        larguras[i] = larguraColuna(fm, i);
        usado += larguras[i];
    }
    larguras[kDescricao] = std::max(util - usado, larguraColuna(fm, kDescricao));
    std::array<QRect, 7> c;
    int x = r.left() + 4;
    for (size_t i = 0; i < c.size(); ++i) {
        c[i] = QRect(x, r.top(), larguras[i], r.height());
        x += larguras[i];
    }
    return c;
}

// The narrowest grid whose titles all show whole.
int larguraMinimaGrade(const QFont &fonte)
{
    const QFontMetrics fm(fonteTitulos(fonte));
    int soma = 8 + 2;
    for (size_t i = 0; i < kTitulos.size(); ++i)
        soma += larguraColuna(fm, i);
    return soma;
}

// One text as drawn: a text wider than its place ends in "…", never cut mid-letter.
TPainelPedido::TextoDesenhado desenhado(const QRect &area, const QString &texto, const QFont &fonte,
                                        Qt::Alignment alinhamento)
{
    const QRect dentro = area.adjusted(kFolga, 0, -kFolga, 0);
    return {dentro, QFontMetrics(fonte).elidedText(texto, Qt::ElideRight, dentro.width()), fonte,
            alinhamento | Qt::AlignVCenter};
}

QString dinheiro(const db::Value &v)
{
    if (const Currency *c = std::get_if<Currency>(&v))
        return c->formatMoney();
    return QString();
}

// The lines of the loaded order, read in place from qryItem.
class TModeloItens : public QAbstractListModel
{
public:
    explicit TModeloItens(db::Query &itens, QObject *parent) : QAbstractListModel(parent), m_itens(itens)
    {
        connect(&itens, &db::Query::rowsAboutToReset, this, [this] { beginResetModel(); });
        connect(&itens, &db::Query::rowsReset, this, [this] { endResetModel(); });
    }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() || !m_itens.isActive() ? 0 : m_itens.recordCount();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        switch (role) {
        case TPainelPedido::ItemRole: return valor(index.row(), "ITEM");
        case TPainelPedido::CodBarraRole: return valor(index.row(), "COD_BARRA");
        case Qt::DisplayRole:
        case TPainelPedido::DescricaoRole: return valor(index.row(), "DESCRICAO_SL");
        case TPainelPedido::ObservacaoRole: return valor(index.row(), "OBSERVACAO");
        case Qt::ToolTipRole: return dica(index.row());
        case TPainelPedido::QtdRole: return db::displayText(bruto(index.row(), "QTD"), 3);
        case TPainelPedido::PrecoRole: return dinheiro(bruto(index.row(), "PRECO"));
        case TPainelPedido::TotalRole: return dinheiro(bruto(index.row(), "TOTAL"));
        default: return {};
        }
    }

private:
    const db::Value &bruto(int linha, const char *nome) const
    {
        return m_itens.valueAt(linha, m_itens.fieldByName(QLatin1String(nome)).index());
    }
    QString valor(int linha, const char *nome) const { return db::valueToText(bruto(linha, nome)); }
    // The whole description, with the note under it, for a line whose text the panel cuts.
    QString dica(int linha) const
    {
        const QString nota = valor(linha, "OBSERVACAO").trimmed();
        return valor(linha, "DESCRICAO_SL") + (nota.isEmpty() ? QString() : QLatin1Char('\n') + nota);
    }

    db::Query &m_itens;
};

// Where a line's panel puts its text, above the note: the panel's border, the blank above the
// texts and the height of the description's row.
constexpr int kTopoTexto = 5;
constexpr int kAlturaTexto = 22;
// Below the note: a blank and the panel's border.
constexpr int kBaseTexto = 3;

QFont fonteNota(QFont base)
{
    base.setPointSizeF(base.pointSizeF() * 0.9);
    return base;
}

// The description is drawn large.
QFont fonteDescricao(QFont base)
{
    base.setPointSizeF(base.pointSizeF() * 1.3);
    return base;
}

constexpr int kQuebra = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;

// One panel per line: its number, barcode, description (large) with the note wrapped under
// it, quantity, "X", unit price and total (bold). A panel grows to hold its whole note.
class TPainelItem : public QStyledItemDelegate
{
public:
    explicit TPainelItem(QListView *grade) : QStyledItemDelegate(grade), m_grade(grade) {}

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int largura = m_grade->viewport()->width();
        return {200, Altura(largura, option.font, index.data(TPainelPedido::DescricaoRole).toString(),
                            index.data(TPainelPedido::ObservacaoRole).toString())};
    }

    // The description's height in its column: as many lines as it needs, at least one row.
    static int AlturaDescricao(const QRect &coluna, const QFont &base, const QString &descricao)
    {
        const QRect dentro(0, 0, std::max(1, coluna.width() - 2 * kFolga), 1 << 20);
        return std::max(kAlturaTexto,
                        QFontMetrics(fonteDescricao(base)).boundingRect(dentro, kQuebra, descricao).height());
    }

    // A panel's height for the grid's width: the description and the note wrapped in the
    // description's column.
    static int Altura(int largura, const QFont &base, const QString &descricao, const QString &nota)
    {
        const QRect fundo = QRect(0, 0, largura, TPainelPedido::AlturaItem).adjusted(1, 1, -1, -1);
        const auto c = colunas(fundo.adjusted(0, 4, 0, -4), base);
        const QRect coluna(0, 0, std::max(1, c[kDescricao].width() - 2 * kFolga), 1 << 20);
        const int alturaNota = QFontMetrics(fonteNota(base)).boundingRect(coluna, kQuebra, nota).height();
        return std::max(int(TPainelPedido::AlturaItem),
                        kTopoTexto + AlturaDescricao(c[kDescricao], base, descricao) + 1 + alturaNota + kBaseTexto);
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        p->save();
        const bool selecionado = option.state & QStyle::State_Selected;
        const bool impar = (index.row() + 1) % 2 == 1;
        const QRect fundo = option.rect.adjusted(1, 1, -1, -1);
        p->setPen(QColor(170, 180, 200));
        p->setBrush(selecionado ? kLinhaSelecionada : (impar ? kLinhaImpar : kLinhaPar));
        p->drawRoundedRect(fundo, 4, 4);
        p->setPen(Qt::black);
        const auto partes = textos(option.rect, option.font, index);
        for (size_t i = 0; i < partes.size(); ++i) {
            const TPainelPedido::TextoDesenhado &t = partes[i];
            p->setFont(t.fonte);
            if (i + 1 == partes.size())  // the note, under the description
                p->setPen(QColor(60, 60, 60));
            p->drawText(t.area, int(t.alinhamento | Qt::TextWordWrap), t.texto);
        }
        p->restore();
    }

    // What one line's panel shows, column by column, and the note last.
    static std::vector<TPainelPedido::TextoDesenhado> textos(const QRect &retangulo, const QFont &base,
                                                             const QModelIndex &index)
    {
        const QRect fundo = retangulo.adjusted(1, 1, -1, -1);
        const auto c = colunas(fundo.adjusted(0, 4, 0, -4), base);
        const int topo = retangulo.top() + kTopoTexto, altura = kAlturaTexto;
        const QString descricao = index.data(TPainelPedido::DescricaoRole).toString();
        const int alturaDescricao = AlturaDescricao(c[kDescricao], base, descricao);
        QFont negrito = base;
        negrito.setBold(true);
        auto texto = [&](size_t col, const QString &t, Qt::Alignment al, const QFont &f) {
            return desenhado(QRect(c[col].left(), topo, c[col].width(), altura), t, f, al);
        };
        auto dado = [&](size_t col, int role, Qt::Alignment al, const QFont &f) {
            return texto(col, index.data(role).toString(), al, f);
        };
        std::vector<TPainelPedido::TextoDesenhado> r{
            dado(0, TPainelPedido::ItemRole, Qt::AlignLeft, base),
            dado(1, TPainelPedido::CodBarraRole, Qt::AlignLeft, base),
            // The description whole, on as many lines as it needs.
            {QRect(c[kDescricao].left() + kFolga, topo, c[kDescricao].width() - 2 * kFolga, alturaDescricao),
             descricao, fonteDescricao(base), Qt::AlignLeft | Qt::AlignVCenter},
            dado(3, TPainelPedido::QtdRole, Qt::AlignRight, base),
            texto(4, QStringLiteral("X"), Qt::AlignHCenter, base),
            dado(5, TPainelPedido::PrecoRole, Qt::AlignRight, base),
            dado(6, TPainelPedido::TotalRole, Qt::AlignRight, negrito),
        };
        const QRect obs(c[kDescricao].left() + kFolga, topo + alturaDescricao, c[kDescricao].width() - 2 * kFolga,
                        fundo.bottom() - topo - alturaDescricao - 1);
        r.push_back({obs, index.data(TPainelPedido::ObservacaoRole).toString(), fonteNota(base),
                     Qt::AlignLeft | Qt::AlignTop});
        return r;
    }

private:
    QListView *m_grade;
};

// The column titles above the line panels, on the same columns.
class TCabecalhoItens : public QWidget
{
public:
    explicit TCabecalhoItens(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("CabecalhoItens"));
        setFixedHeight(24);
        setMinimumWidth(larguraMinimaGrade(font()));
    }

    std::vector<TPainelPedido::TextoDesenhado> textos() const
    {
        const QFont f = fonteTitulos(font());
        const auto c = colunas(rect().adjusted(1, 0, -1, 0), font());
        std::vector<TPainelPedido::TextoDesenhado> r;
        for (size_t i = 0; i < c.size(); ++i) {
            const Qt::Alignment al = i >= 3 ? (i == 4 ? Qt::AlignHCenter : Qt::AlignRight) : Qt::AlignLeft;
            r.push_back(desenhado(c[i], QString::fromUtf8(kTitulos[i]), f, al));
        }
        return r;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(60, 75, 105));
        p.setPen(Qt::white);
        for (const TPainelPedido::TextoDesenhado &t : textos()) {
            p.setFont(t.fonte);
            p.drawText(t.area, int(t.alinhamento), t.texto);
        }
    }
};

enum class Formato { Texto, Dinheiro, Data, Hora };

struct CampoPainel {
    const char *legenda;
    const char *campo;
    Formato formato;
};

const std::array<CampoPainel, 14> kCampos{{
    {"N° PEDIDO", "CODIGO", Formato::Texto},
    {"NOME DO CLIENTE", "VIRTUAL_CLIENTE", Formato::Texto},
    {"ENDEREÇO", "VIRTUAL_ENDERECO", Formato::Texto},
    {"N°(CASA/APTO)", "VIRTUAL_NUMERO", Formato::Texto},
    {"COMPLEMENTO", "VIRTUAL_COMPLEMENTO", Formato::Texto},
    {"BAIRRO", "VIRTUAL_BAIRRO", Formato::Texto},
    {"SUBTOTAL(R$)", "SUBTOTAL", Formato::Dinheiro},
    {"TAXA ENTREGA(R$)", "TAXA_ENTREGA", Formato::Dinheiro},
    {"ACRESCIMO(R$)", "ACRESCIMO", Formato::Dinheiro},
    {"DESCONTO(R$)", "DESCONTO", Formato::Dinheiro},
    {"TOTAL(R$)", "TOTAL", Formato::Dinheiro},
    {"SITUAÇÃO DO PEDIDO", "VIRTUAL_SITUACAO", Formato::Texto},
    {" DATA EMISSÃO", "DATA_EMISSAO", Formato::Data},
    {"HORA EMISSÃO", "HORA_EMISSAO", Formato::Hora},
}};

QString formata(const db::Field &f, Formato formato)
{
    if (f.isNull())
        return QString();
    switch (formato) {
    case Formato::Dinheiro: return f.asCurrency().formatMoney();
    case Formato::Data: return f.asDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Formato::Hora: return f.asTime().toString(QStringLiteral("HH:mm:ss"));
    case Formato::Texto: break;
    }
    return f.asString();
}

} // namespace

struct TPainelPedido::Privado
{
    std::map<QString, QLabel *> valores;
    TCabecalhoItens *cabecalho = nullptr;
    QGridLayout *grade = nullptr;
    QListView *itens = nullptr;
    QPushButton *mapa = nullptr;
};

TPainelPedido::TPainelPedido(TPedidoCarregado &pedido, QWidget *parent)
    : QWidget(parent), d(std::make_shared<Privado>()), m_pedido(pedido)
{
    setObjectName(QStringLiteral("PainelPedido"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    d->grade = new QGridLayout(this);
    d->grade->setContentsMargins(6, 6, 6, 6);
    d->grade->setHorizontalSpacing(8);
    d->grade->setVerticalSpacing(6);
    montaCabecalho();
    montaItens();
    montaValores();
    connect(&m_pedido, &TPedidoCarregado::mudou, this, &TPainelPedido::Atualiza);
    Atualiza();
}

namespace {

// A caption over its value, in a box of its own.
QLabel *caixa(QGridLayout *grade, const CampoPainel &c, int linha, int coluna, int largura,
              bool grande = false, int altura = 1)
{
    auto *quadro = new QFrame;
    quadro->setObjectName(QStringLiteral("frm") + QLatin1String(c.campo));
    quadro->setFrameShape(QFrame::StyledPanel);
    auto *v = new QVBoxLayout(quadro);
    v->setContentsMargins(6, 3, 6, 3);
    v->setSpacing(1);
    auto *legenda = new QLabel(QString::fromUtf8(c.legenda));
    legenda->setObjectName(QStringLiteral("lbl") + QLatin1String(c.campo));
    legenda->setStyleSheet(QStringLiteral("color: #4a5a78; font-size: 8pt;"));
    auto *valor = new QLabel;
    valor->setObjectName(QStringLiteral("dbt") + QLatin1String(c.campo));
    valor->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = valor->font();
    f.setBold(grande);
    if (grande)
        f.setPointSizeF(f.pointSizeF() * 1.6);
    valor->setFont(f);
    if (grande)
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    else
        valor->setWordWrap(true);  // a long name or address goes on below, the side keeps its width
    v->addWidget(legenda);
    v->addWidget(valor);
    grade->addWidget(quadro, linha, coluna, altura, largura);
    return valor;
}

} // namespace

// Four columns share the panel's width, so that it holds from the narrow side a small screen
// leaves it. Order, customer and address, with the map button.
void TPainelPedido::montaCabecalho()
{
    auto add = [this](int i, int linha, int coluna, int largura) {
        d->valores[QString::fromUtf8(kCampos[size_t(i)].legenda)] =
            caixa(d->grade, kCampos[size_t(i)], linha, coluna, largura);
    };
    add(0, 0, 0, 1);
    add(1, 0, 1, 3);
    add(2, 1, 0, 3);
    add(3, 1, 3, 1);
    add(4, 2, 0, 2);
    add(5, 2, 2, 1);
    d->mapa = new QPushButton(QStringLiteral("MAPA"));
    d->mapa->setObjectName(QStringLiteral("BtnMapa"));
    d->mapa->setMinimumHeight(40);
    d->grade->addWidget(d->mapa, 2, 3);
}

// The column titles and the line panels.
void TPainelPedido::montaItens()
{
    d->cabecalho = new TCabecalhoItens(this);
    d->grade->addWidget(d->cabecalho, 3, 0, 1, 4);
    d->itens = new QListView;
    d->itens->setObjectName(QStringLiteral("dbcg_itens"));
    d->itens->setModel(new TModeloItens(m_pedido.qryItem, d->itens));
    d->itens->setItemDelegate(new TPainelItem(d->itens));
    d->itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    d->itens->setSelectionMode(QAbstractItemView::SingleSelection);
    // Each panel as tall as its description and note need, measured again when the grid's width changes.
    d->itens->setResizeMode(QListView::Adjust);
    d->itens->setFrameShape(QFrame::NoFrame);
    d->itens->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    d->itens->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    d->grade->addWidget(d->itens, 4, 0, 1, 4);
    ConfiguraItens(5);
}

// The money columns; then the state, the emission and the TOTAL, large.
void TPainelPedido::montaValores()
{
    for (int i = 6; i < 10; ++i)
        d->valores[QString::fromUtf8(kCampos[size_t(i)].legenda)] = caixa(d->grade, kCampos[size_t(i)], 5, i - 6, 1);
    for (int i = 11; i < 14; ++i)
        d->valores[QString::fromUtf8(kCampos[size_t(i)].legenda)] = caixa(d->grade, kCampos[size_t(i)], 6, i - 11, 1);
    d->valores[QString::fromUtf8(kCampos[10].legenda)] = caixa(d->grade, kCampos[10], 6, 3, 1, true);
    // The lines take the height the panel has beyond its fields.
    d->grade->setRowStretch(4, 1);
    for (int c = 0; c < 4; ++c)
        d->grade->setColumnStretch(c, 1);
}

void TPainelPedido::ConfiguraItens(int linhasVisiveis)
{
    const int n = std::max(1, linhasVisiveis);
    d->itens->setMinimumHeight(n * AlturaItem + 2 * d->itens->frameWidth());
}

void TPainelPedido::Atualiza()
{
    const bool carregado = m_pedido.Carregado();
    for (const CampoPainel &c : kCampos) {
        QLabel *valor = d->valores.at(QString::fromUtf8(c.legenda));
        valor->setText(carregado ? formata(m_pedido.qryVenda.fieldByName(QLatin1String(c.campo)), c.formato)
                                 : QString());
    }
}

QLabel *TPainelPedido::Valor(const QString &legenda) const
{
    const auto it = d->valores.find(legenda);
    return it == d->valores.end() ? nullptr : it->second;
}

std::vector<TPainelPedido::TextoDesenhado> TPainelPedido::TitulosDesenhados() const
{
    return d->cabecalho->textos();
}

std::vector<TPainelPedido::TextoDesenhado> TPainelPedido::LinhaDesenhada(int linha) const
{
    const QModelIndex i = d->itens->model()->index(linha, 0);
    if (!i.isValid())
        return {};
    return TPainelItem::textos(d->itens->visualRect(i), d->itens->font(), i);
}

QListView *TPainelPedido::GradeItens() const
{
    return d->itens;
}

QPushButton *TPainelPedido::BotaoMapa() const
{
    return d->mapa;
}

} // namespace tavo
