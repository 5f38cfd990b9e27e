#pragma once

#include "usercontrol/LoginWindows.h"

class QLineEdit;
class QPushButton;

namespace tavo {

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
