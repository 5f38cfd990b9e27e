#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace tavo {

namespace db {
class Query;
}
namespace usercontrol {
class TUserControl;
struct UCUser;
}

// Adds or changes one user.
class TfrmIncluirUsuario : public QDialog
{
    Q_OBJECT

public:
    TfrmIncluirUsuario(usercontrol::TUserControl &uc, db::Query &perfis, QWidget *parent = nullptr);

    // Change mode: the fields from the users list's current row.
    void carrega(db::Query &usuarios);
    int idUsuario() const { return m_id; }

    QLabel *LbDescricao;
    QLineEdit *EditNome;
    QLineEdit *EditLogin;
    QLineEdit *EditEmail;
    QComboBox *ComboPerfil;
    QPushButton *btlimpa;
    QCheckBox *ckPrivilegiado;
    QCheckBox *ckUserExpired;
    QSpinBox *SpinExpira;
    QLabel *LabelExpira;
    QComboBox *ComboStatus;
    QLabel *iUserImage;
    QPushButton *btGravar;
    QPushButton *btCancela;

    void btGravarClick();
    void carregaImagem();
    void limpaImagem();

private:
    void montaTela();
    void preenchePerfis(int escolhido);
    int perfilEscolhido() const;
    usercontrol::UCUser usuario() const;
    void gravaInclusao();
    void gravaAlteracao();
    void mostraImagem();

    usercontrol::TUserControl &m_uc;
    db::Query &m_perfis;
    int m_id = 0;
    std::optional<QString> m_imagem;
};

} // namespace tavo
