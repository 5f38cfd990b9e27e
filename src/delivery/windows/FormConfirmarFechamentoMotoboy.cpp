#include "FormConfirmarFechamentoMotoboy.h"

#include "Abort.h"
#include "CartaoPedido.h"
#include "Dados.h"
#include "Mensagem.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPainter>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace tavo {

namespace {

const QSize kCartaoMotoboy(140, 106);
const QSize kCartaoForma(140, 100);
constexpr int kLadoIcone = 32;

// A card: its drawing above, the whole text below on as many lines as it needs; white on blue
// when chosen, greyed in a list that takes no choice.
class CartaoDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool escolhido = option.state & QStyle::State_Selected;
        const bool ativo = option.state & QStyle::State_Enabled;
        const QRect r = option.rect.adjusted(1, 1, -1, -1);
        p->save();
        p->fillRect(r, escolhido ? QColor(0, 92, 185) : ativo ? QColor(Qt::white) : QColor(232, 234, 236));
        p->setPen(QColor(200, 205, 210));
        p->drawRect(r.adjusted(0, 0, -1, -1));
        const QIcon icone = index.data(Qt::DecorationRole).value<QIcon>();
        const QRect desenho(r.center().x() - kLadoIcone / 2, r.top() + 10, kLadoIcone, kLadoIcone);
        icone.paint(p, desenho, Qt::AlignCenter,
                    escolhido ? QIcon::Selected : ativo ? QIcon::Normal : QIcon::Disabled);
        QFont fonte = option.font;
        fonte.setBold(true);
        p->setFont(fonte);
        p->setPen(escolhido ? QColor(Qt::white) : ativo ? QColor(40, 40, 40) : QColor(150, 150, 150));
        p->drawText(r.adjusted(6, kLadoIcone + 16, -6, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                    index.data(Qt::DisplayRole).toString());
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        return index.data(Qt::SizeHintRole).toSize();
    }
};

QListWidget *listaDeCartoes(QWidget *dono, const char *nome, QSize cartao)
{
    auto *lista = ui::componente<QListWidget>(dono, nome);
    lista->setViewMode(QListView::IconMode);
    lista->setFlow(QListView::TopToBottom);  // in columns, top to bottom
    lista->setWrapping(true);
    lista->setMovement(QListView::Static);
    lista->setResizeMode(QListView::Adjust);
    lista->setUniformItemSizes(true);
    lista->setItemDelegate(new CartaoDelegate(lista));
    lista->setGridSize(cartao + QSize(6, 6));
    lista->setSelectionMode(QAbstractItemView::SingleSelection);
    lista->setStyleSheet(QStringLiteral("QListWidget { background: rgb(240, 243, 245); border: none; }"));
    return lista;
}

// The card's drawing in its colour, white on a chosen (blue) card.
QIcon icone(const QString &arquivo, const QColor &cor)
{
    QIcon i(QPixmap::fromImage(CarregaIcone(ArquivoIcone(arquivo), cor, kLadoIcone)));
    i.addPixmap(QPixmap::fromImage(CarregaIcone(ArquivoIcone(arquivo), Qt::white, kLadoIcone)), QIcon::Selected);
    return i;
}

QLabel *titulo(QWidget *dono, const char *nome, const QString &texto)
{
    QLabel *l = ui::rotulo(dono, nome, texto);
    l->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0, 92, 185);"));
    return l;
}

QLabel *valor(QWidget *dono, const char *nome)
{
    QLabel *l = ui::rotulo(dono, nome, QString());
    l->setStyleSheet(QStringLiteral("font-weight: bold;"));
    l->setWordWrap(true);
    return l;
}

} // namespace

TFormConfirmarFechamentoMotoboy::TFormConfirmarFechamentoMotoboy(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), Fechamento(dados.Conexao)
{
    setObjectName(QStringLiteral("FormConfirmarFechamentoMotoboy"));
    setWindowTitle(QStringLiteral("CONFIRMAR FECHAMENTO MOTOBOY"));

    auto *topo = ui::componente<QWidget>(this, "PanelTopo");
    topo->setStyleSheet(QStringLiteral("#PanelTopo { background: rgb(0, 92, 185); }"
                                       "QLabel { color: white; font-weight: bold; }"));
    auto *rotuloValor = ui::rotulo(topo, "LabelValor", QStringLiteral("VALOR LANÇAR"));
    LabelValorLancar = ui::rotulo(topo, "LabelValorLancar", QString());
    LabelValorLancar->setStyleSheet(QStringLiteral("font-size: 26px;"));
    auto *linhaTopo = new QHBoxLayout(topo);
    linhaTopo->addWidget(rotuloValor);
    linhaTopo->addStretch();
    linhaTopo->addWidget(LabelValorLancar);

    auto *cliente = ui::componente<QGroupBox>(this, "GroupBoxCliente");
    LabelNomeCliente = valor(cliente, "LabelNomeCliente");
    LabelEndereco = valor(cliente, "LabelEndereco");
    LabelReferencia = valor(cliente, "LabelReferencia");
    auto *grade = new QGridLayout(cliente);
    grade->addWidget(titulo(cliente, "Label1", QStringLiteral("NOME DO CLIENTE:")), 0, 0);
    grade->addWidget(LabelNomeCliente, 0, 1);
    grade->addWidget(titulo(cliente, "Label2", QStringLiteral("ENDEREÇO DO CLIENTE:")), 1, 0);
    grade->addWidget(LabelEndereco, 1, 1);
    grade->addWidget(titulo(cliente, "Label3", QStringLiteral("REFERENCIA DO CLIENTE:")), 2, 0);
    grade->addWidget(LabelReferencia, 2, 1);
    grade->setColumnStretch(1, 1);

    ControlListMotoboy = listaDeCartoes(this, "ControlListMotoboy", kCartaoMotoboy);
    ControlListFormaPgto = listaDeCartoes(this, "ControlListFormaPgto", kCartaoForma);
    DBTextNomeMotoboy = valor(this, "DBTextNomeMotoboy");
    DBTextFormaPgto = valor(this, "DBTextFormaPgto");

    BitBtnVoltar = ui::botaoComando(this, "BitBtnVoltar", QStringLiteral("CANCELAR | ESC"), 44);
    BitBtnConfirmar = ui::botaoComando(this, "BitBtnConfirmar", QStringLiteral("CONFIRMAR | F5"), 44);
    BitBtnConfirmar->setStyleSheet(QStringLiteral("font-weight: bold;"));

    auto *escolhas = new QGridLayout;
    escolhas->addWidget(titulo(this, "LabelMotoboy", QStringLiteral("MOTOBOY QUE ENTREGOU")), 0, 0);
    escolhas->addWidget(titulo(this, "LabelFormas", QStringLiteral("FORMAS DE PAGAMENTO")), 0, 1);
    escolhas->addWidget(ControlListMotoboy, 1, 0);
    escolhas->addWidget(ControlListFormaPgto, 1, 1);
    escolhas->addWidget(titulo(this, "LabelNomeSelecionado", QStringLiteral("NOME MOTOBOY SELECIONADO")), 2, 0);
    escolhas->addWidget(titulo(this, "LabelFormaSelecionada", QStringLiteral("FORMAS DE PAGAMENTO")), 2, 1);
    escolhas->addWidget(DBTextNomeMotoboy, 3, 0);
    escolhas->addWidget(DBTextFormaPgto, 3, 1);
    escolhas->setRowStretch(1, 1);

    auto *tudo = new QVBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 8);
    tudo->addWidget(topo);
    auto *corpo = new QVBoxLayout;
    corpo->setContentsMargins(8, 0, 8, 0);
    corpo->addWidget(cliente);
    corpo->addLayout(escolhas, 1);
    corpo->addLayout(ui::linhaDeBotoes(BitBtnVoltar, BitBtnConfirmar));
    tudo->addLayout(corpo, 1);
    setFixedSize(900, 640);

    // The captions promise F5 and Esc: both keys work as their buttons.
    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F5 || e->modifiers() != Qt::NoModifier)
            return false;
        ProtegeEvento([this] { BitBtnConfirmarClick(); });
        return true;
    };
    teclas->onEscape = [this] { reject(); };
    connect(BitBtnVoltar, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtnConfirmar, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { BitBtnConfirmarClick(); }); });
    // The card the list stands on is the one chosen (a click, the arrow keys, or the first one
    // when Tab enters the list), and it shows selected.
    connect(ControlListMotoboy, &QListWidget::currentRowChanged, this,
            [this] { ProtegeEvento([this] { escolheMotoboy(); }); });
    connect(ControlListFormaPgto, &QListWidget::currentRowChanged, this,
            [this] { ProtegeEvento([this] { escolheForma(); }); });
    setTabOrder(ControlListMotoboy, ControlListFormaPgto);
    setTabOrder(ControlListFormaPgto, BitBtnVoltar);
    setTabOrder(BitBtnVoltar, BitBtnConfirmar);
}

void TFormConfirmarFechamentoMotoboy::CarregaPedido(int codigoVenda)
{
    CodigoVenda = codigoVenda;
    const PedidoParaEntrega p = Fechamento.LePedido(codigoVenda);
    LabelValorLancar->setText(p.total.formatMoney());
    LabelNomeCliente->setText(p.achado ? QStringLiteral("%1 - %2").arg(p.cliente, 5, 10, QLatin1Char('0')).arg(p.nome)
                                       : QString());
    QString rua = p.endereco;
    if (!p.numero.isEmpty())
        rua += QStringLiteral(", ") + p.numero;
    LabelEndereco->setText(p.achado ? rua + QStringLiteral(" - ") + p.bairro : QString());
    LabelReferencia->setText(p.complemento);
    m_pagamentos = Fechamento.PagamentosDoPedido(codigoVenda);
}

void TFormConfirmarFechamentoMotoboy::showEvent(QShowEvent *event)
{
    TFormTraduzida::showEvent(event);
    if (event->spontaneous())
        return;
    ProtegeEvento([this] { montaListas(); });
    // Nothing is chosen until the attendant moves into a list (Tab, a click).
    BitBtnConfirmar->setFocus(Qt::OtherFocusReason);
}

// The open settlements as rider cards and the active forms as cards; nothing chosen.
void TFormConfirmarFechamentoMotoboy::montaListas()
{
    const QIcon capacete = icone(QStringLiteral("helmet.svg"), QColor(0, 92, 185));
    const QIcon dinheiro = icone(QStringLiteral("money.svg"), QColor(0, 128, 0));
    ControlListMotoboy->blockSignals(true);
    ControlListFormaPgto->blockSignals(true);
    ControlListMotoboy->clear();
    ControlListFormaPgto->clear();
    Fechamento.AbreFechamentos();
    db::Query &f = Fechamento.qryFechamento;
    for (f.first(); !f.eof(); f.next()) {
        auto *item = new QListWidgetItem(capacete, db::textOf(f, "NOME_MOTOBOY"), ControlListMotoboy);
        item->setSizeHint(kCartaoMotoboy);
        item->setData(Qt::UserRole, int(f.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    }
    Fechamento.AbreFormas();
    db::Query &p = Fechamento.qryFormas;
    for (p.first(); !p.eof(); p.next()) {
        auto *item = new QListWidgetItem(dinheiro, db::textOf(p, "DESCRICAO"), ControlListFormaPgto);
        item->setSizeHint(kCartaoForma);
        item->setData(Qt::UserRole, int(p.fieldByName(QStringLiteral("CODIGO")).asInteger()));
    }
    ControlListMotoboy->setCurrentRow(-1);
    ControlListFormaPgto->setCurrentRow(-1);
    ControlListMotoboy->blockSignals(false);
    ControlListFormaPgto->blockSignals(false);
    m_fechamento = m_forma = 0;
    DBTextNomeMotoboy->clear();
    DBTextFormaPgto->setText(m_pagamentos.formas);
    ControlListFormaPgto->setEnabled(!m_pagamentos.temPagamentos);
}

void TFormConfirmarFechamentoMotoboy::escolheMotoboy()
{
    QListWidgetItem *item = ControlListMotoboy->currentItem();
    if (item)
        item->setSelected(true);
    m_fechamento = item ? item->data(Qt::UserRole).toInt() : 0;
    DBTextNomeMotoboy->setText(item ? item->text() : QString());
}

void TFormConfirmarFechamentoMotoboy::escolheForma()
{
    QListWidgetItem *item = ControlListFormaPgto->currentItem();
    if (item)
        item->setSelected(true);
    m_forma = item ? item->data(Qt::UserRole).toInt() : 0;
    DBTextFormaPgto->setText(item ? item->text() : QString());
}

void TFormConfirmarFechamentoMotoboy::BitBtnConfirmarClick()
{
    const std::optional<QString> recusa = Fechamento.Entrega(CodigoVenda, m_fechamento, m_forma);
    if (!recusa) {
        Gravou = true;
        accept();
        return;
    }
    ExibirAviso(*recusa);
    // An order no longer waiting for a rider has nothing left to choose here.
    if (*recusa == TFechamentoMotoboy::MsgPedidoIndisponivel())
        reject();
}

} // namespace tavo
