#pragma once

#include "FormTraduzida.h"
#include "db/Query.h"

class QLabel;
class QPushButton;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
}

// "Lista de Produtos com Estoque Fiscal Insuficiente": the sale's lines the fiscal stock does
// not cover, and F5 pointing them at substitutes that have fiscal stock (TEstoqueFiscal). The
// outcome is left in Dados.vMudouEstoque.
class TFormEstoqueFiscal : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormEstoqueFiscal(TDados &dados, QWidget *parent = nullptr);

    db::Query qryItem;  // the short lines; parameter CODIGO, the sale

    QLabel *Image1 = nullptr;
    ui::DbGrid *DBGrid1 = nullptr;
    QPushButton *btnCorrigir = nullptr;

    // Opens the short lines of the sale; true when there is any.
    bool AbreItens(int venda);
    // F5: the substitutes, the message, and the window closed; a failure is raised with the
    // window open and the button enabled again.
    void btnCorrigirClick();

private:
    void ajustaColunas();

    TDados &m_dados;
    int m_venda = 0;
};

// The review of a sale as the emission shows it: the window, modal, only when the sale has
// short lines.
void MostrarEstoqueFiscal(TDados &dados, int venda, QWidget *pai = nullptr);

// The emission's fiscal stock gate with the window (TEstoqueFiscal::Liberado).
bool EstoqueFiscalLiberado(TDados &dados, int venda, QWidget *pai = nullptr);

} // namespace tavo
