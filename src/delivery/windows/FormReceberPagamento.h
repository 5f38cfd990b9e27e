#pragma once

#include "FinalizaPagamento.h"
#include "PagamentosEscolhidos.h"
#include "VendaPagamento.h"

#include <QDialog>
#include <QPointer>

#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace tavo {

class TDados;

// "RECEBER PAGAMENTOS": one open order paid over one or more forms of payment, each chosen by
// its letter key (A to F) with its amount; a discount or a surcharge while nothing is chosen;
// the customer changed by name (F12); then F6, F5 or F4 finish it (TFinalizaPagamento). The
// window holds the layout and the keys; the amounts are TPagamentosEscolhidos's, the discount
// rules DefineDescontoAcrescimo's. Nothing is written before a finishing key.
class Ttela_receber_pagamento : public QDialog
{
    Q_OBJECT

public:
    // `efeitos`: what finishing drives outside the database (the program's own when null).
    explicit Ttela_receber_pagamento(TDados &dados, IEfeitosPagamento *efeitos = nullptr, QWidget *parent = nullptr);
    ~Ttela_receber_pagamento() override;

    // In, before AbreVenda: who receives, and [DELIVERY] CONTROLAR VIAS for the copies.
    int FID_Usuario = 0;
    QString sControlarVias;
    // Opens order `codigo` for payment: false (with the message shown) when it is not open.
    bool AbreVenda(int codigo);
    int FID_Venda = 0;
    // The amount due (SUBTOTAL − DESCONTO + ACRESCIMO + TAXA_ENTREGA of the order).
    Currency FValor_Fatura;

    // Out: 1 when a finishing key paid the order (the window then closed); var_Finalizou when
    // the records were written.
    int iLiberarFecharTela = 0;
    bool var_Finalizou = false;

    // The chosen payments and the order as shown (the fiscal side gets a copy from finishing).
    TPagamentosEscolhidos tbl_pagamento_selecionado;
    TVendaPagamento venda;
    std::vector<TFormaPagamento> formas;

    QLineEdit *dbe_cpf_cnpj = nullptr;
    QLineEdit *dbeNome = nullptr;
    QTableWidget *DBGridPes = nullptr;
    QWidget *pnPessoa = nullptr;
    QWidget *PanelDescontoAcrescimo = nullptr;
    QLineEdit *edtPercenutal = nullptr;
    QLineEdit *edtDesconto = nullptr;
    QLineEdit *edtPercentualAcrescimo = nullptr;
    QLineEdit *edtAcrescimo = nullptr;
    QTableWidget *dbg_formas_pagamento = nullptr;
    QTableWidget *dbg_formas_escolhidas = nullptr;
    QLabel *lbl_valor_venda = nullptr;
    QLabel *lbl_valor_faturado = nullptr;
    QLabel *lbl_valor_restante = nullptr;
    QPushButton *btn_nfe = nullptr;
    QPushButton *btn_finalizar_dav = nullptr;
    QPushButton *btn_finalizar = nullptr;
    QFrame *pnl_valor = nullptr;
    QLineEdit *edt_valor_recebido = nullptr;
    QPushButton *btn_confirma = nullptr;

    // A letter key: the first active form carrying it (none: the current one stays), then the
    // amount panel with what remains, or "NÃO HÁ MAIS VALOR PARA FATURAR.".
    void EscolheForma(const QString &tecla);
    // Enter on the amount panel.
    void Confirma();
    // Del: the current chosen payment.
    void RemoveEscolha();
    // F4, F5, F6.
    void Finaliza(TTeclaFinalizar tecla);
    void Habilitar_Acoes();
    void Desabilitar_Acoes();
    bool AcoesHabilitadas() const { return m_acoes; }

    void done(int resultado) override;

    static QString MsgPrazoSemCliente();
    static QString MsgFecharComFormas();
    static QString MsgDescontoComForma();
    static QString MsgAcrescimoComForma();
    static QString MsgCadastrarPessoa();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void montaTela();
    bool teclas(QKeyEvent *event);
    void abrePainelValor();
    void mostraValores();
    void mostraEscolhidas();
    void mostraDesconto();
    void saiDoDesconto(QLineEdit *campo);
    void ajustaColunas();
    void pesquisaCliente(const QString &texto);
    void escolheClienteDaGrade(int linha);
    void saiDoCliente();
    int linhaDaForma() const;

    TDados &m_dados;
    std::unique_ptr<IEfeitosPagamento> m_efeitosProprios;
    IEfeitosPagamento *m_efeitos;
    int m_clientePadrao = 0;
    bool m_acoes = true;
    bool m_digitouNome = false;
    bool m_saindoDoCliente = false;
    struct Pessoa
    {
        int codigo = 0;
        QString razao, cnpj;
    };
    std::vector<Pessoa> m_pessoas;
};

// The payment screen while it is open (the fiscal receipt's builder reads it).
extern QPointer<Ttela_receber_pagamento> tela_receber_pagamento;

} // namespace tavo
