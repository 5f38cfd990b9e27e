#include "GradeEscolha.h"

#include "GridRotinas.h"
#include "db/Query.h"
#include "ui/DbGrid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVariant>

namespace tavo {

namespace {

const char *const ColunasMoeda = "colunasMoeda";

// Each cell as the query grids' drawing hook paints it.
class CelulaZebrada : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ui::GridCell c;
        c.rect = option.rect;
        c.index = index;
        c.column = index.column();
        c.recNo = index.row() + 1;
        c.selected = option.state & QStyle::State_Selected;
        c.text = index.data().toString();
        c.option = option;
        painter->save();
        ZebrarGrid(*painter, c);
        painter->restore();
    }
};

} // namespace

void PreparaGradeDeEscolha(ui::DbGrid &grade, db::Query &query, const QList<int> &colunasMoeda)
{
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setSelectionMode(QAbstractItemView::SingleSelection);
    grade.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade.setIndicator(false);
    grade.setProperty(ColunasMoeda, QVariant::fromValue(colunasMoeda));
    grade.setOnDrawColumnCell([&grade](QPainter &canvas, const ui::GridCell &celula) {
        ui::GridCell c = celula;
        c.text = TextoDaCelula(grade, c.index);
        ZebrarGrid(canvas, c);
    });
    grade.setQuery(&query);
}

void PreparaListaDeEscolha(QTableView &lista)
{
    lista.setSelectionBehavior(QAbstractItemView::SelectRows);
    lista.setSelectionMode(QAbstractItemView::SingleSelection);
    lista.setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista.verticalHeader()->hide();
    lista.setItemDelegate(new CelulaZebrada(&lista));
}

QString TextoDaCelula(const ui::DbGrid &grade, const QModelIndex &indice)
{
    db::Query *query = grade.query();
    if (!query || !query->isActive() || !indice.isValid() || indice.row() >= query->recordCount())
        return {};
    if (grade.property(ColunasMoeda).value<QList<int>>().contains(indice.column())) {
        const db::Value &valor = query->valueAt(indice.row(), indice.column());
        if (const auto *dinheiro = std::get_if<Currency>(&valor))
            return dinheiro->formatMoney();
    }
    return indice.data().toString();
}

} // namespace tavo
