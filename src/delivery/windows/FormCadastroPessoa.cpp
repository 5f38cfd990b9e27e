#include "FormCadastroPessoa.h"

#include "Abort.h"
#include "DMRotinas.h"
#include "Dados.h"
#include "FormSelecionarBairro.h"
#include "Mascaras.h"
#include "ModulosDelivery.h"
#include "UsuariosAuxiliar.h"
#include "net/ConsultaCep.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/EsperaHttp.h"
#include "ui/KeyPreview.h"
#include "ui/Nomeado.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace tavo {

namespace {

using ui::Guarda;
using ui::temLinha;
using ui::nomeado;

const QString MascaraCpf = QStringLiteral("000.000.000-00;_");
// Letters too: the federal registry issues CNPJs with letters in their first twelve places.
const QString MascaraCnpj = QStringLiteral(">NN.NNN.NNN/NNNN-00;_");
const QString MascaraCep = QStringLiteral("00.000-000;_");
const QString MascaraFone = QStringLiteral("(00) 0000-0000;_");
const QString MascaraCelular = QStringLiteral("(00) 0 0000-0000;_");
const QString MascaraWhatsApp = QStringLiteral("(00)0 0000-0000;_");
const QString MascaraDeData = QStringLiteral("00/00/0000;_");

const QStringList Ufs = {
    QStringLiteral("AC"), QStringLiteral("AL"), QStringLiteral("AM"), QStringLiteral("AP"), QStringLiteral("BA"),
    QStringLiteral("CE"), QStringLiteral("DF"), QStringLiteral("ES"), QStringLiteral("GO"), QStringLiteral("MA"),
    QStringLiteral("MG"), QStringLiteral("MS"), QStringLiteral("MT"), QStringLiteral("PA"), QStringLiteral("PB"),
    QStringLiteral("PE"), QStringLiteral("PI"), QStringLiteral("PR"), QStringLiteral("RJ"), QStringLiteral("RN"),
    QStringLiteral("RO"), QStringLiteral("RR"), QStringLiteral("RS"), QStringLiteral("SC"), QStringLiteral("SE"),
    QStringLiteral("SP"), QStringLiteral("TO")};

// A text field: upper case as it is typed, as long as its column.
QLineEdit *texto(QWidget *dono, const char *nome, int tamanho)
{
    auto *e = ui::campo(dono, nome, tamanho);
    ui::maiusculas(e);
    return e;
}

QLineEdit *mascarado(QWidget *dono, const char *nome, const QString &mascara)
{
    auto *e = ui::campo(dono, nome);
    e->setInputMask(mascara);
    return e;
}

QComboBox *lista(QWidget *dono, const char *nome, const QStringList &itens)
{
    auto *c = nomeado(new QComboBox(dono), nome);
    c->addItems(itens);
    return c;
}

QCheckBox *marca(QWidget *dono, const char *nome, const QString &texto)
{
    auto *c = nomeado(new QCheckBox(texto, dono), nome);
    return c;
}

// A caption over its control (or a row of controls), as the record's pages are laid out.
void poe(QGridLayout *grade, int linha, int coluna, int largura, const QString &rotulo, QWidget *controle,
         QWidget *ao_lado = nullptr)
{
    auto *r = new QLabel(rotulo);
    r->setObjectName(QStringLiteral("Label") + controle->objectName());  // the translation finds it by name
    r->setBuddy(controle);
    grade->addWidget(r, 2 * linha, coluna, 1, largura);
    if (!ao_lado) {
        grade->addWidget(controle, 2 * linha + 1, coluna, 1, largura);
        return;
    }
    auto *juntos = new QHBoxLayout;
    juntos->setSpacing(2);
    juntos->addWidget(controle, 1);
    juntos->addWidget(ao_lado);
    grade->addLayout(juntos, 2 * linha + 1, coluna, 1, largura);
}

QGridLayout *gradeDaPagina(QWidget *pagina)
{
    auto *g = new QGridLayout(pagina);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(2);
    for (int c = 0; c < 12; ++c)
        g->setColumnStretch(c, 1);
    return g;
}

// The cities of Dados.qryCidade: the name shown, the state beside it in the open list, the
// city code stored.
QStandardItemModel *modeloCidades(db::Query &cidades, QObject *dono)
{
    auto *m = new QStandardItemModel(0, 2, dono);
    if (!cidades.isActive())
        return m;
    for (cidades.first(); !cidades.eof(); cidades.next()) {
        auto *nome = new QStandardItem(cidades.fieldByName(QStringLiteral("DESCRICAO")).asString());
        nome->setData(cidades.fieldByName(QStringLiteral("CODIGO")).asString(), Qt::UserRole);
        m->appendRow({nome, new QStandardItem(cidades.fieldByName(QStringLiteral("UF")).asString())});
    }
    return m;
}

QComboBox *listaDeCidades(QWidget *dono, const char *nome)
{
    auto *c = nomeado(new QComboBox(dono), nome);
    auto *vista = new QTableView(c);
    vista->horizontalHeader()->hide();
    vista->verticalHeader()->hide();
    vista->setSelectionBehavior(QAbstractItemView::SelectRows);
    vista->setShowGrid(false);
    c->setView(vista);
    return c;
}

// A grid of whole lines: its columns share the width (`iguais`) or fit their contents, the
// last one taking what is left.
void arrumaGrade(ui::DbGrid *grade, bool iguais)
{
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setWordWrap(false);
    grade->horizontalHeader()->setSectionResizeMode(iguais ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}


// A column of the row being shown, also of a new row in an empty dataset.
QString valor(db::Query &q, const QString &coluna)
{
    const db::Field *f = temLinha(q) ? q.findField(coluna) : nullptr;
    return f ? f->asString() : QString();
}

// The street, number, complement, neighbourhood, postal code, city and state of the person or of
// one of its addresses, on rows 2 and 3 of a page's captions, bound to the columns of those
// names. Component names carry `qual` ("" for the person's, "End" for the address's).
struct BlocoEndereco
{
    QLineEdit *endereco, *numero, *complemento, *bairro, *cep, *codmun;
    QPushButton *btnBairro, *btnCep;
    QComboBox *cidade, *uf;
};

BlocoEndereco blocoEndereco(QWidget *p, QGridLayout *g, const char *qual, ui::CamposLigados &ligados)
{
    const auto nome = [qual](const char *tipo, const char *campo) { return QByteArray(tipo) + qual + campo; };
    BlocoEndereco b;
    b.endereco = texto(p, nome("DBEdit", "Endereco").constData(), 200);
    b.numero = texto(p, nome("DBEdit", "Numero").constData(), 10);
    b.complemento = texto(p, nome("DBEdit", "Complemento").constData(), 200);
    b.bairro = texto(p, nome("DBEdit", "Bairro").constData(), 60);
    b.btnBairro = ui::botaoComando(p, nome("btn", "Bairro").constData(), QStringLiteral("..."), 0);
    b.btnBairro->setFixedWidth(32);
    b.cep = mascarado(p, nome("DBEdit", "CEP").constData(), MascaraCep);
    b.btnCep = ui::botaoComando(p, nome("btn", "PesquisarCep").constData(), QStringLiteral("PESQUISAR CEP"), 0);
    b.codmun = ui::campo(p, nome("DBEdit", "CodMun").constData(), 7);
    b.codmun->setMaximumWidth(80);
    b.cidade = listaDeCidades(p, nome("DBLookup", "Cidade").constData());
    b.uf = lista(p, nome("DBComboBox", "UF").constData(), Ufs);
    poe(g, 2, 0, 6, QStringLiteral("Endereço"), b.endereco);
    poe(g, 2, 6, 1, QStringLiteral("Número"), b.numero);
    poe(g, 2, 7, 5, QStringLiteral("Complemento"), b.complemento);
    poe(g, 3, 0, 3, QStringLiteral("Bairro | F2"), b.bairro, b.btnBairro);
    poe(g, 3, 3, 3, QStringLiteral("CEP"), b.cep, b.btnCep);
    poe(g, 3, 6, 5, QStringLiteral("Cidade"), b.codmun, b.cidade);
    poe(g, 3, 11, 1, QStringLiteral("UF"), b.uf);
    // The list takes the room beside the code.
    if (auto *linha = qobject_cast<QHBoxLayout *>(g->itemAtPosition(7, 6)->layout())) {
        linha->setStretch(0, 0);
        linha->setStretch(1, 1);
    }
    ligados.liga(b.endereco, QStringLiteral("ENDERECO"));
    ligados.liga(b.numero, QStringLiteral("NUMERO"));
    ligados.liga(b.complemento, QStringLiteral("COMPLEMENTO"));
    ligados.liga(b.bairro, QStringLiteral("BAIRRO"));
    ligados.liga(b.cep, QStringLiteral("CEP"), Guarda::Digitos);
    ligados.liga(b.codmun, QStringLiteral("CODMUN"), Guarda::Inteiro);  // before the list: the field a refusal focuses
    ligados.liga(b.cidade, QStringLiteral("CODMUN"));
    ligados.liga(b.uf, QStringLiteral("UF"));
    return b;
}

// Grid and dataset move together: a line clicked is the current row, and the other way round.
void acompanha(ui::DbGrid *grade, db::Query &q, QObject *contexto, const std::function<void()> &mudou)
{
    QObject::connect(grade->selectionModel(), &QItemSelectionModel::currentRowChanged, contexto,
                     [&q](const QModelIndex &atual) {
                         if (atual.isValid() && atual.row() != q.currentRow() && !q.isEditing())
                             q.setRecNo(atual.row() + 1);
                     });
    QObject::connect(&q, &db::Query::currentRowChanged, contexto, [grade, mudou](int linha) {
        if (grade->currentIndex().row() != linha && linha >= 0)
            grade->selectRow(linha);
        mudou();
    });
    QObject::connect(&q, &db::Query::rowsReset, contexto, [mudou] { mudou(); });
}

} // namespace

TFormCadastroPessoa::TFormCadastroPessoa(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), Cadastro(dados), m_dados(dados), m_pessoa(Cadastro.pessoa()),
      m_endereco(Cadastro.qryEndereco), m_contato(Cadastro.qryContato)
{
    setObjectName(QStringLiteral("FormCadastroPessoa"));
    setWindowTitle(QStringLiteral("Cadastro de Pessoas"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // "Pessoa" in the contacts' grid: the person's name beside each contact.
    db::Query &contatos = Cadastro.qryContato;
    if (!contatos.findField(QStringLiteral("PESSOA"))) {
        contatos.addCalculatedField(QStringLiteral("PESSOA"), db::FieldType::String, 100);
        auto anterior = contatos.onCalcFields;
        contatos.onCalcFields = [this, anterior](db::Query &q) {
            if (anterior)
                anterior(q);
            q.fieldByName(QStringLiteral("PESSOA")).setAsString(valor(Cadastro.pessoa(), QStringLiteral("RAZAO")));
        };
    }

    auto *layout = new QVBoxLayout(this);
    PageControl = nomeado(new QTabWidget(this), "PageControl");
    PageControl->addTab(montaDadosBasicos(), QStringLiteral("Dados Básicos"));
    PageControl->addTab(montaEndereco(), QStringLiteral("Endereço"));
    PageControl->addTab(montaAdicionais(), QStringLiteral("Adicionais"));
    PageControl->addTab(montaContatos(), QStringLiteral("Contatos"));
    PageControl->addTab(montaFoto(), QStringLiteral("Foto"));
    layout->addWidget(PageControl, 1);

    auto *rodape = new QHBoxLayout;
    btnEnderecoPrincipal = ui::botaoComando(this, "btnEnderecoPrincipal", QStringLiteral("ENDEREÇO PRINCIPAL"), 40);
    btnGravar = ui::botaoComando(this, "btnGravar", QStringLiteral("GRAVAR | F5"), 40);
    btnCancelar = ui::botaoComando(this, "btnCancelar", QStringLiteral("CANCELAR | ESC"), 40);
    for (QPushButton *b : {btnEnderecoPrincipal, btnGravar, btnCancelar})
        b->setMinimumWidth(190);
    rodape->addWidget(btnEnderecoPrincipal);
    rodape->addStretch();
    rodape->addWidget(btnGravar);
    rodape->addWidget(btnCancelar);
    layout->addLayout(rodape);
    connect(btnEnderecoPrincipal, &QPushButton::clicked, this, [this] { btnEnderecoPrincipalClick(); });
    connect(btnGravar, &QPushButton::clicked, this, [this] { btnGravarClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { btnCancelarClick(); });

    ligaTeclas();
    resize(980, 560);
}

TFormCadastroPessoa::~TFormCadastroPessoa()
{
    // QDialog's destructor hides a window still shown and the focus leaves it then: by that
    // time this part of the window is gone, and its handler must not run.
    disconnect(qApp, &QApplication::focusChanged, this, nullptr);
}

// ---- building ------------------------------------------------------------------------------

QWidget *TFormCadastroPessoa::montaDadosBasicos()
{
    auto *p = nomeado(new QWidget(this), "TabSheetDadosBasicos");
    auto *g = gradeDaPagina(p);

    DBEditCodigo = ui::campo(p, "DBEditCodigo");
    DBEditCodigo->setReadOnly(true);
    DBEditCodigo->setFocusPolicy(Qt::NoFocus);
    DBEditNome = texto(p, "DBEditNome", 100);
    DBEditApelido = texto(p, "DBEditApelido", 100);
    poe(g, 0, 0, 2, QStringLiteral("Código"), DBEditCodigo);
    poe(g, 0, 2, 5, QStringLiteral("Nome"), DBEditNome);
    poe(g, 0, 7, 5, QStringLiteral("Apelido"), DBEditApelido);

    DBComboBoxTipo = lista(p, "DBComboBoxTipo", {PessoaFisica, PessoaJuridica});
    DBEditCNPJ = mascarado(p, "DBEditCNPJ", MascaraCpf);
    btnBuscaCNPJ = ui::botaoComando(p, "btnBuscaCNPJ", QStringLiteral("F2"), 0);
    btnBuscaCNPJ->setToolTip(QStringLiteral("BUSCAR DADOS DO CNPJ"));
    btnBuscaCNPJ->setFixedWidth(32);
    DBEditIE = texto(p, "DBEditIE", 20);
    DBComboBoxRegime = lista(p, "DBComboBoxRegime", {QStringLiteral("SIMPLES"), QStringLiteral("NORMAL")});
    DBComboBoxIsento = nomeado(new QComboBox(p), "DBComboBoxIsento");
    DBComboBoxIsento->addItem(QStringLiteral("CONTRIBUINTE"), QStringLiteral("0"));
    DBComboBoxIsento->addItem(QStringLiteral("ISENTO "), QStringLiteral("1"));
    DBComboBoxIsento->addItem(QStringLiteral("NÃO CONTRIBUINTE"), QStringLiteral("2"));
    DBComboBoxRecebimento =
        lista(p, "DBComboBoxRecebimento", {QStringLiteral("MENSALIDADE"), QStringLiteral("ANUIDADE")});
    poe(g, 1, 0, 2, QStringLiteral("Pessoa"), DBComboBoxTipo);
    poe(g, 1, 2, 3, QStringLiteral("CPF/CNPJ"), DBEditCNPJ, btnBuscaCNPJ);
    poe(g, 1, 5, 2, QStringLiteral("RG/IE"), DBEditIE);
    poe(g, 1, 7, 1, QStringLiteral("Regime Trib."), DBComboBoxRegime);
    poe(g, 1, 8, 2, QStringLiteral("Tipo de Cont."), DBComboBoxIsento);
    poe(g, 1, 10, 2, QStringLiteral("Tipo de Recebimento"), DBComboBoxRecebimento);

    const BlocoEndereco b = blocoEndereco(p, g, "", m_pessoa);
    DBEditEndereco = b.endereco;
    DBEditNumero = b.numero;
    DBEditComplemento = b.complemento;
    DBEditBairro = b.bairro;
    btnBairro = b.btnBairro;
    DBEditCEP = b.cep;
    btnPesquisarCep = b.btnCep;
    DBEditCodMun = b.codmun;
    DBLookupCidade = b.cidade;
    DBComboBoxUF = b.uf;

    DBEditFone1 = mascarado(p, "DBEditFone1", MascaraFone);
    DBEditFone2 = mascarado(p, "DBEditFone2", MascaraFone);
    DBEditCelular1 = mascarado(p, "DBEditCelular1", MascaraCelular);
    DBEditCelular2 = mascarado(p, "DBEditCelular2", MascaraCelular);
    DBEditWhatsApp = mascarado(p, "DBEditWhatsApp", MascaraWhatsApp);
    DBEditEmail = texto(p, "DBEditEmail", 60);
    poe(g, 4, 0, 2, QStringLiteral("Fone 1 "), DBEditFone1);
    poe(g, 4, 2, 2, QStringLiteral("Fone 2"), DBEditFone2);
    poe(g, 4, 4, 2, QStringLiteral("Celular 1"), DBEditCelular1);
    poe(g, 4, 6, 2, QStringLiteral("Celular 2"), DBEditCelular2);
    poe(g, 4, 8, 2, QStringLiteral("WhatsApp"), DBEditWhatsApp);
    poe(g, 5, 0, 12, QStringLiteral("Email"), DBEditEmail);

    GroupBoxParametros = nomeado(new QGroupBox(QStringLiteral("Parâmetros"), p), "GroupBoxParametros");
    auto *marcas = new QHBoxLayout(GroupBoxParametros);
    DBCheckBoxCliente = marca(GroupBoxParametros, "DBCheckBoxCliente", QStringLiteral("Clientes"));
    DBCheckBoxFuncionario = marca(GroupBoxParametros, "DBCheckBoxFuncionario", QStringLiteral("Funcionários"));
    DBCheckBoxFornecedor = marca(GroupBoxParametros, "DBCheckBoxFornecedor", QStringLiteral("Fornecedores"));
    DBCheckBoxAtivo = marca(GroupBoxParametros, "DBCheckBoxAtivo", QStringLiteral("Ativo"));
    DBCheckBoxCCF = marca(GroupBoxParametros, "DBCheckBoxCCF", QStringLiteral("CCF/SPC"));
    DBCheckBoxAdministradora = marca(GroupBoxParametros, "DBCheckBoxAdministradora", QStringLiteral("Administradoras"));
    DBCheckBoxParceiro = marca(GroupBoxParametros, "DBCheckBoxParceiro", QStringLiteral("Parceiros"));
    for (QCheckBox *c : {DBCheckBoxCliente, DBCheckBoxFuncionario, DBCheckBoxFornecedor, DBCheckBoxAtivo,
                         DBCheckBoxCCF, DBCheckBoxAdministradora, DBCheckBoxParceiro})
        marcas->addWidget(c);
    marcas->addStretch();
    g->addWidget(GroupBoxParametros, 12, 0, 1, 12);
    g->setRowStretch(13, 1);

    m_pessoa.liga(DBEditCodigo, QStringLiteral("CODIGO"), Guarda::Inteiro);
    m_pessoa.liga(DBEditNome, QStringLiteral("RAZAO"));
    m_pessoa.liga(DBEditApelido, QStringLiteral("FANTASIA"));
    m_pessoa.liga(DBComboBoxTipo, QStringLiteral("TIPO"));
    m_pessoa.liga(DBEditCNPJ, QStringLiteral("CNPJ"));
    m_pessoa.liga(DBEditIE, QStringLiteral("IE"));
    m_pessoa.liga(DBComboBoxRegime, QStringLiteral("REGIME_TRIBUTARIO"));
    m_pessoa.liga(DBComboBoxIsento, QStringLiteral("ISENTO"));
    m_pessoa.liga(DBComboBoxRecebimento, QStringLiteral("TIPO_RECEBIMENTO"));
    m_pessoa.liga(DBEditFone1, QStringLiteral("FONE1"), Guarda::Digitos);
    m_pessoa.liga(DBEditFone2, QStringLiteral("FONE2"), Guarda::Digitos);
    m_pessoa.liga(DBEditCelular1, QStringLiteral("CELULAR1"), Guarda::Digitos);
    m_pessoa.liga(DBEditCelular2, QStringLiteral("CELULAR2"), Guarda::Digitos);
    m_pessoa.liga(DBEditWhatsApp, QStringLiteral("WHATSAPP"), Guarda::Digitos);
    m_pessoa.liga(DBEditEmail, QStringLiteral("EMAIL1"));
    m_pessoa.liga(DBCheckBoxCliente, QStringLiteral("CLI"));
    m_pessoa.liga(DBCheckBoxFuncionario, QStringLiteral("FUN"));
    m_pessoa.liga(DBCheckBoxFornecedor, QStringLiteral("FORN"));
    m_pessoa.liga(DBCheckBoxAtivo, QStringLiteral("ATIVO"));
    m_pessoa.liga(DBCheckBoxCCF, QStringLiteral("CCF"));
    m_pessoa.liga(DBCheckBoxAdministradora, QStringLiteral("ADM"));
    m_pessoa.liga(DBCheckBoxParceiro, QStringLiteral("PARC"));

    connect(btnBuscaCNPJ, &QPushButton::clicked, this, [this] { BuscaCNPJ(); });
    connect(btnBairro, &QPushButton::clicked, this, [this] { SelecionaBairro(true); });
    connect(btnPesquisarCep, &QPushButton::clicked, this, [this] { PesquisaCep(1); });
    return p;
}

QWidget *TFormCadastroPessoa::montaEndereco()
{
    auto *p = nomeado(new QWidget(this), "TabSheetEndereco");
    auto *g = gradeDaPagina(p);
    DBGridEndereco = nomeado(new ui::DbGrid(p), "DBGridEndereco");
    DBGridEndereco->setQuery(&Cadastro.qryEndereco);
    arrumaGrade(DBGridEndereco, true);
    usuarios::mostraColunas(DBGridEndereco, {{QStringLiteral("NOME"), QStringLiteral("Nome")},
                                             {QStringLiteral("ENDERECO"), QStringLiteral("Endereço")},
                                             {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")}});
    g->addWidget(DBGridEndereco, 0, 0, 1, 12);
    g->setRowStretch(0, 1);

    DBEditEndNome = texto(p, "DBEditEndNome", 100);
    poe(g, 1, 0, 12, QStringLiteral("Nome"), DBEditEndNome);
    m_endereco.liga(DBEditEndNome, QStringLiteral("NOME"));
    const BlocoEndereco b = blocoEndereco(p, g, "End", m_endereco);
    DBEditEndEndereco = b.endereco;
    DBEditEndNumero = b.numero;
    DBEditEndComplemento = b.complemento;
    DBEditEndBairro = b.bairro;
    btnEndBairro = b.btnBairro;
    DBEditEndCEP = b.cep;
    btnEndPesquisarCep = b.btnCep;
    DBEditEndCodMun = b.codmun;
    DBLookupEndCidade = b.cidade;
    DBComboBoxEndUF = b.uf;

    btnNovoEndereco = ui::botaoComando(p, "btnNovoEndereco", QStringLiteral("NOVO ENDEREÇO"), 40);
    btnEnderecoPrincipalEnd = ui::botaoComando(p, "btnEnderecoPrincipalEnd", QStringLiteral("ENDEREÇO PRINCIPAL"), 40);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnNovoEndereco);
    botoes->addWidget(btnEnderecoPrincipalEnd);
    g->addLayout(botoes, 8, 0, 1, 12);


    acompanha(DBGridEndereco, Cadastro.qryEndereco, this, [this] {
        carregaEndereco();
        habilitaEnderecos();
    });
    connect(btnEndBairro, &QPushButton::clicked, this, [this] { SelecionaBairro(false); });
    connect(btnEndPesquisarCep, &QPushButton::clicked, this, [this] { PesquisaCep(2); });
    connect(btnNovoEndereco, &QPushButton::clicked, this, [this] { btnNovoEnderecoClick(); });
    connect(btnEnderecoPrincipalEnd, &QPushButton::clicked, this, [this] { btnEnderecoPrincipalClick(); });
    return p;
}

QWidget *TFormCadastroPessoa::montaAdicionais()
{
    auto *p = nomeado(new QWidget(this), "TabSheetAdicionais");
    auto *g = gradeDaPagina(p);
    DBEditPai = texto(p, "DBEditPai", 50);
    DBEditMae = texto(p, "DBEditMae", 50);
    poe(g, 0, 0, 6, QStringLiteral("Nome do Pai"), DBEditPai);
    poe(g, 0, 6, 6, QStringLiteral("Nome da Mãe"), DBEditMae);

    DBEditDtNasc = mascarado(p, "DBEditDtNasc", MascaraDeData);
    DBComboBoxECivil = lista(p, "DBComboBoxECivil", {QStringLiteral("CASADO"), QStringLiteral("SOLTEIRO"),
                                                     QStringLiteral("DIVORCIADO"), QStringLiteral("VIÚVO")});
    DBComboBoxSexo = lista(p, "DBComboBoxSexo", {QStringLiteral("MASCULINO"), QStringLiteral("FEMININO")});
    DBEditSalario = ui::campo(p, "DBEditSalario", 20);
    DBEditSalario->setAlignment(Qt::AlignRight);
    DBEditLimite = ui::campo(p, "DBEditLimite", 20);
    DBEditLimite->setAlignment(Qt::AlignRight);
    DBEditDtAdmissao = mascarado(p, "DBEditDtAdmissao", MascaraDeData);
    DBEditDtDemissao = mascarado(p, "DBEditDtDemissao", MascaraDeData);
    poe(g, 1, 0, 2, QStringLiteral("Dt. Nascimento"), DBEditDtNasc);
    LabelDtNasc = qobject_cast<QLabel *>(g->itemAtPosition(2, 0)->widget());
    poe(g, 1, 2, 2, QStringLiteral("Estado Civil"), DBComboBoxECivil);
    poe(g, 1, 4, 2, QStringLiteral("Sexo"), DBComboBoxSexo);
    poe(g, 1, 6, 2, QStringLiteral("Salário"), DBEditSalario);
    poe(g, 1, 8, 2, QStringLiteral("Dt. Admissão"), DBEditDtAdmissao);
    poe(g, 1, 10, 2, QStringLiteral("Dt.Demissão"), DBEditDtDemissao);
    poe(g, 2, 0, 2, QStringLiteral("Limite de Crédito"), DBEditLimite);
    DBCheckBoxAtendente = marca(p, "DBCheckBoxAtendente", QStringLiteral("Atendente"));
    DBCheckBoxTecnico = marca(p, "DBCheckBoxTecnico", QStringLiteral("Técnico"));
    g->addWidget(DBCheckBoxAtendente, 5, 2, 1, 2);
    g->addWidget(DBCheckBoxTecnico, 5, 4, 1, 2);
    DBMemoObs = nomeado(new QPlainTextEdit(p), "DBMemoObs");
    poe(g, 3, 0, 12, QStringLiteral("Observações"), DBMemoObs);
    g->setRowStretch(7, 1);

    m_pessoa.liga(DBEditPai, QStringLiteral("PAI"));
    m_pessoa.liga(DBEditMae, QStringLiteral("MAE"));
    m_pessoa.liga(DBEditDtNasc, QStringLiteral("DT_NASC"), Guarda::Data);
    m_pessoa.liga(DBComboBoxECivil, QStringLiteral("ECIVIL"));
    m_pessoa.liga(DBComboBoxSexo, QStringLiteral("SEXO"));
    m_pessoa.liga(DBEditSalario, QStringLiteral("SALARIO"), Guarda::Valor);
    m_pessoa.liga(DBEditDtAdmissao, QStringLiteral("DT_ADMISSAO"), Guarda::Data);
    m_pessoa.liga(DBEditDtDemissao, QStringLiteral("DT_DEMISSAO"), Guarda::Data);
    m_pessoa.liga(DBEditLimite, QStringLiteral("LIMITE"), Guarda::Valor);
    m_pessoa.liga(DBMemoObs, QStringLiteral("OBS"));
    m_pessoa.liga(DBCheckBoxAtendente, QStringLiteral("ATENDENTE"));
    m_pessoa.liga(DBCheckBoxTecnico, QStringLiteral("TECNICO"));
    return p;
}

QWidget *TFormCadastroPessoa::montaContatos()
{
    auto *p = nomeado(new QWidget(this), "TabSheetContatos");
    auto *g = gradeDaPagina(p);
    DBGridContato = nomeado(new ui::DbGrid(p), "DBGridContato");
    DBGridContato->setQuery(&Cadastro.qryContato);
    arrumaGrade(DBGridContato, false);
    usuarios::mostraColunas(DBGridContato, {{QStringLiteral("DATA_HORA"), QStringLiteral("Data/Hora")},
                                            {QStringLiteral("DATA_RETORNO"), QStringLiteral("Data Retorno")},
                                            {QStringLiteral("PESSOA"), QStringLiteral("Pessoa")}});
    g->addWidget(DBGridContato, 0, 0, 1, 12);
    g->setRowStretch(0, 1);

    btnContatoIncluir = ui::botaoComando(p, "btnContatoIncluir", QStringLiteral("+"), 30);
    btnContatoExcluir = ui::botaoComando(p, "btnContatoExcluir", QStringLiteral("-"), 30);
    btnContatoGravar = ui::botaoComando(p, "btnContatoGravar", QStringLiteral("✓"), 30);
    btnContatoCancelar = ui::botaoComando(p, "btnContatoCancelar", QStringLiteral("✕"), 30);
    btnContatoIncluir->setToolTip(QStringLiteral("INCLUIR CONTATO"));
    btnContatoExcluir->setToolTip(QStringLiteral("EXCLUIR CONTATO"));
    btnContatoGravar->setToolTip(QStringLiteral("GRAVAR CONTATO"));
    btnContatoCancelar->setToolTip(QStringLiteral("CANCELAR CONTATO"));
    auto *navegador = new QHBoxLayout;
    navegador->setSpacing(0);
    for (QPushButton *b : {btnContatoIncluir, btnContatoExcluir, btnContatoGravar, btnContatoCancelar}) {
        b->setFixedWidth(44);
        navegador->addWidget(b);
    }
    navegador->addStretch();
    g->addLayout(navegador, 1, 0, 1, 12);

    DBEditMotivo = texto(p, "DBEditMotivo", 200);
    DBEditDataRetorno = mascarado(p, "DBEditDataRetorno", MascaraDeData);
    DBMemoDescricao = nomeado(new QPlainTextEdit(p), "DBMemoDescricao");
    DBMemoDescricao->setMaximumHeight(110);
    // Grid row 1 is the navigator's: the fields start at the second row of captions.
    poe(g, 1, 0, 9, QStringLiteral("Motivo do Contato"), DBEditMotivo);
    poe(g, 1, 9, 3, QStringLiteral("Data do Retorno"), DBEditDataRetorno);
    poe(g, 2, 0, 12, QStringLiteral("Descrição do Contato"), DBMemoDescricao);

    m_contato.liga(DBEditMotivo, QStringLiteral("TITULO"));
    m_contato.liga(DBEditDataRetorno, QStringLiteral("DATA_RETORNO"), Guarda::Data);
    m_contato.liga(DBMemoDescricao, QStringLiteral("MOTIVO"));

    acompanha(DBGridContato, Cadastro.qryContato, this, [this] { carregaContato(); });
    connect(btnContatoIncluir, &QPushButton::clicked, this, [this] { NovoContato(); });
    connect(btnContatoExcluir, &QPushButton::clicked, this, [this] { ExcluiContato(); });
    connect(btnContatoGravar, &QPushButton::clicked, this, [this] { GravaContato(); });
    connect(btnContatoCancelar, &QPushButton::clicked, this, [this] { CancelaContato(); });
    return p;
}

QWidget *TFormCadastroPessoa::montaFoto()
{
    auto *p = nomeado(new QWidget(this), "TabSheetFoto");
    auto *v = new QVBoxLayout(p);
    ImageFoto = nomeado(new QLabel(p), "ImageFoto");
    ImageFoto->setScaledContents(true);
    ImageFoto->setFrameShape(QFrame::StyledPanel);
    ImageFoto->setMinimumSize(200, 200);
    ImageFoto->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    v->addWidget(ImageFoto, 1);
    btnCarregarImagem = ui::botaoComando(p, "btnCarregarImagem", QStringLiteral("CARREGAR IMAGEM"), 40);
    btnLimparImagem = ui::botaoComando(p, "btnLimparImagem", QStringLiteral("LIMPAR IMAGEM"), 40);
    v->addLayout(ui::linhaDeBotoes(btnCarregarImagem, btnLimparImagem));
    connect(btnCarregarImagem, &QPushButton::clicked, this, [this] { CarregaImagem(); });
    connect(btnLimparImagem, &QPushButton::clicked, this, [this] { LimpaImagem(); });
    return p;
}

void TFormCadastroPessoa::ligaTeclas()
{
    auto acao = [this](const char *nome, const QKeySequence &tecla, std::function<void()> f) {
        auto *a = nomeado(new QAction(this), nome);
        a->setShortcut(tecla);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, [f] { f(); });
    };
    acao("ActionGravar", Qt::Key_F5, [this] { btnGravarClick(); });
    acao("ActionBuscar", Qt::Key_F2, [this] { teclaF2(); });
    auto *teclas = new ui::KeyPreview(this);
    teclas->onEscape = [this] { teclaEsc(); };
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *) {
        if (antes && antes->window() == this && isVisible())
            saiuDe(antes);
    });
}

// ---- showing -----------------------------------------------------------------------------

void TFormCadastroPessoa::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (!m_mostrada) {
        m_mostrada = true;
        executa([this] { FormShow(); });
    }
}

void TFormCadastroPessoa::FormShow()
{
    m_dados.qryPesqEmp.close();
    m_dados.qryPesqEmp.open();
    m_dados.qryCidade.close();
    m_dados.qryCidade.open();
    QStandardItemModel *cidades = modeloCidades(m_dados.qryCidade, this);
    for (QComboBox *c : {DBLookupCidade, DBLookupEndCidade}) {
        c->setModel(cidades);
        c->setModelColumn(0);
        if (auto *vista = qobject_cast<QTableView *>(c->view())) {
            vista->resizeColumnsToContents();
            vista->horizontalHeader()->setStretchLastSection(true);
        }
    }
    Cadastro.abre();
    carregaPessoa();
    carregaEndereco();
    carregaContato();
    habilitaEnderecos();
    PageControl->setCurrentIndex(0);
    DBEditNome->setFocus();
}

void TFormCadastroPessoa::carregaPessoa()
{
    aplicaTipo();
    m_pessoa.carrega();
    aplicaTipo();
    mostraFoto();
}

void TFormCadastroPessoa::carregaEndereco()
{
    m_endereco.carrega();
}

void TFormCadastroPessoa::carregaContato()
{
    m_contato.carrega();
}

void TFormCadastroPessoa::aplicaTipo()
{
    const bool juridica = valor(Cadastro.pessoa(), QStringLiteral("TIPO")) == PessoaJuridica;
    const QString mascara = juridica ? MascaraCnpj : MascaraCpf;
    if (DBEditCNPJ->inputMask() != mascara) {
        DBEditCNPJ->setInputMask(mascara);
        DBEditCNPJ->setText(valor(Cadastro.pessoa(), QStringLiteral("CNPJ")));
    }
    LabelDtNasc->setText(juridica ? QStringLiteral("DT.Abertura") : QStringLiteral("DT.Nascimento"));
    DBCheckBoxFuncionario->setEnabled(!juridica);
}

void TFormCadastroPessoa::habilitaEnderecos()
{
    const bool principal = Cadastro.podeEnderecoPrincipal();
    btnEnderecoPrincipal->setEnabled(principal);
    btnEnderecoPrincipalEnd->setEnabled(principal);
    btnNovoEndereco->setEnabled(Cadastro.podeNovoEndereco() || Cadastro.qryEndereco.isEditing());
}

void TFormCadastroPessoa::mostraFoto()
{
    db::Query &q = Cadastro.pessoa();
    QPixmap foto;
    if (temLinha(q))
        if (const db::Field *f = q.findField(QStringLiteral("FOTO")))
            foto.loadFromData(f->asBytes());
    if (foto.isNull())
        ImageFoto->clear();
    else
        ImageFoto->setPixmap(foto);
}

QWidget *TFormCadastroPessoa::campoDaColuna(const QString &coluna) const
{
    // The city is checked by its name and typed by its code.
    if (coluna == QLatin1String("MUNICIPIO"))
        return DBEditCodMun;
    return m_pessoa.controle(coluna);
}

QString TFormCadastroPessoa::rotuloDaColuna(const QString &tabela, const QString &coluna) const
{
    for (const ui::CamposLigados *l : {&m_pessoa, &m_endereco, &m_contato}) {
        if (!tabela.isEmpty() && l->query().updateTable().compare(tabela, Qt::CaseInsensitive) != 0)
            continue;
        if (const QString rotulo = l->rotulo(coluna); !rotulo.isEmpty())
            return rotulo;
    }
    return {};
}

// ---- fields --------------------------------------------------------------------------------

void TFormCadastroPessoa::executa(const std::function<void()> &handler)
{
    const bool antes = m_noCampo;
    m_noCampo = true;
    ProtegeEvento(handler,
                  [this](const QString &tabela, const QString &coluna) { return rotuloDaColuna(tabela, coluna); });
    m_noCampo = antes;
}

bool TFormCadastroPessoa::guardaTudo()
{
    for (ui::CamposLigados *l : {&m_pessoa, &m_endereco, &m_contato}) {
        try {
            l->guarda();
        } catch (const ui::CampoRecusado &e) {
            ui::showMessage(ui::TituloPrograma, QString::fromUtf8(e.what()), ui::MessageIcon::Warning);
            if (e.controle)
                e.controle->setFocus();
            return false;
        }
    }
    return true;
}

void TFormCadastroPessoa::saiuDe(QWidget *campo)
{
    if (m_saindo || m_noCampo)
        return;
    m_noCampo = true;  // what follows may move the focus again
    ProtegeEvento([&] {
        for (ui::CamposLigados *l : {&m_pessoa, &m_endereco, &m_contato}) {
            if (l->coluna(campo).isEmpty())
                continue;
            try {
                l->guarda(campo);
            } catch (const ui::CampoRecusado &e) {
                ui::showMessage(ui::TituloPrograma, QString::fromUtf8(e.what()), ui::MessageIcon::Warning);
                campo->setFocus();
                return;
            }
        }
        if (!m_endereco.coluna(campo).isEmpty())
            habilitaEnderecos();  // an address being edited can be posted
        if (campo == DBComboBoxTipo) {
            aplicaTipo();
        } else if (campo == DBEditCelular1) {
            Cadastro.saiuDoCelular1();
            m_pessoa.carrega();
        } else if (campo == DBEditApelido) {
            Cadastro.saiuDoApelido();
            m_pessoa.carrega();
        } else if (campo == DBLookupCidade) {
            cidadeEscolhida(m_pessoa);
        } else if (campo == DBLookupEndCidade) {
            cidadeEscolhida(m_endereco);
        } else if (campo == DBEditCodMun) {
            // The list follows the code typed, and so does the city's name.
            m_pessoa.carrega();
            cidadeEscolhida(m_pessoa);
        } else if (campo == DBEditEndCodMun) {
            m_endereco.carrega();
            cidadeEscolhida(m_endereco);
        }
    });
    m_noCampo = false;
}

void TFormCadastroPessoa::cidadeEscolhida(ui::CamposLigados &ligados)
{
    Cadastro.saiuDaCidade(&ligados == &m_pessoa);
    ligados.carrega();
}

// ---- keys ----------------------------------------------------------------------------------

void TFormCadastroPessoa::teclaF2()
{
    QWidget *foco = QApplication::focusWidget();
    if (foco == DBEditCNPJ)
        BuscaCNPJ();
    else if (foco == DBEditCEP)
        PesquisaCep(1);
    else if (foco == DBEditEndCEP)
        PesquisaCep(2);
    else if (foco == DBEditBairro)
        SelecionaBairro(true);
    else if (foco == DBEditEndBairro)
        SelecionaBairro(false);
}

void TFormCadastroPessoa::mostraRecusa(const RecusaPessoa &recusa)
{
    if (!recusa.mensagem.isEmpty())
        ui::showMessage(ui::TituloPrograma, recusa.mensagem, ui::MessageIcon::Warning);
    QWidget *campo = campoDaColuna(recusa.campo);
    PageControl->setCurrentIndex(0);
    if (campo) {
        for (int i = 0; i < PageControl->count(); ++i)
            if (PageControl->widget(i)->isAncestorOf(campo))
                PageControl->setCurrentIndex(i);
        campo->setFocus();
    }
}

void TFormCadastroPessoa::btnGravarClick()
{
    executa([this] {
        if (!guardaTudo())
            return;
        if (const auto recusa = Cadastro.grava()) {
            carregaPessoa();
            mostraRecusa(*recusa);
            return;
        }
        m_saindo = true;
        accept();
    });
}

void TFormCadastroPessoa::btnCancelarClick()
{
    executa([this] {
        m_saindo = true;
        Cadastro.cancela();
        TFormTraduzida::reject();
    });
    m_saindo = false;
}

void TFormCadastroPessoa::teclaEsc()
{
    if (ui::ask(QStringLiteral("Confirmação"), QStringLiteral("Tem Certeza de que deseja sair da tela?")))
        btnCancelarClick();
}

void TFormCadastroPessoa::reject()
{
    if (m_saindo)
        TFormTraduzida::reject();
    else
        teclaEsc();
}

} // namespace tavo
