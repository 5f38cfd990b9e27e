#include "DatasetModel.h"

#include "Query.h"

namespace tavo::db {

namespace {

QVariant rawOf(const Value &v)
{
    struct Visitor
    {
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(std::int64_t i) const { return QVariant::fromValue<qlonglong>(i); }
        QVariant operator()(Currency c) const { return c.toPlainString(); }
        QVariant operator()(double d) const { return d; }
        QVariant operator()(bool b) const { return b; }
        QVariant operator()(const QString &s) const { return s; }
        QVariant operator()(const QDate &d) const { return d; }
        QVariant operator()(const QTime &t) const { return t; }
        QVariant operator()(const QDateTime &dt) const { return dt; }
        QVariant operator()(const QByteArray &b) const { return b; }
    };
    return std::visit(Visitor{}, v);
}

} // namespace

DatasetModel::DatasetModel(Query *query, QObject *parent)
    : QAbstractTableModel(parent), m_query(query)
{
    m_columns = query->isActive() ? query->fieldCount() : 0;
    connect(query, &Query::rowsAboutToReset, this, [this] { beginResetModel(); });
    connect(query, &Query::rowsReset, this, [this] {
        m_columns = m_query->isActive() ? m_query->fieldCount() : 0;
        endResetModel();
    });
    connect(query, &Query::rowAboutToBeInserted, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(query, &Query::rowInserted, this, [this](int) { endInsertRows(); });
    connect(query, &Query::rowAboutToBeRemoved, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(query, &Query::rowRemoved, this, [this](int) { endRemoveRows(); });
    connect(query, &Query::rowChanged, this, [this](int row) {
        emit dataChanged(index(row, 0), index(row, std::max(0, m_columns - 1)));
    });
    // A query that dies first takes its rows and columns with it, announced to the views.
    connect(query, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns = 0;
        endResetModel();
    });
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !m_query || !m_query->isActive())
        return 0;
    return m_query->recordCount();
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    if (!m_query || !index.isValid() || index.row() >= rowCount() || index.column() >= m_columns)
        return {};
    const Value &v = m_query->valueAt(index.row(), index.column());
    if (role == Qt::DisplayRole)
        return displayText(v, m_query->field(index.column()).decimals());
    if (role == Qt::EditRole)
        return rawOf(v);
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !m_query || section >= m_columns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return m_query->field(section).fieldName();
}

} // namespace tavo::db
