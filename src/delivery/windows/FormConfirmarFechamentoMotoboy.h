#pragma once

#include "FechamentoMotoboy.h"
#include "FormTraduzida.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace tavo {

class TDados;

// "CONFIRMAR FECHAMENTO MOTOBOY": hands a paid order to a rider's open settlement with the form
// of payment the rider brings back (TFechamentoMotoboy::Entrega).
class TFormConfirmarFechamentoMotoboy : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormConfirmarFechamentoMotoboy(TDados &dados, QWidget *parent = nullptr);

    // In: the order (its CODIGO), read again and shown in the four labels below. An order
    // paid over payment rows shows its forms, and no form is chosen for it.
    void CarregaPedido(int codigoVenda);
    int CodigoVenda = 0;
    // Out: true once the order was handed over and written.
    bool Gravou = false;

    QLabel *LabelValorLancar = nullptr;
    QLabel *LabelNomeCliente = nullptr;
    QLabel *LabelEndereco = nullptr;
    QLabel *LabelReferencia = nullptr;
    QListWidget *ControlListMotoboy = nullptr;
    QListWidget *ControlListFormaPgto = nullptr;
    QLabel *DBTextNomeMotoboy = nullptr;
    QLabel *DBTextFormaPgto = nullptr;
    QPushButton *BitBtnConfirmar = nullptr;
    QPushButton *BitBtnVoltar = nullptr;

    TFechamentoMotoboy Fechamento;

    // The settlement and the form chosen (0 for none).
    int FechamentoEscolhido() const { return m_fechamento; }
    int FormaEscolhida() const { return m_forma; }

    // "CONFIRMAR | F5".
    void BitBtnConfirmarClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montaListas();
    void escolheMotoboy();
    void escolheForma();

    int m_fechamento = 0;
    int m_forma = 0;
    PagamentosDaEntrega m_pagamentos;
};

} // namespace tavo
