#pragma once

#include "FormTraduzida.h"
#include "ResumoCaixa.h"

#include <QString>

#include <memory>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace tavo {

class TDados;

// The summary of one user's till batch ("RESUMO DO CAIXA", view only) and its closing (F2 on
// the board): the lines by kind and form of payment, the totals, the cash counted, print on
// A4 or on the roll, the receipt, and the closing. The rules are TResumo's.
class TFormResumoCaixa : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormResumoCaixa(TDados &dados, QWidget *parent = nullptr);
    ~TFormResumoCaixa() override;

    // Set by the caller before showing.
    int FUsuario = 0;
    int FLote = 0;
    bool VwResumo = false; // view only: no counting, print, receipt nor closing
    int Tag = 1;           // 1: rebuild the lines and allow counting

    QTableWidget *DBGridEh1 = nullptr;
    QFrame *Panel3 = nullptr;
    QLabel *lblEntrada = nullptr;
    QLabel *lblSaida = nullptr;
    QLabel *lblTotal = nullptr;
    QLabel *lblDinheiro = nullptr;
    QLabel *Label7 = nullptr;
    QLineEdit *edtValor = nullptr;
    QPushButton *btnImprimir = nullptr;
    QPushButton *btnRecibo = nullptr;
    QPushButton *btnFinalizar = nullptr;
    QFrame *pnImpressao = nullptr;
    QPushButton *Button1 = nullptr;
    QPushButton *Button2 = nullptr;
    QPushButton *Button3 = nullptr;

    TResumo *resumo() { return m_resumo.get(); }

    // The actions of the buttons and keys.
    void ExecutaSql();
    void OpenTabela();
    void btnImprimirClick();
    void btnReciboClick();
    void btnFinalizarClick();
    // "VISUALIZAR" (A4) and "IMPRIMIR BOBINA" (the roll): the summary in the preview.
    void Visualiza(const QString &layout);

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool teclas(QKeyEvent *event);
    Currency contado() const;
    // The counting check's refusal shown; false when refused.
    bool confere(bool fechamento);
    void mostraLayout();

    TDados &m_dados;
    std::unique_ptr<TResumo> m_resumo;
};

} // namespace tavo
