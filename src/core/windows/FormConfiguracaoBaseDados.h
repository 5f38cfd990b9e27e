#pragma once

#include <QDialog>

class QAction;
class QButtonGroup;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QToolButton;

namespace tavo {

class TDados;

// Edits [BD] of Config.ini, from which the data module connects at start. Nothing here
// touches the open connection: the values take effect at the next start.
class TFormConfiguracaoBaseDados : public QDialog
{
    Q_OBJECT

public:
    explicit TFormConfiguracaoBaseDados(TDados &dados, QWidget *parent = nullptr);

    QTabWidget *PageControl;
    QWidget *TabSheetBaseLocal;
    QLineEdit *EditCaminhoBase;
    QToolButton *SpeedButtonCaminhoBase;
    QLineEdit *EditUsuario;
    QLineEdit *EditSenha;  // shown as typed
    QSpinBox *SpinEditPorta;
    QLineEdit *EditServidor;
    QGroupBox *RadioGroupTipoConexao;
    QRadioButton *RadioButtonServidor;
    QRadioButton *RadioButtonEstacao;
    QPushButton *BitBtnFechar;
    QPushButton *BitBtnGravar;
    QAction *ActionFechar;
    QAction *ActionGravar;

    void FormShow();
    void CarregaConfiguracoes();
    // True only when every key was written; a refusal or a failure is shown, never both.
    bool SalvaConfiguracoes();
    void SpeedButtonCaminhoBaseClick();

    // The database file shown when [BD] has none.
    QString caminhoPadrao() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montaTela();
    QWidget *montaAba();
    void montaAcoes();
    bool valoresAceitos();
    bool gravaChaves();

    TDados &m_dados;
    QButtonGroup *m_tipoConexao;
};

} // namespace tavo
