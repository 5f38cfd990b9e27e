#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

namespace tavo {

namespace db {
class Query;
}
namespace ui {
class DbGrid;
}

// A read-only grid over the query to choose a row from: whole rows selected, no row
// indicator, the current row in the program's selection colours (white bold on blue), and
// the given columns drawn as money ("R$ 1.234,50").
void PreparaGradeDeEscolha(ui::DbGrid &grade, db::Query &query, const QList<int> &colunasMoeda);

// The text such a grid draws in a cell (its row's value, whichever row the query stands on).
QString TextoDaCelula(const ui::DbGrid &grade, const QModelIndex &indice);

} // namespace tavo
