#include "FbApi.h"

namespace tavo::db::fb {

namespace {

// The token quoted by text[i] (a doubled quote is one quote inside it); i ends past it.
QString quoted(const QString &text, qsizetype &i)
{
    const QChar quote = text[i];
    QString token;
    for (++i; i < text.size(); ++i) {
        if (text[i] != quote) {
            token += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == quote) {
            token += quote;
            ++i;
        } else {
            ++i;
            break;
        }
    }
    return token;
}

bool at(const QString &text, qsizetype i, QLatin1String what)
{
    return QStringView(text).mid(i).startsWith(what);
}

} // namespace

QStringList quotedNames(const QString &text)
{
    QStringList names;
    for (qsizetype i = text.indexOf(QLatin1Char('"')); i >= 0 && i < text.size(); i = text.indexOf(QLatin1Char('"'), i))
        names.append(quoted(text, i));
    if (names.isEmpty() && !text.trimmed().isEmpty())
        names.append(text.trimmed());
    return names;
}

QStringList keyColumns(const QString &text)
{
    QStringList columns;
    qsizetype i = text.indexOf(QLatin1Char('('));
    if (i < 0)
        return columns;
    ++i;
    while (i < text.size() && text[i] == QLatin1Char('"')) {
        columns.append(quoted(text, i));
        if (!at(text, i, QLatin1String(" = ")))
            break;
        i += 3;
        if (i < text.size() && text[i] == QLatin1Char('\'')) {
            // Firebird does not double a quote inside a text value: the value ends at the first
            // quote that another column or the closing parenthesis follows.
            for (++i; i < text.size(); ++i)
                if (text[i] == QLatin1Char('\'')
                    && (at(text, i + 1, QLatin1String(", \"")) || QStringView(text).mid(i + 1) == QLatin1String(")")))
                    break;
            ++i;
        }
        while (i < text.size() && text[i] != QLatin1Char(',') && text[i] != QLatin1Char(')'))
            ++i;
        if (!at(text, i, QLatin1String(", ")))
            break;
        i += 2;
    }
    return columns;
}

} // namespace tavo::db::fb
