#include "KeyPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace tavo::ui {

namespace {

bool usesEnter(const QWidget *w)
{
    return qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QAbstractButton *>(w);
}

// The next control in the window's tab order that can take the focus.
void focusNext(QWidget *window, QWidget *from)
{
    QWidget *w = from ? from : window;
    for (QWidget *next = w->nextInFocusChain(); next && next != w; next = next->nextInFocusChain()) {
        if (next->window() == window && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace

KeyPreview::KeyPreview(QWidget *window) : QObject(window), m_window(window)
{
    // Installed on the application: a key reaches the focused control first, and only a
    // filter there sees it before that control does.
    qApp->installEventFilter(this);
}

bool KeyPreview::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_window || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    // At the control that has the key first (or the window, when the key is sent to it), not
    // again at every parent while the key climbs towards the window.
    if (w->window() != m_window || (w != QApplication::focusWidget() && w != m_window))
        return false;
    return handle(static_cast<QKeyEvent *>(event));
}

bool KeyPreview::handle(QKeyEvent *event)
{
    if (keyDown && keyDown(event))
        return true;
    const int key = event->key();
    if (key == Qt::Key_Escape && onEscape && event->modifiers() == Qt::NoModifier) {
        onEscape();
        return true;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        QWidget *focus = QApplication::focusWidget();
        if (focus && usesEnter(focus))
            return false;
        focusNext(m_window, focus);
        return true;
    }
    return false;
}

} // namespace tavo::ui
