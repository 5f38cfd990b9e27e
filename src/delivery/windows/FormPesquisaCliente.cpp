#include "FormPesquisaCliente.h"

#include "Abort.h"
#include "CadastroPessoa.h"
#include "Dados.h"
#include "FormCadastroPessoa.h"
#include "GridRotinas.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace tavo {

namespace {

const QString SemWhatsApp = QStringLiteral(
    "ESTE CLIENTE ESTA COM O WHATSAPP NÃO CADASTRADO. FAÇA ISSO E TENTE NOVAMENTE!");
const QString TituloAviso = QStringLiteral("VORNE DOVAZIZI");

template <typename F>
auto protegido(F f)
{
    return [f] { ProtegeEvento(f); };
}

} // namespace

TFormPesquisaCliente::TFormPesquisaCliente(TDados &dados, QWidget *parent)
    : QDialog(parent), Clientes(dados.Conexao), Enderecos(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormPesquisaCliente"));
    montaTela();
}

void TFormPesquisaCliente::montaTela()
{
    setWindowTitle(QStringLiteral("CADASTRO DE PESSOAS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *rotuloPesquisa = ui::rotulo(this, "Label1", QStringLiteral(
        "PESQUISA DE PESSOAS (DIGITE O QUE DESEJA ENCONTRAR E PRESSIONE ENTER)"));
    rotuloPesquisa->setStyleSheet(QStringLiteral("font-weight: bold;"));
    edt_pesquisa = ui::campo(this, "edt_pesquisa");
    edt_pesquisa->setToolTip(QStringLiteral("DIGITE O QUE VOCE DESEJA PESQUISAR E TECLE ENTER"));
    ui::maiusculas(edt_pesquisa);
    edt_pesquisa->setMinimumHeight(30);
    QFont grande = edt_pesquisa->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.3);
    edt_pesquisa->setFont(grande);

    auto *grupoCliente = ui::componente<QGroupBox>(this, "GroupBoxCliente");
    grupoCliente->setTitle(QStringLiteral("SELECIONE CLIENTE [F5]"));
    dbgCliente = ui::componente<QTableView>(grupoCliente, "dbgCliente");
    dbgCliente->setModel(&Clientes);
    dbgCliente->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgCliente->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgCliente->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgCliente->verticalHeader()->hide();
    dbgCliente->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The list is a model of its own (it reads in pages), not a query grid for
    // EsticarColunasGrid: the code and the mobile take their text's width, the name the rest.
    QHeaderView *cabecalho = dbgCliente->horizontalHeader();
    cabecalho->setSectionResizeMode(QHeaderView::ResizeToContents);
    cabecalho->setSectionResizeMode(TPesquisaClientes::ColNome, QHeaderView::Stretch);
    cabecalho->setMinimumSectionSize(90);
    auto *colCliente = new QVBoxLayout(grupoCliente);
    colCliente->addWidget(dbgCliente);

    auto *grupoEndereco = ui::componente<QGroupBox>(this, "GroupBoxEndereco");
    grupoEndereco->setTitle(QStringLiteral("SELECIONE O ENDEREÇO DO CLIENTE [F6]"));
    auto *rotuloEndereco = ui::rotulo(grupoEndereco, "Label2", QStringLiteral("PESQUISAR ENDEREÇO"));
    EditPesquisarEndereco = ui::campo(grupoEndereco, "EditPesquisarEndereco");
    EditPesquisarEndereco->setToolTip(QStringLiteral("DIGITE O ENDEREÇO A SER PESQUISADO"));
    ui::maiusculas(EditPesquisarEndereco);
    dbg_endereco = ui::componente<ui::DbGrid>(grupoEndereco, "dbg_endereco");
    dbg_endereco->setSelectionBehavior(QAbstractItemView::SelectRows);
    // EsticarColunasGrid fills the data area exactly when there is no row indicator.
    dbg_endereco->setIndicator(false);
    dbg_endereco->setQuery(&Enderecos.qryEndereco);
    auto *colEndereco = new QVBoxLayout(grupoEndereco);
    colEndereco->addWidget(rotuloEndereco);
    colEndereco->addWidget(EditPesquisarEndereco);
    colEndereco->addWidget(dbg_endereco);

    btnCadastrarCliente = ui::botaoComando(this, "btnCadastrarCliente", QStringLiteral("CADASTRAR CLIENTE | F2"), 40);
    btnSelecioarCliente = ui::botaoComando(this, "btnSelecioarCliente", QStringLiteral("SELECIONE CLIENTE | F3"), 40);
    btnFechar = ui::botaoComando(this, "btnFechar", QStringLiteral("CANCELAR | ESC"), 40);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(btnCadastrarCliente);
    botoes->addWidget(btnSelecioarCliente);
    botoes->addStretch();
    botoes->addWidget(btnFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(rotuloPesquisa);
    tudo->addWidget(edt_pesquisa);
    tudo->addWidget(grupoCliente, 1);
    tudo->addWidget(grupoEndereco, 1);
    tudo->addLayout(botoes);

    const QRect tela = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    setFixedSize(qMin(900, tela.width()), qMax(400, tela.height() - 150));

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    // Esc closes without touching vTipoFecha: 0 unless a choice was made.
    teclas->onEscape = [this] { reject(); };

    connect(edt_pesquisa, &QLineEdit::textChanged, this, protegido([this] { pesquisa(); }));
    connect(EditPesquisarEndereco, &QLineEdit::textChanged, this, protegido([this] { filtraEnderecos(); }));
    connect(dbgCliente->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            protegido([this] { filtraEnderecos(); }));
    connect(dbgCliente, &QAbstractItemView::doubleClicked, this, protegido([this] { AlteraCliente(); }));
    connect(&Clientes, &TPesquisaClientes::falhaLeitura, this,
            [](std::exception_ptr erro) { ProtegeEvento([erro] { std::rethrow_exception(erro); }); });
    connect(btnCadastrarCliente, &QPushButton::clicked, this, protegido([this] { CadastraCliente(); }));
    connect(btnSelecioarCliente, &QPushButton::clicked, this, protegido([this] { Seleciona(); }));
    connect(btnFechar, &QPushButton::clicked, this, [this] {
        vTipoFecha = 0;
        reject();
    });
}

bool TFormPesquisaCliente::teclas(QKeyEvent *event)
{
    if (event->modifiers() != Qt::NoModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_F2: ProtegeEvento([this] { CadastraCliente(); }); return true;
    case Qt::Key_F3: ProtegeEvento([this] { Seleciona(); }); return true;
    case Qt::Key_F4: edt_pesquisa->setFocus(Qt::ShortcutFocusReason); return true;
    case Qt::Key_F5: dbgCliente->setFocus(Qt::ShortcutFocusReason); return true;
    case Qt::Key_F6: EditPesquisarEndereco->setFocus(Qt::ShortcutFocusReason); return true;
    default: return false;
    }
}

void TFormPesquisaCliente::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { pesquisa(); });
    edt_pesquisa->setFocus(Qt::OtherFocusReason);
    estica();
}

void TFormPesquisaCliente::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    estica();
}

void TFormPesquisaCliente::estica()
{
    if (Enderecos.qryEndereco.isActive())
        EsticarColunasGrid(*dbg_endereco);
}

void TFormPesquisaCliente::pesquisa(int manterCliente)
{
    Clientes.Pesquisa(edt_pesquisa->text());
    // On the first customer, or back on the one just recorded when it is still listed.
    const int linha = qMax(0, Clientes.LinhaDe(manterCliente));
    // Standing on a row runs the address list (currentRowChanged); an empty list runs it here.
    if (Clientes.rowCount() > 0)
        dbgCliente->setCurrentIndex(Clientes.index(linha, TPesquisaClientes::ColNome));
    else
        filtraEnderecos();
}

void TFormPesquisaCliente::filtraEnderecos()
{
    Enderecos.Filtra(ClienteAtual(), EditPesquisarEndereco->text());
    dbg_endereco->setColumnHidden(0, true);  // CODIGO: the choice, not shown
    dbg_endereco->setColumnTitle(1, QStringLiteral("Nome"));
    dbg_endereco->setColumnTitle(2, QStringLiteral("Endereço"));
    dbg_endereco->setColumnTitle(3, QStringLiteral("Bairro"));
    if (!Enderecos.qryEndereco.isEmpty())
        dbg_endereco->setCurrentIndex(dbg_endereco->model()->index(0, 1));
    estica();
}

int TFormPesquisaCliente::ClienteAtual() const
{
    const QModelIndex atual = dbgCliente->currentIndex();
    return atual.isValid() ? Clientes.Codigo(atual.row()) : 0;
}

int TFormPesquisaCliente::EnderecoAtual() const
{
    const QModelIndex atual = dbg_endereco->currentIndex();
    return atual.isValid() ? Enderecos.Codigo(atual.row()) : 0;
}

void TFormPesquisaCliente::Seleciona()
{
    const QModelIndex atual = dbgCliente->currentIndex();
    if (!atual.isValid() || Clientes.Codigo(atual.row()) == 0)
        return;
    if (Clientes.WhatsApp(atual.row()).isEmpty()) {
        ui::showMessage(TituloAviso, SemWhatsApp, ui::MessageIcon::Information);
        return;
    }
    clienteEscolhido = Clientes.Codigo(atual.row());
    enderecoEscolhido = EnderecoAtual();
    vTipoFecha = 1;
    accept();
}

void TFormPesquisaCliente::CadastraCliente()
{
    IncluiPessoa(m_dados, edt_pesquisa->text());
    int novo = 0;
    {
        TFormCadastroPessoa janela(m_dados, this);
        if (ui::execModal(janela) == QDialog::Accepted && !m_dados.qryPessoas.isEmpty())
            novo = int(m_dados.qryPessoas.fieldByName(QStringLiteral("CODIGO")).asInteger());
    }
    if (novo == 0) {
        pesquisa(ClienteAtual());
        return;
    }
    // The customer just recorded is the one chosen: in the search as it was, or, when that does
    // not list it (another text, or matches beyond the first page), searched by its mobile, or
    // its name when it has none.
    pesquisa(novo);
    if (ClienteAtual() == novo)
        return;
    {
        const QSignalBlocker semPesquisa(edt_pesquisa);
        edt_pesquisa->setText(Clientes.TextoQueAcha(novo));
    }
    pesquisa(novo);
}

void TFormPesquisaCliente::AlteraCliente()
{
    const int codigo = ClienteAtual();
    if (codigo == 0)
        return;
    AlteraPessoa(m_dados, codigo);
    {
        TFormCadastroPessoa janela(m_dados, this);
        ui::execModal(janela);
    }
    pesquisa(codigo);
}

} // namespace tavo
