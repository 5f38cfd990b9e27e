/*
 * Paints the board's order cards as a Qt item delegate and answers the geometry questions the
 * board asks about them. Configura stores the appearance and loads the two tinted SVG icons once.
 * After that, paint draws the background, the top band with the sale, the body laid out by Corpo,
 * the button strip, and finally a tint for the cell's state. The cell size comes from Ajusta,
 * which runs TamanhoCelula on the room AreaDosCartoes gives; sizeHint returns it unchanged for
 * every index. RetanguloIcone is the single geometry used by painting, hit testing (IconeEm) and
 * tool-tips, so a click always lands on the icon drawn there.
 */
#include "CartaoPedido.h"

#include "Logo.h"
#include "ModeloPedidos.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace tavo {

namespace {

// The toolkit's clHighlight: this program does not follow the desktop theme.
const QColor CorRealce(0x00, 0x78, 0xD7);

// Takes the colour by value, so the constant passed in keeps its own alpha.
QColor comAlfa(QColor cor, int alfa)
{
    cor.setAlpha(alfa);
    return cor;
}

} // namespace

QImage CarregaIcone(const QString &arquivo, const QColor &cor, int lado)
{
    QFile f(arquivo);
    // An unreadable or invalid file returns a null image, and desenhaBotoes then skips that icon.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QSvgRenderer svg(f.readAll());
    if (!svg.isValid())
        return {};
    // Filled transparent first, so that only the pixels the SVG paints count as the shape for
    // SourceIn.
    QImage img(lado, lado, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    svg.render(&p);
    // Keep the drawing's shape, replace its colours.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(img.rect(), cor);
    return img;
}

QStringList CortaEmLinhas(const QString &texto, const QFont &fonte, int largura, int maxLinhas)
{
    QStringList linhas;
    // Returns an empty list for an empty text or a maxLinhas below 1.
    if (texto.isEmpty() || maxLinhas < 1)
        return linhas;
    QTextLayout layout(texto, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    const QFontMetrics fm(fonte);
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        // Each line gets the full width before its range of text is known.
        linha.setLineWidth(largura);
        // On the last allowed line the loop stops breaking: with maxLinhas 2, the first line is
        // cut normally and the second takes all the rest. With maxLinhas 1, the whole text is
        // elided onto one line.
        if (linhas.size() + 1 == maxLinhas) {
            // The last line takes the rest of the text, cut with "…" when it does not fit.
            linhas << fm.elidedText(texto.mid(linha.textStart()).trimmed(), Qt::ElideRight, largura);
            break;
        }
        // Trimmed so the space at a word break does not shift the centred text.
        linhas << texto.mid(linha.textStart(), linha.textLength()).trimmed();
    }
    // Runs after the break as well, closing the layout begun above.
    layout.endLayout();
    return linhas;
}

// The logo is kept at 64 pixels and scaled into the body's square when painted.
TCartaoPedido::TCartaoPedido(QObject *parent)
    : QStyledItemDelegate(parent), m_logo(IconeTavo().pixmap(64).toImage())
{
}

void TCartaoPedido::Configura(const TAparenciaCartao &aparencia, const QString &pastaPrograma)
{
    m_aparencia = aparencia;
    const QDir pasta(pastaPrograma);
    const QColor cor = aparencia.CorImagens();
    // Both icons are drawn at LadoIcone in the appearance's image colour; a missing file leaves a
    // null image.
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
    // Four icons with five equal gaps. With the designed card 225 pixels wide, the gap is (225 −
    // 128) / 5 = 19, so icon i starts at left + 19 + i × 51.
    const int vao = (cartao.width() - 4 * LadoIcone) / 5;
    const int i = static_cast<int>(icone);
    const int x = cartao.left() + vao + i * (LadoIcone + vao);
    // QRect::bottom() is the last row, so bottom() + 1 − AlturaBotoes is the top of the button
    // strip. The icon is centred in it: (36 − 32) / 2 = 2 pixels down.
    const int y = cartao.bottom() + 1 - AlturaBotoes + (AlturaBotoes - LadoIcone) / 2;
    return {x, y, LadoIcone, LadoIcone};
}

std::optional<TCartaoPedido::Icone> TCartaoPedido::IconeEm(const QRect &celula, const QPoint &ponto)
{
    // The icons do not overlap, so at most one of them contains the point.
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
    // Only tool-tip events are handled here; every other help event goes to the default handling.
    if (event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const std::optional<Icone> icone = IconeEm(option.rect, event->pos());
    // Away from the icons the hint is hidden and the event is taken, so the default tool-tip is
    // not shown over the card.
    if (!icone) {
        QToolTip::hideText();
        return true;
    }
    // Passing the icon's rectangle makes Qt hide the hint once the mouse leaves that icon.
    QToolTip::showText(event->globalPos(), Dica(*icone), view->viewport(),
                       RetanguloIcone(option.rect, *icone));
    return true;
}

QColor TCartaoPedido::Realce(const QStyleOptionViewItem &option, bool selecionado)
{
    // Focus outranks selection, and selection outranks hover: alpha 40, 30 and 20. Otherwise alpha
    // is 0, which paint skips.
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
    // For example, with room 1000 and a range of 209 to 249 (the card widths plus margins), 4
    // cells fit. 1000 / 4 = 250, which is clamped to 249. Room smaller than one cell still gives
    // one cell at the minimum size.
    const int quantas = std::max(1, util / menor);
    return std::clamp(util / quantas, menor, maior);
}

} // namespace

QSize AreaDosCartoes(const QAbstractScrollArea &lista)
{
    // A card is wrapped when it would reach the room's last pixel line, not only past it.
    const QScrollBar *barra = lista.horizontalScrollBar();
    // maximumViewportSize is the viewport with no scroll bars shown.
    return lista.maximumViewportSize() - QSize(1, lista.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, barra) + 1);
}

QSize TCartaoPedido::TamanhoCelula(const QSize &util)
{
    // The height's upper bound is the designed Altura, so cards only shrink in height, while the
    // width may grow up to LarguraMaxima.
    return {divideEmCelulas(util.width(), LarguraMinima + 2 * Margem, LarguraMaxima + 2 * Margem),
            divideEmCelulas(util.height(), AlturaMinima + 2 * Margem, Altura + 2 * Margem)};
}

bool TCartaoPedido::Ajusta(const QSize &util)
{
    const QSize celula = TamanhoCelula(util);
    // An unchanged cell returns false, so the caller can skip laying the list out again.
    if (celula == m_celula)
        return false;
    m_celula = celula;
    return true;
}

void TCartaoPedido::paint(QPainter *painter, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const
{
    // The tint is filled last, over the background, texts and icons alike. A card counts as
    // selected through the model's SelecionadoRole or through the view's own selection.
    const QRect cartao = RetanguloCartao(option.rect);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->fillRect(cartao, m_aparencia.fundo);
    desenhaTopo(*painter, cartao, index);
    desenhaCorpo(*painter, cartao, index);
    // Given the whole cell, because RetanguloIcone measures from the cell.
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

TCartaoPedido::CorpoCartao TCartaoPedido::Corpo(const QRect &cartao, const QFont &base, const QModelIndex &index)
{
    // A 4-pixel inner margin on each side of every text.
    const int x = cartao.left() + 4;
    const int w = cartao.width() - 8;
    const auto fonte = [&base](int pontos, bool negrito) {
        QFont f = base;
        f.setPointSize(pontos);
        f.setBold(negrito);
        return f;
    };
    // Lines of a text from `y` down (or up to `y` when `subindo`), each its font's height.
    const auto texto = [x, w](const QStringList &linhas, const QFont &f, int y, bool subindo) {
        // An empty list gives a zero-height rectangle whose bottom() + 1 equals its top, so a
        // missing WhatsApp takes no room.
        const int altura = int(linhas.size()) * QFontMetrics(f).height();
        return TextoCartao{QRect(x, subindo ? y - altura : y, w, altura), linhas, f};
    };
    // The customer label holds the name, a line break and the WhatsApp.
    const QString cliente = index.data(TModeloPedidos::ClienteRole).toString();
    const qsizetype quebra = cliente.indexOf(QLatin1Char('\n'));
    const QString nome = quebra < 0 ? cliente : cliente.left(quebra);
    const QString whatsapp = quebra < 0 ? QString() : cliente.mid(quebra + 1).trimmed();

    CorpoCartao c;
    // The customer's name starts 3 pixels below the top band.
    int y = cartao.top() + AlturaTopo + 3;
    const QFont fonteNome = fonte(9, true);
    c.nome = texto(CortaEmLinhas(nome, fonteNome, w, 2), fonteNome, y, false);
    y = c.nome.area.bottom() + 1;
    const QFont fonteWhats = fonte(9, false);
    c.whatsapp = texto(whatsapp.isEmpty() ? QStringList() : QStringList{whatsapp}, fonteWhats, y, false);
    y = c.whatsapp.area.bottom() + 1;

    // The total sits 2 pixels above the button strip, growing upward, and the payment grows upward
    // from the top of the total.
    const int fim = cartao.bottom() + 1 - AlturaBotoes - 2;
    const QFont fonteTotal = fonte(12, true);
    c.total = texto({index.data(TModeloPedidos::TotalRole).toString()}, fonteTotal, fim, true);
    const QFont fontePagamento = fonte(8, false);
    c.pagamento = texto(CortaEmLinhas(index.data(TModeloPedidos::PagamentoRole).toString(), fontePagamento, w, 2),
                        fontePagamento, c.total.area.top(), true);

    // The logo takes the square that fits between the customer and the payment.
    const int vao = c.pagamento.area.top() - y;
    // For example, a gap of 60 gives a 40-pixel logo, 10 pixels from each edge of the gap. A gap
    // under 16 makes the side smaller than 12, so c.logo stays empty and no logo is drawn.
    const int lado = std::min(40, vao - 4);
    if (lado >= 12)
        c.logo = QRect(cartao.left() + (cartao.width() - lado) / 2, y + (vao - lado) / 2, lado, lado);
    return c;
}

void TCartaoPedido::desenhaCorpo(QPainter &p, const QRect &cartao, const QModelIndex &index) const
{
    // p.font() is the font desenhaTopo left set. Corpo overrides its size and weight, so only its
    // other properties carry over.
    const CorpoCartao c = Corpo(cartao, p.font(), index);
    p.setPen(m_aparencia.texto);
    for (const TextoCartao *t : {&c.nome, &c.whatsapp, &c.pagamento, &c.total}) {
        p.setFont(t->fonte);
        const int altura = QFontMetrics(t->fonte).height();
        // Each line is drawn in its own row of the text's area, centred and kept on a single line.
        for (int i = 0; i < t->linhas.size(); ++i)
            p.drawText(QRect(t->area.left(), t->area.top() + i * altura, t->area.width(), altura),
                       Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, t->linhas[i]);
    }
    if (!c.logo.isEmpty() && !m_logo.isNull()) {
        p.save();
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(c.logo, m_logo);
        p.restore();
    }
}

void TCartaoPedido::desenhaBotoes(QPainter &p, const QRect &celula, const QModelIndex &index) const
{
    const QRect cartao = RetanguloCartao(celula);
    p.fillRect(QRect(cartao.left(), cartao.bottom() + 1 - AlturaBotoes, cartao.width(), AlturaBotoes),
               m_aparencia.fundoBotoes);
    for (Icone i : {Icone::Cancelar, Icone::Imprimir, Icone::Editar, Icone::Fechar}) {
        p.save();
        // With IconeLiberado unset, every icon is drawn at full opacity. The save and restore
        // around each icon keep one icon's fading from reaching the next.
        if (IconeLiberado && !IconeLiberado(i))
            p.setOpacity(0.35);
        if (i != Icone::Fechar) {
            desenhaSimbolo(p, RetanguloIcone(celula, i), i);
        } else {
            // Still to be received: the money; paid, waiting for a rider: the helmet.
            const QImage &fechar = index.data(TModeloPedidos::AbertoRole).toBool() ? m_dinheiro : m_capacete;
            // A null image, from a missing or unreadable SVG, leaves the Fechar slot empty.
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
    // Inset by 6 pixels, a 32-pixel icon gives a 20 × 20 drawing area. The printer's body is then
    // 20 × 10, its paper above it 12 × 6 and its page below it 12 × 8.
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
    // Drawn nothing here: desenhaBotoes paints the money or helmet image in this slot instead.
    case Icone::Fechar:
        break;
    }
    p.restore();
}

} // namespace tavo
