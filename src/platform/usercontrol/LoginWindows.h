#pragma once

#include "UserControl.h"

#include <QDialog>

class QAbstractButton;

namespace tavo::usercontrol {

// The login window as the engine drives it. The program's window derives from it, gives its
// own check and fields, and lets the engine bind the confirm button. It cannot be closed
// while nobody is logged in, except by cancelling.
class UCLoginWindow : public QDialog
{
    Q_OBJECT

public:
    explicit UCLoginWindow(QWidget *parent = nullptr) : QDialog(parent) {}

    TUserControl *FUserControl = nullptr;

    // The program's own check before the password is verified; false stops the confirm.
    virtual bool btOKClick() = 0;
    virtual QString login() const = 0;
    virtual QString senha() const = 0;
    virtual QAbstractButton *botaoConfirma() const = 0;
    // After a refused password: what the window does with its fields.
    virtual void senhaRecusada() {}
    // Refused while nobody is logged in (the title bar's close comes here too).
    void reject() override;

protected:
    // Ends the window without a login.
    void cancela();

private:
    friend class TUserControl;
    bool m_podeFechar = false;
};

// The self-service password window as the engine drives it; the engine binds the save
// button to its own change.
class UCTrocaSenhaWindow : public QDialog
{
    Q_OBJECT

public:
    explicit UCTrocaSenhaWindow(QWidget *parent = nullptr) : QDialog(parent) {}

    TUserControl *fUsercontrol = nullptr;
    // The change is obligatory: the window refuses to close until it is made.
    bool ForcarTroca = false;

    virtual QString senhaAtual() const = 0;
    virtual QString novaSenha() const = 0;
    virtual QString confirmacao() const = 0;
    virtual QAbstractButton *botaoGravar() const = 0;
};

} // namespace tavo::usercontrol
