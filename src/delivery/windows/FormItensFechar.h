#pragma once

#include "FormTraduzida.h"

class QLineEdit;
class QPushButton;

namespace tavo {

class TListaMotoboy;

namespace ui {
class DbGrid;
}

// "ITENS DA VENDA": the order the rider list stands on, with its lines; read only.
class TFormItensFechar : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormItensFechar(TListaMotoboy &lista, QWidget *parent = nullptr);

    QLineEdit *DBEditCodigo = nullptr;
    QLineEdit *DBEditData = nullptr;
    QLineEdit *DBEditNome = nullptr;
    QLineEdit *DBEditEndereco = nullptr;
    QLineEdit *DBEditBairro = nullptr;
    QLineEdit *DBEditSubTotal = nullptr;
    QLineEdit *DBEditDesconto = nullptr;
    QLineEdit *DBEditTotal = nullptr;
    ui::DbGrid *dbgItens = nullptr;
    QPushButton *btn_fechar_caixa = nullptr;

private:
    void mostraPedido();

    TListaMotoboy &m_lista;
};

} // namespace tavo
