#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace tavo {

// The program's notion of "now". Everything that stamps a date or time asks here, so that
// tests can fix the day and the hour.
namespace Clock {

QDateTime now();
QDate today();
QTime time();

// For tests: a fixed instant; an invalid QDateTime returns to the system clock.
void setFixed(const QDateTime &instant);

} // namespace Clock

} // namespace tavo
