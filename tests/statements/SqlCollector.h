#pragma once

// Finds the SQL text the program prepares in its C++ sources: every string literal (adjacent
// literals joined, whatever wraps them: QStringLiteral, QLatin1String, u"", a plain char
// array) whose text starts like a statement. Comments and character literals are skipped.

#include <QList>
#include <QString>

namespace tavo::test {

struct CollectedStatement
{
    QString file; // as given to collectSql (the build passes paths relative to the sources)
    int line = 0; // of the first literal
    QString sql;
    // The text is a piece or a pattern, not a whole statement: it holds %1-style places for
    // .arg(), or a + joins it to more text right where it is written.
    bool built = false;
};

// True for text that starts as a statement does: select, insert into, update ... set,
// update or insert into, delete from, merge into, execute procedure/block, with.
bool looksLikeSql(const QString &text);

// The statements in one source file's text, in the order they are written.
QList<CollectedStatement> collectSql(const QString &file, const QString &source);

// Writes and reads the list the build hands to the test (JSON).
QByteArray toJson(const QList<CollectedStatement> &statements);
QList<CollectedStatement> fromJson(const QByteArray &json);

} // namespace tavo::test
