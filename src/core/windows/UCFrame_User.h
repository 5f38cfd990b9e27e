/*
 * Declares the users section as a widget holding a user grid, three filter line edits, and six
 * push buttons, each button paired with a click handler. It keeps a reference to the TFormUserPerf
 * it was built with, which must outlive it. It also keeps a std::optional FiltroUsuarios that may
 * hold no value.
 */
#pragma once

#include "usercontrol/UserTables.h"

#include <QWidget>

#include <optional>

class QLineEdit;
class QPushButton;

namespace tavo {

namespace ui {
class DbGrid;
}

class TFormUserPerf;

// The users section.
class TUCFrame_User : public QWidget
{
    Q_OBJECT

public:
    explicit TUCFrame_User(TFormUserPerf &form);

    ui::DbGrid *DbGridUser;
    QLineEdit *Nome;
    QLineEdit *Login;
    QLineEdit *Email;
    QPushButton *btApplyFilter;
    QPushButton *btAdic;
    QPushButton *BtAlt;
    QPushButton *BtExclui;
    QPushButton *BtAcess;
    QPushButton *BtPass;

    void btApplyFilterClick();
    void btAdicClick();
    void BtAltClick();
    void BtExcluiClick();
    void BtAcessClick();
    void BtPassClick();
    // The list's row of the grid's current line; false when there is none.
    bool linhaAtual();
    void aplicaFiltro();
    void atualizaBotoes();

private:
    void montaTela();
    void ordena(int coluna);
    void volta(int idUser);

    TFormUserPerf &m_form;
    std::optional<usercontrol::FiltroUsuarios> m_filtro;
};

} // namespace tavo
