#pragma once

// Internal to the data layer: one prepared statement, its parameter binding and its result
// conversion. Query is the class the program uses.

#include "DbError.h"
#include "Value.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

namespace tavo::db {

class Connection;

enum class FieldType { Unknown, Integer, Numeric, Float, Boolean, String, Memo, Blob, Bytes, Date, Time, DateTime };

struct ColumnInfo
{
    QString name;      // the column's name or alias in the result
    QString relation;  // table it comes from (empty for expressions)
    QString origin;    // column of that table
    FieldType type = FieldType::Unknown;
    unsigned sqlType = 0;
    int subType = 0;
    unsigned length = 0;   // bytes in the message
    int decimals = 0;      // -scale
    unsigned charSet = 0;
    unsigned offset = 0;
    unsigned nullOffset = 0;
    bool nullable = true;
    int charLength = 0;    // characters, for text
};

class Statement
{
public:
    // sql uses "?" placeholders; names label them in messages.
    Statement(Connection &conn, const QString &sql, const QStringList &paramNames);
    ~Statement();
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    bool isSelect() const { return m_select; }
    const std::vector<ColumnInfo> &columns() const { return m_columns; }
    int paramCount() const { return int(m_params.size()); }

    // Runs a SELECT and appends every row (columns() values plus extra empty ones).
    void fetchAll(const std::vector<Value> &params, std::vector<std::vector<Value>> &rows,
                  int extraColumns);
    // Runs any other statement; a RETURNING row or procedure output goes to *out. Returns
    // the number of rows affected.
    std::uint64_t execute(const std::vector<Value> &params, std::vector<Value> *out);

    // The engine's access plan ("PLAN (VENDAS_MASTER INDEX (...))"), to check that a statement
    // uses its indexes.
    QString plan() const;

    bool isValid() const;
    // The connection is closing: free the handle now.
    void invalidate();

private:
    struct Input;
    Input bind(const std::vector<Value> &params);
    void readRow(const unsigned char *buf, std::vector<Value> &row) const;
    void readColumn(const unsigned char *buf, const ColumnInfo &c, Value &out) const;
    void checkValid() const;
    QString subject(size_t param) const;
    DbError explainTextFailure(const DbError &e, const std::vector<Value> &params) const;

    Connection *m_conn;
    QString m_sql;
    QStringList m_names;
    struct Handles;
    std::unique_ptr<Handles> m_h;
    std::vector<ColumnInfo> m_params;
    std::vector<ColumnInfo> m_columns;
    unsigned m_outLength = 0;
    bool m_select = false;
};

} // namespace tavo::db
