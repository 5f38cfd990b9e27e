#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace tavo {

// Exact money and quantities: a fixed-point value with four decimals, like the original's
// currency type, kept in a 128-bit integer so that every NUMERIC(18,x) value of the database
// fits. Arithmetic never passes through double.
class Currency
{
public:
    using Raw = __int128;
    static constexpr int Decimals = 4;
    static constexpr std::int64_t Scale = 10000;

    constexpr Currency() = default;
    static constexpr Currency fromRaw(Raw raw) { Currency c; c.m_raw = raw; return c; }
    static constexpr Currency fromInt(std::int64_t units) { return fromRaw(Raw(units) * Scale); }
    // A value with `decimals` decimals (0..18), e.g. (12345, 2) = 123,45; more than four
    // decimals are rounded half away from zero.
    static Currency fromScaled(std::int64_t value, int decimals);
    // Rounded half away from zero to four decimals.
    static Currency fromDouble(double value);
    // Brazilian notation: optional "R$", sign, "." as thousands separator, "," as decimal
    // separator, at most four decimals ("1.234,56", "-0,005", "R$ 10"). Nothing else.
    static std::optional<Currency> parse(QStringView text);

    constexpr Raw raw() const { return m_raw; }
    // The value with `decimals` decimals as an integer (rounded half away from zero); empty
    // when it does not fit in 64 bits.
    std::optional<std::int64_t> toScaled(int decimals) const;
    double toDouble() const;
    // Whole units, the fraction cut off (towards zero).
    std::int64_t truncated() const { return static_cast<std::int64_t>(m_raw / Scale); }

    Currency rounded(int decimals) const;      // half away from zero
    Currency roundedAbnt(int decimals) const;  // ABNT NBR 5891 (a lone 5 rounds to even)
    // This times `o` rounded to `decimals` by ABNT NBR 5891 from the exact product, whose
    // digits beyond the fourth decimal a rounding to four first would carry (0,0149995 is
    // 0,01, not 0,02).
    Currency multipliedAbnt(Currency o, int decimals) const;
    // This times `rate` per cent, rounded once to `decimals` half away from zero from the exact
    // product (223,38 at 1,39 % is 3,104982: 3,10, where a rounding to four decimals first
    // would carry 3,1050 to 3,11).
    Currency percent(Currency rate, int decimals) const;
    Currency abs() const { return m_raw < 0 ? fromRaw(-m_raw) : *this; }
    bool isZero() const { return m_raw == 0; }

    // Brazilian text: "1.234,56" with `decimals` decimals (rounded half away from zero).
    QString format(int decimals = 2) const;
    QString formatMoney() const;     // "R$ 1.234,56", "-R$ 1,00"
    QString formatQuantity() const;  // "1,000"
    // Plain text with a decimal point and no grouping, for files and SQL literals: "-1234.5".
    QString toPlainString() const;

    Currency operator-() const { return fromRaw(-m_raw); }
    Currency operator+(Currency o) const;
    Currency operator-(Currency o) const;
    // Money times quantity (or any two values), rounded half away from zero to four decimals.
    Currency operator*(Currency o) const;
    Currency operator*(std::int64_t n) const;
    // Division rounded half away from zero to four decimals; throws on division by zero.
    Currency operator/(Currency o) const;
    Currency &operator+=(Currency o) { return *this = *this + o; }
    Currency &operator-=(Currency o) { return *this = *this - o; }

    friend constexpr bool operator==(Currency a, Currency b) { return a.m_raw == b.m_raw; }
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b)
    {
        return a.m_raw <=> b.m_raw;
    }

private:
    Raw m_raw = 0;
};

} // namespace tavo
