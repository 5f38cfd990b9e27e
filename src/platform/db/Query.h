#pragma once

#include "DbError.h"
#include "Field.h"
#include "Param.h"
#include "Statement.h"
#include "Value.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace tavo::db {

class Connection;

// A query and the dataset of its rows: all rows are fetched on open; one row is current;
// rows are appended, edited and deleted through INSERT/UPDATE/DELETE generated for one
// update table and its key. The program hangs its rules on the events.
class Query : public QObject
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };
    using Event = std::function<void(Query &)>;

    explicit Query(Connection &conn, QObject *parent = nullptr);
    ~Query() override;

    Connection &connection() const { return *m_conn; }
    void setSql(const QString &sql);
    const QString &sql() const { return m_sqlText; }
    Param &paramByName(const QString &name);
    Param *findParam(const QString &name);
    int paramCount() const { return int(m_params.size()); }

    // Prepares the statement now (open and execSql prepare on demand); a missing table or
    // column fails here.
    void prepare();
    // The engine's access plan of the statement (prepared if it is not yet).
    QString plan();
    void open();
    void close();
    // Reopens with the same parameters and goes back to the row with the same key, if any.
    void refresh();
    bool isActive() const { return m_state != State::Inactive; }
    // Runs a statement that returns no rows; a RETURNING row becomes the current row.
    std::uint64_t execSql();
    // execSql for a relative update of a row that every routine takes in one order (the stock
    // rows by product key, the riders' settlement): its effect depends on nothing read before
    // (QTD = QTD - :D, with its checks in its own WHERE). When it waited for a row another
    // terminal held and that one committed, Firebird 3 refuses it (update conflict) and undoes
    // it alone; run again, it works on the committed row, so the terminal waits and goes on.
    // A wait cannot be a circle there; a deadlock, a lock time-out or a conflict that keeps
    // coming back for longer than the lock time-out is raised, and the operation runs again.
    // Before running again it pauses for pauseAfterLostWait of the time it has waited.
    std::uint64_t execSqlAfterWaits();

    // Fields: a calculated field is added before open and filled by onCalcFields.
    int fieldCount() const { return int(m_fields.size()); }
    Field &field(int i) { return *m_fields.at(size_t(i)); }
    Field &fieldByName(const QString &name);
    Field *findField(const QString &name);
    void addCalculatedField(const QString &name, FieldType type, int size = 0, int decimals = 0);

    // Navigation.
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_rows.empty(); }
    int recordCount() const { return int(m_rows.size()); }
    int recNo() const { return m_current + 1; }  // 0 when empty
    void setRecNo(int recNo);
    // Exact, case-sensitive match on one or more fields ("A;B").
    bool locate(const QString &fields, const std::vector<Value> &values);
    bool locate(const QString &field, const Value &value) { return locate(field, std::vector<Value>{value}); }

    // Editing.
    void setUpdateTable(const QString &table, const QStringList &keyFields = {});
    // A key numbered by the program from the update table's generator (see KeyNumbering.h),
    // taken when a new row is written; a key already put in the field (taken from the
    // generator and shown) is written as it is unless the back office took it meanwhile.
    void setNumberedKey(const QString &field);
    const QString &updateTable() const { return m_updateTable; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    void append();
    void insert();
    void edit();
    void post();
    void cancel();
    void deleteRecord();

    // Rows as the table model sees them.
    const Value &valueAt(int row, int column) const;
    int currentRow() const { return m_current; }

    Event beforeOpen, afterOpen, beforeClose;
    Event beforeInsert, onNewRecord, afterInsert;
    Event beforeEdit, afterEdit;
    Event beforePost, afterPost, afterCancel;
    Event beforeDelete, afterDelete;
    Event afterScroll, onCalcFields;

signals:
    // Each change of the rows is announced before and after, as item models need.
    void rowsAboutToReset();
    void rowsReset();
    void rowChanged(int row);
    void rowAboutToBeInserted(int row);
    void rowInserted(int row);
    void rowAboutToBeRemoved(int row);
    void rowRemoved(int row);
    void currentRowChanged(int row);

private:
    friend class Field;
    const Value &currentValue(int column) const;
    void setCurrentValue(int column, Value v);
    void ensureActive() const;
    void ensureBrowse();
    void startInsert(int position);
    void moveTo(int row);
    void calcRow(int row);
    std::vector<Value> paramValues() const;
    QStringList keyFields();
    QString keyCondition(std::vector<Value> &values);
    void postInsert();
    void postEdit();
    Statement &cachedStatement(const QString &sql);
    void setActiveRows(std::vector<std::vector<Value>> rows, const std::vector<ColumnInfo> &columns);

    Connection *m_conn;
    QString m_sqlText;
    QString m_parsedSql;
    QStringList m_paramOrder;
    std::vector<std::unique_ptr<Param>> m_params;
    std::unique_ptr<Statement> m_statement;
    std::map<QString, std::unique_ptr<Statement>> m_generated;

    std::vector<std::unique_ptr<Field>> m_fields;
    std::vector<ColumnInfo> m_calcDefs;
    std::vector<std::vector<Value>> m_rows;
    int m_current = -1;
    bool m_eof = true;
    bool m_bof = true;
    State m_state = State::Inactive;

    std::vector<Value> m_editRow;
    std::vector<bool> m_modified;
    int m_insertAt = -1;
    bool m_inCalc = false;

    QString m_updateTable;
    QStringList m_keyFields;
    QString m_numberedKey;
};

// The text of a field of the current row; empty when the dataset is closed or has no row.
QString textOf(Query &q, const char *field);

// The pause of a statement that waited for a row and lost it to another waiter, by how long it
// has waited so far. Firebird 3 wakes every waiter when the holder commits and the first to
// run again takes the row, so with many terminals one could lose for seconds; pausing less
// the longer it has waited lets those waiting longest run first. At most 5 ms, none after 1 s.
std::chrono::microseconds pauseAfterLostWait(std::chrono::microseconds waited);

} // namespace tavo::db
