#pragma once

#include "frmIncluirPerfil.h"

#include <QWidget>

class QPushButton;

namespace tavo {

namespace ui {
class DbGrid;
}

class TFormUserPerf;

// The profiles section.
class TFrame_Profile : public QWidget
{
    Q_OBJECT

public:
    explicit TFrame_Profile(TFormUserPerf &form);

    ui::DbGrid *DbGridPerf;
    QPushButton *BtnAddPer;
    QPushButton *BtnAltPer;
    QPushButton *BtnExcPer;
    QPushButton *BtnAcePer;
    QPushButton *BtnCopiaPer;

    void BtnAddPerClick();
    void BtnAltPerClick();
    void BtnExcPerClick();
    void BtnAcePerClick();
    void BtnCopiaPerClick();
    bool linhaAtual();

private:
    void abrePerfil(TfrmIncluirPerfil::Modo modo);
    void volta(int idPerfil);

    TFormUserPerf &m_form;
};

} // namespace tavo
