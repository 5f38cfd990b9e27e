#include "Machine.h"

#include <QHostInfo>

namespace tavo::Machine {

namespace {
QString &fixedName()
{
    static QString name;
    return name;
}
} // namespace

QString computerNameFrom(const QString &hostName)
{
    return hostName.section(QLatin1Char('.'), 0, 0).toUpper().left(15);
}

QString computerName()
{
    if (!fixedName().isEmpty())
        return fixedName();
    return computerNameFrom(QHostInfo::localHostName());
}

void setComputerName(const QString &name)
{
    fixedName() = name;
}

} // namespace tavo::Machine
