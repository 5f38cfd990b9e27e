#pragma once

#include "db/Value.h"

#include <QList>
#include <QString>

namespace tavo {

// The largest value of a column plus one among the rows of the condition (a gapless number,
// db::nextNumber on Dados's connection).
class TDB
{
public:
    // One equality of the condition, its value bound as a parameter.
    struct Condicao
    {
        QString campo;
        db::Value valor;
    };

    // 1 for an empty table or no row matching. Names that are not plain identifiers are
    // refused before a statement is built.
    int GetMaximo(const QString &vTabela, const QString &vCampo, const QList<Condicao> &vCondicao = {}) const;
};

// Alive for the whole run.
extern TDB *ObjDB;

} // namespace tavo
