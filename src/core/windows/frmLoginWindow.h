#pragma once

#include "db/Query.h"
#include "usercontrol/LoginWindows.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;

namespace tavo {

class TDados;

// The login window the user-control engine shows: a login from the list and its password.
// Before the engine verifies the password, a user whose till is open on another computer
// (or held in any state but open) is refused.
class TfrmLoginWindow : public usercontrol::UCLoginWindow
{
    Q_OBJECT

public:
    explicit TfrmLoginWindow(TDados &dados, QWidget *parent = nullptr);

    db::Query Query_Usuario;
    db::Query QueryLogado;

    QComboBox *EditUsuario;
    QLineEdit *EditSenha;
    QPushButton *BtCancela;
    QPushButton *btOK;
    QLabel *lbEsqueci;
    QLabel *img_logo;
    QStatusBar *StatusBar;

    // The open-till check.
    bool btOKClick() override;
    // Ends the program without a login.
    void BtCancelaClick();
    void FormShow();

    QString login() const override;
    QString senha() const override;
    QAbstractButton *botaoConfirma() const override;
    void senhaRecusada() override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    bool teclaEnter(QObject *origem);
    int loginPadrao() const;

    TDados &m_dados;
};

// The program's user-control engine, made by executaLogin; the main window takes its rights
// and actions from it.
extern usercontrol::TUserControl *UserControl;

// The login at start-up: true once a user is in (Dados holds him), false when the login was
// cancelled and the program must end.
bool executaLogin(TDados &dados);

} // namespace tavo
