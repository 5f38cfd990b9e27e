#pragma once

#include "Statement.h"
#include "Value.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace tavo::db {

class Query;

// One column of a query's current row.
class Field
{
public:
    const QString &fieldName() const { return m_info.name; }
    FieldType dataType() const { return m_info.type; }
    int size() const { return m_info.charLength; }  // characters, for text
    int decimals() const { return m_info.decimals; }
    bool isCalculated() const { return m_calculated; }
    const QString &originTable() const { return m_info.relation; }
    const QString &originColumn() const { return m_info.origin; }
    int index() const { return m_index; }

    const Value &value() const;
    bool isNull() const { return db::isNull(value()); }
    // The original's conversions: a NULL reads as 0, "" or an invalid date.
    QString asString() const;
    std::int64_t asInteger() const;
    Currency asCurrency() const;
    double asFloat() const;
    bool asBoolean() const;
    QDate asDate() const;
    QTime asTime() const;
    QDateTime asDateTime() const;
    QByteArray asBytes() const;
    // Brazilian display text: "1.234,56", "1,000", "dd/mm/yyyy".
    QString displayText() const;

    // Writes go to the row being edited or inserted; the value is converted to the field's
    // type, and refused with a clear message when it cannot be.
    void setValue(const Value &v);
    void clear() { setValue(Value{}); }
    void setAsString(const QString &v) { setValue(v); }
    void setAsInteger(std::int64_t v) { setValue(v); }
    void setAsCurrency(Currency v) { setValue(v); }
    void setAsFloat(double v) { setValue(v); }
    void setAsBoolean(bool v) { setValue(v); }
    void setAsDate(const QDate &v) { setValue(v); }
    void setAsTime(const QTime &v) { setValue(v); }
    void setAsDateTime(const QDateTime &v) { setValue(v); }

    // Validate runs with the new value in place; throwing refuses it and the old value stays.
    std::function<void(Field &)> onValidate;
    std::function<void(Field &)> onChange;

private:
    friend class Query;
    Field(Query *q, int index, ColumnInfo info, bool calculated)
        : m_query(q), m_index(index), m_info(std::move(info)), m_calculated(calculated) {}
    Value convert(const Value &v) const;

    Query *m_query;
    int m_index;
    ColumnInfo m_info;
    bool m_calculated;
};

} // namespace tavo::db
