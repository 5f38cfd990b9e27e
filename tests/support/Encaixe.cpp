#include "Encaixe.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace tavo::test {

QSize AreaCliente(const QSize &tela)
{
    // Openbox's default theme: a 1-pixel border and a title bar of about 20 pixels.
    return tela - QSize(2 * 4, 30 + 4);
}

namespace {

// Inside a list or a scrolled area a control may lie beyond the edge: the area scrolls to it.
bool rolaveis(const QWidget *w, const QWidget *janela)
{
    for (const QWidget *p = w->parentWidget(); p && p != janela; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(p))
            return true;
    return false;
}

QString porque(const QWidget *w)
{
    const QWidget *pai = w->parentWidget();
    if (pai && !pai->rect().contains(w->geometry()))
        return QStringLiteral("passa da borda de %1 (%2 em %3x%4)")
            .arg(pai->objectName())
            .arg(QStringLiteral("%1,%2 %3x%4").arg(w->x()).arg(w->y()).arg(w->width()).arg(w->height()))
            .arg(pai->width())
            .arg(pai->height());
    const int folga = 4;
    if (const auto *l = qobject_cast<const QLabel *>(w); l && !l->text().isEmpty()) {
        if (l->wordWrap() ? l->heightForWidth(l->width()) > l->height()
                          : l->fontMetrics().horizontalAdvance(l->text().section(QLatin1Char('\n'), 0, 0))
                                > l->contentsRect().width())
            return QStringLiteral("texto \"%1\" cortado").arg(l->text());
    }
    if (const auto *b = qobject_cast<const QAbstractButton *>(w); b && !b->text().isEmpty()) {
        if (b->fontMetrics().horizontalAdvance(b->text()) + folga > b->width())
            return QStringLiteral("texto \"%1\" cortado").arg(b->text());
    }
    if (const auto *g = qobject_cast<const QGroupBox *>(w); g && !g->title().isEmpty()) {
        if (g->fontMetrics().horizontalAdvance(g->title()) + 2 * folga > g->width())
            return QStringLiteral("título \"%1\" cortado").arg(g->title());
    }
    if (w->layout()) {
        const QSize minimo = w->minimumSizeHint();
        if (minimo.isValid() && (w->width() < minimo.width() || w->height() < minimo.height()))
            return QStringLiteral("%1x%2 menor que o mínimo %3x%4")
                .arg(w->width())
                .arg(w->height())
                .arg(minimo.width())
                .arg(minimo.height());
    }
    return {};
}

} // namespace

QStringList ControlesCortados(QWidget &janela)
{
    if (QLayout *l = janela.layout())
        l->activate();
    QStringList cortados;
    for (QWidget *w : janela.findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(&janela) || rolaveis(w, &janela))
            continue;
        const QString motivo = porque(w);
        if (!motivo.isEmpty())
            cortados << QStringLiteral("%1 (%2): %3")
                            .arg(w->objectName(), QLatin1String(w->metaObject()->className()), motivo);
    }
    return cortados;
}

} // namespace tavo::test
