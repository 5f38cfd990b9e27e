#pragma once

#include <QString>
#include <QStringList>

namespace tavo::db {

// Splits an SQL script into statements the way isql reads it: ";" ends a statement unless
// "SET TERM x ;" chose another terminator; text in quotes and comments never splits.
// SET TERM and SET SQL DIALECT/SET NAMES lines are consumed, not returned.
QStringList splitScript(const QString &script);

// A file of statements kept for checking: each block is "-- label" comment lines, then the
// statement, then a line ";;".
struct SqlBlock
{
    QString label;
    QString sql;
    int line = 0; // where the statement starts, 1-based
};
QList<SqlBlock> readSqlBlocks(const QString &text);

// The SQL text with each ":NAME" outside quotes and comments replaced by "?", and the names
// in the order they stand (a name used twice is listed twice).
struct ParsedSql
{
    QString sql;
    QStringList names;
};
ParsedSql parseParams(const QString &sql);

} // namespace tavo::db
