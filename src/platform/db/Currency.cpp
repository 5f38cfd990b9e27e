#include "Currency.h"

#include <cmath>
#include <stdexcept>

namespace tavo {

namespace {

using Raw = Currency::Raw;

Raw pow10(int n)
{
    Raw r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

[[noreturn]] void overflow()
{
    throw std::overflow_error("Valor monetário fora do intervalo permitido");
}

Raw checkedAdd(Raw a, Raw b)
{
    Raw r;
    if (__builtin_add_overflow(a, b, &r))
        overflow();
    return r;
}

Raw checkedMul(Raw a, Raw b)
{
    Raw r;
    if (__builtin_mul_overflow(a, b, &r))
        overflow();
    return r;
}

// Divides and rounds half away from zero.
Raw divRound(Raw value, Raw divisor)
{
    Raw q = value / divisor;
    Raw rem = value % divisor;
    Raw twice = (rem < 0 ? -rem : rem) * 2;
    Raw absDiv = divisor < 0 ? -divisor : divisor;
    if (twice >= absDiv)
        q += ((value < 0) != (divisor < 0)) ? -1 : 1;
    return q;
}

QString groupDigits(const QString &digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += QLatin1Char('.');
        out += digits.at(i);
    }
    return out;
}

QString rawDigits(Raw v) // v >= 0
{
    if (v == 0)
        return QStringLiteral("0");
    char buf[64];
    int pos = 63;
    buf[pos] = '\0';
    while (v > 0) {
        buf[--pos] = char('0' + int(v % 10));
        v /= 10;
    }
    return QString::fromLatin1(buf + pos);
}

} // namespace

Currency Currency::fromScaled(std::int64_t value, int decimals)
{
    if (decimals < 0 || decimals > 18)
        throw std::invalid_argument("Currency::fromScaled: decimals out of range");
    if (decimals <= Decimals)
        return fromRaw(Raw(value) * pow10(Decimals - decimals));
    return fromRaw(divRound(Raw(value), pow10(decimals - Decimals)));
}

Currency Currency::fromDouble(double value)
{
    if (!std::isfinite(value))
        overflow();
    const long double scaled = std::round(static_cast<long double>(value) * Scale);
    if (std::fabs(scaled) > 1.0e36L)
        overflow();
    return fromRaw(static_cast<Raw>(scaled));
}

std::optional<Currency> Currency::parse(QStringView text)
{
    QStringView s = text.trimmed();
    bool negative = false;
    if (s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.startsWith(u"R$"))
        s = s.mid(2).trimmed();
    if (!negative && s.startsWith(u'-')) {
        negative = true;
        s = s.mid(1).trimmed();
    }
    if (s.isEmpty())
        return std::nullopt;

    const qsizetype comma = s.indexOf(u',');
    QStringView intPart = comma < 0 ? s : s.left(comma);
    QStringView fracPart = comma < 0 ? QStringView() : s.mid(comma + 1);
    if (comma >= 0 && fracPart.isEmpty())
        return std::nullopt;
    if (fracPart.size() > Decimals || intPart.isEmpty())
        return std::nullopt;

    // Thousands separators must stand every three digits, or not at all.
    const bool grouped = intPart.contains(u'.');
    Raw units = 0;
    int digitsSinceDot = 0;
    bool seenDot = false;
    for (qsizetype i = 0; i < intPart.size(); ++i) {
        const QChar c = intPart.at(i);
        if (c == u'.') {
            if (i == 0 || (seenDot && digitsSinceDot != 3) || (!seenDot && digitsSinceDot > 3))
                return std::nullopt;
            seenDot = true;
            digitsSinceDot = 0;
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        units = units * 10 + (c.unicode() - u'0');
        if (units > pow10(32))
            return std::nullopt;
        ++digitsSinceDot;
    }
    if (grouped && digitsSinceDot != 3)
        return std::nullopt;

    Raw frac = 0;
    for (qsizetype i = 0; i < Decimals; ++i) {
        int d = 0;
        if (i < fracPart.size()) {
            const QChar c = fracPart.at(i);
            if (c < u'0' || c > u'9')
                return std::nullopt;
            d = c.unicode() - u'0';
        }
        frac = frac * 10 + d;
    }
    Raw raw = units * Scale + frac;
    return fromRaw(negative ? -raw : raw);
}

std::optional<std::int64_t> Currency::toScaled(int decimals) const
{
    if (decimals < 0 || decimals > 18)
        return std::nullopt;
    Raw v;
    if (decimals <= Decimals) {
        v = divRound(m_raw, pow10(Decimals - decimals));
    } else if (__builtin_mul_overflow(m_raw, pow10(decimals - Decimals), &v)) {
        return std::nullopt;
    }
    if (v > Raw(INT64_MAX) || v < Raw(INT64_MIN))
        return std::nullopt;
    return static_cast<std::int64_t>(v);
}

double Currency::toDouble() const
{
    return static_cast<double>(static_cast<long double>(m_raw) / Scale);
}

Currency Currency::rounded(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    const Raw unit = pow10(Decimals - std::max(decimals, 0));
    return fromRaw(divRound(m_raw, unit) * unit);
}

namespace {

// `value` (any scale) rounded to a multiple of `unit` by ABNT NBR 5891, on the magnitude: above
// half, or a 5 followed by anything, up; exactly half, up only to make the kept digit even;
// below half, down.
Raw roundAbnt(Raw value, Raw unit)
{
    const Raw magnitude = value < 0 ? -value : value;
    Raw kept = magnitude / unit;
    const Raw rest = magnitude % unit;
    const Raw half = unit / 2;
    if (rest > half || (rest == half && kept % 2 == 1))
        ++kept;
    return value < 0 ? -kept : kept;
}

} // namespace

Currency Currency::roundedAbnt(int decimals) const
{
    if (decimals >= Decimals)
        return *this;
    const Raw unit = pow10(Decimals - std::max(decimals, 0));
    return fromRaw(roundAbnt(m_raw, unit) * unit);
}

Currency Currency::multipliedAbnt(Currency o, int decimals) const
{
    // The exact product has eight decimals: no digit is lost before the rule looks at them.
    const Raw unit = pow10(2 * Decimals - std::clamp(decimals, 0, int(Decimals)));
    return fromRaw(roundAbnt(checkedMul(m_raw, o.m_raw), unit) * (unit / Scale));
}

Currency Currency::percent(Currency rate, int decimals) const
{
    // The exact product has eight decimals, its hundredth ten.
    const int kept = std::clamp(decimals, 0, int(Decimals));
    return fromRaw(divRound(checkedMul(m_raw, rate.m_raw), pow10(2 * Decimals + 2 - kept)) * pow10(Decimals - kept));
}

QString Currency::format(int decimals) const
{
    decimals = std::clamp(decimals, 0, int(Decimals));
    const Raw unit = pow10(Decimals - decimals);
    Raw v = divRound(m_raw, unit);
    const bool negative = v < 0;
    if (negative)
        v = -v;
    const Raw fracUnit = pow10(decimals);
    QString text = groupDigits(rawDigits(v / fracUnit));
    if (decimals > 0) {
        QString frac = rawDigits(v % fracUnit);
        text += QLatin1Char(',') + frac.rightJustified(decimals, QLatin1Char('0'));
    }
    return negative ? QLatin1Char('-') + text : text;
}

QString Currency::formatMoney() const
{
    const QString text = format(2);
    if (text.startsWith(QLatin1Char('-')))
        return QStringLiteral("-R$ ") + text.mid(1);
    return QStringLiteral("R$ ") + text;
}

QString Currency::formatQuantity() const
{
    return format(3);
}

QString Currency::toPlainString() const
{
    Raw v = m_raw < 0 ? -m_raw : m_raw;
    QString text = rawDigits(v / Scale);
    Raw frac = v % Scale;
    if (frac != 0) {
        QString f = rawDigits(frac).rightJustified(Decimals, QLatin1Char('0'));
        while (f.endsWith(QLatin1Char('0')))
            f.chop(1);
        text += QLatin1Char('.') + f;
    }
    return m_raw < 0 ? QLatin1Char('-') + text : text;
}

Currency Currency::operator+(Currency o) const
{
    return fromRaw(checkedAdd(m_raw, o.m_raw));
}

Currency Currency::operator-(Currency o) const
{
    return fromRaw(checkedAdd(m_raw, -o.m_raw));
}

Currency Currency::operator*(Currency o) const
{
    return fromRaw(divRound(checkedMul(m_raw, o.m_raw), Scale));
}

Currency Currency::operator*(std::int64_t n) const
{
    return fromRaw(checkedMul(m_raw, Raw(n)));
}

Currency Currency::operator/(Currency o) const
{
    if (o.m_raw == 0)
        throw std::domain_error("Divisão por zero");
    return fromRaw(divRound(checkedMul(m_raw, Scale), o.m_raw));
}

} // namespace tavo
