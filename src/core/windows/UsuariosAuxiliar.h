#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <initializer_list>

class QHBoxLayout;
class QWidget;

namespace tavo {

namespace db {
class Query;
}
namespace ui {
class DbGrid;
}

// What the users, profiles and rights windows share among themselves.
namespace usuarios {

void aviso(const QString &texto);
// Yes/No with No first, so that a plain Enter does not confirm.
bool confirma(const QString &caption, const QString &texto);
// Runs f from a button or menu action: no exception gets into Qt's event handling; the user
// sees its text.
void comAviso(const std::function<void()> &f);

// The widgets side by side, with the stretch after them (or before them).
QHBoxLayout *linha(std::initializer_list<QWidget *> widgets, bool esticaAntes = false);

int inteiro(db::Query &q, const char *campo);
QString texto(db::Query &q, const char *campo);

// Moves the grid's query to its current line; false when there is none.
bool sincroniza(ui::DbGrid *grid);
// Makes the row whose `campo` is `id` the grid's current line, when there is one.
void posiciona(ui::DbGrid *grid, const QString &campo, int id);
// Only the named columns (field, title) are shown, in this order, each time the query reopens.
void mostraColunas(ui::DbGrid *grid, const QList<QPair<QString, QString>> &colunas);

} // namespace usuarios
} // namespace tavo
