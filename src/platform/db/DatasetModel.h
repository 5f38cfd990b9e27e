#pragma once

#include <QAbstractTableModel>
#include <QPointer>

namespace tavo::db {

class Query;

// A table model over a query for the grids: one column per field, the display text in
// Brazilian form, the raw value (as text, number or date) in the edit role. It follows the
// query's rows as they are opened, posted and deleted.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(Query *query, QObject *parent = nullptr);

    Query *query() const { return m_query; }
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<Query> m_query;
    int m_columns = 0;
};

} // namespace tavo::db
