#pragma once

#include "FormTraduzida.h"
#include "ReimpressaoNFCe.h"

class QLineEdit;
class QPushButton;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
struct GridCell;
}

// "Reimprimir NFCe": the receipts of a period sent or issued in contingency, and F3 printing
// the chosen one again (TReimpressaoNFCe over the fiscal print step).
class TFormReimprimir : public TFormTraduzida
{
    Q_OBJECT

public:
    // `passos`: the fiscal steps (the program's, passosNFCe(), when null).
    explicit TFormReimprimir(TDados &dados, IPassosNFCe *passos = nullptr, QWidget *parent = nullptr);

    TReimpressaoNFCe &regras() { return m_regras; }

    QLineEdit *maskInicio = nullptr;
    QLineEdit *maskFim = nullptr;
    QPushButton *btnFiltrar = nullptr;
    ui::DbGrid *DBGrid2 = nullptr;
    QPushButton *btnPedido = nullptr;

    void btnFiltrarClick();
    void btnPedidoClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void colunas();
    void desenhaCelula(QPainter &canvas, const ui::GridCell &celula);

    TReimpressaoNFCe m_regras;
    bool m_mostrada = false;
};

} // namespace tavo
