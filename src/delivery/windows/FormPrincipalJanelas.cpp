// The main window's doors to the till and rider windows: each opens its window modally with the
// fields it takes, and hands back what the board's action needs.

#include "FormPrincipal.h"

#include "Dados.h"
#include "FormAbreCaixa.h"
#include "FormConfirmarFechamentoMotoboy.h"
#include "FormFechamentoMotoboy.h"
#include "FormFecharMotoboy.h"
#include "FormParametros.h"
#include "FormReceberPagamento.h"
#include "FormResumoCaixa.h"
#include "FormSuprimentoSangria.h"
#include "ui/Dialogs.h"

namespace tavo {

// The payment screen of an open order; the caller reads the order again and rebuilds the board.
void TFormPrincipal::abreTelaPagamento(int codigo)
{
    Ttela_receber_pagamento tela(*Dados, nullptr, this);
    tela.FID_Usuario = Dados->idUsuario;
    tela.sControlarVias = sControlarVias;
    if (tela.AbreVenda(codigo))  // false: no longer open, and the user was told
        ui::execModal(tela);
}

void TFormPrincipal::abreCaixaJanela()
{
    TFormAbreCaixa janela(*Dados, this);
    janela.iTipo = 1;
    janela.Habilita_Campos = [this](bool b) { Habilita_Campos(b); };
    janela.Mostra_Caixa = [this] { Mostra_Caixa(); };
    ui::execModal(janela);
}

// True only when closing and the summary let the till close (it closes the till's account in
// its own transaction).
bool TFormPrincipal::resumoCaixaJanela(bool fechando)
{
    Dados->vPodeFecharCaixa = false;
    TFormResumoCaixa janela(*Dados, this);
    janela.FUsuario = Dados->idUsuario;
    janela.FLote = Dados->Lote;
    janela.VwResumo = !fechando;
    janela.Tag = 1;
    ui::execModal(janela);
    return fechando && Dados->vPodeFecharCaixa;
}

void TFormPrincipal::sangriaSuprimentoJanela(const QString &tipo)
{
    TFormSuprimentoSangria janela(*Dados, this);
    janela.vTipo = tipo;
    ui::execModal(janela);
}

void TFormPrincipal::confirmaMotoboyJanela(int codigo)
{
    TFormConfirmarFechamentoMotoboy janela(*Dados, this);
    janela.CarregaPedido(codigo);
    ui::execModal(janela);
}

void TFormPrincipal::listaMotoboyJanela()
{
    TFormFecharMotoboy janela(*Dados, this);
    ui::execModal(janela);
}

void TFormPrincipal::fechamentoMotoboyJanela()
{
    TFormFechamentoMotoboy janela(*Dados, this);
    ui::execModal(janela);
}

void TFormPrincipal::parametrosJanela(const QString &tipo)
{
    TFormParametros janela(*Dados, this);
    janela.vtipo = tipo;
    ui::execModal(janela);
}

} // namespace tavo
