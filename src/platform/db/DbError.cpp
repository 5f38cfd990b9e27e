#include "DbError.h"

namespace tavo::db {

DbError::DbError(const QString &message, Kind kind, long gdsCode, const QString &sqlState)
    : std::runtime_error(message.toStdString())
    , m_message(message)
    , m_kind(kind)
    , m_gdsCode(gdsCode)
    , m_sqlState(sqlState)
{
}

} // namespace tavo::db
