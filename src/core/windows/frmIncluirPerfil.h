#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

namespace usercontrol {
class TUserControl;
}

// Adds, renames a profile, or picks the profile whose rights another one copies.
class TfrmIncluirPerfil : public QDialog
{
    Q_OBJECT

public:
    enum class Modo { Incluir, Alterar, Copiar };
    TfrmIncluirPerfil(usercontrol::TUserControl &uc, Modo modo, int idPerfil = 0,
                      const QString &nome = QString(), QWidget *parent = nullptr);

    QLabel *LbDescricao;
    QLineEdit *EditDescricao;
    QComboBox *ComboBoxPerfil;
    QPushButton *btGravar;
    QPushButton *btCancela;

    void btGravarClick();
    // The profile added, renamed or copied into.
    int idPerfil() const { return m_id; }

private:
    void montaTela();
    void listaOutrosPerfis();

    usercontrol::TUserControl &m_uc;
    Modo m_modo;
    int m_id;
};

} // namespace tavo
