/*
 * Helpers shared by the user, profile and rights windows. They show warnings and questions through
 * ui::showMessage and run button handlers so their exceptions become message boxes. They also
 * build a row layout and read integer and text fields from a query. For grids, they move the query
 * to the current row, select a row by id, and keep a fixed list of titled columns visible each
 * time the query reopens.
 */
#include "UsuariosAuxiliar.h"

#include "Abort.h"

#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"
#include "usercontrol/UserControl.h"

#include <QHBoxLayout>
#include <QHeaderView>

namespace tavo::usuarios {

namespace {

// Only the named columns are the grid's, with these titles.
void aplicaColunas(ui::DbGrid *grid, const QList<QPair<QString, QString>> &colunas)
{
    db::Query *q = grid->query();
    // Nothing is done without a query or before the model has any columns.
    if (!q || grid->model()->columnCount() == 0)
        return;
    for (int i = 0; i < q->fieldCount(); ++i)
        grid->setColumnHidden(i, true);
    int posicao = 0;
    for (const auto &[campo, titulo] : colunas) {
        const int i = q->fieldByName(campo).index();
        grid->setColumnHidden(i, false);
        grid->setColumnTitle(i, titulo);
        grid->horizontalHeader()->moveSection(grid->horizontalHeader()->visualIndex(i), posicao++);
    }
    // The last column takes the room left; the ones before it show their longest text whole.
    for (qsizetype c = 0; c + 1 < colunas.size(); ++c)
        grid->resizeColumnToContents(q->fieldByName(colunas[c].first).index());
    grid->horizontalHeader()->setStretchLastSection(true);
}

} // namespace

void aviso(const QString &texto)
{
    ui::showMessage(ui::TituloPrograma, texto, ui::MessageIcon::Warning);
}

bool confirma(const QString &caption, const QString &texto)
{
    return ui::showMessage(caption, texto, ui::MessageIcon::Question, {ui::Answer::No, ui::Answer::Yes})
           == ui::Answer::Yes;
}

void comAviso(const std::function<void()> &f)
{
    try {
        f();
    } catch (const usercontrol::UserControlError &e) {
        aviso(e.message());
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, TextoDoErro(e), ui::MessageIcon::Error);
    }
}

QHBoxLayout *linha(std::initializer_list<QWidget *> widgets, bool esticaAntes)
{
    auto *l = new QHBoxLayout;
    if (esticaAntes)
        l->addStretch();
    for (QWidget *w : widgets)
        l->addWidget(w);
    if (!esticaAntes)
        l->addStretch();
    return l;
}

int inteiro(db::Query &q, const char *campo)
{
    return int(q.fieldByName(QLatin1String(campo)).asInteger());
}

QString texto(db::Query &q, const char *campo)
{
    return q.fieldByName(QLatin1String(campo)).asString();
}

bool sincroniza(ui::DbGrid *grid)
{
    db::Query *q = grid->query();
    if (!q || !q->isActive() || q->isEmpty())
        return false;
    // The grid's current index wins; without one, the query's own row is used. A hidden row counts
    // as no line.
    const int row = grid->currentIndex().isValid() ? grid->currentIndex().row() : q->currentRow();
    if (row < 0 || row >= q->recordCount() || grid->isRowHidden(row))
        return false;
    // setRecNo counts from 1 while rows count from 0, so row 0 becomes record 1.
    q->setRecNo(row + 1);
    return true;
}

void posiciona(ui::DbGrid *grid, const QString &campo, int id)
{
    db::Query *q = grid->query();
    // Nothing changes when the query is missing or closed, or when no row holds the id.
    if (!q || !q->isActive() || !q->locate(campo, db::Value(std::int64_t(id))))
        return;
    const QList<int> colunas = grid->columns();
    if (!colunas.isEmpty())
        grid->setCurrentIndex(grid->model()->index(q->currentRow(), colunas.first()));
}

// A reopened query resets the header, so the choice is applied again each time.
void mostraColunas(ui::DbGrid *grid, const QList<QPair<QString, QString>> &colunas)
{
    aplicaColunas(grid, colunas);
    // The grid is the connection's context, so the handler stops when the grid is destroyed; the
    // list of columns is captured by value.
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid,
                     [grid, colunas] { aplicaColunas(grid, colunas); });
}

} // namespace tavo::usuarios
