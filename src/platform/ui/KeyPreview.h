#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class QKeyEvent;

namespace tavo::ui {

// A window that sees its keys before its controls do. `keyDown` gets every key pressed in the
// window first and returns true when it used it; then Esc runs `onEscape` (when set) and
// Enter/Return move the focus to the next control, except in a multi-line editor or on a
// button, which use Enter themselves.
class KeyPreview : public QObject
{
    Q_OBJECT

public:
    explicit KeyPreview(QWidget *window);

    std::function<bool(QKeyEvent *)> keyDown;
    std::function<void()> onEscape;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool handle(QKeyEvent *event);

    QPointer<QWidget> m_window;
};

// Esc while a drop-down list (any popup) is open closes that list and nothing else, as on every
// desktop: neither a window's Esc shortcut nor its own Esc (a dialog's reject) sees the key, so
// the window stays with what was typed in it. Installed once on the application
// (usaDialogosDaTela does it); the key previews above leave it to the list too.
void EscFechaAListaPrimeiro();

} // namespace tavo::ui
