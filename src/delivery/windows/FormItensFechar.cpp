#include "FormItensFechar.h"

#include "ListaMotoboy.h"
#include "ui/Componentes.h"
#include "ui/DbGrid.h"
#include "ui/KeyPreview.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavo {

namespace {

// The lines' columns and widths (wide enough for "R$ 1.234,56" in the program's font);
// DESCRICAO_OBS is calculated, so it comes last from the query and is shown third.
const std::tuple<const char *, const char *, int> kColunas[] = {
    {"ITEM", "*", 24},         {"ID_PRODUTO", "Código", 50}, {"DESCRICAO_OBS", "Descrição", 256},
    {"QTD", "Qtd.", 50},       {"PRECO", "Preço", 82},        {"TOTAL", "Total", 82},
};

QLineEdit *campoLeitura(QWidget *dono, const char *nome)
{
    QLineEdit *c = ui::campo(dono, nome);
    c->setReadOnly(true);
    c->setFocusPolicy(Qt::NoFocus);
    return c;
}

} // namespace

TFormItensFechar::TFormItensFechar(TListaMotoboy &lista, QWidget *parent)
    : TFormTraduzida(parent), m_lista(lista)
{
    setObjectName(QStringLiteral("FormItensFechar"));
    setWindowTitle(QStringLiteral("ITENS DA VENDA"));

    auto *grupo = ui::componente<QGroupBox>(this, "GroupBoxVenda");
    grupo->setTitle(QStringLiteral("Dados da Venda"));
    DBEditCodigo = campoLeitura(grupo, "DBEditCodigo");
    DBEditData = campoLeitura(grupo, "DBEditData");
    DBEditNome = campoLeitura(grupo, "DBEditNome");
    DBEditEndereco = campoLeitura(grupo, "DBEditEndereco");
    DBEditBairro = campoLeitura(grupo, "DBEditBairro");
    DBEditSubTotal = campoLeitura(grupo, "DBEditSubTotal");
    DBEditDesconto = campoLeitura(grupo, "DBEditDesconto");
    DBEditTotal = campoLeitura(grupo, "DBEditTotal");
    for (QLineEdit *valor : {DBEditSubTotal, DBEditDesconto, DBEditTotal})
        valor->setAlignment(Qt::AlignRight);
    auto *grade = new QGridLayout(grupo);
    const auto linha = [&](int r, int c, const QString &titulo, QWidget *campo, int largura = 1) {
        grade->addWidget(new QLabel(titulo, grupo), r, c);
        grade->addWidget(campo, r + 1, c, 1, largura);
    };
    linha(0, 0, QStringLiteral("N° da Venda"), DBEditCodigo);
    linha(0, 1, QStringLiteral("Data Pedido"), DBEditData);
    linha(2, 0, QStringLiteral("Nome do Cliente"), DBEditNome, 3);
    linha(4, 0, QStringLiteral("Endereço"), DBEditEndereco, 2);
    linha(4, 2, QStringLiteral("Bairro"), DBEditBairro);
    linha(6, 0, QStringLiteral("SubTotal"), DBEditSubTotal);
    linha(6, 1, QStringLiteral("Desconto"), DBEditDesconto);
    linha(6, 2, QStringLiteral("Total"), DBEditTotal);

    dbgItens = ui::componente<ui::DbGrid>(this, "dbgItens");
    dbgItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgItens->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgItens->setQuery(&lista.qryItem);
    dbgItens->setOnDrawColumnCell([this](QPainter &canvas, const ui::GridCell &c) {
        db::Query &q = m_lista.qryItem;
        QString texto = c.text;
        if (c.index.row() < q.recordCount())
            if (const auto *v = std::get_if<Currency>(&q.valueAt(c.index.row(), c.index.column())))
                texto = c.field && c.field->fieldName() == QLatin1String("QTD") ? v->formatQuantity() : v->formatMoney();
        QFont fonte = c.option.font;
        fonte.setBold(c.selected);
        canvas.fillRect(c.rect, c.selected ? QColor(0, 92, 185) : c.option.palette.color(QPalette::Base));
        canvas.setFont(fonte);
        canvas.setPen(c.selected ? QColor(Qt::white) : c.option.palette.color(QPalette::Text));
        canvas.setClipRect(c.rect);
        canvas.drawText(c.rect.adjusted(4, 2, -4, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, texto);
    });
    btn_fechar_caixa = ui::botaoComando(this, "btn_fechar_caixa", QStringLiteral("FECHAR | ESC"), 44);

    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(grupo);
    tudo->addWidget(dbgItens, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btn_fechar_caixa);
    tudo->addLayout(botoes);
    setFixedSize(585, 758);

    auto *teclas = new ui::KeyPreview(this);
    teclas->onEscape = [this] { reject(); };
    connect(btn_fechar_caixa, &QPushButton::clicked, this, &QDialog::reject);
    mostraPedido();
}

// The order the list stands on; empty fields when the list is empty.
void TFormItensFechar::mostraPedido()
{
    db::Query &v = m_lista.qryVenda;
    const bool tem = v.isActive() && !v.isEmpty();
    const auto texto = [&](const char *campo) { return tem ? db::textOf(v, campo) : QString(); };
    const auto dinheiro = [&](const char *campo) {
        return tem ? v.fieldByName(QLatin1String(campo)).asCurrency().formatMoney() : QString();
    };
    DBEditCodigo->setText(texto("CODIGO"));
    DBEditData->setText(tem ? v.fieldByName(QStringLiteral("DATA_EMISSAO")).asDate().toString(QStringLiteral("dd/MM/yyyy"))
                            : QString());
    DBEditNome->setText(texto("NOME"));
    DBEditEndereco->setText(texto("VIRTUAL_ENDERECO"));
    DBEditBairro->setText(texto("VIRTUAL_BAIRRO"));
    DBEditSubTotal->setText(dinheiro("SUBTOTAL"));
    DBEditDesconto->setText(dinheiro("DESCONTO"));
    DBEditTotal->setText(dinheiro("TOTAL"));

    db::Query &q = m_lista.qryItem;
    for (int c = 0; c < q.fieldCount(); ++c)
        dbgItens->setColumnHidden(c, true);
    int visual = 0;
    for (const auto &[campo, titulo, largura] : kColunas) {
        const int coluna = q.isActive() && q.findField(QLatin1String(campo)) ? q.fieldByName(QLatin1String(campo)).index() : -1;
        if (coluna < 0)
            continue;
        dbgItens->setColumnHidden(coluna, false);
        dbgItens->setColumnTitle(coluna, QString::fromUtf8(titulo));
        dbgItens->setColumnWidth(coluna, largura);
        QHeaderView *cabecalho = dbgItens->horizontalHeader();
        cabecalho->moveSection(cabecalho->visualIndex(coluna), visual++);
    }
}

} // namespace tavo
