#include "DbGrid.h"

#include "db/DatasetModel.h"
#include "db/Query.h"

#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPainter>
#include <QStyledItemDelegate>

namespace tavo::ui {

// Titles set by the program over the field names; the row indicator shows no numbers.
class GridTitles : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (role == Qt::DisplayRole && orientation == Qt::Vertical)
            return {};
        if (role == Qt::DisplayRole && m_titles.contains(section))
            return m_titles.value(section);
        return QIdentityProxyModel::headerData(section, orientation, role);
    }

    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role) override
    {
        if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
            return false;
        m_titles.insert(section, value.toString());
        emit headerDataChanged(orientation, section, section);
        return true;
    }

private:
    QHash<int, QString> m_titles;
};

namespace {

// Hands every cell to the grid's drawing handler when there is one.
class GridDelegate : public QStyledItemDelegate
{
public:
    explicit GridDelegate(DbGrid *grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_grid->onDrawColumnCell()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        GridCell cell;
        cell.rect = option.rect;
        cell.index = index;
        cell.column = index.column();
        cell.recNo = index.row() + 1;
        cell.selected = option.state.testFlag(QStyle::State_Selected);
        cell.field = m_grid->columnField(index.column());
        cell.text = index.data(Qt::DisplayRole).toString();
        cell.option = option;
        painter->save();
        m_grid->onDrawColumnCell()(*painter, cell);
        painter->restore();
    }

private:
    DbGrid *m_grid;
};

} // namespace

DbGrid::DbGrid(QWidget *parent) : QTableView(parent)
{
    setItemDelegate(new GridDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(0);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(IndicatorWidth);
}

DbGrid::~DbGrid() = default;

void DbGrid::setQuery(db::Query *query)
{
    setModel(nullptr);
    delete m_titles;
    delete m_model;
    m_titles = nullptr;
    m_model = nullptr;
    m_query = query;
    if (!query)
        return;
    m_model = new db::DatasetModel(query, this);
    m_titles = new GridTitles(this);
    m_titles->setSourceModel(m_model);
    setModel(m_titles);
}

db::Query *DbGrid::query() const
{
    return m_query;
}

QList<int> DbGrid::columns() const
{
    QList<int> out;
    if (!model())
        return out;
    const QHeaderView *header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!isColumnHidden(logical))
            out << logical;
    }
    return out;
}

db::Field *DbGrid::columnField(int column) const
{
    if (!m_query || !m_query->isActive() || column < 0 || column >= m_query->fieldCount())
        return nullptr;
    return &m_query->field(column);
}

int DbGrid::findColumn(const QString &fieldName) const
{
    for (int column : columns())
        if (const db::Field *f = columnField(column); f && f->fieldName() == fieldName)
            return column;
    return -1;
}

QString DbGrid::columnTitle(int column) const
{
    return model() ? model()->headerData(column, Qt::Horizontal).toString() : QString();
}

void DbGrid::setColumnTitle(int column, const QString &title)
{
    if (model())
        model()->setHeaderData(column, Qt::Horizontal, title);
}

bool DbGrid::indicator() const
{
    return !verticalHeader()->isHidden();
}

void DbGrid::setIndicator(bool on)
{
    verticalHeader()->setVisible(on);
}

int DbGrid::clientWidth() const
{
    return viewport()->width() + (indicator() ? IndicatorWidth : 0);
}

void DbGrid::setOnDrawColumnCell(DrawCell handler)
{
    m_drawCell = std::move(handler);
    viewport()->update();
}

} // namespace tavo::ui
