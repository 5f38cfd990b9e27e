#include "GradeEscolha.h"

#include "GridRotinas.h"
#include "db/Query.h"
#include "ui/DbGrid.h"

namespace tavo {

void PreparaGradeDeEscolha(ui::DbGrid &grade, db::Query &query, const QList<int> &colunasDinheiro,
                           FormatoDinheiro formato)
{
    grade.setSelectionBehavior(QAbstractItemView::SelectRows);
    grade.setSelectionMode(QAbstractItemView::SingleSelection);
    grade.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade.setIndicator(false);
    grade.setOnDrawColumnCell([colunasDinheiro, formato](QPainter &canvas, const ui::GridCell &celula) {
        ui::GridCell c = celula;
        if (colunasDinheiro.contains(c.column) && c.field && !c.field->isNull())
            c.text = formato == FormatoDinheiro::Moeda ? c.field->asCurrency().formatMoney()
                                                        : c.field->asCurrency().format(2);
        ZebrarGrid(canvas, c);
    });
    grade.setQuery(&query);
}

} // namespace tavo
