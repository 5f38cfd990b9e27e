#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

#include "IniFile.h"

#include "sys/Cp1252.h"
#include "sys/Hex.h"

namespace tavo {

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xEF\xBB\xBF");

// The profile functions' idea of a blank: CR and ^Z (old DOS end of file) count too.
bool isBlank(QChar c)
{
    switch (c.unicode()) {
    case u' ': case u'\t': case u'\v': case u'\f': case u'\r': case 0x1A:
        return true;
    default:
        return false;
    }
}

QStringView trimmed(QStringView s)
{
    qsizetype from = 0;
    qsizetype to = s.size();
    while (from < to && isBlank(s[from]))
        ++from;
    while (to > from && isBlank(s[to - 1]))
        --to;
    return s.sliced(from, to - from);
}

bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

enum class Kind { Blank, Comment, Section, Key, Other };

struct Line
{
    QString text;             // without the line break
    QString eol;              // "\r\n", "\n", or "" on a last line that has none
    Kind kind = Kind::Other;
    QString name;             // section or key name, trimmed
    QString value;            // raw value, trimmed
    qsizetype valueStart = 0; // where the value starts in text, for rewriting it in place
};

Line parseLine(QString text, QString eol)
{
    Line line;
    line.text = std::move(text);
    line.eol = std::move(eol);
    const QStringView s(line.text);
    qsizetype start = 0;
    while (start < s.size() && isBlank(s[start]))
        ++start;
    if (start == s.size()) {
        line.kind = Kind::Blank;
        return line;
    }
    if (s[start] == u';') {
        line.kind = Kind::Comment;
        return line;
    }
    // The last ']' closes the header, so a name may itself hold one.
    const qsizetype close = s.lastIndexOf(u']');
    if (s[start] == u'[' && close > start) {
        line.kind = Kind::Section;
        line.name = trimmed(s.sliced(start + 1, close - start - 1)).toString();
        return line;
    }
    const qsizetype eq = s.indexOf(u'=', start);
    if (eq < 0)
        return line;
    const QStringView name = trimmed(s.sliced(start, eq - start));
    if (name.isEmpty())
        return line;
    qsizetype valueStart = eq + 1;
    while (valueStart < s.size() && isBlank(s[valueStart]))
        ++valueStart;
    line.kind = Kind::Key;
    line.name = name.toString();
    line.value = trimmed(s.sliced(valueStart)).toString();
    line.valueStart = valueStart;
    return line;
}

// How the file was stored, so that a rewrite keeps it: UTF-16 with its byte order mark is
// what the Windows profile functions read as Unicode; a file with no byte beyond ASCII (or no
// file) is written in the ANSI code page, as those functions write it.
enum class Encoding { Utf8, Windows1252, Utf16Le, Utf16Be };

struct Document
{
    Encoding encoding = Encoding::Windows1252;
    // No file, or one with nothing beyond ASCII: the code page was not the file's choice, so a
    // text it cannot hold goes out as UTF-16 (which Windows reads too) instead of failing.
    bool ansiByDefault = true;
    bool bom = false;
    QString eol = QStringLiteral("\r\n"); // what new lines get; a new file is Windows style
    QList<Line> lines;

    qsizetype findSection(QStringView name) const;
    qsizetype sectionEnd(qsizetype header) const;
    qsizetype findKey(qsizetype header, QStringView key) const;
    QStringList keys(qsizetype header) const;
};

qsizetype Document::findSection(QStringView name) const
{
    const QStringView wanted = trimmed(name);
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i].kind == Kind::Section && sameName(lines[i].name, wanted))
            return i;
    return -1;
}

qsizetype Document::sectionEnd(qsizetype header) const
{
    qsizetype i = header + 1;
    while (i < lines.size() && lines[i].kind != Kind::Section)
        ++i;
    return i;
}

qsizetype Document::findKey(qsizetype header, QStringView key) const
{
    if (header < 0)
        return -1;
    const QStringView wanted = trimmed(key);
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Key && sameName(lines[i].name, wanted))
            return i;
    return -1;
}

QStringList Document::keys(qsizetype header) const
{
    QStringList names;
    if (header < 0)
        return names;
    const qsizetype end = sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (lines[i].kind == Kind::Key && !names.contains(lines[i].name, Qt::CaseInsensitive))
            names.append(lines[i].name);
    return names;
}

const QByteArray kUtf16LeBom = QByteArrayLiteral("\xFF\xFE");
const QByteArray kUtf16BeBom = QByteArrayLiteral("\xFE\xFF");

bool pureAscii(QByteArrayView bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

QString decodeText(const QByteArray &raw, Document &doc)
{
    QByteArrayView bytes(raw);
    // Code units as they are, so that whatever was read is written back the same.
    const auto utf16 = [&](Encoding encoding) {
        doc.encoding = encoding;
        doc.ansiByDefault = false;
        doc.bom = true;
        const bool le = encoding == Encoding::Utf16Le;
        QString text;
        for (qsizetype i = 2; i + 1 < bytes.size(); i += 2) {
            const auto first = static_cast<unsigned char>(bytes[i]);
            const auto second = static_cast<unsigned char>(bytes[i + 1]);
            text.append(QChar(char16_t(le ? first | second << 8 : first << 8 | second)));
        }
        return text;
    };
    if (bytes.startsWith(kUtf16LeBom))
        return utf16(Encoding::Utf16Le);
    if (bytes.startsWith(kUtf16BeBom))
        return utf16(Encoding::Utf16Be);
    if (bytes.startsWith(kUtf8Bom)) {
        doc.bom = true;
        bytes = bytes.sliced(kUtf8Bom.size());
    }
    if (!doc.bom && pureAscii(bytes)) {
        doc.encoding = Encoding::Windows1252;
        return QString::fromLatin1(bytes);
    }
    // Stateless, so that a sequence cut off at the end of the file counts as an error.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        doc.encoding = Encoding::Utf8;
        doc.ansiByDefault = false;
        return text;
    }
    // Not UTF-8: written by the Windows build or Notepad in the ANSI code page.
    doc.encoding = Encoding::Windows1252;
    doc.ansiByDefault = false;
    return cp1252::decode(bytes);
}

// A missing file is an empty document; nullopt means the file is there but cannot be read,
// and must then not be replaced.
std::optional<Document> load(const QString &path)
{
    Document doc;
    if (!QFileInfo::exists(path))
        return doc;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = decodeText(file.readAll(), doc);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;

    bool eolSeen = false;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype nl = text.indexOf(u'\n', from);
        if (nl < 0) {
            doc.lines.append(parseLine(text.sliced(from), {}));
            break;
        }
        const bool crlf = nl > from && text[nl - 1] == u'\r';
        const qsizetype bodyEnd = crlf ? nl - 1 : nl;
        QString eol = crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
        if (!eolSeen) {
            doc.eol = eol;
            eolSeen = true;
        }
        doc.lines.append(parseLine(text.sliced(from, bodyEnd - from), std::move(eol)));
        from = nl + 1;
    }
    return doc;
}

QByteArray encodeUtf16(const QString &text, bool littleEndian)
{
    QByteArray bytes = littleEndian ? kUtf16LeBom : kUtf16BeBom;
    bytes.reserve(bytes.size() + 2 * text.size());
    for (const QChar c : text) {
        const auto high = static_cast<char>(c.unicode() >> 8);
        const auto low = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(littleEndian ? low : high);
        bytes.append(littleEndian ? high : low);
    }
    return bytes;
}

std::optional<QByteArray> encode(const Document &doc)
{
    QString text;
    for (const Line &line : doc.lines)
        text += line.text + line.eol;
    switch (doc.encoding) {
    case Encoding::Windows1252: {
        const std::optional<QByteArray> body = cp1252::encode(text);
        if (!body)
            return doc.ansiByDefault ? std::optional(encodeUtf16(text, true)) : std::nullopt;
        return (doc.bom ? kUtf8Bom : QByteArray()) + *body;
    }
    case Encoding::Utf16Le:
    case Encoding::Utf16Be:
        return encodeUtf16(text, doc.encoding == Encoding::Utf16Le);
    case Encoding::Utf8:
        break;
    }
    QStringEncoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    QByteArray bytes = doc.bom ? kUtf8Bom : QByteArray();
    bytes += utf8.encode(text);
    if (utf8.hasError())
        return std::nullopt;
    return bytes;
}

bool save(const QString &path, const Document &doc)
{
    const std::optional<QByteArray> bytes = encode(doc);
    if (!bytes)
        return false;

    // QSaveFile writes a temporary file beside the target and renames it over; it refuses
    // a target that is not writable and gives the new file the old one's permissions. A new
    // file may hold the database password: only its owner reads it.
    const bool isNew = !QFileInfo::exists(path);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (isNew && !out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        out.cancelWriting();
        return false;
    }
    if (out.write(*bytes) != bytes->size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

enum class Edit { Failed, Unchanged, Changed };

bool modify(const QString &path, const std::function<Edit(Document &)> &edit)
{
    std::optional<Document> doc = load(path);
    if (!doc)
        return false;
    switch (edit(*doc)) {
    case Edit::Failed:
        return false;
    case Edit::Unchanged:
        return true;
    case Edit::Changed:
        break;
    }
    return save(path, *doc);
}

// Text that would break the line structure is refused rather than written.
bool breaksLine(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0));
}

bool validSection(QStringView section)
{
    return !trimmed(section).isEmpty() && !breaksLine(section);
}

bool validKey(QStringView key)
{
    const QStringView k = trimmed(key);
    return !k.isEmpty() && !breaksLine(k) && !k.contains(u'=') && !k.startsWith(u';') && !k.startsWith(u'[');
}

// Lines are added after the last non-blank, non-comment line of a section, so a comment
// that introduces the next section stays with it.
qsizetype insertionPoint(const Document &doc, qsizetype header)
{
    qsizetype at = header + 1;
    const qsizetype end = doc.sectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i)
        if (doc.lines[i].kind != Kind::Blank && doc.lines[i].kind != Kind::Comment)
            at = i + 1;
    return at;
}

void insertLine(Document &doc, qsizetype at, const QString &text)
{
    if (at > 0 && doc.lines[at - 1].eol.isEmpty())
        doc.lines[at - 1].eol = doc.eol;
    doc.lines.insert(at, parseLine(text, doc.eol));
}

QString unquoted(const QString &value)
{
    if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') && value.back() == value.front())
        return value.sliced(1, value.size() - 2);
    return value;
}

std::optional<int> parseInteger(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    int base = 10;
    if (s.sliced(i).startsWith(u"0x", Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    } else if (i < s.size() && s[i] == u'$') {
        base = 16;
        ++i;
    }
    if (i == s.size())
        return std::nullopt;
    // Hex may use all 32 bits ("$FFFFFFFF" is -1); decimal must fit an int.
    const qint64 limit = base == 16 ? 0xFFFFFFFFLL : (negative ? 0x80000000LL : 0x7FFFFFFFLL);
    qint64 magnitude = 0;
    for (; i < s.size(); ++i) {
        const int digit = hexDigitValue(s[i]);
        if (digit < 0 || digit >= base)
            return std::nullopt;
        magnitude = magnitude * base + digit;
        if (magnitude > limit)
            return std::nullopt;
    }
    const auto bits = static_cast<quint32>(magnitude);
    return static_cast<int>(negative ? 0u - bits : bits);
}

} // namespace

IniFile::IniFile(const QString &fileName)
    : m_fileName(fileName)
{
}

QString IniFile::readString(const QString &section, const QString &key, const QString &def) const
{
    const std::optional<Document> doc = load(m_fileName);
    if (!doc)
        return def;
    const qsizetype at = doc->findKey(doc->findSection(section), key);
    return at < 0 ? def : unquoted(doc->lines[at].value);
}

int IniFile::readInteger(const QString &section, const QString &key, int def) const
{
    return parseInteger(readString(section, key)).value_or(def);
}

int IniFile::readInteger(const QString &section, const QString &key, int def, int minimo, int maximo) const
{
    const std::optional<int> valor = parseInteger(readString(section, key));
    return valor && *valor >= minimo && *valor <= maximo ? *valor : def;
}

bool IniFile::readBool(const QString &section, const QString &key, bool def) const
{
    return readInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    if (!validSection(section) || !validKey(key) || breaksLine(value))
        return false;
    return modify(m_fileName, [&](Document &doc) {
        const qsizetype header = doc.findSection(section);
        const QString newLine = trimmed(key).toString() + u'=' + value;
        if (header < 0) {
            // Like Windows, a blank line sets a new section off from the one before it.
            if (!doc.lines.isEmpty() && doc.lines.back().kind != Kind::Blank)
                insertLine(doc, doc.lines.size(), QString());
            insertLine(doc, doc.lines.size(), u'[' + trimmed(section).toString() + u']');
            insertLine(doc, doc.lines.size(), newLine);
            return Edit::Changed;
        }
        const qsizetype at = doc.findKey(header, key);
        if (at < 0) {
            insertLine(doc, insertionPoint(doc, header), newLine);
            return Edit::Changed;
        }
        Line &line = doc.lines[at];
        // The value the file already gives (quoted or not) leaves the file as it is.
        if (line.value == value || unquoted(line.value) == value)
            return Edit::Unchanged;
        line = parseLine(line.text.left(line.valueStart) + value, line.eol);
        return Edit::Changed;
    });
}

bool IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::sectionExists(const QString &section) const
{
    return !readSection(section).isEmpty();
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const std::optional<Document> doc = load(m_fileName);
    return doc && doc->findKey(doc->findSection(section), key) >= 0;
}

QStringList IniFile::readSection(const QString &section) const
{
    const std::optional<Document> doc = load(m_fileName);
    return doc ? doc->keys(doc->findSection(section)) : QStringList();
}

QStringList IniFile::sections() const
{
    QStringList names;
    const std::optional<Document> doc = load(m_fileName);
    if (!doc)
        return names;
    for (const Line &line : doc->lines)
        if (line.kind == Kind::Section && !names.contains(line.name, Qt::CaseInsensitive))
            names.append(line.name);
    return names;
}

bool IniFile::eraseSection(const QString &section)
{
    return modify(m_fileName, [&](Document &doc) {
        // Every copy goes, so that the section is really gone afterwards.
        Edit result = Edit::Unchanged;
        for (qsizetype header = doc.findSection(section); header >= 0; header = doc.findSection(section)) {
            doc.lines.remove(header, doc.sectionEnd(header) - header);
            result = Edit::Changed;
        }
        return result;
    });
}

bool IniFile::deleteKey(const QString &section, const QString &key)
{
    return modify(m_fileName, [&](Document &doc) {
        const qsizetype header = doc.findSection(section);
        Edit result = Edit::Unchanged;
        for (qsizetype at = doc.findKey(header, key); at >= 0; at = doc.findKey(header, key)) {
            doc.lines.remove(at);
            result = Edit::Changed;
        }
        return result;
    });
}

} // namespace tavo
