#include "CartaoPedido.h"

#include "ModeloPedidos.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QToolTip>

#include <algorithm>

namespace tavo {

namespace {

// The toolkit's clHighlight: this program does not follow the desktop theme.
const QColor CorRealce(0x00, 0x78, 0xD7);

QColor comAlfa(QColor cor, int alfa)
{
    cor.setAlpha(alfa);
    return cor;
}

} // namespace

QImage CarregaIcone(const QString &arquivo, const QColor &cor, int lado)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSvgRenderer svg(f.readAll());
    if (!svg.isValid())
        return {};
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    // Keep the drawing's shape, replace its colours.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), cor);
    return img;
}

TCartaoPedido::TCartaoPedido(QObject *parent)
    : QStyledItemDelegate(parent)
{
}

void TCartaoPedido::Configura(const TAparenciaCartao &aparencia, const QString &pastaPrograma)
{
    m_aparencia = aparencia;
    const QDir pasta(pastaPrograma);
    const QColor cor = aparencia.CorImagens();
    m_dinheiro = CarregaIcone(pasta.filePath(QStringLiteral("Icones/money.svg")), cor, LadoIcone);
    m_capacete = CarregaIcone(pasta.filePath(QStringLiteral("Icones/helmet.svg")), cor, LadoIcone);
}

QRect TCartaoPedido::RetanguloCartao(const QRect &celula)
{
    return celula.adjusted(Margem, Margem, -Margem, -Margem);
}

QRect TCartaoPedido::RetanguloIcone(const QRect &celula, Icone icone)
{
    const QRect cartao = RetanguloCartao(celula);
    const int vao = (cartao.width() - 4 * LadoIcone) / 5;
    const int i = static_cast<int>(icone);
    const int x = cartao.left() + vao + i * (LadoIcone + vao);
    const int y = cartao.bottom() + 1 - AlturaBotoes + (AlturaBotoes - LadoIcone) / 2;
    return {x, y, LadoIcone, LadoIcone};
}

std::optional<TCartaoPedido::Icone> TCartaoPedido::IconeEm(const QRect &celula, const QPoint &ponto)
{
    for (Icone i : {Icone::Cancelar, Icone::Imprimir, Icone::Editar, Icone::Fechar})
        if (RetanguloIcone(celula, i).contains(ponto))
            return i;
    return std::nullopt;
}

QString TCartaoPedido::Dica(Icone icone)
{
    switch (icone) {
    case Icone::Cancelar: return QStringLiteral("F7\nEXCLUIR/CANCELAR VENDA");
    case Icone::Imprimir: return QStringLiteral("ALT + F4\nREIMPRIMIR VENDA");
    case Icone::Editar: return QStringLiteral("EDITAR DELIVERY");
    case Icone::Fechar: return QStringLiteral("F5\nFECHAR VENDA");
    }
    return {};
}

bool TCartaoPedido::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                              const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::optional<Icone> icone = IconeEm(option.rect, event->pos());
    if (!icone) {
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), Dica(*icone), view->viewport(),
                       RetanguloIcone(option.rect, *icone));
    return true;
}

QColor TCartaoPedido::Realce(const QStyleOptionViewItem &option, bool selecionado)
{
    if (option.state & QStyle::State_HasFocus)
        return comAlfa(CorRealce, 40);
    if (selecionado)
        return comAlfa(CorRealce, 30);
    if (option.state & QStyle::State_MouseOver)
        return comAlfa(CorRealce, 20);
    return comAlfa(CorRealce, 0);
}

QSize TCartaoPedido::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const
{
    return m_celula;
}

namespace {

// As many cells as fit at the smallest size, sharing the length, within the range.
int divideEmCelulas(int util, int menor, int maior)
{
    const int quantas = std::max(1, util / menor);
    return std::clamp(util / quantas, menor, maior);
}

} // namespace

QSize AreaDosCartoes(const QAbstractScrollArea &lista)
{
    // A card is wrapped when it would reach the room's last pixel line, not only past it.
    const QScrollBar *barra = lista.horizontalScrollBar();
    return lista.maximumViewportSize() - QSize(1, lista.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, barra) + 1);
}

QSize TCartaoPedido::TamanhoCelula(const QSize &util)
{
    return {divideEmCelulas(util.width(), LarguraMinima + 2 * Margem, LarguraMaxima + 2 * Margem),
            divideEmCelulas(util.height(), AlturaMinima + 2 * Margem, Altura + 2 * Margem)};
}

bool TCartaoPedido::Ajusta(const QSize &util)
{
    const QSize celula = TamanhoCelula(util);
    if (celula == m_celula)
        return false;
    m_celula = celula;
    return true;
}

void TCartaoPedido::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    const QRect cartao = RetanguloCartao(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(cartao, m_aparencia.fundo);
    desenhaTopo(*painter, cartao, index);
    desenhaCorpo(*painter, cartao, index);
    desenhaBotoes(*painter, option.rect, index);
    const bool selecionado = index.data(TModeloPedidos::SelecionadoRole).toBool()
                             || (option.state & QStyle::State_Selected);
    const QColor realce = Realce(option, selecionado);
    if (realce.alpha() > 0)
        painter->fillRect(cartao, realce);
    painter->restore();
}

void TCartaoPedido::desenhaTopo(QPainter &p, const QRect &cartao, const QModelIndex &index) const
{
    const QRect topo(cartao.left(), cartao.top(), cartao.width(), AlturaTopo);
    p.fillRect(topo, m_aparencia.fundoTopo);
    QFont fonte = p.font();
    fonte.setPointSize(12);
    fonte.setBold(true);
    p.setFont(fonte);
    p.setPen(m_aparencia.textoTopo);
    p.drawText(topo, Qt::AlignCenter, index.data(TModeloPedidos::VendaRole).toString());
}

void TCartaoPedido::desenhaCorpo(QPainter &p, const QRect &cartao, const QModelIndex &index) const
{
    const int x = cartao.left() + 4;
    const int w = cartao.width() - 8;
    int y = cartao.top() + AlturaTopo + 2;
    QFont fonte = p.font();
    fonte.setBold(false);
    fonte.setPointSize(9);
    p.setFont(fonte);
    p.setPen(m_aparencia.texto);
    // A long name wraps downwards, never over the top band.
    p.drawText(QRect(x, y, w, 46), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
               index.data(TModeloPedidos::ClienteRole).toString());
    y += 48;
    fonte.setPointSize(8);
    p.setFont(fonte);
    p.drawText(QRect(x, y, w, 36), Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap,
               index.data(TModeloPedidos::PagamentoRole).toString());
    y += 36;
    fonte.setPointSize(12);
    fonte.setBold(true);
    p.setFont(fonte);
    const int fimCorpo = cartao.bottom() + 1 - AlturaBotoes;
    p.drawText(QRect(x, y, w, fimCorpo - y), Qt::AlignCenter,
               index.data(TModeloPedidos::TotalRole).toString());
}

void TCartaoPedido::desenhaBotoes(QPainter &p, const QRect &celula, const QModelIndex &index) const
{
    const QRect cartao = RetanguloCartao(celula);
    p.fillRect(QRect(cartao.left(), cartao.bottom() + 1 - AlturaBotoes, cartao.width(), AlturaBotoes),
               m_aparencia.fundoBotoes);
    for (Icone i : {Icone::Cancelar, Icone::Imprimir, Icone::Editar, Icone::Fechar}) {
        p.save();
        if (IconeLiberado && !IconeLiberado(i))
            p.setOpacity(0.35);
        if (i != Icone::Fechar) {
            desenhaSimbolo(p, RetanguloIcone(celula, i), i);
        } else {
            // Still to be received: the money; paid, waiting for a rider: the helmet.
            const QImage &fechar = index.data(TModeloPedidos::AbertoRole).toBool() ? m_dinheiro : m_capacete;
            if (!fechar.isNull())
                p.drawImage(RetanguloIcone(celula, Icone::Fechar), fechar);
        }
        p.restore();
    }
}

// The three fixed action icons, drawn as plain strokes in the icons' colour.
void TCartaoPedido::desenhaSimbolo(QPainter &p, const QRect &r, Icone icone) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(m_aparencia.CorImagens(), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    const QRect d = r.adjusted(6, 6, -6, -6);
    switch (icone) {
    case Icone::Cancelar:
        p.drawLine(d.topLeft(), d.bottomRight());
        p.drawLine(d.topRight(), d.bottomLeft());
        break;
    case Icone::Imprimir:
        p.drawRect(d.adjusted(0, 6, 0, -4));
        p.drawRect(d.adjusted(4, 0, -4, -14));
        p.drawRect(d.adjusted(4, 12, -4, 0));
        break;
    case Icone::Editar:
        p.drawLine(d.bottomLeft(), d.topRight());
        p.drawLine(d.bottomLeft(), d.bottomLeft() + QPoint(8, 0));
        break;
    case Icone::Fechar:
        break;
    }
    p.restore();
}

} // namespace tavo
