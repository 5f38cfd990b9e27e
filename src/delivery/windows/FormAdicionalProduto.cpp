#include "FormAdicionalProduto.h"

#include "Abort.h"
#include "Dados.h"
#include "PesquisaProdutos.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace tavo {

namespace {

constexpr int LadoFigura = 24;

// The tile's picture: a grey "+" for an add-on not chosen, a green disc with how many times
// it was chosen.
QIcon figura(int vezes)
{
    QPixmap p(LadoFigura * 2, LadoFigura * 2);
    p.setDevicePixelRatio(2);
    p.fill(Qt::transparent);
    QPainter pintor(&p);
    pintor.setRenderHint(QPainter::Antialiasing);
    const QRectF disco(1, 1, LadoFigura - 2, LadoFigura - 2);
    if (vezes <= 0) {
        pintor.setPen(QPen(QColor(150, 150, 150), 2));
        pintor.drawEllipse(disco);
        pintor.drawLine(QPointF(LadoFigura / 2.0, 8), QPointF(LadoFigura / 2.0, LadoFigura - 8));
        pintor.drawLine(QPointF(8, LadoFigura / 2.0), QPointF(LadoFigura - 8, LadoFigura / 2.0));
    } else {
        pintor.setPen(Qt::NoPen);
        pintor.setBrush(QColor(0, 140, 60));
        pintor.drawEllipse(disco);
        QFont fonte = QApplication::font();
        fonte.setBold(true);
        fonte.setPixelSize(13);
        pintor.setFont(fonte);
        pintor.setPen(Qt::white);
        pintor.drawText(disco, Qt::AlignCenter, QString::number(vezes));
    }
    return QIcon(p);
}

} // namespace

TFormAdicionalProduto::TFormAdicionalProduto(TDados &dados, int grupo, QMap<int, int> &contagens, QWidget *parent)
    : QDialog(parent), qryAdicional(dados.Conexao), m_grupo(grupo), m_contagens(contagens)
{
    setObjectName(QStringLiteral("FormAdicionalProduto"));
    setWindowTitle(QStringLiteral("ADICIONAL DE PRODUTOS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *grupoPesquisa = ui::componente<QGroupBox>(this, "GroupBoxPesquisar");
    grupoPesquisa->setTitle(QStringLiteral("PESQUISAR ADICIONAL DE PRODUTOS"));
    EditPesquisar = ui::campo(grupoPesquisa, "EditPesquisar");
    EditPesquisar->setToolTip(QStringLiteral("DIGITE PARA PESQUISAR..."));
    EditPesquisar->setPlaceholderText(QStringLiteral("DIGITE PARA PESQUISAR..."));
    ui::maiusculas(EditPesquisar);
    auto *linhaPesquisa = new QVBoxLayout(grupoPesquisa);
    linhaPesquisa->addWidget(EditPesquisar);

    LabelItensEscolhidos = ui::rotulo(this, "LabelItensEscolhidos", QStringLiteral("INTENS ESCOLHIDOS:"));
    LabelItensEscolhidos->setWordWrap(true);
    LabelItensEscolhidos->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0, 92, 185);"));

    ControlListAdicional = ui::componente<QListWidget>(this, "ControlListAdicional");
    ControlListAdicional->setFlow(QListView::TopToBottom);
    ControlListAdicional->setWrapping(true);
    ControlListAdicional->setResizeMode(QListView::Adjust);
    ControlListAdicional->setSpacing(3);
    ControlListAdicional->setSelectionMode(QAbstractItemView::SingleSelection);
    ControlListAdicional->setStyleSheet(QStringLiteral(
        "QListWidget::item:selected { background: rgb(214, 232, 250); border: 1px solid rgb(0, 92, 185); }"));

    auto *grupoObs = ui::componente<QGroupBox>(this, "GroupBoxObs");
    grupoObs->setTitle(QStringLiteral("OBSERVAÇÕES DO ITEM"));
    edt_obs_item = ui::campo(grupoObs, "edt_obs_item");
    edt_obs_item->setToolTip(QStringLiteral("Observação do intem"));
    edt_obs_item->setPlaceholderText(QStringLiteral("Observação do intem"));
    ui::maiusculas(edt_obs_item);
    edt_obs_item->installEventFilter(this);
    auto *linhaObs = new QVBoxLayout(grupoObs);
    linhaObs->addWidget(edt_obs_item);

    BitBtnFechar = ui::botaoComando(this, "BitBtnFechar", QStringLiteral("CONFIRMAR | F2"), 40);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtnFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(grupoPesquisa);
    tudo->addWidget(LabelItensEscolhidos);
    tudo->addWidget(ControlListAdicional, 1);
    tudo->addWidget(grupoObs);
    tudo->addLayout(botoes);
    setFixedSize(620, 500);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    teclas->onEscape = [this] { reject(); };
    connect(EditPesquisar, &QLineEdit::textChanged, this, [this] { ProtegeEvento([this] { Pesquisar(); }); });
    connect(BitBtnFechar, &QPushButton::clicked, this, [this] { Confirma(); });
}

void TFormAdicionalProduto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { Pesquisar(); });
    EditPesquisar->setFocus(Qt::OtherFocusReason);
}

void TFormAdicionalProduto::Pesquisar()
{
    ControlListAdicional->clear();
    PreparaPesquisaAdicionais(qryAdicional, m_grupo, EditPesquisar->text());
    qryAdicional.open();
    for (int linha = 0; linha < qryAdicional.recordCount(); ++linha) {
        auto *item = new QListWidgetItem(ControlListAdicional);
        item->setSizeHint(QSize(LarguraTile, AlturaTile));
        auto *botao = new QToolButton;
        botao->setObjectName(QStringLiteral("Tile%1").arg(linha));
        botao->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        botao->setIconSize(QSize(LadoFigura, LadoFigura));
        botao->setFocusPolicy(Qt::NoFocus);  // a click leaves the focus where it is; the keys go to the list
        botao->setAutoRaise(true);
        botao->setStyleSheet(QStringLiteral("QToolButton { text-align: left; padding: 1px; }"));
        QFont fonte = botao->font();
        fonte.setPointSizeF(fonte.pointSizeF() - 1);  // a long name fits the tile's width
        botao->setFont(fonte);
        desenhaTile(botao, linha);
        connect(botao, &QToolButton::clicked, this, [this, linha] { ProtegeEvento([this, linha] { Escolhe(linha); }); });
        ControlListAdicional->setItemWidget(item, botao);
    }
}

void TFormAdicionalProduto::desenhaTile(QToolButton *botao, int linha)
{
    qryAdicional.setRecNo(linha + 1);
    const int codigo = int(qryAdicional.fieldByName(QStringLiteral("CODIGO")).asInteger());
    botao->setText(qryAdicional.fieldByName(QStringLiteral("DESCRICAO")).asString() + QLatin1Char('\n')
                   + qryAdicional.fieldByName(QStringLiteral("PRECO")).asCurrency().formatMoney());
    botao->setIcon(figura(m_contagens.value(codigo)));
    botao->setFixedSize(LarguraTile, AlturaTile);
}

QToolButton *TFormAdicionalProduto::tile(int linha) const
{
    QListWidgetItem *item = ControlListAdicional->item(linha);
    return item ? qobject_cast<QToolButton *>(ControlListAdicional->itemWidget(item)) : nullptr;
}

void TFormAdicionalProduto::Escolhe(int linha)
{
    if (!qryAdicional.isActive() || linha < 0 || linha >= qryAdicional.recordCount())
        return;
    qryAdicional.setRecNo(linha + 1);
    AdicionalEscolhido adicional;
    adicional.codigo = int(qryAdicional.fieldByName(QStringLiteral("CODIGO")).asInteger());
    adicional.descricao = qryAdicional.fieldByName(QStringLiteral("DESCRICAO")).asString();
    adicional.preco = qryAdicional.fieldByName(QStringLiteral("PRECO")).asCurrency();
    escolhidos.append(adicional);
    ++m_contagens[adicional.codigo];
    LabelItensEscolhidos->setText(LabelItensEscolhidos->text() + QLatin1Char(' ') + adicional.descricao);
    if (QToolButton *botao = tile(linha))
        desenhaTile(botao, linha);
    ControlListAdicional->setCurrentRow(linha);
}

void TFormAdicionalProduto::Confirma()
{
    if (!isVisible() || confirmou)
        return;
    confirmou = true;
    nota = edt_obs_item->text().trimmed();
    accept();
}

void TFormAdicionalProduto::done(int resultado)
{
    if (!confirmou) {
        escolhidos.clear();
        nota.clear();
    }
    QDialog::done(resultado);
}

bool TFormAdicionalProduto::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    // Enter on the list chooses its current tile, as a click does.
    if (enter && QApplication::focusWidget() == ControlListAdicional) {
        if (ControlListAdicional->currentRow() >= 0)
            ProtegeEvento([this] { Escolhe(ControlListAdicional->currentRow()); });
        return true;
    }
    if (tecla == Qt::Key_F2
        || ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && QApplication::focusWidget() == edt_obs_item)) {
        Confirma();
        return true;
    }
    return false;
}

// Leaving the note for another control (Tab, Shift+Tab or a click) confirms; the window
// losing the focus to another one does not.
bool TFormAdicionalProduto::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edt_obs_item && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao == Qt::TabFocusReason || razao == Qt::BacktabFocusReason || razao == Qt::MouseFocusReason)
            QMetaObject::invokeMethod(this, [this] { Confirma(); }, Qt::QueuedConnection);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tavo
