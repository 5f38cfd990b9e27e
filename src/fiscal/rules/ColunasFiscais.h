#pragma once

#include "db/Currency.h"
#include "db/Query.h"

#include <QList>
#include <QString>

#include <utility>

namespace tavo::colunas {

// The fiscal rules' readings of a row: the text of a column without the blanks around it, and a
// money column with NULL as zero.
inline QString texto(db::Query &q, const char *coluna)
{
    return q.fieldByName(QLatin1String(coluna)).asString().trimmed();
}

inline Currency valor(db::Query &q, const char *coluna)
{
    const db::Field &f = q.fieldByName(QLatin1String(coluna));
    return f.isNull() ? Currency() : f.asCurrency();
}

// Opens q on sql with the parameters; a query opened on the same text before keeps its prepared
// statement.
inline db::Query &abre(db::Query &q, const QString &sql, const QList<std::pair<QString, db::Value>> &params = {})
{
    q.close();
    if (q.sql() != sql)
        q.setSql(sql);
    for (const auto &[nome, v] : params)
        q.paramByName(nome).setValue(v);
    q.open();
    return q;
}

// The same with one parameter; none when `param` is null.
inline db::Query &abre(db::Query &q, const QString &sql, const char *param, const db::Value &v)
{
    if (!param)
        return abre(q, sql);
    return abre(q, sql, {{QLatin1String(param), v}});
}

} // namespace tavo::colunas
