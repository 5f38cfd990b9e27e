#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;

namespace tavo::usercontrol {

class TUserControl;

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

} // namespace tavo::usercontrol
