#pragma once

#include "FormTraduzida.h"
#include "db/Query.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

class TDados;

// A supervisor chooses his login and types his password; a right one sets Dados.vAutorizar.
// Its texts follow the translation table at every activation.
class TFormSupervisor : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormSupervisor(TDados &dados, QWidget *parent = nullptr);

    // The active users of the supervisor profile, read once at creation.
    db::Query qrySupervisor;

    QLabel *labelTitulo;
    QComboBox *cbEmpresa;
    QLineEdit *Edit2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;

    void BitBtn1Click();
    void BitBtn2Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void carregaSupervisores();

    TDados &m_dados;
};

// The window while a caller shows it.
extern QPointer<TFormSupervisor> FormSupervisor;

// The supervisor gate every guarded operation passes: when the caller's condition holds (as a
// rule EMPRESA.EXCLUI_PDV = 'S'), a supervisor must authorise in the window, whose heading the
// caller may replace. True when the operation may go on; false ends it silently.
bool SupervisorAutoriza(bool condicao, const QString &titulo = QString(), QWidget *parent = nullptr);

} // namespace tavo
