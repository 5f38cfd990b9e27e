#pragma once

#include <QDialog>
#include <QString>

class QAbstractButton;

namespace tavo::usercontrol {

class TUserControl;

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
