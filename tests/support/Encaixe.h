#pragma once

#include <QSize>
#include <QStringList>

class QWidget;

// Whether a window fits a screen: what a screen of a given size leaves to a window's client
// area, and the controls a window at that size shows cut or out of its reach.
namespace tavo::test {

// The client area a window framed by a window manager gets on a screen of that size (a title
// bar and thin borders taken off).
QSize AreaCliente(const QSize &tela);

// The visible controls of the window, laid out at its present size, that a user cannot see
// whole: a control reaching past its parent's edge (the parent cuts it), a label, button or
// group box whose text needs more than its width, a control narrower or lower than the least
// its layout asks for. Inside lists and scrolled areas, nothing is checked: they scroll. Each
// as "objectName (class): why".
QStringList ControlesCortados(QWidget &janela);

} // namespace tavo::test
