#pragma once

#include "usercontrol/LoginWindows.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

// Every password field of the program: shown as "*", at most 10 characters, upper case as
// it is typed, so that a password set anywhere can be typed at login.
void configuraCampoSenha(QLineEdit *campo);

// A new password typed twice, for a user an administrator adds or whose password he sets.
// OK closes only when the password passes the engine's rules; cancel and the title bar skip
// them. Callers read edtSenha only after the OK result.
class TSenhaForm : public QDialog
{
    Q_OBJECT

public:
    explicit TSenhaForm(QWidget *parent = nullptr);

    usercontrol::TUserControl *fUserControl = nullptr;
    // The user whose password is set: the caption names his login, and his name and login
    // count as obvious passwords.
    void defineUsuario(const QString &nome, const QString &login);

    QLineEdit *edtSenha;
    QLineEdit *edtConfirmaSenha;
    QLabel *LabelSenha;
    QLabel *LabelConfirma;
    QPushButton *btnOK;
    QPushButton *BtCancel;

    void done(int result) override;

private:
    QString m_nome;
    QString m_login;
};

// The logged-on user's own password change; the engine binds btGrava. While ForcarTroca is
// set the window refuses to close.
class TTrocaSenha : public usercontrol::UCTrocaSenhaWindow
{
    Q_OBJECT

public:
    explicit TTrocaSenha(QWidget *parent = nullptr);

    QLineEdit *EditAtu;
    QLineEdit *EditNova;
    QLineEdit *EditConfirma;
    QPushButton *btGrava;
    QPushButton *btCancel;

    QString senhaAtual() const override;
    QString novaSenha() const override;
    QString confirmacao() const override;
    QAbstractButton *botaoGravar() const override;
    // Refused while ForcarTroca is set (the title bar's close comes here too).
    void reject() override;

private:
    bool podeFechar();
};

} // namespace tavo
