#pragma once

#include "FormTraduzida.h"
#include "db/Query.h"

#include <QString>

class QLineEdit;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
}

// The sellers by name; hands back the one chosen.
class TFormConsultarVendedor : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormConsultarVendedor(TDados &dados, QWidget *parent = nullptr);

    // In: the seller to stand on. Out: the row the list stands on when the window closes.
    int idVendedor = 0;
    QString vNome;
    // Out: true only when a seller was chosen (Enter or a double click), not on Esc.
    bool escolheu = false;

    QLineEdit *edtLoc = nullptr;
    ui::DbGrid *DBGrid1 = nullptr;
    db::Query qryVendedor;

    // The sellers whose name starts with the search text, standing on idVendedor (else the
    // first).
    void PesquisarVendedores();
    // Enter or a double click: the current row is the choice.
    void Escolhe();

    void done(int resultado) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool teclas(QKeyEvent *event);
    void copiaLinhaAtual();

    TDados &m_dados;
};

} // namespace tavo
