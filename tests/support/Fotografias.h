#pragma once

#include <QDir>
#include <QPixmap>
#include <QString>

class QWidget;

#include <functional>

// The pictures of windows that a person looks at (scripts/screenshots-*), taken under Xvfb.
namespace tavo::test {

// A screenshot program's main: the application with the program's font, the folder given as
// the only argument, then `fotografa`; exit code 0 when every picture was saved.
int principalFotografias(int argc, char *argv[], const std::function<bool(const QDir &)> &fotografa);

// Saves one picture and prints a line about it; false when it could not be saved.
bool salvaFoto(const QPixmap &foto, const QDir &pasta, const QString &arquivo, const QString &titulo);

// Waits for the window to be active, then lets the window manager frame and draw it (a picture,
// not a test); false when it never became active.
bool esperaJanela(QWidget &janela);
// Places the window as the program does (over the active one, or centred), shows it and waits
// as esperaJanela does.
bool mostraJanela(QWidget &janela);

// Saves the whole screen as the window manager shows it (frames, title bars, placement and
// open popups included), through ImageMagick's `import -window root`; false when it failed.
bool salvaTela(const QDir &pasta, const QString &arquivo, const QString &titulo);

} // namespace tavo::test
