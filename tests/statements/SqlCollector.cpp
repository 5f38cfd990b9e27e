#include "SqlCollector.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tavo::test {

namespace {

struct Token
{
    enum Kind { String, Identifier, Punctuation, Other } kind;
    QString text;
    int line;
};

bool isIdentStart(QChar c) { return c.isLetter() || c == QLatin1Char('_'); }
bool isIdentChar(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// A C++ lexer just good enough to find string literals: it knows comments, preprocessor lines,
// character literals, digit separators, encoding prefixes, raw strings and literal suffixes.
class Lexer
{
public:
    explicit Lexer(const QString &s) : m_s(s) {}

    QList<Token> tokens()
    {
        QList<Token> out;
        bool lineStart = true;
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (c == QLatin1Char('\n')) {
                ++m_line;
                ++m_i;
                lineStart = true;
                continue;
            }
            if (c.isSpace()) {
                ++m_i;
                continue;
            }
            if (c == QLatin1Char('#') && lineStart) {
                skipPreprocessorLine();
                continue;
            }
            lineStart = false;
            if (startsWith("//")) {
                while (m_i < m_s.size() && m_s[m_i] != QLatin1Char('\n'))
                    ++m_i;
            } else if (startsWith("/*")) {
                m_i += 2;
                while (m_i < m_s.size() && !startsWith("*/"))
                    advance();
                m_i += 2;
            } else if (isIdentStart(c)) {
                const qsizetype start = m_i;
                while (m_i < m_s.size() && isIdentChar(m_s[m_i]))
                    ++m_i;
                const QString word = m_s.mid(start, m_i - start);
                static const QStringList prefixes{QStringLiteral("u8"), QStringLiteral("u"), QStringLiteral("U"),
                                                  QStringLiteral("L")};
                if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('"')) {
                    if (prefixes.contains(word)) {
                        out << string();
                        continue;
                    }
                    if (word.endsWith(QLatin1Char('R')) && (word.size() == 1 || prefixes.contains(word.chopped(1)))) {
                        out << rawString();
                        continue;
                    }
                }
                out << Token{Token::Identifier, word, m_line};
            } else if (c.isDigit()) {
                // Numbers, with their digit separators (1'000) and suffixes.
                while (m_i < m_s.size()
                       && (isIdentChar(m_s[m_i]) || m_s[m_i] == QLatin1Char('.') || m_s[m_i] == QLatin1Char('\'')))
                    ++m_i;
                out << Token{Token::Other, QString(), m_line};
            } else if (c == QLatin1Char('"')) {
                out << string();
            } else if (c == QLatin1Char('\'')) {
                ++m_i;
                while (m_i < m_s.size() && m_s[m_i] != QLatin1Char('\'')) {
                    if (m_s[m_i] == QLatin1Char('\\'))
                        ++m_i;
                    advance();
                }
                ++m_i;
                out << Token{Token::Other, QString(), m_line};
            } else if (startsWith("+=") || startsWith("::")) {
                out << Token{Token::Punctuation, m_s.mid(m_i, 2), m_line};
                m_i += 2;
            } else {
                out << Token{Token::Punctuation, QString(c), m_line};
                ++m_i;
            }
        }
        return out;
    }

private:
    bool startsWith(const char *text) const { return QStringView(m_s).mid(m_i).startsWith(QLatin1String(text)); }

    void advance()
    {
        if (m_i < m_s.size() && m_s[m_i] == QLatin1Char('\n'))
            ++m_line;
        ++m_i;
    }

    void skipPreprocessorLine()
    {
        while (m_i < m_s.size() && m_s[m_i] != QLatin1Char('\n')) {
            if (m_s[m_i] == QLatin1Char('\\') && m_i + 1 < m_s.size() && m_s[m_i + 1] == QLatin1Char('\n'))
                ++m_i;
            advance();
        }
    }

    void skipSuffix()
    {
        while (m_i < m_s.size() && isIdentChar(m_s[m_i]))
            ++m_i;
    }

    Token string()
    {
        Token t{Token::String, QString(), m_line};
        ++m_i; // the opening quote
        while (m_i < m_s.size() && m_s[m_i] != QLatin1Char('"')) {
            QChar c = m_s[m_i];
            if (c == QLatin1Char('\\') && m_i + 1 < m_s.size()) {
                ++m_i;
                switch (m_s[m_i].unicode()) {
                case 'n': c = QLatin1Char('\n'); break;
                case 't': c = QLatin1Char('\t'); break;
                case 'r': c = QLatin1Char('\r'); break;
                case '\n': advance(); continue; // a line continued inside the literal
                default: c = m_s[m_i];
                }
            }
            t.text += c;
            advance();
        }
        ++m_i; // the closing quote
        skipSuffix();
        return t;
    }

    Token rawString()
    {
        Token t{Token::String, QString(), m_line};
        ++m_i; // the opening quote
        const qsizetype open = m_s.indexOf(QLatin1Char('('), m_i);
        const QString close = QLatin1Char(')') + m_s.mid(m_i, open - m_i) + QLatin1Char('"');
        m_i = open + 1;
        const qsizetype end = m_s.indexOf(close, m_i);
        const qsizetype stop = end < 0 ? m_s.size() : end;
        t.text = m_s.mid(m_i, stop - m_i);
        while (m_i < stop)
            advance();
        m_i = stop + close.size();
        skipSuffix();
        return t;
    }

    const QString &m_s;
    qsizetype m_i = 0;
    int m_line = 1;
};

bool isWrapper(const QString &identifier)
{
    static const QStringList wrappers{QStringLiteral("QStringLiteral"), QStringLiteral("QLatin1String"),
                                      QStringLiteral("QLatin1StringView"), QStringLiteral("QString"),
                                      QStringLiteral("QStringView"), QStringLiteral("QByteArrayLiteral"),
                                      QStringLiteral("QByteArray"), QStringLiteral("fromLatin1"),
                                      QStringLiteral("fromUtf8")};
    return wrappers.contains(identifier);
}

bool isPunctuation(const QList<Token> &t, qsizetype i, const char *text)
{
    return i >= 0 && i < t.size() && t[i].kind == Token::Punctuation && t[i].text == QLatin1String(text);
}

} // namespace

bool looksLikeSql(const QString &text)
{
    static const QRegularExpression start(
        QStringLiteral("^(select\\s|insert\\s+into\\s|update\\s+or\\s+insert\\s+into\\s|update\\s+\\S+(\\s+\\S+)?\\s+set\\s"
                       "|delete\\s+from\\s|merge\\s+into\\s|execute\\s+(procedure|block)\\b"
                       "|with\\s+(recursive\\s+)?\\w+(\\s*\\([^)]*\\))?\\s+as\\s*\\()"),
        QRegularExpression::CaseInsensitiveOption);
    return start.match(text.trimmed()).hasMatch();
}

QList<CollectedStatement> collectSql(const QString &file, const QString &source)
{
    static const QRegularExpression place(QStringLiteral("%[1-9]"));
    const QList<Token> t = Lexer(source).tokens();
    QList<CollectedStatement> out;
    for (qsizetype i = 0; i < t.size(); ++i) {
        if (t[i].kind != Token::String)
            continue;
        const qsizetype first = i;
        QString text;
        for (; i < t.size() && t[i].kind == Token::String; ++i)
            text += t[i].text;
        qsizetype after = i; // i is the token after the last literal
        --i;
        if (!looksLikeSql(text))
            continue;
        qsizetype before = first - 1;
        // QStringLiteral("...") and its kind: look past the wrapper on both sides.
        if (isPunctuation(t, before, "(") && before > 0 && t[before - 1].kind == Token::Identifier
            && isWrapper(t[before - 1].text) && isPunctuation(t, after, ")")) {
            before -= 2;
            ++after;
        }
        const bool joined = isPunctuation(t, after, "+") || isPunctuation(t, before, "+")
                            || isPunctuation(t, before, "+=");
        const bool arg = isPunctuation(t, after, ".") && after + 1 < t.size() && t[after + 1].text == QLatin1String("arg");
        out << CollectedStatement{file, t[first].line, text, joined || arg || place.match(text).hasMatch()};
    }
    return out;
}

QByteArray toJson(const QList<CollectedStatement> &statements)
{
    QJsonArray list;
    for (const CollectedStatement &s : statements)
        list.append(QJsonObject{{QStringLiteral("file"), s.file},
                                {QStringLiteral("line"), s.line},
                                {QStringLiteral("sql"), s.sql},
                                {QStringLiteral("built"), s.built}});
    return QJsonDocument(list).toJson(QJsonDocument::Indented);
}

QList<CollectedStatement> fromJson(const QByteArray &json)
{
    QList<CollectedStatement> out;
    for (const QJsonValue &v : QJsonDocument::fromJson(json).array()) {
        const QJsonObject o = v.toObject();
        out << CollectedStatement{o.value(QStringLiteral("file")).toString(), o.value(QStringLiteral("line")).toInt(),
                                  o.value(QStringLiteral("sql")).toString(), o.value(QStringLiteral("built")).toBool()};
    }
    return out;
}

} // namespace tavo::test
