#pragma once

#include "FormTraduzida.h"
#include "SuprimentoSangria.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

class TDados;
class TDMImpressao;

// "SANGRIA" (vTipo "1") or "SUPRIMENTO" (vTipo "2"): one movement of the open till, its history,
// amount and chart account (and for a withdrawal where the money goes), saved by F10 with its
// ledger row (TSuprimentoSangria), then the slip on the receipt printer when asked for.
class TFormSuprimentoSangria : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormSuprimentoSangria(TDados &dados, QWidget *parent = nullptr);

    // In, before the window shows: "1" withdrawal, "2" supply.
    QString vTipo;
    // In: the receipt printer module (the program's DMImpressao when null).
    TDMImpressao *impressora = nullptr;
    // Out: the movement was saved.
    bool Gravado() const { return m_gravado; }

    QLineEdit *DBEditEh2 = nullptr;          // history
    QLineEdit *DBEditEh1 = nullptr;          // amount
    QComboBox *DBLookupCombobox1 = nullptr;  // chart account
    QLabel *lbTipo = nullptr;
    QComboBox *cbTipo = nullptr;             // a withdrawal's destination
    QPushButton *btnGravar = nullptr;
    QPushButton *btnCancelar = nullptr;

    TSuprimentoSangria *regras() { return m_regras.get(); }

    void btnGravarClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void prepara();
    void imprime();

    TDados &m_dados;
    std::unique_ptr<TSuprimentoSangria> m_regras;
    bool m_gravado = false;
};

} // namespace tavo
