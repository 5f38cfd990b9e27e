/*
 * Builds the NFC-e emission window for one paid sale: a header with the sale number and total, a
 * recipient panel that stays read-only until F5 opens it, and F6 to emit. On the first show made
 * by the program, prepara loads the cities and the sale's recipient into m_destinatario, and
 * carrega copies it into the fields. guarda copies the fields back and runs before each save,
 * lookup and emission. A lookup searches the local customers or the CNPJ registry, and a hit
 * writes the sale's delivery address before the fields reload. The emission itself is m_emissao's,
 * and m_emitindo blocks a second F6 and closing the window while it runs.
 */
#include "FormGerarNFCe.h"

#include "Abort.h"
#include "Dados.h"
#include "GridRotinas.h"
#include "Mensagem.h"
#include "dialog/DialogSeam.h"
#include "net/ConsultaCep.h"
#include "net/HttpClient.h"
#include "ui/Componentes.h"
#include "ui/EsperaHttp.h"
#include "ui/KeyPreview.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

namespace {

// Button texts for the two states of m_editando, chosen by mostraEstado: one while the panel is
// open for editing, the other while it is closed.
const QString kGravando = QStringLiteral("F5 - GRAVAR IDENTIFIÇÃO");
const QString kIdentificar = QStringLiteral("F5 - IDENTIFICAR NFC-e");

// Every field title in the window is made here, as a bold label.
QLabel *titulo(QWidget *dono, const char *nome, const QString &texto)
{
    QLabel *r = ui::rotulo(dono, nome, texto);
    r->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return r;
}

} // namespace

TFormGerarNFCe::TFormGerarNFCe(TDados &dados, const TPagamentoNFCe &pagamento, IPassosNFCe *passos, QWidget *parent)
    : TFormTraduzida(parent), m_dados(dados), m_pagamento(pagamento), m_identificacao(dados.Conexao),
      m_emissao(dados, passos ? *passos : passosNFCe())
{
    setObjectName(QStringLiteral("FormGerarNFCe"));
    setWindowTitle(QStringLiteral("EMITIR NFC-E"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    // monta must run first, because the callbacks below capture btnFinalizarTransmitir and
    // act_emitir_nfce, which only exist once the widgets are built.
    monta();

    // The emission decides when F6 is available, and the button and its action are switched
    // together so the key and the click agree.
    m_emissao.habilitaEmissao = [this](bool sim) {
        btnFinalizarTransmitir->setEnabled(sim);
        act_emitir_nfce->setEnabled(sim);
    };
    // Two passes of processEvents that leave out user input let pending repaints show during the
    // emission without keys or clicks reaching the window.
    m_emissao.repinta = [] {
        for (int i = 0; i < 2; ++i)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

QString TFormGerarNFCe::MsgGravado()
{
    return QStringLiteral("IDENTIFICAÇÃO CLIENTE! DADOS GRAVADOS COM SUCESSO!");
}

QString TFormGerarNFCe::MsgNaoCadastrado()
{
    return QStringLiteral("CLIENTE NÃO CADASTRADO NA BASE. INDENTIFIQUE PREENCHENDO OS DADOS!");
}

QString TFormGerarNFCe::MsgCnpjInvalido()
{
    return QStringLiteral("CNPJ INVALIDO! VERIFIQUE ETENTE NOVAMENTE!");
}

QString TFormGerarNFCe::MsgCnpjNaoEncontrado()
{
    return QStringLiteral("CNPJ NÃO ENCONTRADO!");
}

QString TFormGerarNFCe::MsgRegistroSemEndereco()
{
    return QStringLiteral("A CONSULTA DE CNPJ NÃO ESTÁ CONFIGURADA.\n"
                          "INFORME URL_REGISTRO_CNPJ E TOKEN_REGISTRO_CNPJ NA SEÇÃO [CONSULTAS] DO Config.ini.");
}

void TFormGerarNFCe::monta()
{
    auto *topo = new QHBoxLayout;
    lblVenda = ui::rotulo(this, "lblVenda", QString());
    lblTotal = ui::rotulo(this, "lblTotal", QString());
    QFont grande = lblVenda->font();
    // The sale number and total are drawn six points larger than the default font.
    grande.setPointSize(grande.pointSize() + 6);
    grande.setBold(true);
    for (QLabel *l : {lblVenda, lblTotal}) {
        l->setFont(grande);
        l->setStyleSheet(QStringLiteral("color: rgb(0, 75, 173);"));
    }
    topo->addWidget(titulo(this, "lbVenda", QStringLiteral("N° da Venda")));
    topo->addWidget(lblVenda);
    topo->addStretch();
    topo->addWidget(titulo(this, "lbTotal", QStringLiteral("Total do Pedido")));
    topo->addWidget(lblTotal);

    pnlDestinatario = ui::componente<QGroupBox>(this, "pnlDestinatario");
    pnlDestinatario->setTitle(QStringLiteral("DADOS DO DESTINATÁRIO"));
    QWidget *p = pnlDestinatario;
    dbe_cpf = ui::campo(p, "dbe_cpf", 25);
    spb_pesquisa = ui::botao(p, "spb_pesquisa", QStringLiteral("PESQUISAR"));
    spb_pesquisa->setFocusPolicy(Qt::NoFocus);
    dbe_razao = ui::campo(p, "dbe_razao", 100);
    dbe_endereco = ui::campo(p, "dbe_endereco", 50);
    dbe_numero = ui::campo(p, "dbe_numero", 10);
    dbe_bairro = ui::campo(p, "dbe_bairro", 50);
    dbe_codmun = ui::campo(p, "dbe_codmun", 7);
    // Accepts only integers from 0 to 9999999, so at most seven digits.
    dbe_codmun->setValidator(new QIntValidator(0, 9999999, dbe_codmun));
    DBLookupComboBoxCidade = ui::componente<QComboBox>(p, "DBLookupComboBoxCidade");
    // Editable without inserting: typed text never becomes a list item, but guarda still stores it
    // through currentText.
    DBLookupComboBoxCidade->setEditable(true);
    DBLookupComboBoxCidade->setInsertPolicy(QComboBox::NoInsert);
    DBLookupComboBoxCidade->setMaxVisibleItems(15);
    dbe_cep = ui::campo(p, "dbe_cep", 15);
    dbe_uf = ui::campo(p, "dbe_uf", 2);
    dbe_fone = ui::campo(p, "dbe_fone", 20);
    for (QLineEdit *c : {dbe_razao, dbe_endereco, dbe_bairro, dbe_uf})
        ui::maiusculas(c);

    auto *g = new QGridLayout(pnlDestinatario);
    g->setHorizontalSpacing(10);
    // Puts a title in row linha and its field in row linha + 1, so the grid rows go in pairs, and
    // largura spans columns.
    const auto poe = [&](int linha, int coluna, const char *nome, const QString &texto, QWidget *campo, int largura = 1) {
        g->addWidget(titulo(p, nome, texto), linha, coluna, 1, largura);
        g->addWidget(campo, linha + 1, coluna, 1, largura);
    };
    // The document field and the search button share one grid cell, and the field takes the spare
    // width.
    auto *documento = new QWidget(p);
    auto *linhaDocumento = new QHBoxLayout(documento);
    linhaDocumento->setContentsMargins(0, 0, 0, 0);
    linhaDocumento->addWidget(dbe_cpf, 1);
    linhaDocumento->addWidget(spb_pesquisa);
    poe(0, 0, "lbCpf", QStringLiteral("CNPJ/CPF"), documento);
    poe(0, 1, "lbRazao", QStringLiteral("Razão Social/Nome"), dbe_razao, 3);
    poe(2, 0, "lbEndereco", QStringLiteral("Endereço"), dbe_endereco, 3);
    poe(2, 3, "lbNumero", QStringLiteral("Numero"), dbe_numero);
    poe(4, 0, "lbBairro", QStringLiteral("Bairro"), dbe_bairro);
    poe(4, 1, "lbCodMun", QStringLiteral("Código Municipio"), dbe_codmun);
    poe(4, 2, "lbMunicipio", QStringLiteral("Municipio"), DBLookupComboBoxCidade);
    poe(4, 3, "lbUf", QStringLiteral("UF"), dbe_uf);
    poe(6, 0, "lbCep", QStringLiteral("CEP"), dbe_cep);
    poe(6, 1, "lbFone", QStringLiteral("Telefone"), dbe_fone);
    g->setColumnStretch(0, 3);
    g->setColumnStretch(1, 2);
    g->setColumnStretch(2, 3);
    g->setColumnStretch(3, 1);
    // Closed, the panel still reads well: the recipient is what the receipt will carry.
    pnlDestinatario->setStyleSheet(QStringLiteral(
        "QGroupBox { font-weight: bold; }"
        "QLineEdit:disabled, QComboBox:disabled { color: rgb(40, 40, 40); background-color: rgb(236, 236, 236); }"
        "QLabel:disabled { color: rgb(90, 90, 90); }"));
    // Gives every line edit and the city box the same minimum height of 30.
    for (QWidget *w : pnlDestinatario->findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || w == DBLookupComboBoxCidade)
            w->setMinimumHeight(30);

    // The keys are the window's: the buttons never take the focus, so Esc reaches the window
    // while the panel is closed.
    btn_gravar = ui::botaoComando(this, "btn_gravar", QStringLiteral("GRAVAR IDENTIFIÇÃO | F5"), 44);
    btnFinalizarTransmitir = ui::botaoComando(this, "btnFinalizarTransmitir", QStringLiteral("EMITIR NFC-E | F6"), 52);
    btnFinalizarTransmitir->setStyleSheet(
        QStringLiteral("QPushButton { background-color: rgb(0, 151, 230); color: white; font-weight: bold; font-size: 15px; }"
                       "QPushButton:disabled { background-color: rgb(170, 170, 170); }"));
    btn_gravar->setStyleSheet(QStringLiteral("font-weight: bold; padding: 0 18px;"));
    btn_gravar->setMinimumWidth(260);
    for (QPushButton *b : {btn_gravar, btnFinalizarTransmitir})
        b->setFocusPolicy(Qt::NoFocus);

    // Window-wide shortcuts carry F5 and F6. The buttons only trigger these actions, so a key and
    // a click take the same path.
    act_gravar = new QAction(QStringLiteral("GRAVAR IDENTIFICAÇÃO"), this);
    act_gravar->setObjectName(QStringLiteral("act_gravar"));
    act_gravar->setShortcut(Qt::Key_F5);
    act_emitir_nfce = new QAction(QStringLiteral("EMITIR NFC-E"), this);
    act_emitir_nfce->setObjectName(QStringLiteral("act_emitir_nfce"));
    act_emitir_nfce->setShortcut(Qt::Key_F6);
    for (QAction *a : {act_gravar, act_emitir_nfce}) {
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
    }
    // F5 runs inside ProtegeEvento. F6 does not, because btnFinalizarTransmitirClick wraps its own
    // risky steps and must reset m_emitindo afterwards.
    connect(act_gravar, &QAction::triggered, this, [this] { ProtegeEvento([this] { btn_gravarClick(); }); });
    connect(act_emitir_nfce, &QAction::triggered, this, [this] { btnFinalizarTransmitirClick(); });
    connect(btn_gravar, &QPushButton::clicked, act_gravar, &QAction::trigger);
    connect(btnFinalizarTransmitir, &QPushButton::clicked, act_emitir_nfce, &QAction::trigger);
    connect(spb_pesquisa, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { spb_pesquisaClick(); }); });
    // activated fires only on a choice by the user, not on the setCurrentIndex in carrega, so
    // loading a recipient keeps its stored code and UF.
    connect(DBLookupComboBoxCidade, &QComboBox::activated, this, [this](int i) { cidadeEscolhida(i); });
    // Lets eventFilter switch the CNPJ/CPF mask as the field gains and loses focus.
    dbe_cpf->installEventFilter(this);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(16, 12, 16, 16);
    tudo->addLayout(topo);
    tudo->addWidget(pnlDestinatario);
    tudo->addStretch();
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(btn_gravar);
    rodape->addStretch();
    tudo->addLayout(rodape);
    tudo->addWidget(btnFinalizarTransmitir);
    setFixedSize(780, 430);

    // Esc closes only from the window itself, not from a field being typed in.
    auto *teclas = new ui::KeyPreview(this);
    // With the focus on the window itself or nowhere, Esc rejects the dialog.
    teclas->onEscape = [this] {
        if (!focusWidget() || focusWidget() == this)
            reject();
    };
}

void TFormGerarNFCe::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    // Spontaneous show events come from the window system, for example a restore from minimized.
    // Together with m_preparada, this makes prepara run once, on the first show made by the
    // program.
    if (event->spontaneous() || m_preparada)
        return;
    m_preparada = true;
    ProtegeEvento([this] { prepara(); });
}

void TFormGerarNFCe::prepara()
{
    // Reset here, so only an emission that succeeds in this showing reports vFinalizou.
    vFinalizou = false;
    lblVenda->setText(QString::number(m_pagamento.venda));
    lblTotal->setText(m_emissao.TotalDaVenda(m_pagamento.venda).formatMoney());
    DBLookupComboBoxCidade->clear();
    // The cities are loaded before carrega, which looks up MUNICIPIO among them. Each item's data
    // is {code, UF}, which cidadeEscolhida reads back.
    for (const TCidadeNFCe &c : m_identificacao.Cidades())
        DBLookupComboBoxCidade->addItem(c.descricao, QVariantList{c.codigo, c.uf});
    m_destinatario = m_identificacao.DoCliente(m_pagamento.venda);
    carrega();
    // The panel opens closed and the focus goes to the window, so Esc and the shortcuts work at
    // once.
    m_editando = false;
    mostraEstado();
    setFocus(Qt::OtherFocusReason);
}

void TFormGerarNFCe::carrega()
{
    const TDestinatarioNFCe &d = m_destinatario;
    dbe_cpf->setText(d.CNPJ_CPF);
    dbe_razao->setText(d.RAZAO);
    dbe_endereco->setText(d.ENDERECO);
    dbe_numero->setText(d.NUMERO);
    dbe_bairro->setText(d.BAIRRO);
    // A zero code shows as an empty field, and toInt in guarda turns the empty text back into 0.
    dbe_codmun->setText(d.CODMUN ? QString::number(d.CODMUN) : QString());
    // The match ignores case. When the city is not in the list, the index is -1 and nothing is
    // selected, but setEditText still shows the stored name.
    const int cidade = DBLookupComboBoxCidade->findText(d.MUNICIPIO, Qt::MatchFixedString);
    DBLookupComboBoxCidade->setCurrentIndex(cidade);
    DBLookupComboBoxCidade->setEditText(d.MUNICIPIO);
    dbe_cep->setText(d.CEP);
    dbe_uf->setText(d.UF);
    dbe_fone->setText(d.FONE);
    // Moves each cursor to the start, so a long text shows its beginning.
    for (QLineEdit *c : pnlDestinatario->findChildren<QLineEdit *>())
        c->setCursorPosition(0);
}

void TFormGerarNFCe::guarda()
{
    TDestinatarioNFCe &d = m_destinatario;
    d.CNPJ_CPF = dbe_cpf->text().trimmed();
    d.RAZAO = dbe_razao->text().trimmed();
    d.ENDERECO = dbe_endereco->text().trimmed();
    d.NUMERO = dbe_numero->text().trimmed();
    d.BAIRRO = dbe_bairro->text().trimmed();
    // toInt yields 0 for empty or non-numeric text.
    d.CODMUN = dbe_codmun->text().toInt();
    d.MUNICIPIO = DBLookupComboBoxCidade->currentText().trimmed();
    d.CEP = dbe_cep->text().trimmed();
    d.UF = dbe_uf->text().trimmed();
    d.FONE = dbe_fone->text().trimmed();
}

void TFormGerarNFCe::mostraEstado()
{
    // Disabling the group box disables all of its child widgets.
    pnlDestinatario->setEnabled(m_editando);
    btn_gravar->setText(m_editando ? kGravando : kIdentificar);
}

void TFormGerarNFCe::btn_gravarClick()
{
    // The first F5 only opens the panel and puts the focus on the document field. The second F5
    // stores the fields.
    if (!m_editando) {
        m_editando = true;
        mostraEstado();
        dbe_cpf->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The mask is normally applied when the field loses focus. While it still has focus, the mask
    // is applied here, so guarda reads the masked form.
    if (dbe_cpf->hasFocus())
        dbe_cpf->setText(TIdentificacaoNFCe::ComMascara(dbe_cpf->text()));
    // The fields go into m_destinatario, the panel closes, and the focus returns to the window
    // before the message is shown.
    guarda();
    m_editando = false;
    mostraEstado();
    setFocus(Qt::OtherFocusReason);
    ExibirMensagem(QStringLiteral("AVISO"), MsgGravado(), ArquivoIcone(QStringLiteral("aviso.png")), QStringLiteral("AVISO"));
}

// The CNPJ/CPF field is typed without its mask and shown with it.
bool TFormGerarNFCe::eventFilter(QObject *watched, QEvent *event)
{
    // On focus in, the mask is taken off for typing. On focus out, it is put back.
    if (watched == dbe_cpf && event->type() == QEvent::FocusIn)
        dbe_cpf->setText(TIdentificacaoNFCe::SemMascara(dbe_cpf->text()));
    else if (watched == dbe_cpf && event->type() == QEvent::FocusOut)
        dbe_cpf->setText(TIdentificacaoNFCe::ComMascara(dbe_cpf->text()));
    return TFormTraduzida::eventFilter(watched, event);
}

void TFormGerarNFCe::cidadeEscolhida(int indice)
{
    // A list item holds {code, UF}. A typed text or index -1 yields no two-element list, and the
    // fields stay unchanged.
    const QVariantList cidade = DBLookupComboBoxCidade->itemData(indice).toList();
    if (cidade.size() != 2)
        return;
    dbe_codmun->setText(QString::number(cidade[0].toInt()));
    dbe_uf->setText(cidade[1].toString());
}

void TFormGerarNFCe::spb_pesquisaClick()
{
    // Searching only works while the panel is open.
    if (!m_editando)
        return;
    // Moving the focus off the document field makes the filter mask it. The mask is then applied
    // again explicitly before guarda reads it.
    dbe_razao->setFocus(Qt::OtherFocusReason);
    dbe_cpf->setText(TIdentificacaoNFCe::ComMascara(dbe_cpf->text()));
    guarda();
    const QString documento = m_destinatario.CNPJ_CPF;
    // A masked document at least TamanhoCNPJ characters long goes to the registry. A shorter one
    // is looked up among the local customers.
    if (documento.size() >= TIdentificacaoNFCe::TamanhoCNPJ) {
        consultaRegistro(documento);
        return;
    }
    std::optional<TDestinatarioNFCe> achado = m_identificacao.ProcuraLocal(documento);
    if (!achado) {
        ExibirMensagem(QStringLiteral("AVISO"), MsgNaoCadastrado(), ArquivoIcone(QStringLiteral("erro.png")),
                       QStringLiteral("AVISO"));
        return;
    }
    // The municipality name passes through ConverterAscii before carrega matches it against the
    // city list.
    achado->MUNICIPIO = ConverterAscii(achado->MUNICIPIO);
    m_destinatario = *achado;
    // The found recipient becomes the sale's delivery address, and then the fields are reloaded
    // from it.
    m_identificacao.PoeEnderecoDeEntrega(m_pagamento.venda, m_destinatario);
    carrega();
}

void TFormGerarNFCe::erroCnpj(const QString &detalhe)
{
    // The fixed message and the detail are separated by a blank line.
    ExibirMensagem(QStringLiteral("AVISO"), MsgCnpjInvalido() + QStringLiteral("\n\n") + detalhe,
                   ArquivoIcone(QStringLiteral("erro.png")), QStringLiteral("AVISO"));
}

// The answer is read whole before anything is shown: a failure leaves the recipient as it was.
void TFormGerarNFCe::consultaRegistro(const QString &documento)
{
    // The registry address and token come from the configuration file. Without them, no request is
    // made.
    const TRegistroCNPJ registro = TRegistroCNPJ::doConfig(m_dados.configPath());
    if (!registro.configurado()) {
        ExibirMensagem(QStringLiteral("AVISO"), MsgRegistroSemEndereco(), ArquivoIcone(QStringLiteral("erro.png")),
                       QStringLiteral("AVISO"));
        return;
    }
    // A local client with the lookup timeouts is used only when http is null. The request goes
    // through EsperaHttp over whichever client was chosen.
    HttpClient programa(TempoConsultaCNPJMs, TempoConsultaCNPJMs);
    ui::EsperaHttp espera(this, http ? *http : programa);
    TConsultaCNPJ empresa;
    try {
        empresa = ConsultarCNPJ(registro, documento, espera);
    } catch (const ErroConsulta &e) {
        erroCnpj(QString::fromStdString(e.what()));
        return;
    }
    // An answer with an empty cnpj means the registry does not know the company.
    if (empresa.cnpj.isEmpty()) {
        ui::showMessage(ui::TituloPrograma, MsgCnpjNaoEncontrado(), ui::MessageIcon::Warning);
        return;
    }
    // AplicaRegistro fails when the registry's city code is not a number, and the message quotes
    // that code.
    if (!TIdentificacaoNFCe::AplicaRegistro(empresa, m_destinatario)) {
        erroCnpj(QStringLiteral("O CÓDIGO DA CIDADE \"%1\" NÃO É UM NÚMERO.").arg(empresa.codigoCidade));
        return;
    }
    m_identificacao.PoeEnderecoDeEntrega(m_pagamento.venda, m_destinatario);
    carrega();
}

void TFormGerarNFCe::btnFinalizarTransmitirClick()
{
    // Ignored while an emission runs, or while the emission keeps F6 disabled.
    if (m_emitindo || !btnFinalizarTransmitir->isEnabled())
        return;
    // While the document field still has focus, the mask is applied before the fields are stored.
    if (dbe_cpf->hasFocus())
        dbe_cpf->setText(TIdentificacaoNFCe::ComMascara(dbe_cpf->text()));
    guarda();
    // pedeIdentificacao returns true both when something is missing and when its own check failed,
    // and either case stops here.
    if (pedeIdentificacao())
        return;
    m_emitindo = true;
    // r starts as Parada, so an exception caught by ProtegeEvento counts as a stop and the window
    // stays open.
    TEmissaoNFCe::Resultado r = TEmissaoNFCe::Resultado::Parada;
    ProtegeEvento([&] { r = m_emissao.Emite(m_pagamento.venda, m_destinatario, m_pagamento); });
    m_emitindo = false;
    // TipoEmissao is copied whatever the result, so the caller sees it even after a stop.
    TipoEmissao = m_emissao.TipoEmissao;
    if (r != TEmissaoNFCe::Resultado::Emitida)
        return;
    vFinalizou = true;
    accept();
}

// A receipt the authority would refuse for its recipient is not started: the window says what
// is missing and opens the recipient for it, before anything is numbered.
bool TFormGerarNFCe::pedeIdentificacao()
{
    QString falta;
    // ProtegeEvento returning false means the check itself failed, and the emission is not
    // started.
    if (!ProtegeEvento([&] { falta = m_identificacao.FaltaParaEmitir(m_pagamento.venda, m_destinatario); }))
        return true;
    if (falta.isEmpty())
        return false;
    ExibirMensagem(QStringLiteral("AVISO"), falta, ArquivoIcone(QStringLiteral("aviso.png")), QStringLiteral("AVISO"));
    m_editando = true;
    mostraEstado();
    dbe_cpf->setFocus(Qt::OtherFocusReason);
    return true;
}

// Closing is refused only while the steps run; otherwise it asks nothing.
void TFormGerarNFCe::closeEvent(QCloseEvent *event)
{
    // m_emitindo is true only inside btnFinalizarTransmitirClick, so this refusal lasts only for
    // the emission.
    if (m_emitindo) {
        event->ignore();
        return;
    }
    TFormTraduzida::closeEvent(event);
}

} // namespace tavo
