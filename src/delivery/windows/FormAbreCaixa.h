#pragma once

#include "AberturaCaixa.h"
#include "FormTraduzida.h"

#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace tavo {

class TDados;

// "Abertura de Caixa": the cashier picks one of this computer's closed tills and types the
// change float; the opening (TAberturaCaixa) runs on Enter in the amount, F10 or the button,
// never on merely leaving the amount.
class TFormAbreCaixa : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormAbreCaixa(TDados &dados, QWidget *parent = nullptr);

    // In: set by the board (1); not read.
    int iTipo = 0;
    // The board's hooks, called once the till is open, before the window closes.
    std::function<void(bool)> Habilita_Campos;
    std::function<void()> Mostra_Caixa;

    // Out: the till was opened (Dados.idCaixa and Dados.Lote name it).
    bool Aberto() const { return m_aberto; }

    QComboBox *cbCaixa = nullptr;
    QLineEdit *edtValor = nullptr;
    QPushButton *btn_Gravar = nullptr;
    QPushButton *btn_Cancelar = nullptr;

    TAberturaCaixa &regras() { return m_regras; }

    void btn_GravarClick();
    void btn_CancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool teclas(QKeyEvent *event);
    void mostraContas();
    void recusaSemTroco();

    TDados &m_dados;
    TAberturaCaixa m_regras;
    bool m_aberto = false;
};

} // namespace tavo
