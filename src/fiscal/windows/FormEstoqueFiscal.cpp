#include "FormEstoqueFiscal.h"

#include "Abort.h"
#include "Dados.h"
#include "EstoqueFiscal.h"
#include "GridRotinas.h"
#include "Mensagem.h"
#include "dialog/DialogSeam.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "ui/KeyPreview.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace tavo {

namespace {

// The grid's columns: field, title, width; the numbers from QTD on are right-aligned.
const std::tuple<const char *, const char *, int> kColunas[] = {
    {"ITEM", "Item", 40},         {"ID_PRODUTO", "Código", 60}, {"DESCRICAO", "Descrição", 280},
    {"QTD", "Qtd", 70},           {"QTD_FISCAL", "Qtd.Fiscal", 80}, {"PRECO", "Preço", 80},
    {"TOTAL", "Total", 80},
};

// The picture along the left side: the program's stock drawing on its blue band.
QPixmap figura(int largura, int altura)
{
    QPixmap p(largura, altura);
    p.fill(QColor(0, 75, 173));
    QSvgRenderer svg(ArquivoIcone(QStringLiteral("estoque.svg")));
    if (svg.isValid()) {
        QPainter pintor(&p);
        const int lado = largura - 40;
        svg.render(&pintor, QRectF(20, (altura - lado) / 2.0, lado, lado));
    }
    return p;
}

} // namespace

TFormEstoqueFiscal::TFormEstoqueFiscal(TDados &dados, QWidget *parent)
    : TFormTraduzida(parent), qryItem(dados.Conexao), m_dados(dados)
{
    setObjectName(QStringLiteral("FormEstoqueFiscal"));
    setWindowTitle(QStringLiteral("Lista de Produtos com Estoque Fiscal Insuficiente"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    qryItem.setSql(TEstoqueFiscal::SqlItens());

    Image1 = ui::componente<QLabel>(this, "Image1");
    Image1->setPixmap(figura(160, 395));
    Image1->setFixedWidth(160);

    DBGrid1 = ui::componente<ui::DbGrid>(this, "DBGrid1");
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setQuery(&qryItem);
    DBGrid1->setOnDrawColumnCell([this](QPainter &canvas, const ui::GridCell &c) {
        const EstiloCelula estilo = EstiloZebra(c.recNo, c.selected);
        canvas.fillRect(c.rect, estilo.fundo);
        QFont fonte = c.option.font;
        fonte.setBold(estilo.negrito);
        canvas.setFont(fonte);
        canvas.setPen(estilo.texto.isValid() ? estilo.texto : c.option.palette.color(QPalette::Text));
        const QString nome = c.field ? c.field->fieldName() : QString();
        const bool numero = nome == QLatin1String("QTD") || nome == QLatin1String("QTD_FISCAL")
                            || nome == QLatin1String("PRECO") || nome == QLatin1String("TOTAL");
        QString texto = c.text;
        if (numero && c.index.row() < qryItem.recordCount())
            if (const auto *v = std::get_if<Currency>(&qryItem.valueAt(c.index.row(), c.index.column())))
                texto = nome.startsWith(QLatin1String("QTD")) ? v->formatQuantity() : v->format(2);
        canvas.setClipRect(c.rect);
        canvas.drawText(c.rect.adjusted(4, 0, -4, 0),
                        (numero ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter | Qt::TextSingleLine, texto);
    });

    btnCorrigir = ui::botaoComando(this, "btnCorrigir", QStringLiteral("CORRIGIR PROBLEMAS | F5"), 44);
    btnCorrigir->setMinimumWidth(260);

    auto *direita = new QVBoxLayout;
    direita->setContentsMargins(6, 6, 8, 8);
    direita->addWidget(DBGrid1, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnCorrigir);
    direita->addLayout(botoes);
    auto *tudo = new QHBoxLayout(this);
    tudo->setContentsMargins(0, 0, 0, 0);
    tudo->addWidget(Image1);
    tudo->addLayout(direita, 1);
    setFixedSize(894, 395);

    auto *teclas = new ui::KeyPreview(this);
    teclas->keyDown = [this](QKeyEvent *e) {
        if (e->key() != Qt::Key_F5 || e->modifiers() != Qt::NoModifier)
            return false;
        ProtegeEvento([this] { btnCorrigirClick(); });
        return true;
    };
    teclas->onEscape = [this] { reject(); };
    connect(btnCorrigir, &QPushButton::clicked, this, [this] { ProtegeEvento([this] { btnCorrigirClick(); }); });
}

bool TFormEstoqueFiscal::AbreItens(int venda)
{
    m_venda = venda;
    qryItem.close();
    qryItem.paramByName(QStringLiteral("CODIGO")).setAsInteger(venda);
    qryItem.open();
    ajustaColunas();
    return !qryItem.isEmpty();
}

void TFormEstoqueFiscal::ajustaColunas()
{
    for (int c = 0; c < qryItem.fieldCount(); ++c)
        DBGrid1->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &[campo, titulo, largura] : kColunas) {
        const int coluna = qryItem.fieldByName(QLatin1String(campo)).index();
        DBGrid1->setColumnHidden(coluna, false);
        DBGrid1->setColumnTitle(coluna, QString::fromUtf8(titulo));
        DBGrid1->setColumnWidth(coluna, largura);
        QHeaderView *cabecalho = DBGrid1->horizontalHeader();
        cabecalho->moveSection(cabecalho->visualIndex(coluna), visual++);
    }
}

void TFormEstoqueFiscal::btnCorrigirClick()
{
    btnCorrigir->setEnabled(false);
    const auto reabilita = qScopeGuard([this] { btnCorrigir->setEnabled(true); });
    TEstoqueFiscal(m_dados).Corrigir(m_venda);
    ui::showMessage(ui::TituloPrograma, QStringLiteral("Produtos alterados com sucesso!"));
    accept();
}

void MostrarEstoqueFiscal(TDados &dados, int venda, QWidget *pai)
{
    TFormEstoqueFiscal janela(dados, pai);
    if (janela.AbreItens(venda))
        ui::execModal(janela);
}

bool EstoqueFiscalLiberado(TDados &dados, int venda, QWidget *pai)
{
    return TEstoqueFiscal(dados).Liberado(venda, [&](int v) { MostrarEstoqueFiscal(dados, v, pai); });
}

} // namespace tavo
