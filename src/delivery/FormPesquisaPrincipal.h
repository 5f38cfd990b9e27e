#pragma once

#include "FormTraduzida.h"
#include "db/Query.h"

#include <QString>

class QLineEdit;
class QPushButton;

namespace tavo {

class TDados;
struct FiltrosPreco;

namespace ui {
class DbGrid;
}

// The price lookup: prices and stock of the active products by code, description,
// reference, application, brand or barcode.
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
    ui::DbGrid *DBGrid1 = nullptr;
    db::Query qryPesquisa;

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
