#pragma once

class QLineEdit;
class QWidget;

namespace tavo {

// Every password field of the program: shown as "*", at most 10 characters, upper case as
// it is typed, so that a password set anywhere can be typed at login.
void configuraCampoSenha(QLineEdit *campo);

// A new password field of the window, with its component name.
QLineEdit *campoSenha(QWidget *dono, const char *nome);

} // namespace tavo
