#include "FormFechamentoMotoboy.h"

#include "Abort.h"
#include "CartaoPedido.h"
#include "Dados.h"
#include "GridRotinas.h"
#include "MascarasControles.h"
#include "Mensagem.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QScreen>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavo {

namespace {

const QSize kCartao(250, 250);

// The card's amounts: caption and column.
const std::pair<const char *, const char *> kValores[] = {
    {"ENTREGAS: ", "ENTREGAS"}, {"DINHEIRO: ", "DINHEIRO"}, {"FIADO: ", "FIADO"},
    {"CARTÃO: ", "CARTAO"},     {"PIX: ", "PIX"},           {"DESPESAS.: ", "DESPESAS"},
    {"TOTAL GERAL: ", "GERAL"},
};

// The item grid's columns and titles, in the order of TFechamentoMotoboy::LargurasDosItens.
const std::pair<const char *, const char *> kColunasItens[] = {
    {"CODIGO", "CÓDIGO"}, {"CODIGO_VENDA", "N° DELIVERY"}, {"NOME_MOTOBOY", "NOME MOTOBOY"},
    {"FORMA_PAGAMENTO", "FORMA PGTO"}, {"VALOR_ENTREGA", "ENTREGA (R$)"}};

// An amount typed in a money field; nothing typed is empty, not 0.
std::optional<Currency> valorDigitado(const QLineEdit *campo)
{
    if (campo->text().trimmed().isEmpty())
        return std::nullopt;
    return LeMascaraDinheiro(campo->text());
}

QLineEdit *campoDinheiro(QWidget *dono, const char *nome)
{
    QLineEdit *campo = ui::campo(dono, nome, 20);
    campo->setAlignment(Qt::AlignRight);
    LigaValorDigitado(campo);
    return campo;
}

} // namespace

TFormFechamentoMotoboy::TFormFechamentoMotoboy(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), Fechamento(dados.Conexao)
{
    setObjectName(QStringLiteral("FormFechamentoMotoboy"));
    setWindowTitle(QStringLiteral("FECHAMENTO MOTOBOY"));
    CardPanel = ui::componente<QStackedWidget>(this, "CardPanel");
    CardPanel->addWidget(montaLista());
    CardPanel->addWidget(montaCadastro());
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(CardPanel);
    // 150 pixels shorter than the screen's free height, set before the window is placed, so
    // it is centred at the height it shows with.
    const QScreen *tela = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Never wider than the screen (a 1024-pixel one).
    resize(tela ? std::min(1100, tela->availableGeometry().width() - 20) : 1100,
           tela ? tela->availableGeometry().height() - 150 : 700);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    // Esc leaves a settlement being written without writing it; on the list it closes.
    teclas->onEscape = [this] {
        if (CardPanel->currentWidget() == CardCadastro)
            CardPanel->setCurrentWidget(CardLista);
        else
            reject();
    };
}

QWidget *TFormFechamentoMotoboy::montaLista()
{
    CardLista = ui::componente<QWidget>(this, "CardLista");
    BitBtnCadastrar = ui::botaoComando(CardLista, "BitBtnCadastrar", QStringLiteral("CADASTRAR MOTOBOY"), 44);
    BitBtnCadastrar->setStyleSheet(QStringLiteral("font-weight: bold;"));

    ControlListMotoboy = ui::componente<QListWidget>(CardLista, "ControlListMotoboy");
    ControlListMotoboy->setViewMode(QListView::IconMode);
    ControlListMotoboy->setFlow(QListView::LeftToRight);
    ControlListMotoboy->setWrapping(true);
    ControlListMotoboy->setMovement(QListView::Static);
    ControlListMotoboy->setResizeMode(QListView::Adjust);
    ControlListMotoboy->setUniformItemSizes(true);
    ControlListMotoboy->setSpacing(4);
    ControlListMotoboy->setStyleSheet(QStringLiteral(
        // No focus frame: the cards have no text of their own, and an empty text's frame is a
        // stray line across the card.
        "QListWidget { background: rgb(240, 243, 245); border: none; outline: none; }"
        "QListWidget::item { background: white; border: 1px solid rgb(200, 205, 210); }"
        "QListWidget::item:selected { border: 2px solid rgb(0, 92, 185); }"));

    ImageSemMotoboy = ui::rotulo(CardLista, "ImageSemMotoboy", QString());
    ImageSemMotoboy->setPixmap(QPixmap::fromImage(
        CarregaIcone(ArquivoIcone(QStringLiteral("vazio.svg")), QColor(150, 150, 150), 128)));
    ImageSemMotoboy->setAlignment(Qt::AlignCenter);

    DBGridItens = ui::componente<ui::DbGrid>(CardLista, "DBGridItens");
    DBGridItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridItens->setIndicator(false);
    DBGridItens->setQuery(&Fechamento.qryItens);
    DBGridItens->setOnDrawColumnCell([this](QPainter &canvas, const ui::GridCell &celula) {
        ui::GridCell c = celula;
        db::Query &q = Fechamento.qryItens;
        if (c.field && c.field->fieldName() == QLatin1String("VALOR_ENTREGA") && c.index.row() < q.recordCount())
            if (const auto *v = std::get_if<Currency>(&q.valueAt(c.index.row(), c.index.column())))
                c.text = v->formatMoney();
        ZebrarGrid(canvas, c);
    });

    auto *topo = new QHBoxLayout;
    topo->addStretch();
    topo->addWidget(BitBtnCadastrar);
    auto *coluna = new QVBoxLayout(CardLista);
    coluna->addLayout(topo);
    coluna->addWidget(ControlListMotoboy, 3);
    coluna->addWidget(ImageSemMotoboy, 3);
    coluna->addWidget(DBGridItens, 2);

    connect(BitBtnCadastrar, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { BitBtnCadastrarClick(); }); });
    connect(ControlListMotoboy, &QListWidget::currentRowChanged, this,
            [this](int linha) { ProtegeEvento([this, linha] { MostraItens(linha); }); });
    return CardLista;
}

QWidget *TFormFechamentoMotoboy::montaCadastro()
{
    CardCadastro = ui::componente<QWidget>(this, "CardCadastro");
    auto *grupo = ui::componente<QGroupBox>(CardCadastro, "GroupBoxCadastro");
    grupo->setTitle(QStringLiteral("CADASTRO DE MOTOBOY"));
    DBEditCodigo = ui::campo(grupo, "DBEditCodigo");
    DBEditCodigo->setReadOnly(true);
    DBEditCodigo->setFocusPolicy(Qt::NoFocus);
    DBLookupComboNomeMotoboy = ui::componente<QComboBox>(grupo, "DBLookupComboNomeMotoboy");
    DBCalcEditDescontos = campoDinheiro(grupo, "DBCalcEditDescontos");
    DBCalcEditDinheiro = campoDinheiro(grupo, "DBCalcEditDinheiro");
    BitBtnGravar = ui::botaoComando(grupo, "BitBtnGravar", QStringLiteral("GRAVAR | F5"), 44);
    BitBtnGravar->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto *campos = new QFormLayout(grupo);
    campos->addRow(QStringLiteral("CÓDIGO"), DBEditCodigo);
    campos->addRow(QStringLiteral("NOME DO MOTOBOY"), DBLookupComboNomeMotoboy);
    campos->addRow(QStringLiteral("- DESPESAS(R$)"), DBCalcEditDescontos);
    campos->addRow(QStringLiteral("+DINHEIRIO(R$)"), DBCalcEditDinheiro);
    campos->addRow(QString(), BitBtnGravar);
    grupo->setMaximumWidth(560);

    auto *linha = new QHBoxLayout;
    linha->addStretch();
    linha->addWidget(grupo, 1);
    linha->addStretch();
    auto *coluna = new QVBoxLayout(CardCadastro);
    coluna->addLayout(linha);
    coluna->addStretch();
    connect(BitBtnGravar, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { BitBtnGravarClick(); }); });
    return CardCadastro;
}

void TFormFechamentoMotoboy::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { AtualizaListaMotoboy(); });
    ControlListMotoboy->setFocus(Qt::OtherFocusReason);
}

bool TFormFechamentoMotoboy::teclas(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier
        && CardPanel->currentWidget() == CardCadastro) {
        ProtegeEvento([this] { BitBtnGravarClick(); });
        return true;
    }
    return false;
}

QWidget *TFormFechamentoMotoboy::cartao(db::Query &f)
{
    const int codigo = int(f.fieldByName(QStringLiteral("CODIGO")).asInteger());
    auto *c = new QWidget;
    c->setObjectName(QStringLiteral("Cartao%1").arg(codigo));
    auto *nome = ui::rotulo(c, "LabelNome", db::textOf(f, "NOME_MOTOBOY"));
    nome->setWordWrap(true);
    nome->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: rgb(0, 92, 185);"));
    auto *link = ui::componente<QToolButton>(c, "LinkFecharConta");
    link->setText(QStringLiteral("FECHAR CONTA"));
    link->setToolTip(QStringLiteral("FECHAR CONTA"));
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); text-decoration: underline; font-weight: bold;"));
    link->setProperty("codigo", codigo);
    auto *grade = new QFormLayout;
    grade->setHorizontalSpacing(6);
    grade->setVerticalSpacing(3);
    for (const auto &[rotulo, coluna] : kValores) {
        auto *v = new QLabel(f.fieldByName(QLatin1String(coluna)).asCurrency().formatMoney(), c);
        v->setObjectName(QStringLiteral("Label") + QLatin1String(coluna));
        v->setAlignment(Qt::AlignRight);
        if (QLatin1String(coluna) == QLatin1String("GERAL"))
            v->setStyleSheet(QStringLiteral("font-weight: bold;"));
        grade->addRow(QString::fromUtf8(rotulo), v);
    }
    auto *coluna = new QVBoxLayout(c);
    coluna->setContentsMargins(8, 8, 8, 6);
    coluna->addWidget(nome);
    coluna->addLayout(grade);
    coluna->addStretch();
    coluna->addWidget(link, 0, Qt::AlignRight);
    connect(link, &QToolButton::clicked, this, [this, codigo] { ProtegeEvento([this, codigo] { FecharConta(codigo); }); });
    return c;
}

void TFormFechamentoMotoboy::AtualizaListaMotoboy()
{
    ControlListMotoboy->blockSignals(true);
    ControlListMotoboy->clear();
    Fechamento.AbreFechamentos();
    Fechamento.AbreEntregadores();
    db::Query &f = Fechamento.qryFechamento;
    for (f.first(); !f.eof(); f.next()) {
        auto *item = new QListWidgetItem(ControlListMotoboy);
        item->setSizeHint(kCartao);
        item->setData(Qt::UserRole, int(f.fieldByName(QStringLiteral("CODIGO")).asInteger()));
        ControlListMotoboy->setItemWidget(item, cartao(f));
    }
    ControlListMotoboy->setCurrentRow(-1);
    ControlListMotoboy->blockSignals(false);
    const bool vazio = f.isEmpty();
    ControlListMotoboy->setVisible(!vazio);
    ImageSemMotoboy->setVisible(vazio);
    MostraItens(-1);
}

void TFormFechamentoMotoboy::MostraItens(int linha)
{
    QListWidgetItem *item = ControlListMotoboy->item(linha);
    Fechamento.AbreItens(item ? item->data(Qt::UserRole).toInt() : 0);
    for (const auto &[campo, titulo] : kColunasItens) {
        const int coluna = DBGridItens->findColumn(QLatin1String(campo));
        if (coluna >= 0)
            DBGridItens->setColumnTitle(coluna, QString::fromUtf8(titulo));
    }
    ajustaColunas();
}

void TFormFechamentoMotoboy::resizeEvent(QResizeEvent *event)
{
    TFormTraduzida::resizeEvent(event);
    ajustaColunas();
}

// The columns in the grid's width, so it never scrolls sideways; room is kept for the vertical
// bar while it is hidden, as more orders may show it.
void TFormFechamentoMotoboy::ajustaColunas()
{
    const QScrollBar *barra = DBGridItens->verticalScrollBar();
    const int reserva = barra->isVisible() ? 0 : DBGridItens->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const auto larguras = TFechamentoMotoboy::LargurasDosItens(DBGridItens->viewport()->width() - reserva);
    for (std::size_t i = 0; i < larguras.size(); ++i)
        if (const int coluna = DBGridItens->findColumn(QLatin1String(kColunasItens[i].first)); coluna >= 0)
            DBGridItens->setColumnWidth(coluna, larguras[i]);
}

QToolButton *TFormFechamentoMotoboy::LinkFecharConta(int codigo) const
{
    for (int i = 0; i < ControlListMotoboy->count(); ++i) {
        QListWidgetItem *item = ControlListMotoboy->item(i);
        if (item->data(Qt::UserRole).toInt() == codigo)
            return ControlListMotoboy->itemWidget(item)->findChild<QToolButton *>(QStringLiteral("LinkFecharConta"));
    }
    return nullptr;
}

void TFormFechamentoMotoboy::BitBtnCadastrarClick()
{
    Fechamento.AbreEntregadores();
    DBLookupComboNomeMotoboy->clear();
    DBLookupComboNomeMotoboy->addItem(QString());
    db::Query &e = Fechamento.qryEntregador;
    for (e.first(); !e.eof(); e.next())
        DBLookupComboNomeMotoboy->addItem(db::textOf(e, "NOME"));
    DBLookupComboNomeMotoboy->setCurrentIndex(0);
    DBEditCodigo->clear();
    DBCalcEditDescontos->clear();
    DBCalcEditDinheiro->clear();
    CardPanel->setCurrentWidget(CardCadastro);
    DBLookupComboNomeMotoboy->setFocus(Qt::OtherFocusReason);
}

void TFormFechamentoMotoboy::BitBtnGravarClick()
{
    int codigo = 0;
    const std::optional<QString> recusa =
        Fechamento.NovoFechamento(DBLookupComboNomeMotoboy->currentText(), valorDigitado(DBCalcEditDescontos),
                                  valorDigitado(DBCalcEditDinheiro), &codigo);
    if (recusa) {
        ExibirAviso(*recusa);
        DBLookupComboNomeMotoboy->setFocus(Qt::OtherFocusReason);
        return;
    }
    DBEditCodigo->setText(QString::number(codigo));
    CardPanel->setCurrentWidget(CardLista);
    AtualizaListaMotoboy();
    ControlListMotoboy->setFocus(Qt::OtherFocusReason);
}

void TFormFechamentoMotoboy::FecharConta(int codigo)
{
    // Closed on another terminal since the list was read: say so.
    if (!Fechamento.FechaConta(codigo))
        ExibirAviso(TFechamentoMotoboy::MsgContaFechada());
    AtualizaListaMotoboy();
}

} // namespace tavo
