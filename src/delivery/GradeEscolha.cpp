#include "GradeEscolha.h"

#include "GridRotinas.h"
#include "db/Query.h"
#include "ui/DbGrid.h"

#include <QVariant>

namespace tavo {

namespace {

const char *const ColunasMoeda = "colunasMoeda";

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
