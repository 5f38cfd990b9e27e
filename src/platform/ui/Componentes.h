#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo::ui {

// The widgets the windows are built from, each with its component name: translation and
// rights find them by it.
template <class T>
T *componente(QWidget *dono, const char *nome)
{
    auto *w = new T(dono);
    w->setObjectName(QLatin1String(nome));
    return w;
}

QPushButton *botao(QWidget *dono, const char *nome, const QString &texto);
// A window's command button: Enter moves on instead of pressing it, and it has a finger's height.
QPushButton *botaoComando(QWidget *dono, const char *nome, const QString &texto, int altura = 34);
QLabel *rotulo(QWidget *dono, const char *nome, const QString &texto);
// A text box; `tamanho` above 0 limits what can be typed.
QLineEdit *campo(QWidget *dono, const char *nome, int tamanho = 0);
// Upper case as it is typed or pasted ("são" becomes "SÃO"), the caret where it was; one
// change per keystroke, so whoever follows the text sees only the upper-case one.
void maiusculas(QLineEdit *campo);
// Two buttons side by side at the right of a row.
QHBoxLayout *linhaDeBotoes(QPushButton *a, QPushButton *b);

} // namespace tavo::ui
