#pragma once

#include <QList>
#include <QModelIndex>
#include <QString>

class QTableView;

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

// The same look for a list over a model of its own (a list read in pages): whole rows, no
// row indicator, striped rows and the current one in the selection colours.
void PreparaListaDeEscolha(QTableView &lista);

// The text such a grid draws in a cell (its row's value, whichever row the query stands on).
QString TextoDaCelula(const ui::DbGrid &grade, const QModelIndex &indice);

} // namespace tavo
