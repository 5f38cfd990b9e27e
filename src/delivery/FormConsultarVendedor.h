#pragma once

#include <QDialog>
#include <QString>

namespace tavo {

class TDados;

// The sellers by name; hands back the one chosen.
class TFormConsultarVendedor : public QDialog
{
    Q_OBJECT

public:
    explicit TFormConsultarVendedor(TDados &dados, QWidget *parent = nullptr);

    // In: the seller to stand on. Out: the row the list stands on when the window closes.
    int idVendedor = 0;
    QString vNome;
    // Out: true only when a seller was chosen (Enter or a double click), not on Esc.
    bool escolheu = false;

private:
    TDados &m_dados;
};

} // namespace tavo
