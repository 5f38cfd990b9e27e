#pragma once

#include "CartaoPedido.h"
#include "ConfigDelivery.h"
#include "ValoresPix.h"
#include "db/Query.h"

#include <QDialog>

class QAction;
class QComboBox;
class QLabel;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QLineEdit;

namespace tavo {

class TDados;

// The program settings: the board's look in Config.ini [DELIVERY], the message sent when an
// order is finished (CONFIGURACAO_WHATS) and the Pix receiving account (CONFIGURA_PIX).
class TFormConfiguracao : public QDialog
{
    Q_OBJECT

public:
    explicit TFormConfiguracao(TDados &dados, QWidget *parent = nullptr);

    // The row messaging uses (the first by CODIGO) and the row payments use (the first active
    // one by CODIGO, else the first by CODIGO).
    db::Query TableWhats;
    db::Query QueryPix;

    QTabWidget *PageControl = nullptr;
    QComboBox *ColorBoxTopoFundo = nullptr;
    QComboBox *ColorBoxTopoTexto = nullptr;
    QComboBox *ColorBoxBackgroudFundo = nullptr;
    QComboBox *ColorBoxBackgroudTexto = nullptr;
    QComboBox *ColorBoxBotoesFundo = nullptr;
    QSpinBox *SpinEditPainelEntrega = nullptr;
    QSpinBox *SpinEditItens = nullptr;
    QComboBox *ComboBoxVias = nullptr;
    QComboBox *ComboBoxImagens = nullptr;
    QListView *ListViewPreview = nullptr;
    QPushButton *BitButtonGravarDelivery = nullptr;
    QPushButton *BitButtonFechar = nullptr;

    QLabel *LabelEmoji = nullptr;
    QPlainTextEdit *DBMemoMensagem = nullptr;
    QPushButton *SpeedButtonGravarWhatsApp = nullptr;

    QWidget *PanelPix = nullptr;
    QLineEdit *DBEditChavePix = nullptr;
    QComboBox *DBComboBoxTipoChave = nullptr;
    QLineEdit *DBEditCidade = nullptr;
    QComboBox *DBComboBoxSituacao = nullptr;
    QLineEdit *DBEditIdentificacao = nullptr;
    QLineEdit *DBEditBeneficiario = nullptr;
    QLineEdit *DBEditBancoReceber = nullptr;
    QPushButton *BitButtonGravarPix = nullptr;
    QPushButton *BitButtonAlterarPix = nullptr;

    QAction *ActionFechar = nullptr;
    QAction *ActionGravar = nullptr;
    QAction *ActionEditar = nullptr;

    void FormShow();
    void CarregaConfiguracoes();
    // True when every key reached Config.ini; a failure has been reported to the user.
    bool SalvaConfiguracoes();
    void BitButtonGravarDeliveryClick() { SalvaConfiguracoes(); }
    void SpeedButtonGravarWhatsAppClick();
    void ActionEditarExecute();
    void ActionGravarExecute();
    void ActionFecharExecute();
    void QueryPixAfterEdit();
    void DataSourcePixStateChange();

    // The colour a box shows, and choosing a colour in it (a colour without an entry gets one).
    static QColor CorSelecionada(const QComboBox *caixa);
    static void SelecionaCor(QComboBox *caixa, const QColor &cor);
    // "custom…": asks the colour through the dialog seam; cancelling restores the old choice.
    void EscolheCorPersonalizada(QComboBox *caixa);
    // The look the preview shows now.
    TAparenciaCartao AparenciaAtual() const;
    const TCartaoPedido &CartaoPreview() const { return *m_cartao; }

    void done(int r) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void montaTela();
    QWidget *montaDelivery();
    QWidget *montaWhatsApp();
    QWidget *montaPix();
    QWidget *montaPreview();
    QComboBox *caixaDeCor(const char *nome);
    QAction *acao(const char *nome, const QString &texto, const QKeySequence &tecla);
    void atualizaPreview();
    void mostraWhats();
    void mensagemDigitada();
    void mostraPix();
    void gravaCamposPix();
    void postaECommita(db::Query &q);

    TDados &m_dados;
    TCartaoPedido *m_cartao = nullptr;
    QStandardItemModel *m_modeloPreview = nullptr;
    bool m_carregando = false;
    bool m_mostrado = false;
};

} // namespace tavo
