/*
 * Turns SQL text into pieces ready to run: splitScript cuts a script into statements, parseParams
 * rewrites named parameters as positional "?" markers, and readSqlBlocks reads labelled statements
 * separated by ";;" lines. The first two share skipQuotedOrComment, so neither acts on a
 * terminator or a colon that sits inside quotes or a comment. splitScript keeps the current
 * terminator as state across the whole script and changes it only when a complete statement
 * matches SET TERM. readSqlBlocks works line by line and does not look inside quotes.
 */
#include "ScriptSplitter.h"

#include <QRegularExpression>

namespace tavo::db {

namespace {

// Skips a quoted text or a comment starting at i; returns the index after it, or i when
// nothing starts there.
qsizetype skipQuotedOrComment(const QString &s, qsizetype i)
{
    const qsizetype n = s.size();
    const QChar c = s.at(i);
    // A doubled quote stands for one quote character and does not close the text. For 'it''s' the
    // scan steps over both inner quotes and returns the index just after the last quote. An
    // unclosed quote runs to the end of the string.
    if (c == u'\'' || c == u'"') {
        qsizetype j = i + 1;
        while (j < n) {
            if (s.at(j) == c) {
                if (j + 1 < n && s.at(j + 1) == c) { // doubled quote
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return n;
    }
    // The newline is consumed together with the line comment. With no newline after it, the
    // comment runs to the end.
    if (c == u'-' && i + 1 < n && s.at(i + 1) == u'-') {
        const qsizetype end = s.indexOf(u'\n', i);
        return end < 0 ? n : end + 1;
    }
    if (c == u'/' && i + 1 < n && s.at(i + 1) == u'*') {
        const qsizetype end = s.indexOf(QStringLiteral("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

// These characters may continue a parameter name. Before a colon, they also show that the colon
// belongs to a longer word.
bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

QStringList splitScript(const QString &script)
{
    // The pattern must match the whole trimmed statement. For "SET TERM ^ ;", the ";" in force
    // ends the statement as "SET TERM ^", and group 1 captures "^".
    static const QRegularExpression setTerm(
        QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"), QRegularExpression::CaseInsensitiveOption);
    // Statements that begin with SET SQL DIALECT, SET NAMES or SET AUTODDL are dropped.
    // DotMatchesEverything lets the trailing .* cover text that spans several lines.
    static const QRegularExpression ignored(
        QStringLiteral("^\\s*SET\\s+(SQL\\s+DIALECT|NAMES|AUTODDL)\\b.*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);

    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    qsizetype i = 0;
    // Blank statements are skipped. A SET TERM only changes the terminator used for the text that
    // follows, and is never emitted.
    auto finish = [&](const QString &text) {
        const QString stmt = text.trimmed();
        if (stmt.isEmpty())
            return;
        // SET TERM ends with the terminator in force; what follows it is the new one.
        const QRegularExpressionMatch m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        if (!ignored.match(stmt).hasMatch())
            out << stmt;
    };
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(script, i);
        if (skipped != i) {
            // Comments are dropped (so that SET TERM is seen after one); quotes are kept.
            const QChar c = script.at(i);
            // A comment becomes one space so the words on either side do not run together.
            current += (c == u'\'' || c == u'"') ? script.mid(i, skipped - i) : QStringLiteral(" ");
            i = skipped;
            continue;
        }
        // The terminator may be longer than one character and is checked at each position outside
        // quotes and comments. After SET TERM ^ ;, a procedure body "BEGIN x = 1; END^" stays one
        // statement, ";" included.
        if (script.mid(i, term.size()) == term) {
            finish(current);
            current.clear();
            i += term.size();
            continue;
        }
        current += script.at(i);
        ++i;
    }
    // Text after the last terminator still becomes a statement.
    finish(current);
    return out;
}

ParsedSql parseParams(const QString &sql)
{
    ParsedSql out;
    out.sql.reserve(sql.size());
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype skipped = skipQuotedOrComment(sql, i);
        if (skipped != i) {
            // Quoted text and comments are copied unchanged, so a colon inside them stays as
            // written.
            out.sql += sql.mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql.at(i);
        // A colon starts a name only if a letter or underscore follows it and no identifier
        // character comes before it. So "x:1" and "ab:c" are left as they are.
        const bool startsName = c == u':' && i + 1 < n
                                && (sql.at(i + 1).isLetter() || sql.at(i + 1) == u'_')
                                && (i == 0 || !isIdentChar(sql.at(i - 1)));
        if (startsName) {
            qsizetype j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            // Names are upper-cased, so ":id" and ":ID" both give "ID" and become "?".
            out.names << sql.mid(i + 1, j - i - 1).toUpper();
            out.sql += u'?';
            i = j;
            continue;
        }
        out.sql += c;
        ++i;
    }
    return out;
}

QList<SqlBlock> readSqlBlocks(const QString &text)
{
    QList<SqlBlock> blocks;
    SqlBlock current;
    QStringList body;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const QString trimmed = line.trimmed();
        // A block ends only at a line that holds nothing but ";;" once trimmed.
        if (trimmed == QLatin1String(";;")) {
            current.sql = body.join(QLatin1Char('\n')).trimmed();
            // One trailing ";" is part of how some statements were written down.
            if (current.sql.endsWith(QLatin1Char(';')))
                current.sql.chop(1);
            // A block with an empty statement is dropped, and its label goes with it.
            if (!current.sql.isEmpty())
                blocks << current;
            current = SqlBlock();
            body.clear();
            continue;
        }
        // Comment lines before the statement are joined with spaces into the label, so "-- a" then
        // "-- b" gives "a b". Comment lines after the statement has begun stay in its text.
        if (body.isEmpty() && trimmed.startsWith(QLatin1String("--"))) {
            current.label += (current.label.isEmpty() ? QString() : QStringLiteral(" ")) + trimmed.mid(2).trimmed();
            continue;
        }
        // Blank lines before the statement are skipped so that line points at its first real line.
        if (body.isEmpty() && trimmed.isEmpty())
            continue;
        if (body.isEmpty())
            current.line = i + 1;
        body << line;
    }
    // Text after the last ";;" line is not returned.
    return blocks;
}

} // namespace tavo::db
