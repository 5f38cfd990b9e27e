#pragma once

#include "EmissaoNFCe.h"
#include "FormTraduzida.h"
#include "IdentificacaoNFCe.h"

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tavo {

class IHttpClient;
class TDados;

// "EMITIR NFC-E": the fiscal receipt of one paid sale. The recipient panel (the sale's
// customer at the order's delivery address, the CPF typed at payment, changed after F5, a CPF
// looked up among the customers and a CNPJ in the registry of companies) and F6, the emission
// (TEmissaoNFCe over the fiscal steps); a delivered order without the recipient's document or
// a whole address is asked for them first. The window closes
// itself once an emission has ended (vFinalizou); a stop leaves it open for another F6.
class TFormGerarNFCe : public TFormTraduzida
{
    Q_OBJECT

public:
    // `passos` are the fiscal steps (the program's, passosNFCe(), when null).
    TFormGerarNFCe(TDados &dados, const TPagamentoNFCe &pagamento, IPassosNFCe *passos = nullptr,
                   QWidget *parent = nullptr);

    // Out: "ON" once an emission started; true once it ended and the window closed itself.
    QString TipoEmissao;
    bool vFinalizou = false;
    // In: the sale's customer name (kept for the caller; the window shows its own).
    QString vPessoa;
    bool voffline = false;
    // In: the client the registry lookup goes through (the program's when null).
    IHttpClient *http = nullptr;

    const TDestinatarioNFCe &Destinatario() const { return m_destinatario; }
    bool Identificando() const { return m_editando; }

    QLabel *lblVenda = nullptr;
    QLabel *lblTotal = nullptr;
    QGroupBox *pnlDestinatario = nullptr;
    QLineEdit *dbe_cpf = nullptr;
    QPushButton *spb_pesquisa = nullptr;
    QLineEdit *dbe_razao = nullptr;
    QLineEdit *dbe_endereco = nullptr;
    QLineEdit *dbe_numero = nullptr;
    QLineEdit *dbe_bairro = nullptr;
    QLineEdit *dbe_codmun = nullptr;
    QComboBox *DBLookupComboBoxCidade = nullptr;
    QLineEdit *dbe_cep = nullptr;
    QLineEdit *dbe_uf = nullptr;
    QLineEdit *dbe_fone = nullptr;
    QPushButton *btn_gravar = nullptr;
    QPushButton *btnFinalizarTransmitir = nullptr;
    QAction *act_gravar = nullptr;
    QAction *act_emitir_nfce = nullptr;

    void btn_gravarClick();
    void spb_pesquisaClick();
    void btnFinalizarTransmitirClick();

    static QString MsgGravado();
    static QString MsgNaoCadastrado();
    static QString MsgCnpjInvalido();
    static QString MsgCnpjNaoEncontrado();
    static QString MsgRegistroSemEndereco();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void monta();
    void prepara();
    void carrega();
    void guarda();
    void mostraEstado();
    void cidadeEscolhida(int indice);
    void consultaRegistro(const QString &documento);
    void erroCnpj(const QString &detalhe);
    bool pedeIdentificacao();

    TDados &m_dados;
    TPagamentoNFCe m_pagamento;
    TIdentificacaoNFCe m_identificacao;
    TEmissaoNFCe m_emissao;
    TDestinatarioNFCe m_destinatario;
    bool m_editando = false;
    bool m_emitindo = false;
    bool m_preparada = false;
};

} // namespace tavo
