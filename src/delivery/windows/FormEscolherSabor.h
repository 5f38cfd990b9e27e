#pragma once

#include "ItensPedido.h"
#include "db/Query.h"

#include <QDialog>

#include <optional>

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
}

// "Escolha o outro sabor": the products of a group (the flavours of a product sold in several),
// one chosen by a double click (or Enter); the close box or Esc choose none.
class TFormEscolherSabor : public QDialog
{
    Q_OBJECT

public:
    TFormEscolherSabor(TDados &dados, int grupo, QWidget *parent = nullptr);

    // Out: the flavour chosen; nothing when the window closed without a choice.
    std::optional<SaborEscolhido> escolhido;

    ui::DbGrid *DBGrid1 = nullptr;
    db::Query qryProduto;

    // The grid's current row is the choice.
    void Escolhe();

protected:
    void showEvent(QShowEvent *event) override;

private:
    int m_grupo = 0;
};

} // namespace tavo
