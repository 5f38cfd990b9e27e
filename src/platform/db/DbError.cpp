#include "DbError.h"

#include <algorithm>

namespace tavo::db {

DbError::DbError(const QString &message, Kind kind, long gdsCode, const QString &sqlState,
                 const QString &detail, std::vector<long> gdsCodes)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_kind(kind)
    , m_gdsCode(gdsCode)
    , m_sqlState(sqlState)
    , m_detail(detail)
    , m_gdsCodes(std::move(gdsCodes))
{
}

bool DbError::hasCode(long code) const
{
    return std::find(m_gdsCodes.begin(), m_gdsCodes.end(), code) != m_gdsCodes.end();
}

void DbError::setTarget(const QString &table, const QStringList &columns)
{
    m_table = table;
    m_columns = columns;
}

} // namespace tavo::db
