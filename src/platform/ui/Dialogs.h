#pragma once

#include "dialog/DialogSeam.h"

#include <QSize>

class QWidget;

#include <functional>

namespace tavo::ui {

// What a window manager's title bar takes beside the title: the window's icon, three buttons and
// the margins. The platform's message box is at least its title's width plus this.
inline constexpr int EspacoBarraTitulo = 110;

// How wide a window must be for the window manager to show `titulo` whole on its title bar (the
// title in a bold font of the window's, plus EspacoBarraTitulo); narrower, the bar cuts it in
// the middle ("Definir se…ERNANDA").
int LarguraDoTitulo(const QWidget &janela, const QString &titulo);

// Makes the handler that draws on the screen (message boxes, file pickers, modal windows)
// the one in force when none is installed, and gives the reports the system's printers and the
// print preview (usaImpressorasDoSistema), and lets Esc close an open drop-down list before
// anything else (EscFechaAListaPrimeiro). A program with windows calls it once its QApplication
// exists.
void usaDialogosDaTela();

// Qt's own texts (the Yes/No buttons, the print preview, the file pickers) in Brazilian
// Portuguese, from the system's Qt translations (Debian: qt6-translations-l10n). False when they
// are not installed: the texts stay in English.
bool usaTextosDoQtEmPortugues();

// The program's own message box draws the requests that carry a kind; the rest, and all of
// them until it is set, go to the platform box.
using MessagePresenter = std::function<Answer(const MessageRequest &)>;
void setMessagePresenter(MessagePresenter presenter);

// Places the window (preparaJanela) and shows it modally through the installed handler.
int execModal(QDialog &dialog);

// Every window the program opens over another: centred on the window it belongs to (`sobre`'s
// window, else its parent's, else the active window, else the screen), kept inside that screen, with no
// minimise or maximise button. Run before the window is first shown, so the window system is
// told where the window is before it exists (a frameless window placed after that is drawn in
// one place while its lists drop down in another). A window already shown is left alone.
// A window larger than the screen's free area (less its frame) is held to it, fixed sizes too.
void preparaJanela(QWidget &janela, const QWidget *sobre = nullptr);

// Holds the window's size, and its least and greatest sizes, to `cabe` (nothing when empty).
void cabeNaArea(QWidget &janela, const QSize &cabe);

} // namespace tavo::ui
