#include "Field.h"

#include "DbError.h"
#include "Query.h"

#include <cmath>
#include <optional>

namespace tavo::db {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw DbError(message, DbError::Kind::Refused);
}

QString shortText(const Value &v)
{
    const QString t = valueToText(v);
    return t.size() > 40 ? t.left(40) + QStringLiteral("...") : t;
}

std::optional<Currency> currencyOf(const Value &v)
{
    if (auto i = std::get_if<std::int64_t>(&v))
        return Currency::fromInt(*i);
    if (auto c = std::get_if<Currency>(&v))
        return *c;
    if (auto d = std::get_if<double>(&v))
        return Currency::fromDouble(*d);
    if (auto b = std::get_if<bool>(&v))
        return Currency::fromInt(*b ? 1 : 0);
    if (auto s = std::get_if<QString>(&v))
        return Currency::parse(*s);
    return std::nullopt;
}

} // namespace

const Value &Field::value() const
{
    return m_query->currentValue(m_index);
}

QString Field::asString() const
{
    return valueToText(value());
}

std::int64_t Field::asInteger() const
{
    const Value &v = value();
    if (auto i = std::get_if<std::int64_t>(&v))
        return *i;
    if (isNull())
        return 0;
    if (auto d = std::get_if<double>(&v))
        return std::int64_t(std::llround(*d));
    if (auto c = currencyOf(v))
        return c->rounded(0).truncated();
    refuse(QStringLiteral("\"%1\" não é um número inteiro válido (campo %2).").arg(shortText(v), fieldName()));
}

Currency Field::asCurrency() const
{
    const Value &v = value();
    if (isNull())
        return {};
    if (auto c = currencyOf(v))
        return *c;
    refuse(QStringLiteral("\"%1\" não é um valor válido (campo %2).").arg(shortText(v), fieldName()));
}

double Field::asFloat() const
{
    const Value &v = value();
    if (auto d = std::get_if<double>(&v))
        return *d;
    return asCurrency().toDouble();
}

bool Field::asBoolean() const
{
    const Value &v = value();
    if (auto b = std::get_if<bool>(&v))
        return *b;
    if (auto s = std::get_if<QString>(&v))
        return s->trimmed().compare(QLatin1String("S"), Qt::CaseInsensitive) == 0
               || s->trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    return !isNull() && asInteger() != 0;
}

QDate Field::asDate() const
{
    const Value &v = value();
    if (auto d = std::get_if<QDate>(&v))
        return *d;
    if (auto dt = std::get_if<QDateTime>(&v))
        return dt->date();
    return {};
}

QTime Field::asTime() const
{
    const Value &v = value();
    if (auto t = std::get_if<QTime>(&v))
        return *t;
    if (auto dt = std::get_if<QDateTime>(&v))
        return dt->time();
    return {};
}

QDateTime Field::asDateTime() const
{
    const Value &v = value();
    if (auto dt = std::get_if<QDateTime>(&v))
        return *dt;
    if (auto d = std::get_if<QDate>(&v))
        return QDateTime(*d, QTime(0, 0));
    return {};
}

QByteArray Field::asBytes() const
{
    const Value &v = value();
    if (auto b = std::get_if<QByteArray>(&v))
        return *b;
    return asString().toUtf8();
}

QString Field::displayText() const
{
    return db::displayText(value(), m_info.decimals);
}

Value Field::convert(const Value &v) const
{
    if (db::isNull(v))
        return v;
    if (auto s = std::get_if<QString>(&v); s && s->isNull())
        return Value{}; // a null QString is NULL; an empty one is ''
    auto bad = [&](const char *what) -> Value {
        refuse(QStringLiteral("\"%1\" não é %2 válido para o campo %3.")
                   .arg(shortText(v), QString::fromUtf8(what), fieldName()));
    };
    switch (m_info.type) {
    case FieldType::Integer: {
        if (auto i = std::get_if<std::int64_t>(&v))
            return *i;
        if (auto d = std::get_if<double>(&v))
            return std::int64_t(std::llround(*d));
        if (auto c = currencyOf(v))
            return c->rounded(0).truncated();
        return bad("um número");
    }
    case FieldType::Numeric: {
        if (auto c = currencyOf(v))
            return c->rounded(m_info.decimals);
        return bad("um número");
    }
    case FieldType::Float: {
        if (auto d = std::get_if<double>(&v))
            return *d;
        if (auto c = currencyOf(v))
            return c->toDouble();
        return bad("um número");
    }
    case FieldType::Boolean:
        if (auto b = std::get_if<bool>(&v))
            return *b;
        if (auto i = std::get_if<std::int64_t>(&v); i && (*i == 0 || *i == 1))
            return *i == 1;
        return bad("um valor lógico");
    case FieldType::String:
    case FieldType::Memo: {
        QString text;
        if (auto s = std::get_if<QString>(&v))
            text = *s;
        else if (auto c = std::get_if<Currency>(&v))
            text = c->format(m_info.decimals > 0 ? m_info.decimals : 2);
        else
            text = valueToText(v);
        if (m_info.type == FieldType::String && m_info.charLength > 0 && text.size() > m_info.charLength)
            refuse(QStringLiteral("O texto informado para o campo %1 passa de %2 caracteres.")
                       .arg(fieldName()).arg(m_info.charLength));
        return text;
    }
    case FieldType::Blob:
    case FieldType::Bytes:
        if (auto b = std::get_if<QByteArray>(&v))
            return *b;
        if (auto s = std::get_if<QString>(&v))
            return s->toUtf8();
        return bad("um conteúdo binário");
    case FieldType::Date:
        if (auto d = std::get_if<QDate>(&v))
            return *d;
        if (auto dt = std::get_if<QDateTime>(&v))
            return dt->date();
        if (auto s = std::get_if<QString>(&v)) {
            const QDate d = QDate::fromString(s->trimmed(), QStringLiteral("dd/MM/yyyy"));
            if (d.isValid())
                return d;
        }
        return bad("uma data");
    case FieldType::Time:
        if (auto t = std::get_if<QTime>(&v))
            return *t;
        if (auto dt = std::get_if<QDateTime>(&v))
            return dt->time();
        return bad("uma hora");
    case FieldType::DateTime:
        if (auto dt = std::get_if<QDateTime>(&v))
            return *dt;
        if (auto d = std::get_if<QDate>(&v))
            return QDateTime(*d, QTime(0, 0));
        return bad("uma data e hora");
    case FieldType::Unknown:
        break;
    }
    return v;
}

void Field::setValue(const Value &v)
{
    Value converted = convert(v);
    if (m_query->m_inCalc && m_calculated) {
        m_query->setCurrentValue(m_index, std::move(converted));
        return;
    }
    if (!m_query->isEditing())
        refuse(QStringLiteral("O registro não está em edição (campo %1).").arg(fieldName()));
    Value old = value();
    m_query->setCurrentValue(m_index, std::move(converted));
    if (onValidate) {
        try {
            onValidate(*this);
        } catch (...) {
            m_query->setCurrentValue(m_index, std::move(old));
            throw;
        }
    }
    m_query->m_modified[size_t(m_index)] = true;
    if (onChange)
        onChange(*this);
    if (!m_calculated && m_query->onCalcFields) {
        m_query->m_inCalc = true;
        try {
            m_query->onCalcFields(*m_query);
        } catch (...) {
            m_query->m_inCalc = false;
            throw;
        }
        m_query->m_inCalc = false;
    }
}

} // namespace tavo::db
