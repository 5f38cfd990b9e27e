#pragma once

#include "db/Value.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace tavo {

// The platform's input/output error: a log that could not be written.
struct EInOutError : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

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

class TUtil
{
public:
    // Upper case with braces: "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
    QString GetGUID() const;
};

// Appends lines "#>_ hh:mm:ss|text" to a file per day in the folder "Log" beside the program.
class TLog
{
public:
    // Throws EInOutError when the folder or the file cannot be written.
    void Logar(const QString &aLog) const;
    // The folder that holds "Log": Dados's program folder unless one is set here.
    void setProgramDir(const QString &dir) { m_programDir = dir; }
    QString pastaLog() const;
    // "05 _ 03 _ 2026_LOG.Txt"
    static QString nomeArquivo(const QDate &dia);

private:
    QString m_programDir;
};

// Alive for the whole run.
extern TDB *ObjDB;
extern TUtil *ObjUtil;
extern TLog *ObjLog;

} // namespace tavo
