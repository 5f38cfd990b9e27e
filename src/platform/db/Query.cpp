#include "Query.h"

#include "Connection.h"
#include "KeyNumbering.h"
#include "ScriptSplitter.h"

#include <ibase.h>

#include <QRegularExpression>

#include <chrono>
#include <cmath>
#include <thread>

namespace tavo::db {

namespace {

[[noreturn]] void refuse(const QString &message)
{
    throw DbError(message, DbError::Kind::Refused);
}

// The column each "?" of a generated statement writes or compares, in order, so that a
// refusal names the field: the column list of an INSERT, the `"COLUMN"=?` pairs of the rest.
QStringList columnsOfMarks(const QString &sql)
{
    static const QRegularExpression insertColumns(QStringLiteral("^insert into \\S+ \\(([^)]*)\\) values"));
    static const QRegularExpression pair(QStringLiteral("\"((?:[^\"]|\"\")+)\"=\\?"));
    QStringList names;
    if (const auto m = insertColumns.match(sql); m.hasMatch()) {
        for (const QString &c : m.captured(1).split(QLatin1Char(',')))
            names << c.mid(1, c.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        return names;
    }
    for (auto it = pair.globalMatch(sql); it.hasNext();)
        names << it.next().captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\""));
    return names;
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('"') + identifier + QLatin1Char('"');
}

const Value &nullValue()
{
    static const Value v;
    return v;
}

} // namespace

// ---- Query ---------------------------------------------------------------------------------

Query::Query(Connection &conn, QObject *parent) : QObject(parent), m_conn(&conn) {}

Query::~Query() = default;

void Query::setSql(const QString &sql)
{
    close();
    m_sqlText = sql;
    const ParsedSql parsed = parseParams(sql);
    m_parsedSql = parsed.sql;
    m_paramOrder = parsed.names;
    std::vector<std::unique_ptr<Param>> params;
    for (const QString &name : parsed.names) {
        if (std::any_of(params.begin(), params.end(), [&](const auto &p) { return p->name() == name; }))
            continue;
        auto p = std::make_unique<Param>(name);
        if (Param *old = findParam(name))
            p->setValue(old->value());
        params.push_back(std::move(p));
    }
    m_params = std::move(params);
    m_statement.reset();
    m_fields.clear();
}

Param *Query::findParam(const QString &name)
{
    const QString upper = name.toUpper();
    for (auto &p : m_params)
        if (p->name() == upper)
            return p.get();
    return nullptr;
}

Param &Query::paramByName(const QString &name)
{
    if (Param *p = findParam(name))
        return *p;
    refuse(QStringLiteral("Parâmetro '%1' não encontrado").arg(name));
}

std::vector<Value> Query::paramValues() const
{
    std::vector<Value> values;
    values.reserve(size_t(m_paramOrder.size()));
    for (const QString &name : m_paramOrder)
        values.push_back(const_cast<Query *>(this)->findParam(name)->value());
    return values;
}

Field *Query::findField(const QString &name)
{
    if (m_fields.empty() && !m_sqlText.isEmpty() && m_state == State::Inactive)
        setActiveRows({}, (m_statement && m_statement->isValid() ? *m_statement : cachedStatement(QString())).columns());
    for (auto &f : m_fields)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field &Query::fieldByName(const QString &name)
{
    if (Field *f = findField(name))
        return *f;
    refuse(QStringLiteral("Campo '%1' não encontrado").arg(name));
}

void Query::addCalculatedField(const QString &name, FieldType type, int size, int decimals)
{
    ColumnInfo c;
    c.name = name.toUpper();
    c.type = type;
    c.charLength = size;
    c.decimals = decimals;
    m_calcDefs.push_back(c);
    if (!m_fields.empty())
        m_fields.push_back(std::unique_ptr<Field>(new Field(this, int(m_fields.size()), c, true)));
}

Statement &Query::cachedStatement(const QString &sql)
{
    m_conn->checkLink();
    if (sql.isEmpty()) { // the query's own statement
        if (!m_statement || !m_statement->isValid())
            m_statement = std::make_unique<Statement>(*m_conn, m_parsedSql, m_paramOrder);
        return *m_statement;
    }
    auto &slot = m_generated[sql];
    if (!slot || !slot->isValid())
        slot = std::make_unique<Statement>(*m_conn, sql, columnsOfMarks(sql));
    return *slot;
}

// Fields survive close and open while the SQL stays, so handlers set on them stay too.
void Query::setActiveRows(std::vector<std::vector<Value>> rows, const std::vector<ColumnInfo> &columns)
{
    const size_t dbCount = columns.size();
    bool same = m_fields.size() == dbCount + m_calcDefs.size();
    for (size_t i = 0; same && i < dbCount; ++i)
        same = m_fields[i]->fieldName() == columns[i].name;
    if (!same) {
        m_fields.clear();
        for (size_t i = 0; i < dbCount; ++i)
            m_fields.push_back(std::unique_ptr<Field>(new Field(this, int(i), columns[i], false)));
        for (const ColumnInfo &c : m_calcDefs)
            m_fields.push_back(std::unique_ptr<Field>(new Field(this, int(m_fields.size()), c, true)));
    } else {
        for (size_t i = 0; i < dbCount; ++i)
            m_fields[i]->m_info = columns[i];
    }
    m_rows = std::move(rows);
}

void Query::prepare()
{
    cachedStatement(QString());
}

QString Query::plan()
{
    return cachedStatement(QString()).plan();
}

void Query::open()
{
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    Statement &stmt = cachedStatement(QString());
    std::vector<std::vector<Value>> rows;
    stmt.fetchAll(paramValues(), rows, int(m_calcDefs.size()));
    emit rowsAboutToReset();
    setActiveRows(std::move(rows), stmt.columns());
    m_state = State::Browse;
    if (onCalcFields)
        for (int r = 0; r < int(m_rows.size()); ++r)
            calcRow(r);
    m_current = m_rows.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_rows.empty();
    emit rowsReset();
    if (afterOpen)
        afterOpen(*this);
    emit currentRowChanged(m_current);
    if (afterScroll)
        afterScroll(*this);
}

void Query::close()
{
    if (!isActive())
        return;
    if (beforeClose)
        beforeClose(*this);
    emit rowsAboutToReset();
    m_state = State::Inactive;
    m_rows.clear();
    m_editRow.clear();
    m_current = -1;
    m_bof = m_eof = true;
    emit rowsReset();
}

void Query::refresh()
{
    ensureActive();
    if (isEditing())
        post();
    std::vector<Value> key;
    QStringList keys;
    if (!m_updateTable.isEmpty() && m_current >= 0) {
        keys = keyFields();
        for (const QString &k : keys)
            key.push_back(fieldByName(k).value());
    }
    const int oldRecNo = recNo();
    close();
    open();
    if (keys.isEmpty() || !locate(keys.join(QLatin1Char(';')), key))
        setRecNo(oldRecNo);
}

std::uint64_t Query::execSql()
{
    if (isEditing())
        cancel();
    Statement &stmt = cachedStatement(QString());
    std::vector<Value> out;
    const std::uint64_t affected = stmt.execute(paramValues(), &out);
    if (!stmt.columns().empty()) {
        std::vector<std::vector<Value>> rows;
        out.resize(stmt.columns().size() + m_calcDefs.size());
        rows.push_back(std::move(out));
        emit rowsAboutToReset();
        setActiveRows(std::move(rows), stmt.columns());
        m_state = State::Browse;
        m_current = 0;
        m_bof = true;
        m_eof = false;
        emit rowsReset();
    }
    return affected;
}

std::chrono::microseconds pauseAfterLostWait(std::chrono::microseconds waited)
{
    const auto pause = std::chrono::microseconds(5000) - waited / 200;
    return std::max(pause, std::chrono::microseconds(0));
}

std::uint64_t Query::execSqlAfterWaits()
{
    const auto start = std::chrono::steady_clock::now();
    const auto limite = start + std::chrono::seconds(m_conn->params().lockTimeoutSeconds);
    for (;;) {
        try {
            return execSql();
        } catch (const DbError &e) {
            if (!e.hasCode(isc_update_conflict) || e.hasCode(isc_lock_timeout) || e.hasCode(isc_lock_conflict)
                || std::chrono::steady_clock::now() > limite)
                throw;
            std::this_thread::sleep_for(pauseAfterLostWait(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start)));
        }
    }
}

const Value &Query::currentValue(int column) const
{
    if (isEditing() && !m_inCalc)
        return m_editRow[size_t(column)];
    if (m_inCalc && isEditing())
        return m_editRow[size_t(column)];
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return nullValue();
    return m_rows[size_t(m_current)][size_t(column)];
}

void Query::setCurrentValue(int column, Value v)
{
    if (isEditing())
        m_editRow[size_t(column)] = std::move(v);
    else if (m_current >= 0)
        m_rows[size_t(m_current)][size_t(column)] = std::move(v);
}

const Value &Query::valueAt(int row, int column) const
{
    return m_rows.at(size_t(row)).at(size_t(column));
}

void Query::ensureActive() const
{
    if (!isActive())
        refuse(QStringLiteral("A consulta não está aberta"));
}

// Moving or starting another change first posts the row being edited, as the original did.
void Query::ensureBrowse()
{
    ensureActive();
    if (isEditing())
        post();
}

void Query::moveTo(int row)
{
    m_current = row;
    m_bof = row <= 0;
    m_eof = m_rows.empty();
    emit currentRowChanged(m_current);
    if (afterScroll)
        afterScroll(*this);
}

void Query::calcRow(int row)
{
    const int saved = m_current;
    m_current = row;
    m_inCalc = true;
    try {
        onCalcFields(*this);
    } catch (...) {
        m_inCalc = false;
        m_current = saved;
        throw;
    }
    m_inCalc = false;
    m_current = saved;
}

void Query::first()
{
    ensureBrowse();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    moveTo(0);
}

void Query::last()
{
    ensureBrowse();
    if (m_rows.empty()) {
        m_bof = m_eof = true;
        return;
    }
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
}

void Query::next()
{
    ensureBrowse();
    if (m_current + 1 < int(m_rows.size())) {
        moveTo(m_current + 1);
        m_bof = false;
    } else {
        m_eof = true;
    }
}

void Query::prior()
{
    ensureBrowse();
    if (m_current > 0) {
        moveTo(m_current - 1);
        m_eof = false;
        m_bof = false;
    } else {
        m_bof = true;
    }
}

void Query::setRecNo(int recNo)
{
    ensureBrowse();
    if (m_rows.empty())
        return;
    moveTo(std::clamp(recNo, 1, int(m_rows.size())) - 1);
}

bool Query::locate(const QString &fields, const std::vector<Value> &values)
{
    ensureBrowse();
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != int(values.size()))
        refuse(QStringLiteral("Locate: %1 campos e %2 valores").arg(names.size()).arg(values.size()));
    std::vector<int> columns;
    std::vector<Value> wanted;
    for (int i = 0; i < names.size(); ++i) {
        Field &f = fieldByName(names[i].trimmed());
        columns.push_back(f.index());
        wanted.push_back(f.convert(values[size_t(i)]));
    }
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (size_t k = 0; match && k < columns.size(); ++k)
            match = m_rows[r][size_t(columns[k])] == wanted[k];
        if (match) {
            moveTo(int(r));
            return true;
        }
    }
    return false;
}

void Query::setUpdateTable(const QString &table, const QStringList &keyFields)
{
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (!identifier.match(table).hasMatch())
        refuse(QStringLiteral("Nome de tabela inválido: %1").arg(table));
    for (const QString &k : keyFields)
        if (!identifier.match(k).hasMatch())
            refuse(QStringLiteral("Nome de campo inválido: %1").arg(k));
    m_updateTable = table.toUpper();
    m_keyFields.clear();
    for (const QString &k : keyFields)
        m_keyFields << k.toUpper();
}

void Query::setNumberedKey(const QString &field)
{
    m_numberedKey = field.toUpper();
}

QStringList Query::keyFields()
{
    if (m_keyFields.isEmpty())
        m_keyFields = m_conn->primaryKey(m_updateTable);
    if (m_keyFields.isEmpty())
        refuse(QStringLiteral("A tabela %1 não tem chave para gravar alterações").arg(m_updateTable));
    return m_keyFields;
}

// "K1=? and K2=?" for the current row's stored key, its values appended to `values`.
QString Query::keyCondition(std::vector<Value> &values)
{
    QStringList where;
    for (const QString &k : keyFields()) {
        const Field *kf = nullptr;
        for (const auto &f : m_fields)
            if (!f->isCalculated() && f->originColumn() == k
                && f->originTable().compare(m_updateTable, Qt::CaseInsensitive) == 0)
                kf = f.get();
        if (!kf)
            refuse(QStringLiteral("A consulta não traz o campo-chave %1 da tabela %2").arg(k, m_updateTable));
        where << quoted(k) + QStringLiteral("=?");
        values.push_back(m_rows[size_t(m_current)][size_t(kf->index())]);
    }
    return where.join(QStringLiteral(" and "));
}

void Query::startInsert(int position)
{
    ensureBrowse();
    if (beforeInsert)
        beforeInsert(*this);
    m_editRow.assign(m_fields.size(), Value{});
    m_modified.assign(m_fields.size(), false);
    m_insertAt = position;
    m_state = State::Insert;
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        m_state = State::Browse;
        m_editRow.clear();
        throw;
    }
    if (afterInsert)
        afterInsert(*this);
}

void Query::append()
{
    ensureActive();
    startInsert(-1);
}

void Query::insert()
{
    ensureActive();
    startInsert(m_current < 0 ? 0 : m_current);
}

void Query::edit()
{
    ensureActive();
    if (isEditing())
        return;
    if (m_rows.empty()) {
        append();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    m_editRow = m_rows[size_t(m_current)];
    m_modified.assign(m_fields.size(), false);
    m_state = State::Edit;
    if (afterEdit)
        afterEdit(*this);
}

void Query::cancel()
{
    if (!isEditing())
        return;
    m_state = State::Browse;
    m_editRow.clear();
    if (afterCancel)
        afterCancel(*this);
}

void Query::post()
{
    if (!isEditing())
        refuse(QStringLiteral("O registro não está em edição"));
    if (beforePost)
        beforePost(*this);
    if (m_updateTable.isEmpty())
        refuse(QStringLiteral("Esta consulta é somente leitura"));
    if (m_state == State::Insert)
        postInsert();
    else
        postEdit();
    if (afterPost)
        afterPost(*this);
}

void Query::postInsert()
{
    const QSet<QString> &computed = m_conn->computedColumns(m_updateTable);
    QStringList columns, marks, returning;
    std::vector<Value> values;
    std::vector<int> returnedFields;
    Field *numbered = m_numberedKey.isEmpty() ? nullptr : findField(m_numberedKey);
    for (const auto &f : m_fields) {
        if (f->isCalculated() || f->originTable().compare(m_updateTable, Qt::CaseInsensitive) != 0)
            continue;
        returning << quoted(f->originColumn());
        returnedFields.push_back(f->index());
        if ((m_modified[size_t(f->index())] || f.get() == numbered) && !computed.contains(f->originColumn())) {
            columns << quoted(f->originColumn());
            marks << QStringLiteral("?");
            values.push_back(m_editRow[size_t(f->index())]);
        }
    }
    QString sql = QStringLiteral("insert into %1 ").arg(quoted(m_updateTable));
    sql += columns.isEmpty() ? QStringLiteral("default values")
                             : QStringLiteral("(%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
    if (!returning.isEmpty())
        sql += QStringLiteral(" returning ") + returning.join(QLatin1Char(','));

    std::vector<Value> out;
    if (!numbered) {
        cachedStatement(sql).execute(values, &out);
    } else {
        const qsizetype slot = columns.indexOf(quoted(numbered->originColumn()));
        const Value &shown = values[size_t(slot)];
        const std::int64_t proposed = isNull(shown) ? 0 : numbered->asInteger();
        insertWithNextKey(*m_conn, m_updateTable, numbered->originColumn(), [&](std::int64_t key) {
            values[size_t(slot)] = key;
            cachedStatement(sql).execute(values, &out);
        }, proposed);
    }
    for (size_t i = 0; i < returnedFields.size() && i < out.size(); ++i)
        m_editRow[size_t(returnedFields[i])] = std::move(out[i]);

    const int pos = m_insertAt < 0 ? int(m_rows.size()) : std::min(m_insertAt, int(m_rows.size()));
    emit rowAboutToBeInserted(pos);
    m_rows.insert(m_rows.begin() + pos, std::move(m_editRow));
    m_editRow.clear();
    m_state = State::Browse;
    m_current = pos;
    m_eof = false;
    if (onCalcFields)
        calcRow(pos);
    emit rowInserted(pos);
    emit currentRowChanged(pos);
}

void Query::postEdit()
{
    const QSet<QString> &computed = m_conn->computedColumns(m_updateTable);
    QStringList sets;
    std::vector<Value> values;
    for (const auto &f : m_fields) {
        if (f->isCalculated() || !m_modified[size_t(f->index())] || computed.contains(f->originColumn())
            || f->originTable().compare(m_updateTable, Qt::CaseInsensitive) != 0)
            continue;
        sets << quoted(f->originColumn()) + QStringLiteral("=?");
        values.push_back(m_editRow[size_t(f->index())]);
    }
    if (!sets.isEmpty()) {
        const QString sql = QStringLiteral("update %1 set %2 where %3")
                                .arg(quoted(m_updateTable), sets.join(QLatin1Char(',')), keyCondition(values));
        if (cachedStatement(sql).execute(values, nullptr) == 0)
            throw DbError(QStringLiteral("O registro não foi encontrado: foi excluído ou alterado por outro usuário."),
                          DbError::Kind::LockConflict);
    }
    m_rows[size_t(m_current)] = std::move(m_editRow);
    m_editRow.clear();
    m_state = State::Browse;
    if (onCalcFields)
        calcRow(m_current);
    emit rowChanged(m_current);
}

void Query::deleteRecord()
{
    ensureBrowse();
    if (m_rows.empty())
        refuse(QStringLiteral("Não há registro para excluir"));
    if (beforeDelete)
        beforeDelete(*this);
    if (m_updateTable.isEmpty())
        refuse(QStringLiteral("Esta consulta é somente leitura"));
    std::vector<Value> values;
    const QString sql = QStringLiteral("delete from %1 where %2").arg(quoted(m_updateTable), keyCondition(values));
    if (cachedStatement(sql).execute(values, nullptr) == 0)
        throw DbError(QStringLiteral("O registro não foi encontrado: foi excluído ou alterado por outro usuário."),
                      DbError::Kind::LockConflict);
    const int removed = m_current;
    emit rowAboutToBeRemoved(removed);
    m_rows.erase(m_rows.begin() + removed);
    emit rowRemoved(removed);
    if (afterDelete)
        afterDelete(*this);
    if (m_rows.empty()) {
        m_current = -1;
        m_bof = m_eof = true;
        emit currentRowChanged(-1);
    } else {
        moveTo(std::min(removed, int(m_rows.size()) - 1));
    }
}

QString textOf(Query &q, const char *field)
{
    return q.isActive() && !q.isEmpty() ? q.fieldByName(QLatin1String(field)).asString() : QString();
}

} // namespace tavo::db
