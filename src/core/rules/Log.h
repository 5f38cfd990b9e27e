#pragma once

#include <QString>

#include <stdexcept>

class QDate;

namespace tavo {

// The platform's input/output error: a log that could not be written.
struct EInOutError : std::runtime_error
{
    using std::runtime_error::runtime_error;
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
extern TLog *ObjLog;

// Writes the line to ObjLog when it can: a log that cannot be written never stops the
// operation that reports.
void RegistraNoLog(const QString &linha);

} // namespace tavo
