#include "Like.h"

namespace tavo::db {

QString likeLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    for (const QChar c : text) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

QString likeContains(const QString &text)
{
    return QLatin1Char('%') + likeLiteral(text) + QLatin1Char('%');
}

} // namespace tavo::db
