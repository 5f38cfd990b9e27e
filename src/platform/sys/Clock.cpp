#include "Clock.h"

namespace tavo::Clock {

namespace {
QDateTime &fixed()
{
    static QDateTime instant;
    return instant;
}
} // namespace

QDateTime now()
{
    return fixed().isValid() ? fixed() : QDateTime::currentDateTime();
}

QDate today()
{
    return now().date();
}

QTime time()
{
    return now().time();
}

void setFixed(const QDateTime &instant)
{
    fixed() = instant;
}

} // namespace tavo::Clock
