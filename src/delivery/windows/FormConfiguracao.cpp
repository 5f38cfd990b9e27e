/*
 * Builds a three-tab settings dialog covering Delivery board settings kept in one INI section, a
 * WhatsApp closing message kept in a CONFIGURACAO_WHATS row, and a Pix receiving account kept in a
 * CONFIGURA_PIX row. Each colour box starts with a "Padrão" entry carrying the board's default and
 * ends with an entry that opens a colour dialog, and user changes to colours or icons repaint a
 * one-card preview. FormShow loads the INI values and reopens both queries once per opening. The
 * database tabs copy values into unbound widgets, start an edit on typing or F2, and post and
 * commit on their save buttons or F6, while closing cancels any open edit. m_carregando keeps
 * fills from storage from triggering repaints or edits.
 */
#include "FormConfiguracao.h"
#include "ui/Componentes.h"
#include "ui/Nomeado.h"

#include "Abort.h"
#include "Cores.h"
#include "Dados.h"
#include "ModeloPedidos.h"
#include "ValoresPix.h"
#include "ViewMensagem.h"
#include "constantes/SituacaoPix.h"
#include "constantes/TipoChavePix.h"
#include "ini/IniFile.h"
#include "sys/Clock.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"

#include <QAction>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

namespace tavo {

namespace {

using ui::nomeado;

// INI section that holds every Delivery key read and written here.
const QString Secao = QStringLiteral("DELIVERY");
const QString Branca = QStringLiteral("Branca");
const QString Preta = QStringLiteral("Preta");
// Field of CONFIGURACAO_WHATS that holds the closing message.
const QString Mensagem = QStringLiteral("MENSAGEM_FINAL_DELIVERY");
// Label of the last entry of each colour box; choosing it opens the colour dialog.
const QString Personalizada = QStringLiteral("Personalizada…");


// Line edit capped at tamanho characters, used for the Pix fields.
QLineEdit *edit(QWidget *dono, const char *nome, int tamanho)
{
    auto *e = nomeado(new QLineEdit(dono), nome);
    e->setMaxLength(tamanho);
    return e;
}

// Editable drop-down that keeps the text exactly as typed: no completion, no case folding.
QComboBox *lista(QWidget *dono, const char *nome, const QStringList &itens, int tamanho = 0)
{
    auto *c = nomeado(new QComboBox(dono), nome);
    c->setEditable(true);
    c->addItems(itens);
    c->setCompleter(nullptr);
    c->setInsertPolicy(QComboBox::NoInsert);
    // tamanho 0 keeps Qt's default length limit.
    if (tamanho > 0)
        c->lineEdit()->setMaxLength(tamanho);
    return c;
}

// The swatch beside a colour's name.
QIcon amostra(const QColor &cor)
{
    QPixmap p(16, 16);
    p.fill(cor);
    return QIcon(p);
}

// Sets both the colour carried by entry i and its swatch; used to give each "Padrão" entry the
// board's default.
void poeCor(QComboBox *caixa, int i, const QColor &cor)
{
    caixa->setItemData(i, cor);
    caixa->setItemIcon(i, amostra(cor));
}

// What the file held for the box, and the entry that showed it: a box left on that entry
// writes the text back as it was read (a name of another spelling, a number, even a text that
// is not a colour), so saving without touching a colour never changes the file.
const char *const TextoLido = "textoLido";
const char *const IndiceLido = "indiceLido";

// Call this after the box is set to the entry that showed texto, since the index is captured here.
void lembraTextoLido(QComboBox *caixa, const QString &texto)
{
    caixa->setProperty(TextoLido, texto);
    caixa->setProperty(IndiceLido, caixa->currentIndex());
}

// If the file held "clWindow" and the box still sits on the entry that showed it, "clWindow" is
// written back. Once the user picks another entry, or when nothing was read, the colour is written
// as CorParaTexto makes it.
QString textoDaCor(const QComboBox *caixa)
{
    const QString lido = caixa->property(TextoLido).toString();
    if (!lido.isEmpty() && caixa->currentIndex() == caixa->property(IndiceLido).toInt())
        return lido;
    return CorParaTexto(caixa->currentData().value<QColor>());
}

QSpinBox *numero(QWidget *dono, const char *nome)
{
    auto *s = nomeado(new QSpinBox(dono), nome);
    s->setRange(1, 99999);  // 0 or less breaks the board's layout
    return s;
}

} // namespace


// Both queries use the shared connection, and FormShow reopens them each time the dialog is shown
// anew. The Pix order puts active rows first, then the lowest CODIGO. Rows 1 INATIVO and 2 ATIVO
// come back as 2, 1, so row 2 is the one shown and edited; with no active row, row 1 is.
TFormConfiguracao::TFormConfiguracao(TDados &dados, QWidget *parent)
    : QDialog(parent), TableWhats(dados.Conexao), QueryPix(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormConfiguracao"));
    TableWhats.setSql(TDados::SqlConfiguracaoWhats());
    TableWhats.setUpdateTable(QStringLiteral("CONFIGURACAO_WHATS"), {QStringLiteral("CODIGO")});
    // Payments take the first active row; this window edits that one.
    QueryPix.setSql(QStringLiteral("select * from CONFIGURA_PIX order by "
                                   "case when SITUACAO = 'ATIVO' then 0 else 1 end, CODIGO"));
    QueryPix.setUpdateTable(QStringLiteral("CONFIGURA_PIX"), {QStringLiteral("CODIGO")});
    QueryPix.setNumberedKey(QStringLiteral("CODIGO"));
    QueryPix.afterEdit = [this](db::Query &) { QueryPixAfterEdit(); };
    montaTela();
}

// ---- building ---------------------------------------------------------------------------

void TFormConfiguracao::montaTela()
{
    setWindowTitle(QStringLiteral("CONFIGURAÇÕES"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto *layout = new QVBoxLayout(this);
    // With SetFixedSize and the fixed-size hint, the dialog takes the size of its contents and
    // cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    PageControl = nomeado(new QTabWidget(this), "PageControl");
    PageControl->addTab(montaDelivery(), QStringLiteral("Delivery"));
    PageControl->addTab(montaWhatsApp(), QStringLiteral("WhatsApp"));
    PageControl->addTab(montaPix(), QStringLiteral("Pix"));
    layout->addWidget(PageControl);
    BitButtonFechar = ui::botaoComando(this, "BitButtonFechar", QStringLiteral("FECHAR | ESC"));
    layout->addWidget(BitButtonFechar, 0, Qt::AlignRight);
    connect(BitButtonFechar, &QPushButton::clicked, this, [this] { ActionFecharExecute(); });

    // Window-context shortcuts work from any tab, so F6 and F2 act on the Pix row even while
    // Delivery or WhatsApp is showing.
    ActionFechar = acao("ActionFechar", QStringLiteral("ESC - FECHAR"), Qt::Key_Escape);
    ActionGravar = acao("ActionGravar", QStringLiteral("F6 - GRAVAR"), Qt::Key_F6);
    ActionEditar = acao("ActionEditar", QStringLiteral("F2 - ALTERAR"), Qt::Key_F2);
    connect(ActionFechar, &QAction::triggered, this, [this] { ActionFecharExecute(); });
    connect(ActionGravar, &QAction::triggered, this, [this] { ActionGravarExecute(); });
    connect(ActionEditar, &QAction::triggered, this, [this] { ActionEditarExecute(); });
    auto *teclas = new ui::KeyPreview(this);
    teclas->onEscape = [this] { ActionFecharExecute(); };
}

// Adding the action to the dialog is what makes its shortcut live.
QAction *TFormConfiguracao::acao(const char *nome, const QString &texto, const QKeySequence &tecla)
{
    auto *a = nomeado(new QAction(texto, this), nome);
    a->setShortcut(tecla);
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
    return a;
}

// Entries are laid out as index 0 "Padrão" (its colour set in CarregaConfiguracoes), then one per
// name from NomesDeCores shown without its first two characters (clRed as "Red"). Custom colours
// are inserted after these, and "Personalizada…" is kept last.
QComboBox *TFormConfiguracao::caixaDeCor(const char *nome)
{
    auto *c = nomeado(new QComboBox(this), nome);
    c->addItem(QStringLiteral("Padrão"));
    for (const QString &n : NomesDeCores()) {
        const QColor cor = *TextoParaCor(n);
        c->addItem(amostra(cor), n.mid(2), cor);
    }
    c->addItem(Personalizada);
    // activated comes only from the user and fires even when the same entry is chosen again, so
    // picking "Personalizada…" twice opens the dialog twice.
    connect(c, &QComboBox::activated, this, [this, c](int i) {
        if (i == c->count() - 1)
            EscolheCorPersonalizada(c);
    });
    // "anterior" records the last entry that is not "Personalizada…", so a cancelled dialog can
    // return to it. Every index change, including those made by code, refreshes the preview.
    connect(c, &QComboBox::currentIndexChanged, this, [this, c](int i) {
        if (i != c->count() - 1)
            c->setProperty("anterior", i);
        atualizaPreview();
    });
    return c;
}

QWidget *TFormConfiguracao::montaDelivery()
{
    auto *aba = nomeado(new QWidget(this), "TabSheetDelivery");
    auto *linha = new QHBoxLayout(aba);
    auto *form = new QFormLayout;
    ColorBoxTopoFundo = caixaDeCor("ColorBoxTopoFundo");
    ColorBoxTopoTexto = caixaDeCor("ColorBoxTopoTexto");
    ColorBoxBackgroudFundo = caixaDeCor("ColorBoxBackgroudFundo");
    ColorBoxBackgroudTexto = caixaDeCor("ColorBoxBackgroudTexto");
    ColorBoxBotoesFundo = caixaDeCor("ColorBoxBotoesFundo");
    SpinEditPainelEntrega = numero(aba, "SpinEditPainelEntrega");
    // The generic 1–99999 range is narrowed to the board's own limits.
    SpinEditPainelEntrega->setRange(PainelEntregaMinimo, PainelEntregaMaximo);
    SpinEditItens = numero(aba, "SpinEditItens");
    SpinEditItens->setRange(1, ItensMaximo);
    ComboBoxVias = lista(aba, "ComboBoxVias", {QStringLiteral("Sim"), QStringLiteral("Não")});
    ComboBoxImagens = lista(aba, "ComboBoxImagens", {Branca, Preta});
    // The colour boxes refresh the preview through caixaDeCor; this makes the icon colour do the
    // same.
    connect(ComboBoxImagens, &QComboBox::currentTextChanged, this, [this] { atualizaPreview(); });
    form->addRow(QStringLiteral("TOPO FUNDO"), ColorBoxTopoFundo);
    form->addRow(QStringLiteral("TOPO TEXTO"), ColorBoxTopoTexto);
    form->addRow(QStringLiteral("BACKGRAUD FUNDO"), ColorBoxBackgroudFundo);
    form->addRow(QStringLiteral("BACKGROUD TEXTO"), ColorBoxBackgroudTexto);
    form->addRow(QStringLiteral("BOTÕES FUNDO"), ColorBoxBotoesFundo);
    form->addRow(QStringLiteral("PAINEL DE ENTREGA"), SpinEditPainelEntrega);
    form->addRow(QStringLiteral("ITENS"), SpinEditItens);
    form->addRow(QStringLiteral("CONTROLAR VIAS DO PEDIDO"), ComboBoxVias);
    form->addRow(QStringLiteral("CORES BOTÕES"), ComboBoxImagens);
    BitButtonGravarDelivery = ui::botaoComando(aba, "BitButtonGravarDelivery", QStringLiteral("GRAVAR CONFIGURAÇÕES"));
    connect(BitButtonGravarDelivery, &QPushButton::clicked, this, [this] { BitButtonGravarDeliveryClick(); });
    form->addRow(BitButtonGravarDelivery);
    linha->addLayout(form);
    linha->addWidget(montaPreview(), 0, Qt::AlignTop);
    return aba;
}

// A one-row model with placeholder order values is drawn by TCartaoPedido. It is shown without
// selection or focus, so it acts only as a picture of the current colours.
QWidget *TFormConfiguracao::montaPreview()
{
    m_cartao = new TCartaoPedido(this);
    m_modeloPreview = new QStandardItemModel(this);
    auto *item = new QStandardItem;
    item->setData(QStringLiteral("DELIVERY 00000"), TModeloPedidos::VendaRole);
    item->setData(QStringLiteral("CLIENTE"), TModeloPedidos::ClienteRole);
    item->setData(QStringLiteral("FORMA PAGAMENTO"), TModeloPedidos::PagamentoRole);
    item->setData(QStringLiteral("R$ 0,00"), TModeloPedidos::TotalRole);
    item->setData(true, TModeloPedidos::AbertoRole);
    m_modeloPreview->appendRow(item);
    ListViewPreview = nomeado(new QListView(this), "ListViewPreview");
    ListViewPreview->setModel(m_modeloPreview);
    ListViewPreview->setItemDelegate(m_cartao);
    ListViewPreview->setSelectionMode(QAbstractItemView::NoSelection);
    ListViewPreview->setFocusPolicy(Qt::NoFocus);
    ListViewPreview->setFrameShape(QFrame::NoFrame);
    ListViewPreview->setFixedSize(TCartaoPedido::Largura + 4, TCartaoPedido::Altura + 4);
    return ListViewPreview;
}

QWidget *TFormConfiguracao::montaWhatsApp()
{
    auto *aba = nomeado(new QWidget(this), "TabSheetWhatsApp");
    auto *layout = new QVBoxLayout(aba);
    LabelEmoji = nomeado(new QLabel(QStringLiteral("INSERIR EMOJI      =>    WINDOWS + . \n"
                                                   "QUEBRA DE LINHA    =>    \\n"), aba), "LabelEmoji");
    layout->addWidget(LabelEmoji);
    auto *grupo = nomeado(new QGroupBox(QStringLiteral("Mensagem ao finalizar pedido"), aba), "GroupBoxMensagem");
    auto *dentro = new QVBoxLayout(grupo);
    DBMemoMensagem = nomeado(new QPlainTextEdit(grupo), "DBMemoMensagem");
    dentro->addWidget(DBMemoMensagem);
    layout->addWidget(grupo, 1);
    SpeedButtonGravarWhatsApp = ui::botaoComando(aba, "SpeedButtonGravarWhatsApp", QStringLiteral("GRAVAR CONFIG. WHATSAPP"));
    layout->addWidget(SpeedButtonGravarWhatsApp, 0, Qt::AlignRight);
    // Typing in the memo starts the WhatsApp row's edit through mensagemDigitada.
    connect(DBMemoMensagem, &QPlainTextEdit::textChanged, this, [this] { mensagemDigitada(); });
    connect(SpeedButtonGravarWhatsApp, &QPushButton::clicked, this, [this] { SpeedButtonGravarWhatsAppClick(); });
    return aba;
}

QWidget *TFormConfiguracao::montaPix()
{
    auto *aba = nomeado(new QWidget(this), "TabSheetPix");
    auto *layout = new QVBoxLayout(aba);
    auto *botoes = new QHBoxLayout;
    BitButtonGravarPix = ui::botaoComando(aba, "BitButtonGravarPix", QStringLiteral("GRAVAR | F6"));
    BitButtonAlterarPix = ui::botaoComando(aba, "BitButtonAlterarPix", QStringLiteral("ALTERAR | F2"));
    botoes->addWidget(BitButtonGravarPix);
    botoes->addWidget(BitButtonAlterarPix);
    botoes->addStretch();
    layout->addLayout(botoes);
    // The buttons run the same actions as F6 and F2.
    connect(BitButtonGravarPix, &QPushButton::clicked, this, [this] { ActionGravarExecute(); });
    connect(BitButtonAlterarPix, &QPushButton::clicked, this, [this] { ActionEditarExecute(); });
    PanelPix = nomeado(new QWidget(aba), "PanelPix");
    auto *form = new QFormLayout(PanelPix);
    DBEditChavePix = edit(PanelPix, "DBEditChavePix", 150);
    DBComboBoxTipoChave = lista(PanelPix, "DBComboBoxTipoChave",
                                {Texto(TipoChavePix::Cpf), Texto(TipoChavePix::Cnpj),
                                 Texto(TipoChavePix::Celular), Texto(TipoChavePix::Email),
                                 Texto(TipoChavePix::Aleatoria)}, 10);
    DBEditCidade = edit(PanelPix, "DBEditCidade", 60);
    DBComboBoxSituacao = lista(PanelPix, "DBComboBoxSituacao",
                               {Texto(SituacaoPix::Ativo), Texto(SituacaoPix::Inativo)}, 10);
    DBEditIdentificacao = edit(PanelPix, "DBEditIdentificacao", 20);
    DBEditBeneficiario = edit(PanelPix, "DBEditBeneficiario", 80);
    DBEditBancoReceber = edit(PanelPix, "DBEditBancoReceber", 60);
    form->addRow(QStringLiteral("CHAVE PIX"), DBEditChavePix);
    form->addRow(QStringLiteral("TIPO CHAVE"), DBComboBoxTipoChave);
    form->addRow(QStringLiteral("CIDADE"), DBEditCidade);
    form->addRow(QStringLiteral("SITUAÇÃO"), DBComboBoxSituacao);
    form->addRow(QStringLiteral("IDENTIFICAÇÃO"), DBEditIdentificacao);
    form->addRow(QStringLiteral("BENEFICIÁRIO"), DBEditBeneficiario);
    form->addRow(QStringLiteral("BANCO RECEBER"), DBEditBancoReceber);
    layout->addWidget(PanelPix);
    layout->addStretch();
    // The Pix fields stay disabled until ActionEditarExecute opens an edit.
    PanelPix->setEnabled(false);
    return aba;
}

// ---- showing and closing ------------------------------------------------------------------

void TFormConfiguracao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs once per opening. done clears m_mostrado, so later show events while the
    // dialog stays open do not reload the fields.
    if (!m_mostrado) {
        m_mostrado = true;
        FormShow();
    }
}

void TFormConfiguracao::FormShow()
{
    // The INI settings are read first. Both queries are then reopened to pick up the rows as they
    // are now, and their values are copied into the unbound widgets.
    CarregaConfiguracoes();
    ProtegeEvento([this] {
        QueryPix.close();
        QueryPix.open();
        TableWhats.close();
        TableWhats.open();
        mostraWhats();
        mostraPix();
    });
}

void TFormConfiguracao::ActionFecharExecute()
{
    close();
}

// close() ends here through QDialog's reject, so every way of closing cancels open edits.
// m_mostrado is cleared so the next show reloads everything.
void TFormConfiguracao::done(int r)
{
    // Closing drops what was not saved.
    ProtegeEvento([this] {
        if (QueryPix.isEditing())
            QueryPix.cancel();
        if (TableWhats.isEditing())
            TableWhats.cancel();
    });
    m_mostrado = false;
    QDialog::done(r);
}

// ---- Delivery tab ---------------------------------------------------------------------------

QColor TFormConfiguracao::CorSelecionada(const QComboBox *caixa)
{
    // For "Padrão" this is the default colour poeCor stored; other entries carry the colour they
    // were built or inserted with.
    return caixa->currentData().value<QColor>();
}

void TFormConfiguracao::SelecionaCor(QComboBox *caixa, const QColor &cor)
{
    // Looks only between "Padrão" and "Personalizada…", matching by rgb so alpha is ignored. Index
    // 0 is never chosen, so a default colour selects its named entry or a new one. With 10
    // entries, indices 1–8 are searched and a new colour goes in at 9, pushing "Personalizada…" to
    // 10.
    const int ultimo = caixa->count() - 1;
    for (int i = 1; i < ultimo; ++i)
        if (caixa->itemData(i).value<QColor>().rgb() == cor.rgb()) {
            caixa->setCurrentIndex(i);
            return;
        }
    caixa->insertItem(ultimo, amostra(cor), CorParaTexto(cor), cor);
    caixa->setCurrentIndex(ultimo);
}

void TFormConfiguracao::EscolheCorPersonalizada(QComboBox *caixa)
{
    // The dialog opens on the colour of the last ordinary entry; when "anterior" was never set,
    // toInt gives 0, the "Padrão" entry. Cancelling returns the box to that entry, so it never
    // stays on "Personalizada…".
    const int anterior = caixa->property("anterior").toInt();
    QColorDialog dialogo(caixa->itemData(anterior).value<QColor>(), this);
    dialogo.setObjectName(QStringLiteral("ColorDialog"));
    dialogo.setOption(QColorDialog::DontUseNativeDialog);
    if (ui::execModal(dialogo) == QDialog::Accepted)
        SelecionaCor(caixa, dialogo.currentColor());
    else
        caixa->setCurrentIndex(anterior);
}

void TFormConfiguracao::CarregaConfiguracoes()
{
    const IniFile ini(m_dados.configPath());
    const TConfigDelivery c = TConfigDelivery::Le(ini);
    // m_carregando holds back preview repaints while the boxes change; one repaint runs at the
    // end.
    m_carregando = true;
    // The "Padrão" entry carries the board's own default for the key.
    const TAparenciaCartao padrao;
    poeCor(ColorBoxBackgroudFundo, 0, padrao.fundo);
    poeCor(ColorBoxBackgroudTexto, 0, padrao.texto);
    poeCor(ColorBoxTopoFundo, 0, padrao.fundoTopo);
    poeCor(ColorBoxTopoTexto, 0, padrao.textoTopo);
    poeCor(ColorBoxBotoesFundo, 0, padrao.fundoBotoes);
    const auto carregaCor = [&](QComboBox *caixa, const char *chave, const QColor &cor) {
        const QString texto = ini.readString(Secao, QLatin1String(chave)).trimmed();
        // A name in the list shows as itself (clWindow as "Window", not as the white it is).
        const int porNome = caixa->findText(texto.mid(2), Qt::MatchFixedString);
        // MatchFixedString compares texto.mid(2) without regard to case, so "clwindow" finds
        // "Window". The match must lie strictly between the first and last entries, so neither
        // "Padrão" nor "Personalizada…" is picked by name. Any other text falls back to the colour
        // TConfigDelivery decoded.
        if (texto.startsWith(QLatin1String("cl"), Qt::CaseInsensitive) && porNome > 0
            && porNome < caixa->count() - 1)
            caixa->setCurrentIndex(porNome);
        else
            SelecionaCor(caixa, cor);
        // Recorded after the box is set, so textoDaCor can tell whether the user moved it.
        lembraTextoLido(caixa, texto);
    };
    carregaCor(ColorBoxBackgroudFundo, "FUNDO BACKGROUD", c.aparencia.fundo);
    carregaCor(ColorBoxBackgroudTexto, "TEXTO BACKGRAUD", c.aparencia.texto);
    carregaCor(ColorBoxTopoFundo, "FUNDO TOPO", c.aparencia.fundoTopo);
    carregaCor(ColorBoxTopoTexto, "TEXTO TOPO", c.aparencia.textoTopo);
    carregaCor(ColorBoxBotoesFundo, "FUNDO BOTOES", c.aparencia.fundoBotoes);
    SpinEditPainelEntrega->setValue(c.painelEntrega);
    SpinEditItens->setValue(c.itens);
    // On these editable boxes, setCurrentText puts the text in the edit field even when it is not
    // one of the entries. An unexpected stored value therefore shows, and is saved, as it was.
    ComboBoxVias->setCurrentText(c.controlarVias);
    // The board paints white icons when the key is missing; show what it really does.
    ComboBoxImagens->setCurrentText(ini.readString(Secao, QStringLiteral("IMAGENS BOTOES"), Branca));
    m_carregando = false;
    atualizaPreview();
}

bool TFormConfiguracao::SalvaConfiguracoes()
{
    const QList<std::pair<QString, QString>> valores{
        {QStringLiteral("FUNDO BACKGROUD"), textoDaCor(ColorBoxBackgroudFundo)},
        {QStringLiteral("TEXTO BACKGRAUD"), textoDaCor(ColorBoxBackgroudTexto)},
        {QStringLiteral("FUNDO TOPO"), textoDaCor(ColorBoxTopoFundo)},
        {QStringLiteral("TEXTO TOPO"), textoDaCor(ColorBoxTopoTexto)},
        {QStringLiteral("FUNDO BOTOES"), textoDaCor(ColorBoxBotoesFundo)},
        {QStringLiteral("IMAGENS BOTOES"), ComboBoxImagens->currentText()},
        {QStringLiteral("PAINEL ENTREGA"), QString::number(SpinEditPainelEntrega->value())},
        {QStringLiteral("ITENS"), QString::number(SpinEditItens->value())},
        {QStringLiteral("CONTROLAR VIAS"), ComboBoxVias->currentText()},
    };
    // The keys are spelled as CarregaConfiguracoes reads them. Writing stops at the first failure,
    // which shows the file's name and returns false with the later keys unwritten.
    IniFile ini(m_dados.configPath());
    for (const auto &[chave, valor] : valores)
        if (!ini.writeString(Secao, chave, valor)) {
            ExibirErro(QStringLiteral("Não foi possível gravar as configurações no arquivo %1.\n"
                                      "Verifique se o arquivo pode ser alterado e tente novamente.")
                           .arg(ini.fileName()));
            return false;
        }
    return true;
}

TAparenciaCartao TFormConfiguracao::AparenciaAtual() const
{
    TAparenciaCartao a;
    a.fundo = CorSelecionada(ColorBoxBackgroudFundo);
    a.texto = CorSelecionada(ColorBoxBackgroudTexto);
    a.fundoTopo = CorSelecionada(ColorBoxTopoFundo);
    a.textoTopo = CorSelecionada(ColorBoxTopoTexto);
    a.fundoBotoes = CorSelecionada(ColorBoxBotoesFundo);
    // Icons are black only for the exact text "Preta"; anything else typed in the box counts as
    // white.
    a.imagensPretas = ComboBoxImagens->currentText() == Preta;
    return a;
}

void TFormConfiguracao::atualizaPreview()
{
    // Does nothing while loading, or while the card delegate or the icon box does not yet exist.
    if (m_carregando || !m_cartao || !ComboBoxImagens)
        return;
    m_cartao->Configura(AparenciaAtual(), m_dados.programDir());
    ListViewPreview->viewport()->update();
}

// ---- WhatsApp tab ---------------------------------------------------------------------------

void TFormConfiguracao::mostraWhats()
{
    // m_carregando keeps the textChanged from setPlainText from opening an edit; an empty table
    // shows an empty message.
    m_carregando = true;
    DBMemoMensagem->setPlainText(TableWhats.isEmpty() ? QString()
                                                      : TableWhats.fieldByName(Mensagem).asString());
    m_carregando = false;
}

void TFormConfiguracao::mensagemDigitada()
{
    // Only the first change made while the table is open and not editing acts. It appends a row
    // when there is none, else edits the current row.
    if (m_carregando || TableWhats.isEditing() || !TableWhats.isActive())
        return;
    ProtegeEvento([this] {
        if (TableWhats.isEmpty())
            TableWhats.append();
        else
            TableWhats.edit();
    });
}

void TFormConfiguracao::SpeedButtonGravarWhatsAppClick()
{
    // Nothing is saved unless typing opened an edit. The memo text is then copied into the field,
    // posted and committed.
    if (!TableWhats.isEditing())
        return;
    ProtegeEvento([this] {
        TableWhats.fieldByName(Mensagem).setAsString(DBMemoMensagem->toPlainText());
        postaECommita(TableWhats);
    });
}

void TFormConfiguracao::postaECommita(db::Query &q)
{
    // post comes before commit so the committed transaction contains the row.
    q.post();
    q.connection().commit();
}

// ---- Pix tab --------------------------------------------------------------------------------

void TFormConfiguracao::mostraPix()
{
    // With no row, every widget is cleared; the editable combo boxes show stored text even when it
    // is not in their list.
    const bool vazio = QueryPix.isEmpty();
    const auto valor = [&](const char *campo) {
        return vazio ? QString() : QueryPix.fieldByName(QLatin1String(campo)).asString();
    };
    DBEditChavePix->setText(valor("CHAVE_PIX"));
    DBComboBoxTipoChave->setCurrentText(valor("TIPO_CHAVE"));
    DBEditCidade->setText(valor("CIDADE"));
    DBComboBoxSituacao->setCurrentText(valor("SITUACAO"));
    DBEditIdentificacao->setText(valor("IDENTIFICACAO"));
    DBEditBeneficiario->setText(valor("BENEFICIARIO"));
    DBEditBancoReceber->setText(valor("BANCO_RECEBER"));
    DataSourcePixStateChange();
}

void TFormConfiguracao::DataSourcePixStateChange()
{
    // The panel is editable exactly while QueryPix is editing.
    PanelPix->setEnabled(QueryPix.isEditing());
}

void TFormConfiguracao::QueryPixAfterEdit()
{
    QueryPix.fieldByName(QStringLiteral("DATA_CADASTRO")).setAsDate(Clock::today());
}

void TFormConfiguracao::ActionEditarExecute()
{
    // Ignored while already editing or when the query is not open. An empty table gets a new row
    // whose situation box is set to active, and that choice reaches the field only when
    // gravaCamposPix runs. Then the Pix tab is shown and focus goes to the key type.
    if (QueryPix.isEditing() || !QueryPix.isActive())
        return;
    ProtegeEvento([this] {
        if (QueryPix.isEmpty()) {
            QueryPix.append();
            // The row is made to be used: payments read only an active one.
            DBComboBoxSituacao->setCurrentText(Texto(SituacaoPix::Ativo));
        } else {
            QueryPix.edit();
        }
        DataSourcePixStateChange();
        PageControl->setCurrentWidget(PanelPix->parentWidget());
        DBComboBoxTipoChave->setFocus();
    });
}

void TFormConfiguracao::gravaCamposPix()
{
    // The widgets are not bound to the query, so this copy is how their values reach the row.
    const auto grava = [this](const char *campo, const QString &texto) {
        QueryPix.fieldByName(QLatin1String(campo)).setAsString(texto);
    };
    grava("CHAVE_PIX", DBEditChavePix->text());
    grava("TIPO_CHAVE", DBComboBoxTipoChave->currentText());
    grava("CIDADE", DBEditCidade->text());
    grava("SITUACAO", DBComboBoxSituacao->currentText());
    grava("IDENTIFICACAO", DBEditIdentificacao->text());
    grava("BENEFICIARIO", DBEditBeneficiario->text());
    grava("BANCO_RECEBER", DBEditBancoReceber->text());
}

void TFormConfiguracao::ActionGravarExecute()
{
    if (!QueryPix.isEditing())
        return;
    // ConfereValoresPix returns an empty text when the values pass, else the message to show.
    const QString problema = ConfereValoresPix({DBEditChavePix->text(), DBEditBeneficiario->text(),
                                                DBEditCidade->text(), DBEditIdentificacao->text(),
                                                DBComboBoxTipoChave->currentText()});
    if (!problema.isEmpty()) {
        ExibirAviso(problema);  // the edit stays open for the user to fix it
        return;
    }
    bool gravado = false;
    // gravado turns true only when the lambda gets through post and commit, so the success message
    // shows only then. The panel state is refreshed in either case, following QueryPix's state.
    ProtegeEvento([&] {
        gravaCamposPix();
        postaECommita(QueryPix);
        gravado = true;
    });
    DataSourcePixStateChange();
    if (gravado)
        ExibirAviso(QStringLiteral("ALTERAÇÃO NO PIX GRAVADO COM SUCESSO!"));
}

} // namespace tavo
