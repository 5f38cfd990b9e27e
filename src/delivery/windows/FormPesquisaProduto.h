#pragma once

#include "db/Query.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace tavo {

class TDados;

// The menu products whose description contains a text, as picture tiles; hands back the
// code of the one sold.
class TFormPesquisaProduto : public QDialog
{
    Q_OBJECT

public:
    // `texto`: what was typed in order entry, searched at once.
    TFormPesquisaProduto(TDados &dados, const QString &texto, QWidget *parent = nullptr);

    // Out: 1 when a product was chosen, 0 when the window was cancelled.
    int vTipo_Fechar = 0;
    // Out: the chosen product's CODIGO as text, or its CODBARRA when the company searches
    // by barcode (EMPRESA.PESQUISA_POR_CODBARRA 'S'; "" for a product without one).
    QString vCodigo;

    QLineEdit *edt_pesquisa = nullptr;
    QListWidget *ControlListProdutos = nullptr;  // one tile per product
    QPushButton *btnFechar = nullptr;
    db::Query qryProduto;

    // The tiles of the search text.
    void PesquisarItens();
    // The tile's product is the choice.
    void Escolhe(int linha);

    static constexpr int LadoFoto = 64;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *montaTile(int linha);
    bool teclas(QKeyEvent *event);

    TDados &m_dados;
};

} // namespace tavo
