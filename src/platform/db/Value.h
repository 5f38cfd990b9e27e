#pragma once

#include "Currency.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstdint>
#include <variant>

namespace tavo::db {

// One value of a field or parameter. NUMERIC/DECIMAL values are Currency, never double.
using Value = std::variant<std::monostate, std::int64_t, Currency, double, bool, QString, QDate,
                           QTime, QDateTime, QByteArray>;

inline bool isNull(const Value &v) { return std::holds_alternative<std::monostate>(v); }

// Readable text for messages and the plain-text conversions of fields.
QString valueToText(const Value &v);

// Brazilian display text: numbers with `decimals` decimals (2 when 0) and grouping
// ("1.234,56"), dates "dd/mm/yyyy".
QString displayText(const Value &v, int decimals);

} // namespace tavo::db
