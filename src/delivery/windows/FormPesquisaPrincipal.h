#pragma once

#include "FormTraduzida.h"
#include "PesquisaProdutos.h"

#include <QString>

class QLineEdit;
class QPushButton;
class QTableView;

namespace tavo {

class TDados;

// The price lookup: prices and stock of the active products by code, description,
// reference, application, brand or barcode, read a page at a time as the list scrolls.
class TFormPesquisaPrincipal : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormPesquisaPrincipal(TDados &dados, QWidget *parent = nullptr);

    // Out: DESCRICAO of the product chosen in the grid (double click or Enter).
    QString vDescricao;

    QLineEdit *edtCod = nullptr;        // F2, digits only
    QLineEdit *edtDescricao = nullptr;  // F3
    QLineEdit *edtReferencia = nullptr; // F4
    QLineEdit *edtAplicacao = nullptr;  // F5
    QLineEdit *edtMarca = nullptr;      // F6
    QLineEdit *edtBarra = nullptr;      // F7
    QPushButton *btnFiltrar = nullptr;  // F8
    QTableView *DBGrid1 = nullptr;
    TPesquisaPrecos Precos;

    // The products of the fields as they stand, under the company's search settings.
    void PesquisarProdutos();
    // The grid's current row is the choice.
    void Escolhe();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool teclas(QKeyEvent *event);

    TDados &m_dados;
};

} // namespace tavo
