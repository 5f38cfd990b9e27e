#pragma once

#include <QList>

namespace tavo {

namespace db {
class Query;
}
namespace ui {
class DbGrid;
}

// How a grid of the product windows shows money: "1.234,50" or "R$ 1.234,50".
enum class FormatoDinheiro { Numero, Moeda };

// A read-only grid over the query to choose a row from: whole rows selected, no row
// indicator, the current row in the program's selection colours (white bold on blue), and
// the given columns drawn as money.
void PreparaGradeDeEscolha(ui::DbGrid &grade, db::Query &query, const QList<int> &colunasDinheiro,
                           FormatoDinheiro formato);

} // namespace tavo
