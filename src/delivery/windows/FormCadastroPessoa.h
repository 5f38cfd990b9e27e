#pragma once

#include "CadastroPessoa.h"
#include "ui/CamposLigados.h"

#include <QByteArray>
#include "FormTraduzida.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace tavo {

class TDados;

namespace ui {
class DbGrid;
}

// The customer record: edits the person Dados.qryPessoas holds (IncluiPessoa / AlteraPessoa,
// CadastroPessoa.h), saving or cancelling it itself. The window lays out the person, its
// addresses, contacts and picture and hands every rule to TCadastroPessoa. Its texts follow the
// translation table.
class TFormCadastroPessoa : public TFormTraduzida
{
    Q_OBJECT

public:
    explicit TFormCadastroPessoa(TDados &dados, QWidget *parent = nullptr);
    ~TFormCadastroPessoa() override;

    TCadastroPessoa Cadastro;
    // Which record a postal-code answer fills: 1 the person, 2 the current address.
    int vTipoCep = 1;

    // The control that takes the focus for a refusal naming a PESSOA column (nullptr: none).
    QWidget *campoDaColuna(const QString &coluna) const;
    // The caption of the field of a column of the person, its addresses or its contacts (any
    // of them when the table is not named); an empty text when the record shows none.
    QString rotuloDaColuna(const QString &tabela, const QString &coluna) const;

    // The keys and buttons.
    void btnGravarClick();       // F5
    void btnCancelarClick();     // cancels and closes
    void teclaEsc();             // Esc and the close box: asks, then cancels and closes
    void BuscaCNPJ();            // F2 in CPF/CNPJ
    void PesquisaCep(int tipo);  // F2 in a CEP field: 1 the person, 2 the address
    void SelecionaBairro(bool naPessoa);  // F2 in a Bairro field
    void btnEnderecoPrincipalClick();
    void btnNovoEnderecoClick();
    void NovoContato();
    void ExcluiContato();
    void GravaContato();
    void CancelaContato();
    void CarregaImagem();
    void LimpaImagem();

    QTabWidget *PageControl = nullptr;

    // "Dados Básicos"
    QLineEdit *DBEditCodigo = nullptr;
    QLineEdit *DBEditNome = nullptr;
    QLineEdit *DBEditApelido = nullptr;
    QComboBox *DBComboBoxTipo = nullptr;
    QLineEdit *DBEditCNPJ = nullptr;
    QPushButton *btnBuscaCNPJ = nullptr;
    QLineEdit *DBEditIE = nullptr;
    QComboBox *DBComboBoxRegime = nullptr;
    QComboBox *DBComboBoxIsento = nullptr;
    QComboBox *DBComboBoxRecebimento = nullptr;
    QLineEdit *DBEditEndereco = nullptr;
    QLineEdit *DBEditNumero = nullptr;
    QLineEdit *DBEditComplemento = nullptr;
    QLineEdit *DBEditBairro = nullptr;
    QPushButton *btnBairro = nullptr;
    QLineEdit *DBEditCEP = nullptr;
    QPushButton *btnPesquisarCep = nullptr;
    QLineEdit *DBEditCodMun = nullptr;
    QComboBox *DBLookupCidade = nullptr;
    QComboBox *DBComboBoxUF = nullptr;
    QLineEdit *DBEditFone1 = nullptr;
    QLineEdit *DBEditFone2 = nullptr;
    QLineEdit *DBEditCelular1 = nullptr;
    QLineEdit *DBEditCelular2 = nullptr;
    QLineEdit *DBEditWhatsApp = nullptr;
    QLineEdit *DBEditEmail = nullptr;
    QGroupBox *GroupBoxParametros = nullptr;
    QCheckBox *DBCheckBoxCliente = nullptr;
    QCheckBox *DBCheckBoxFuncionario = nullptr;
    QCheckBox *DBCheckBoxFornecedor = nullptr;
    QCheckBox *DBCheckBoxAtivo = nullptr;
    QCheckBox *DBCheckBoxCCF = nullptr;
    QCheckBox *DBCheckBoxAdministradora = nullptr;
    QCheckBox *DBCheckBoxParceiro = nullptr;

    // "Endereço"
    ui::DbGrid *DBGridEndereco = nullptr;
    QLineEdit *DBEditEndNome = nullptr;
    QLineEdit *DBEditEndEndereco = nullptr;
    QLineEdit *DBEditEndNumero = nullptr;
    QLineEdit *DBEditEndComplemento = nullptr;
    QLineEdit *DBEditEndBairro = nullptr;
    QPushButton *btnEndBairro = nullptr;
    QLineEdit *DBEditEndCEP = nullptr;
    QPushButton *btnEndPesquisarCep = nullptr;
    QLineEdit *DBEditEndCodMun = nullptr;
    QComboBox *DBLookupEndCidade = nullptr;
    QComboBox *DBComboBoxEndUF = nullptr;
    QPushButton *btnNovoEndereco = nullptr;
    QPushButton *btnEnderecoPrincipalEnd = nullptr;

    // "Adicionais"
    QLineEdit *DBEditPai = nullptr;
    QLineEdit *DBEditMae = nullptr;
    QLabel *LabelDtNasc = nullptr;
    QLineEdit *DBEditDtNasc = nullptr;
    QComboBox *DBComboBoxECivil = nullptr;
    QLineEdit *DBEditSalario = nullptr;
    QLineEdit *DBEditDtAdmissao = nullptr;
    QLineEdit *DBEditDtDemissao = nullptr;
    QPlainTextEdit *DBMemoObs = nullptr;
    QComboBox *DBComboBoxSexo = nullptr;
    QLineEdit *DBEditLimite = nullptr;
    QCheckBox *DBCheckBoxAtendente = nullptr;
    QCheckBox *DBCheckBoxTecnico = nullptr;

    // "Contatos"
    ui::DbGrid *DBGridContato = nullptr;
    QLineEdit *DBEditMotivo = nullptr;
    QPlainTextEdit *DBMemoDescricao = nullptr;
    QLineEdit *DBEditDataRetorno = nullptr;
    QPushButton *btnContatoIncluir = nullptr;
    QPushButton *btnContatoExcluir = nullptr;
    QPushButton *btnContatoGravar = nullptr;
    QPushButton *btnContatoCancelar = nullptr;

    // "Foto"
    QLabel *ImageFoto = nullptr;
    QPushButton *btnCarregarImagem = nullptr;
    QPushButton *btnLimparImagem = nullptr;

    // Bottom
    QPushButton *btnEnderecoPrincipal = nullptr;
    QPushButton *btnGravar = nullptr;
    QPushButton *btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    // The close box asks as Esc does.
    void reject() override;

private:
    QWidget *montaDadosBasicos();
    QWidget *montaEndereco();
    QWidget *montaAdicionais();
    QWidget *montaContatos();
    QWidget *montaFoto();
    void ligaTeclas();
    void FormShow();

    // Every bound control written into its row; false (the message shown, the focus on the
    // control) when one is refused.
    bool guardaTudo();
    void carregaPessoa();
    void carregaEndereco();
    void carregaContato();
    void habilitaEnderecos();
    // The CPF/CNPJ mask, the birth-date caption and "Funcionários" follow TIPO.
    void aplicaTipo();
    void mostraFoto();
    // Runs a key's or button's handler: the fields it leaves (a question, a picker, the focus
    // it moves) are not handled as left by the user, and what it throws is shown (naming the
    // record's field when the database refuses a duplicate or a missing value).
    void executa(const std::function<void()> &handler);
    // A field left: its value stored, then what leaving that field does.
    void saiuDe(QWidget *campo);
    void teclaF2();
    // A refusal of the record's rules: its message, the first page, the focus on its field.
    void mostraRecusa(const RecusaPessoa &recusa);
    // The city chosen in a list: its name into the row's MUNICIPIO.
    void cidadeEscolhida(ui::CamposLigados &ligados);

    TDados &m_dados;
    ui::CamposLigados m_pessoa;
    ui::CamposLigados m_endereco;
    ui::CamposLigados m_contato;
    bool m_mostrada = false;
    bool m_saindo = false;   // the window is closing: fields left are not stored
    bool m_noCampo = false;  // a field left, or a key or button, is being handled
};

} // namespace tavo
