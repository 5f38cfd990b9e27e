#pragma once

#include "Value.h"

#include <QString>

#include <cstdint>
#include <utility>

namespace tavo::db {

// A named parameter of a query (":ID"), bound with its type.
class Param
{
public:
    explicit Param(QString name) : m_name(std::move(name)) {}
    const QString &name() const { return m_name; }
    const Value &value() const { return m_value; }
    bool isNull() const { return db::isNull(m_value); }

    void setValue(Value v) { m_value = std::move(v); }
    void clear() { m_value = {}; }
    void setAsInteger(std::int64_t v) { m_value = v; }
    void setAsCurrency(Currency v) { m_value = v; }
    void setAsFloat(double v) { m_value = v; }
    void setAsBoolean(bool v) { m_value = v; }
    void setAsString(const QString &v) { m_value = v; }
    void setAsDate(const QDate &v) { m_value = v; }
    void setAsTime(const QTime &v) { m_value = v; }
    void setAsDateTime(const QDateTime &v) { m_value = v; }
    void setAsBlob(const QByteArray &v) { m_value = v; }

private:
    QString m_name;
    Value m_value;
};

} // namespace tavo::db
