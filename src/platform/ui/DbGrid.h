#pragma once

#include <QPointer>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <functional>

namespace tavo::db {
class DatasetModel;
class Field;
class Query;
} // namespace tavo::db

namespace tavo::ui {

class GridTitles;

// One cell as a drawing handler sees it.
struct GridCell
{
    QRect rect;
    QModelIndex index;
    int column = -1;
    int recNo = 0;               // record number; the first row is 1
    bool selected = false;
    db::Field *field = nullptr;  // the column's field
    QString text;                // the field's display text
    QStyleOptionViewItem option; // font and palette of the cell
};

// The program's data grid: a table over a query, one column per field (a hidden column is
// not one of the grid's columns), a title per column, column lines and an 11-pixel row
// indicator as options, and a hook that draws the cells instead of the grid.
class DbGrid : public QTableView
{
    Q_OBJECT

public:
    using DrawCell = std::function<void(QPainter &, const GridCell &)>;
    static constexpr int IndicatorWidth = 11;

    explicit DbGrid(QWidget *parent = nullptr);
    ~DbGrid() override;

    void setQuery(db::Query *query);
    db::Query *query() const;

    // The grid's columns (visible ones), left to right.
    QList<int> columns() const;
    // The column's field, or nullptr when the grid has none for it.
    db::Field *columnField(int column) const;
    // The column showing the field of that name (exact), or -1.
    int findColumn(const QString &fieldName) const;
    QString columnTitle(int column) const;
    void setColumnTitle(int column, const QString &title);

    bool columnLines() const { return showGrid(); }
    void setColumnLines(bool on) { setShowGrid(on); }
    bool indicator() const;
    void setIndicator(bool on);
    // Width the columns share: the data area plus the row indicator.
    int clientWidth() const;

    void setOnDrawColumnCell(DrawCell handler);
    const DrawCell &onDrawColumnCell() const { return m_drawCell; }

private:
    QPointer<db::Query> m_query;
    db::DatasetModel *m_model = nullptr;
    GridTitles *m_titles = nullptr;
    DrawCell m_drawCell;
};

} // namespace tavo::ui
