#include "KeyPreview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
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

bool ehEsc(const QEvent *event)
{
    const auto *k = static_cast<const QKeyEvent *>(event);
    return k->key() == Qt::Key_Escape && k->modifiers() == Qt::NoModifier;
}

// The open list's Esc, before the shortcuts (ShortcutOverride, sent to the window's focus
// control) and before any window's own key handling (the key press, sent to the list).
class EscDaLista : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type tipo = event->type();
        if ((tipo != QEvent::ShortcutOverride && tipo != QEvent::KeyPress) || !ehEsc(event))
            return false;
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return false;
        if (tipo == QEvent::ShortcutOverride) {
            event->accept();  // a key for the list, not a shortcut
            return true;
        }
        // A combo box's list belongs to the box, which hides it and keeps the focus.
        auto *caixa = qobject_cast<QComboBox *>(popup->parentWidget());
        if (caixa)
            caixa->hidePopup();
        else
            popup->close();
        return true;
    }
};

} // namespace

void EscFechaAListaPrimeiro()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    const QString nome = QStringLiteral("EscDaLista");
    if (!app || app->findChild<QObject *>(nome, Qt::FindDirectChildrenOnly))
        return;
    auto *filtro = new EscDaLista(app);
    filtro->setObjectName(nome);
    app->installEventFilter(filtro);
}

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
    // Esc while a list is open is the list's (EscFechaAListaPrimeiro).
    if (ehEsc(event) && QApplication::activePopupWidget())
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
