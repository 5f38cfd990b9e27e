#pragma once

#include "FormTraduzida.h"
#include "ListaMotoboy.h"

class QComboBox;
class QDateEdit;
class QPainter;
class QPushButton;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
struct GridCell;
} // namespace ui

// "LISTA DE PERDIDOS DO DELIVERY": the delivery orders of a period, paid and not yet settled
// ("Aberto") or settled ("Fechado"); "FECHAR MOTOBOY" settles the listed ones; F1 or a double
// click shows one order with its lines.
class TFormFecharMotoboy : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormFecharMotoboy(TDados &dados, QWidget *parent = nullptr);

    TListaMotoboy Lista;

    QDateEdit *DateEditInicio = nullptr;
    QDateEdit *DateEditFim = nullptr;
    QComboBox *scb_situacao = nullptr;
    QPushButton *btn_fechar_caixa = nullptr;
    ui::DbGrid *dbg_lista = nullptr;

    // Loads the list for the dates and the situation shown.
    void Recarrega();
    // "FECHAR MOTOBOY".
    void btn_fechar_caixaClick();
    // F1 or a double click.
    void AbreItens();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void titulos();
    void ajustaColunas();
    void desenhaCelula(QPainter &canvas, const ui::GridCell &celula);

    TDados &m_dados;
    bool m_mostrada = false;
};

} // namespace tavo
