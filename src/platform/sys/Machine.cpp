#include "Machine.h"

#include <QHostInfo>
#include <QNetworkInterface>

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

QString localAddress()
{
    for (const QNetworkInterface &i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : i.addressEntries())
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return e.ip().toString();
    }
    return QStringLiteral("127.0.0.1");
}

} // namespace tavo::Machine
