#pragma once

#include "FechamentoMotoboy.h"
#include "FormTraduzida.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class QToolButton;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
}

// "FECHAMENTO MOTOBOY": the riders' open settlements as cards with their totals, the orders of
// the one clicked, a new settlement ("CADASTRAR MOTOBOY") and its closing ("FECHAR CONTA").
class TFormFechamentoMotoboy : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormFechamentoMotoboy(TDados &dados, QWidget *parent = nullptr);

    TFechamentoMotoboy Fechamento;

    QStackedWidget *CardPanel = nullptr;
    QWidget *CardLista = nullptr;
    QWidget *CardCadastro = nullptr;
    QListWidget *ControlListMotoboy = nullptr;
    QLabel *ImageSemMotoboy = nullptr;
    ui::DbGrid *DBGridItens = nullptr;
    QPushButton *BitBtnCadastrar = nullptr;
    QLineEdit *DBEditCodigo = nullptr;
    QComboBox *DBLookupComboNomeMotoboy = nullptr;
    QLineEdit *DBCalcEditDescontos = nullptr;
    QLineEdit *DBCalcEditDinheiro = nullptr;
    QPushButton *BitBtnGravar = nullptr;

    // The open settlements as cards, or the picture when there is none.
    void AtualizaListaMotoboy();
    // "CADASTRAR MOTOBOY": a blank settlement on the "CADASTRO" card.
    void BitBtnCadastrarClick();
    // "GRAVAR | F5": written, back to "LISTA"; an empty name is refused.
    void BitBtnGravarClick();
    // The card's "FECHAR CONTA" link: the settlement closes at once.
    void FecharConta(int codigo);
    // A click on a card: its orders in the grid.
    void MostraItens(int linha);
    // The card's link button of a settlement (nullptr when it is not listed).
    QToolButton *LinkFecharConta(int codigo) const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *montaLista();
    QWidget *montaCadastro();
    QWidget *cartao(db::Query &f);
    bool teclas(QKeyEvent *event);
    void ajustaColunas();
};

} // namespace tavo
