#include "FormPesquisaProduto.h"

#include "Abort.h"
#include "Dados.h"
#include "FotoProduto.h"
#include "PesquisaProdutos.h"
#include "ui/Componentes.h"
#include "ui/KeyPreview.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace tavo {

namespace {

constexpr int AlturaTile = 76;
constexpr int LarguraTexto = 400;  // what the tile leaves between the picture and the button

} // namespace

TFormPesquisaProduto::TFormPesquisaProduto(TDados &dados, const QString &texto, QWidget *parent)
    : QDialog(parent), qryProduto(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormPesquisaProduto"));
    setWindowTitle(QStringLiteral("PESQUISA DE PRODUTOS"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    auto *grupo = ui::componente<QGroupBox>(this, "GroupBoxPesquisa");
    grupo->setTitle(QStringLiteral("Pesquisa de itens (Digite o que deseja encontrar e pressione ENTER)"));
    edt_pesquisa = ui::campo(grupo, "edt_pesquisa");
    edt_pesquisa->setToolTip(QStringLiteral("DIGITE O QUE VOCE DESEJA PESQUISAR E TECLE ENTER"));
    edt_pesquisa->setPlaceholderText(QStringLiteral("DIGITE O QUE VOCE DESEJA PESQUISAR E TECLE ENTER"));
    ui::maiusculas(edt_pesquisa);
    edt_pesquisa->setText(texto.toUpper());
    auto *linhaPesquisa = new QVBoxLayout(grupo);
    linhaPesquisa->addWidget(edt_pesquisa);

    ControlListProdutos = ui::componente<QListWidget>(this, "ControlListProdutos");
    ControlListProdutos->setSelectionMode(QAbstractItemView::SingleSelection);
    ControlListProdutos->setSpacing(1);
    // The tile chosen stands out in a light colour, under the tile's own text colours.
    ControlListProdutos->setStyleSheet(QStringLiteral(
        "QListWidget::item:selected { background: rgb(214, 232, 250); border: 1px solid rgb(0, 92, 185); }"));

    btnFechar = ui::botaoComando(this, "btnFechar", QStringLiteral("CANCELAR | ESC"), 40);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(grupo);
    tudo->addWidget(ControlListProdutos, 1);
    tudo->addLayout(botoes);
    setFixedSize(640, 560);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) { return this->teclas(e); };
    teclas->onEscape = [this] { reject(); };
    connect(edt_pesquisa, &QLineEdit::textChanged, this, [this] { ProtegeEvento([this] { PesquisarItens(); }); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TFormPesquisaProduto::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    vTipo_Fechar = 0;
    ProtegeEvento([this] { PesquisarItens(); });
    edt_pesquisa->setFocus(Qt::OtherFocusReason);
    edt_pesquisa->end(false);
}

void TFormPesquisaProduto::PesquisarItens()
{
    ControlListProdutos->clear();
    PreparaPesquisaCardapio(qryProduto, edt_pesquisa->text());
    qryProduto.open();
    for (int linha = 0; linha < qryProduto.recordCount(); ++linha) {
        auto *item = new QListWidgetItem(ControlListProdutos);
        item->setSizeHint(QSize(0, AlturaTile));
        ControlListProdutos->setItemWidget(item, montaTile(linha));
    }
    ControlListProdutos->clearSelection();
    ControlListProdutos->setCurrentRow(-1);
}

QWidget *TFormPesquisaProduto::montaTile(int linha)
{
    qryProduto.setRecNo(linha + 1);
    auto *tile = new QWidget;
    tile->setObjectName(QStringLiteral("Tile%1").arg(linha));
    auto *foto = new QLabel(tile);
    foto->setObjectName(QStringLiteral("ImageFoto"));
    foto->setFixedSize(LadoFoto, LadoFoto);
    foto->setAlignment(Qt::AlignCenter);
    foto->setPixmap(FotoProduto(qryProduto.fieldByName(QStringLiteral("FOTO")), LadoFoto));
    auto *descricao = new QLabel(qryProduto.fieldByName(QStringLiteral("DESCRICAO")).asString(), tile);
    descricao->setObjectName(QStringLiteral("LabelDescricao"));
    descricao->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // A long complement ends in "…" and shows whole as the hint.
    const QString textoComplemento = qryProduto.fieldByName(QStringLiteral("COMPLEMENTO")).asString();
    auto *complemento = new QLabel(tile);
    complemento->setObjectName(QStringLiteral("LabelComplemento"));
    complemento->setText(complemento->fontMetrics().elidedText(textoComplemento, Qt::ElideRight, LarguraTexto));
    complemento->setToolTip(textoComplemento);
    complemento->setStyleSheet(QStringLiteral("color: rgb(110, 110, 110);"));
    auto *preco = new QLabel(qryProduto.fieldByName(QStringLiteral("PR_VENDA")).asCurrency().formatMoney(), tile);
    preco->setObjectName(QStringLiteral("LabelPreco"));
    preco->setStyleSheet(QStringLiteral("font-weight: bold; color: rgb(0, 110, 40);"));
    auto *vender = ui::botaoComando(tile, "btnVender", QStringLiteral("VENDER"), 34);
    vender->setFocusPolicy(Qt::NoFocus);
    connect(vender, &QPushButton::clicked, this, [this, linha] { ProtegeEvento([this, linha] { Escolhe(linha); }); });

    auto *fila = new QHBoxLayout(tile);
    fila->setContentsMargins(6, 4, 8, 4);
    fila->addWidget(foto);
    fila->addSpacing(6);
    auto *textos = new QVBoxLayout;
    textos->setSpacing(1);
    textos->addStretch();
    textos->addWidget(descricao);
    textos->addWidget(complemento);
    textos->addWidget(preco);
    textos->addStretch();
    fila->addLayout(textos, 1);
    fila->addWidget(vender);
    return tile;
}

bool TFormPesquisaProduto::teclas(QKeyEvent *event)
{
    const int tecla = event->key();
    // Enter on the tiles sells the current one; elsewhere it moves on.
    if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && QApplication::focusWidget() == ControlListProdutos) {
        if (ControlListProdutos->currentRow() >= 0)
            ProtegeEvento([this] { Escolhe(ControlListProdutos->currentRow()); });
        return true;
    }
    return false;
}

void TFormPesquisaProduto::Escolhe(int linha)
{
    if (!qryProduto.isActive() || linha < 0 || linha >= qryProduto.recordCount())
        return;
    qryProduto.setRecNo(linha + 1);
    const bool porBarra = db::textOf(m_dados.qryEmpresa, "PESQUISA_POR_CODBARRA") == QLatin1String("S");
    vCodigo = porBarra ? qryProduto.fieldByName(QStringLiteral("CODBARRA")).asString()
                       : QString::number(qryProduto.fieldByName(QStringLiteral("CODIGO")).asInteger());
    vTipo_Fechar = 1;
    accept();
}

} // namespace tavo
