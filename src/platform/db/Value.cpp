#include "Value.h"

namespace tavo::db {

QString valueToText(const Value &v)
{
    struct Visitor
    {
        QString operator()(std::monostate) const { return {}; }
        QString operator()(std::int64_t i) const { return QString::number(i); }
        QString operator()(Currency c) const { return c.toPlainString(); }
        QString operator()(double d) const { return QString::number(d, 'g', 15); }
        QString operator()(bool b) const { return b ? QStringLiteral("True") : QStringLiteral("False"); }
        QString operator()(const QString &s) const { return s; }
        QString operator()(const QDate &d) const { return d.toString(QStringLiteral("dd/MM/yyyy")); }
        QString operator()(const QTime &t) const { return t.toString(QStringLiteral("HH:mm:ss")); }
        QString operator()(const QDateTime &dt) const
        {
            return dt.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
        }
        QString operator()(const QByteArray &b) const { return QString::fromUtf8(b); }
    };
    return std::visit(Visitor{}, v);
}

QString displayText(const Value &v, int decimals)
{
    const int places = decimals > 0 ? std::min(decimals, Currency::Decimals) : 2;
    if (auto c = std::get_if<Currency>(&v))
        return c->format(places);
    if (auto d = std::get_if<double>(&v))
        return Currency::fromDouble(*d).format(places);
    return valueToText(v);
}

} // namespace tavo::db
