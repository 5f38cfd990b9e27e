#pragma once

#include "usercontrol/LoginWindows.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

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

} // namespace tavo
