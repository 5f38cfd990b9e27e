/*
 * Prepares one SQL statement on a Connection, packs parameter values into the Firebird input
 * message and unpacks result rows into Value variants. The constructor prepares the statement and
 * describes its parameters and columns as ColumnInfo lists. fetchAll and execute each call bind to
 * build an input buffer, run the statement through the connection's run, and decode rows with
 * readRow and readColumn. Text parameters are sent as VARCHAR in a rebuilt layout sized to the
 * value, so bind may carry its own metadata instead of the prepared one. Errors from binding or
 * the server pass through explainTextFailure, which names the offending field where it can.
 */
#include "Statement.h"

#include "Connection.h"
#include "FbApi.h"

#include <ibase.h>
#include <iberror.h>

#include <algorithm>
#include <iterator>

#include <cmath>
#include <cstring>
#include <limits>

namespace tavo::db {

using namespace Firebird;

namespace {

// These character set ids are compared with the low byte that describe keeps from the metadata.
constexpr unsigned CharsetNone = 0;
constexpr unsigned CharsetOctets = 1;
constexpr unsigned CharsetUnicodeFss = 3;
constexpr unsigned CharsetUtf8 = 4;
constexpr int JulianDayOfFirebirdEpoch = 2400001; // 17 Nov 1858
// This chunk size is used both for writing blob segments in bind and for reading them in
// readColumn.
constexpr int BlobSegment = 32 * 1024;
// The most a VARCHAR parameter holds, and the most one message of parameters holds.
constexpr qsizetype MaxVarcharBytes = 32765;
constexpr qsizetype MaxMessageBytes = 65535;

// Used to derive charLength from the byte length. A UTF8 column of 40 bytes gives 10 characters.
int bytesPerChar(unsigned charset)
{
    switch (charset) {
    case CharsetUtf8: return 4;
    case CharsetUnicodeFss: return 3;
    default: return 1;
    }
}

FieldType fieldTypeOf(const ColumnInfo &c)
{
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (c.decimals == 0)
            return FieldType::Integer;
        // A scaled integer becomes Numeric while its decimals fit in Currency, and Float beyond
        // that. A scale of -2 gives decimals 2, which is Numeric when Currency::Decimals is at
        // least 2.
        return c.decimals <= Currency::Decimals ? FieldType::Numeric : FieldType::Float;
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return FieldType::Float;
    case SQL_BOOLEAN:
        return FieldType::Boolean;
    case SQL_TEXT:
    case SQL_VARYING:
        return c.charSet == CharsetOctets ? FieldType::Bytes : FieldType::String;
    case SQL_BLOB:
        // Only blob subtype 1 is read as text (Memo); any other subtype stays bytes.
        return c.subType == 1 ? FieldType::Memo : FieldType::Blob;
    case SQL_TYPE_DATE:
        return FieldType::Date;
    case SQL_TYPE_TIME:
        return FieldType::Time;
    case SQL_TIMESTAMP:
        return FieldType::DateTime;
    default:
        return FieldType::Unknown;
    }
}

std::vector<ColumnInfo> describe(IMessageMetadata *meta)
{
    std::vector<ColumnInfo> cols;
    if (!meta)
        return cols;
    fb::Status st;
    const unsigned n = meta->getCount(&st);
    cols.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        ColumnInfo c;
        c.name = QString::fromUtf8(meta->getAlias(&st, i));
        c.relation = QString::fromUtf8(meta->getRelation(&st, i));
        c.origin = QString::fromUtf8(meta->getField(&st, i));
        // The low bit of the reported type marks nullability. Clearing it lets sqlType be compared
        // with the plain SQL_ constants, so a nullable VARCHAR stored as SQL_VARYING | 1 becomes
        // SQL_VARYING.
        c.sqlType = meta->getType(&st, i) & ~1u;
        c.subType = meta->getSubType(&st, i);
        c.length = meta->getLength(&st, i);
        // Firebird reports scale as a negative number; decimals holds it as a positive count. A
        // scale of -2 gives 2.
        c.decimals = -meta->getScale(&st, i);
        c.charSet = meta->getCharSet(&st, i) & 0xFF;
        c.offset = meta->getOffset(&st, i);
        c.nullOffset = meta->getNullOffset(&st, i);
        c.nullable = meta->isNullable(&st, i);
        c.charLength = int(c.length) / bytesPerChar(c.charSet);
        c.type = fieldTypeOf(c);
        cols.push_back(c);
    }
    return cols;
}

// A null QString (as opposed to an empty one) binds as NULL.
bool isNullOrNullText(const Value &v)
{
    if (auto s = std::get_if<QString>(&v))
        return s->isNull();
    return isNull(v);
}

// `detail` names what the message leaves out (the parameter, the column's type): it goes to
// the log, not to the user.
[[noreturn]] void refuse(const QString &message, const QString &detail = {})
{
    // Refusals carry gds code 0. explainTextFailure uses that code, together with a non-empty
    // detail, to tell them apart from server errors.
    throw DbError(message, DbError::Kind::Refused, 0, {}, detail);
}

QString describeValue(const Value &v)
{
    const QString text = valueToText(v);
    // Only 40 characters of the value are quoted, so a long value cannot flood the message.
    return text.size() > 40 ? text.left(40) + QStringLiteral("...") : text;
}

// A number for a numeric parameter, or a refusal.
struct Number
{
    bool isFloat = false;
    Currency exact;
    double real = 0;
};

// Integers and bools become exact numbers, with true as 1. Doubles stay floating. Strings must
// parse through Currency::parse. Every other alternative is refused.
Number numberOf(const Value &v, const QString &name)
{
    Number n;
    if (auto i = std::get_if<std::int64_t>(&v)) {
        n.exact = Currency::fromInt(*i);
    } else if (auto c = std::get_if<Currency>(&v)) {
        n.exact = *c;
    } else if (auto d = std::get_if<double>(&v)) {
        n.isFloat = true;
        n.real = *d;
    } else if (auto b = std::get_if<bool>(&v)) {
        n.exact = Currency::fromInt(*b ? 1 : 0);
    } else if (auto s = std::get_if<QString>(&v)) {
        auto parsed = Currency::parse(*s);
        if (!parsed)
            refuse(QStringLiteral("O valor \"%1\" não é um número válido.").arg(describeValue(v)), name);
        n.exact = *parsed;
    } else {
        refuse(QStringLiteral("O valor \"%1\" não é um número válido.").arg(describeValue(v)), name);
    }
    return n;
}

void writeInteger(unsigned char *p, const ColumnInfo &c, const Value &v, const QString &name)
{
    const Number n = numberOf(v, name);
    std::optional<std::int64_t> scaled;
    if (n.isFloat) {
        // A floating value is scaled and rounded: 2.5 with 1 decimal gives 25. Bounding at 9.2e18
        // keeps the cast to int64 within range. A value past that bound leaves scaled empty and is
        // refused below.
        const long double s = std::round(static_cast<long double>(n.real) * std::pow(10.0L, c.decimals));
        if (std::isfinite(double(s)) && std::fabs(s) < 9.2e18L)
            scaled = static_cast<std::int64_t>(s);
    } else {
        // The conversion of an exact value is left to Currency. An empty result is refused below,
        // the same way an out-of-range one is.
        scaled = n.exact.toScaled(c.decimals);
    }
    std::int64_t lo = std::numeric_limits<std::int64_t>::min();
    std::int64_t hi = std::numeric_limits<std::int64_t>::max();
    // The range follows the storage width, not the declared precision. 400.00 at 2 decimals in a
    // SQL_SHORT scales to 40000, which exceeds 32767 and is refused.
    if (c.sqlType == SQL_SHORT) {
        lo = std::numeric_limits<std::int16_t>::min();
        hi = std::numeric_limits<std::int16_t>::max();
    } else if (c.sqlType == SQL_LONG) {
        lo = std::numeric_limits<std::int32_t>::min();
        hi = std::numeric_limits<std::int32_t>::max();
    }
    if (!scaled || *scaled < lo || *scaled > hi)
        refuse(QStringLiteral("O valor %1 é grande demais para ser gravado.").arg(describeValue(v)),
               QStringLiteral("%1: fora do intervalo de %2 a %3 com %4 decimais").arg(name).arg(lo).arg(hi).arg(c.decimals));
    if (c.sqlType == SQL_SHORT) {
        const auto x = static_cast<std::int16_t>(*scaled);
        std::memcpy(p, &x, sizeof x);
    } else if (c.sqlType == SQL_LONG) {
        const auto x = static_cast<std::int32_t>(*scaled);
        std::memcpy(p, &x, sizeof x);
    } else {
        const std::int64_t x = *scaled;
        std::memcpy(p, &x, sizeof x);
    }
}

void writeFloat(unsigned char *p, const ColumnInfo &c, const Value &v, const QString &name)
{
    const Number n = numberOf(v, name);
    // An exact value passes through double. SQL_FLOAT then narrows it again to float.
    const double d = n.isFloat ? n.real : n.exact.toDouble();
    if (c.sqlType == SQL_FLOAT) {
        const auto f = static_cast<float>(d);
        std::memcpy(p, &f, sizeof f);
    } else {
        std::memcpy(p, &d, sizeof d);
    }
}

ISC_DATE encodeDate(const QDate &d)
{
    // Dates count days from the Firebird epoch, so 1858-11-17 encodes as 0.
    return static_cast<ISC_DATE>(d.toJulianDay() - JulianDayOfFirebirdEpoch);
}

ISC_TIME encodeTime(const QTime &t)
{
    // ISC_TIME counts tenths of a millisecond. 00:00:01.5 is 1500 ms, which encodes as 15000.
    return static_cast<ISC_TIME>(t.msecsSinceStartOfDay()) * 10;
}

QDate decodeDate(ISC_DATE d)
{
    return QDate::fromJulianDay(qint64(d) + JulianDayOfFirebirdEpoch);
}

QTime decodeTime(ISC_TIME t)
{
    // Digits below one millisecond are dropped when decoding.
    return QTime::fromMSecsSinceStartOfDay(int(t / 10));
}

QDateTime dateTimeOf(const Value &v)
{
    if (auto dt = std::get_if<QDateTime>(&v))
        return *dt;
    if (auto d = std::get_if<QDate>(&v))
        return QDateTime(*d, QTime(0, 0));
    // Any other alternative gives an invalid QDateTime, which the timestamp, date and time cases
    // refuse.
    return {};
}

QString textOf(const Value &v)
{
    if (auto s = std::get_if<QString>(&v))
        return *s;
    if (auto d = std::get_if<QDate>(&v))
        return d->toString(Qt::ISODate);
    if (auto t = std::get_if<QTime>(&v))
        return t->toString(QStringLiteral("HH:mm:ss.zzz"));
    if (auto dt = std::get_if<QDateTime>(&v))
        return dt->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    if (auto b = std::get_if<bool>(&v))
        return *b ? QStringLiteral("S") : QStringLiteral("N");
    return valueToText(v);
}

// Windows-1252, the character set of the program's text columns: Latin-1 without its control
// characters, plus these.
bool fitsWin1252(char32_t u)
{
    // ASCII and the upper half of Latin-1 always fit. The 0x80–0x9F range fits only through the
    // table below.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return true;
    static constexpr char32_t extra[] = {0x20AC, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
                                         0x0160, 0x2039, 0x0152, 0x017D, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                         0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x017E, 0x0178};
    return std::find(std::begin(extra), std::end(extra), u) != std::end(extra);
}

// The characters of a text the program's columns cannot store, each once, in order.
QString outsideWin1252(const QString &text)
{
    QList<char32_t> seen;
    QString out;
    // Each character that does not fit is listed once, separated by spaces. "ŁŁx" gives "Ł".
    for (char32_t u : text.toUcs4()) {
        if (fitsWin1252(u) || seen.contains(u))
            continue;
        seen << u;
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += QString::fromUcs4(&u, 1);
    }
    return out;
}

} // namespace

struct Statement::Handles
{
    fb::Ref<IStatement> stmt;
    fb::Ref<IMessageMetadata> inMeta;
    fb::Ref<IMessageMetadata> outMeta;
};

struct Statement::Input
{
    // ownMeta keeps a rebuilt layout alive while meta points at it. Otherwise meta points at the
    // prepared input metadata.
    fb::Ref<IMessageMetadata> ownMeta; // when the described layout had to change
    IMessageMetadata *meta = nullptr;
    std::vector<unsigned char> buffer;
};

Statement::Statement(Connection &conn, const QString &sql, const QStringList &paramNames)
    : m_conn(&conn), m_sql(sql), m_names(paramNames), m_h(std::make_unique<Handles>())
{
    const QByteArray text = sql.toUtf8();
    conn.run([&] {
        fb::Status st;
        m_h->stmt.reset(conn.attachment()->prepare(&st, conn.transaction(), text.size(), text.constData(),
                                                   SQL_DIALECT_V6, IStatement::PREPARE_PREFETCH_METADATA));
        const unsigned type = m_h->stmt->getType(&st);
        // m_select is set for SELECT and SELECT … FOR UPDATE, and lets execute skip noteWrite for
        // reads.
        m_select = type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd;
        m_h->inMeta.reset(m_h->stmt->getInputMetadata(&st));
        m_h->outMeta.reset(m_h->stmt->getOutputMetadata(&st));
        m_params = describe(m_h->inMeta.get());
        m_columns = describe(m_h->outMeta.get());
        // With no output metadata the length is 0. execute then passes no output buffer and
        // returns no row.
        m_outLength = m_h->outMeta ? m_h->outMeta->getMessageLength(&st) : 0;
    }, sql);
    conn.registerStatement(this);
}

Statement::~Statement()
{
    if (m_conn)
        m_conn->unregisterStatement(this);
    // invalidate runs after unregistering. If the connection invalidated the statement first,
    // m_conn is already null and unregistering is skipped.
    invalidate();
}

bool Statement::isValid() const
{
    return bool(m_h->stmt);
}

void Statement::invalidate()
{
    m_h->inMeta.reset();
    m_h->outMeta.reset();
    // Errors while freeing the handle are not reported. Setting m_conn to null afterwards makes
    // checkValid throw on any later use.
    fb::quietly([&] {
        fb::Status st;
        m_h->stmt.end([&](IStatement *s) { s->free(&st); });
    });
    m_h->stmt.reset();
    m_conn = nullptr;
}

void Statement::checkValid() const
{
    if (!m_h->stmt || !m_conn)
        throw DbError(QStringLiteral("A conexão com o banco de dados foi fechada"),
                      DbError::Kind::Connection);
}

Statement::Input Statement::bind(const std::vector<Value> &params)
{
    Input in;
    in.meta = m_h->inMeta.get();
    // A statement without parameters gets an empty buffer, which later calls pass as a null
    // pointer.
    if (m_params.empty())
        return in;
    if (params.size() != m_params.size())
        refuse(QStringLiteral("A consulta espera %1 parâmetros e recebeu %2")
                   .arg(m_params.size()).arg(params.size()));

    fb::Status st;
    // Text travels as VARCHAR long enough for what was bound, up to what the statement
    // described for it; the server converts and checks
    // it against the column. A parameter the server could not type takes the value's text.
    std::vector<QByteArray> texts(params.size());
    bool reshape = false;
    for (size_t i = 0; i < params.size(); ++i) {
        const ColumnInfo &c = m_params[i];
        // Nulls and blobs keep their described type. SQL_NULL marks a parameter the server could
        // not type, and it takes the value's text.
        if (isNullOrNullText(params[i]) || c.sqlType == SQL_BLOB)
            continue;
        const bool textual = c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING || c.sqlType == SQL_NULL;
        if (!textual)
            continue;
        // An OCTETS parameter bound as QByteArray is sent as raw bytes. Everything else goes as
        // the UTF-8 of textOf.
        texts[i] = (c.charSet == CharsetOctets && std::holds_alternative<QByteArray>(params[i]))
                       ? std::get<QByteArray>(params[i])
                       : textOf(params[i]).toUtf8();
        // A typed parameter is limited to its described byte length. For a UTF8 VARCHAR(10), whose
        // length is 40 bytes, 41 bytes are refused and the message says "10 caracteres". The
        // message switches to bytes when the 32765 cap is the lower limit.
        const qsizetype limit = c.sqlType == SQL_NULL ? MaxVarcharBytes : std::min<qsizetype>(c.length, MaxVarcharBytes);
        if (texts[i].size() > limit)
            refuse(QStringLiteral("%1 recebeu um texto longo demais (%2 bytes): aceita no máximo %3.")
                       .arg(subject(i))
                       .arg(texts[i].size())
                       .arg(c.sqlType == SQL_NULL || limit < c.length
                                ? QStringLiteral("%1 bytes").arg(limit)
                                : QStringLiteral("%1 caracteres").arg(c.charLength)));
        reshape = true;
    }
    if (reshape) {
        fb::Ref<IMetadataBuilder> b(m_h->inMeta->getBuilder(&st));
        for (size_t i = 0; i < params.size(); ++i) {
            if (texts[i].isNull())
                continue;
            const ColumnInfo &c = m_params[i];
            // Each text parameter becomes a nullable VARCHAR, at least as long as the described
            // length and the text, and never shorter than 1. An untyped one also gets UTF8 as its
            // character set.
            b->setType(&st, unsigned(i), SQL_VARYING | 1);
            if (c.sqlType == SQL_NULL)
                b->setCharSet(&st, unsigned(i), CharsetUtf8);
            b->setLength(&st, unsigned(i), std::max<unsigned>(c.sqlType == SQL_NULL ? 0 : c.length,
                                                              unsigned(std::max<qsizetype>(texts[i].size(), 1))));
        }
        in.ownMeta.reset(b->getMetadata(&st));
        in.meta = in.ownMeta.get();
    }

    // The size is checked on the final layout, after any rebuild.
    const unsigned messageLength = in.meta->getMessageLength(&st);
    if (messageLength > MaxMessageBytes)
        refuse(QStringLiteral("Os valores desta operação somam %1 bytes e o banco de dados aceita no máximo %2 de uma vez.")
                   .arg(messageLength).arg(MaxMessageBytes));
    in.buffer.assign(messageLength, 0);
    unsigned char *buf = in.buffer.data();
    for (size_t i = 0; i < params.size(); ++i) {
        const Value &v = params[i];
        // This name goes into refusal details: the bound name when one exists, otherwise the
        // 1-based position.
        const QString name = QStringLiteral("o parâmetro %1").arg(i < size_t(m_names.size()) ? m_names[int(i)] : QString::number(i + 1));
        const ColumnInfo &c = m_params[i];
        const unsigned offset = in.meta->getOffset(&st, unsigned(i));
        // Each parameter's null flag sits at its own offset: -1 means NULL and 0 means present.
        auto *nullFlag = reinterpret_cast<short *>(buf + in.meta->getNullOffset(&st, unsigned(i)));
        unsigned char *p = buf + offset;
        if (isNullOrNullText(v)) {
            // A non-nullable parameter bound as null is rejected here, before the server sees it.
            if (!c.nullable)
                throw DbError(QStringLiteral("Um campo obrigatório ficou sem valor."), DbError::Kind::NotNull, 0, {},
                              QStringLiteral("%1 não aceita valor nulo").arg(name));
            *nullFlag = -1;
            continue;
        }
        *nullFlag = 0;
        if (!texts[i].isNull()) {
            // The VARCHAR layout is a 2-byte length followed by the bytes. The 32765-byte limit
            // keeps the length within 16 bits.
            const auto len = static_cast<std::uint16_t>(texts[i].size());
            std::memcpy(p, &len, sizeof len);
            std::memcpy(p + sizeof len, texts[i].constData(), len);
            continue;
        }
        switch (c.sqlType) {
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64:
            writeInteger(p, c, v, name);
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            writeFloat(p, c, v, name);
            break;
        case SQL_BOOLEAN: {
            unsigned char flag;
            if (auto b = std::get_if<bool>(&v))
                flag = *b;
            else if (auto n = std::get_if<std::int64_t>(&v); n && (*n == 0 || *n == 1))
                flag = static_cast<unsigned char>(*n);
            else
                refuse(QStringLiteral("O valor \"%1\" não é verdadeiro nem falso.").arg(describeValue(v)), name);
            *p = flag;
            break;
        }
        case SQL_TYPE_DATE: {
            // A QDateTime gives its date part here. The time case below takes the time part the
            // same way.
            QDate d = std::holds_alternative<QDate>(v) ? std::get<QDate>(v) : dateTimeOf(v).date();
            if (!d.isValid())
                refuse(QStringLiteral("O valor \"%1\" não é uma data válida.").arg(describeValue(v)), name);
            const ISC_DATE x = encodeDate(d);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TYPE_TIME: {
            QTime t = std::holds_alternative<QTime>(v) ? std::get<QTime>(v) : dateTimeOf(v).time();
            if (!t.isValid())
                refuse(QStringLiteral("O valor \"%1\" não é uma hora válida.").arg(describeValue(v)), name);
            const ISC_TIME x = encodeTime(t);
            std::memcpy(p, &x, sizeof x);
            break;
        }
        case SQL_TIMESTAMP: {
            const QDateTime dt = dateTimeOf(v);
            if (!dt.isValid())
                refuse(QStringLiteral("O valor \"%1\" não é uma data e hora válida.").arg(describeValue(v)), name);
            ISC_TIMESTAMP ts{encodeDate(dt.date()), encodeTime(dt.time())};
            std::memcpy(p, &ts, sizeof ts);
            break;
        }
        case SQL_BLOB: {
            QByteArray bytes;
            if (auto b = std::get_if<QByteArray>(&v))
                bytes = *b;
            else
                bytes = textOf(v).toUtf8();
            ISC_QUAD id;
            // The blob is created in the connection's transaction and written in 32 KiB segments.
            // 70000 bytes go as 32768, 32768 and 4464, and empty data makes an empty blob. Its id
            // is what goes into the message.
            fb::Ref<IBlob> blob(m_conn->attachment()->createBlob(&st, m_conn->transaction(), &id, 0, nullptr));
            for (qsizetype pos = 0; pos < bytes.size(); pos += BlobSegment) {
                const auto len = unsigned(std::min<qsizetype>(BlobSegment, bytes.size() - pos));
                blob->putSegment(&st, len, bytes.constData() + pos);
            }
            blob.end([&](IBlob *b) { b->close(&st); });
            std::memcpy(p, &id, sizeof id);
            break;
        }
        default:
            refuse(QStringLiteral("Tipo de parâmetro não suportado em %1 (tipo %2).").arg(name).arg(c.sqlType));
        }
    }
    return in;
}

QString Statement::plan() const
{
    checkValid();
    QString texto;
    m_conn->run([&] {
        fb::Status st;
        const char *p = m_h->stmt->getPlan(&st, false);
        // A null plan gives an empty string.
        texto = QString::fromUtf8(p ? p : "").trimmed();
    }, m_sql);
    return texto;
}

void Statement::fetchAll(const std::vector<Value> &params, std::vector<std::vector<Value>> &rows,
                         int extraColumns)
{
    checkValid();
    // Each row has extraColumns trailing default Values that readRow leaves alone. Rows are
    // appended to what rows already holds.
    const size_t width = m_columns.size() + size_t(extraColumns);
    std::vector<unsigned char> buf(m_outLength);
    Connection &conn = *m_conn;
    try {
        conn.run([&] {
            // Binding runs inside run, so its refusals reach the catch below together with the
            // server's errors.
            Input in = bind(params);
            fb::Status st;
            fb::Ref<IResultSet> rs(m_h->stmt->openCursor(&st, conn.transaction(), in.meta,
                                                         in.buffer.empty() ? nullptr : in.buffer.data(),
                                                         m_h->outMeta.get(), 0));
            // Fetching stops at the first result other than RESULT_OK.
            while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
                rows.emplace_back(width);
                readRow(buf.data(), rows.back());
            }
            rs.end([&](IResultSet *r) { r->close(&st); });
        }, m_sql);
    } catch (const DbError &e) {
        throw explainTextFailure(e, params);
    }
}

std::uint64_t Statement::execute(const std::vector<Value> &params, std::vector<Value> *out)
{
    checkValid();
    std::vector<unsigned char> buf(m_outLength);
    std::uint64_t affected = 0;
    Connection &conn = *m_conn;
    try {
        conn.run([&] {
            Input in = bind(params);
            fb::Status st;
            m_h->stmt->execute(&st, conn.transaction(), in.meta,
                               in.buffer.empty() ? nullptr : in.buffer.data(), m_h->outMeta.get(),
                               m_outLength ? buf.data() : nullptr);
            affected = m_h->stmt->getAffectedRecords(&st);
            // A blob in the returned row is read here, inside the same translation.
            if (out && m_outLength) {
                // out is sized to the columns and reset to default Values, so NULL columns stay
                // default.
                out->assign(m_columns.size(), Value{});
                readRow(buf.data(), *out);
            }
        }, m_sql);
    } catch (const DbError &e) {
        throw explainTextFailure(e, params);
    }
    // Only a statement that succeeded and is not a SELECT marks a write on the connection.
    if (!m_select)
        conn.noteWrite();
    return affected;
}

QString Statement::subject(size_t i) const
{
    if (i < size_t(m_names.size()) && !m_names[int(i)].isEmpty())
        return QStringLiteral("O campo %1").arg(m_names[int(i)]);
    return QStringLiteral("O parâmetro %1").arg(i + 1);
}

// Firebird says only that some text could not be converted or was too long; the bound values
// tell which field and which characters. A refusal of our own gets the statement in its detail.
DbError Statement::explainTextFailure(const DbError &e, const std::vector<Value> &params) const
{
    // A value refused before the database saw it: the log gets the statement with what the
    // message leaves out.
    if (e.gdsCode() == 0 && !e.detail().isEmpty())
        return DbError(e.message(), e.kind(), 0, {}, m_sql + QLatin1Char('\n') + e.detail());
    // Only transliteration and truncation errors get a per-field explanation. Any other error is
    // returned unchanged.
    const bool transliteration = e.hasCode(isc_transliteration_failed);
    const bool truncation = e.hasCode(isc_string_truncation);
    if (!transliteration && !truncation)
        return e;
    QStringList lines;
    for (size_t i = 0; i < params.size() && i < m_params.size(); ++i) {
        const ColumnInfo &c = m_params[i];
        const auto *text = std::get_if<QString>(&params[i]);
        // Only non-null strings bound to text parameters are checked.
        if (!text || text->isNull() || !(c.sqlType == SQL_TEXT || c.sqlType == SQL_VARYING))
            continue;
        if (transliteration) {
            const QString bad = outsideWin1252(*text);
            if (!bad.isEmpty())
                lines << QStringLiteral("%1 não aceita os caracteres: %2").arg(subject(i), bad);
        } else {
            // Length is counted in code points against charLength. A VARCHAR(5) that receives
            // "abcdefg" gives "aceita no máximo 5 caracteres e recebeu 7".
            const qsizetype chars = text->toUcs4().size();
            if (chars > c.charLength)
                lines << QStringLiteral("%1 aceita no máximo %2 caracteres e recebeu %3.")
                             .arg(subject(i)).arg(c.charLength).arg(chars);
        }
    }
    // If no bound value explains the error, the server's message stands.
    if (lines.isEmpty())
        return e;
    // The new message keeps the server's kind, codes, SQL state and detail.
    return DbError(lines.join(QLatin1Char('\n')), e.kind(), e.gdsCode(), e.sqlState(), e.detail(), e.gdsCodes());
}

void Statement::readRow(const unsigned char *buf, std::vector<Value> &row) const
{
    const size_t n = m_columns.size();
    for (size_t i = 0; i < n; ++i) {
        const ColumnInfo &c = m_columns[i];
        // A non-zero null flag leaves the slot exactly as the caller made it.
        if (*reinterpret_cast<const short *>(buf + c.nullOffset))
            continue; // stays null
        readColumn(buf, c, row[i]);
    }
}

void Statement::readColumn(const unsigned char *buf, const ColumnInfo &c, Value &out) const
{
    const unsigned char *p = buf + c.offset;
    switch (c.sqlType) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64: {
        std::int64_t v;
        if (c.sqlType == SQL_SHORT) {
            std::int16_t x;
            std::memcpy(&x, p, sizeof x);
            v = x;
        } else if (c.sqlType == SQL_LONG) {
            std::int32_t x;
            std::memcpy(&x, p, sizeof x);
            v = x;
        } else {
            std::memcpy(&v, p, sizeof v);
        }
        // Numeric keeps exact scaled digits in Currency. Float divides instead, so 12345 with 5
        // decimals gives 0.12345.
        if (c.type == FieldType::Integer)
            out.emplace<std::int64_t>(v);
        else if (c.type == FieldType::Numeric)
            out.emplace<Currency>(Currency::fromScaled(v, c.decimals));
        else
            out.emplace<double>(double(v) / std::pow(10.0, c.decimals));
        return;
    }
    case SQL_FLOAT: {
        float f;
        std::memcpy(&f, p, sizeof f);
        out.emplace<double>(f);
        return;
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double d;
        std::memcpy(&d, p, sizeof d);
        out.emplace<double>(d);
        return;
    }
    case SQL_BOOLEAN:
        out.emplace<bool>(*p != 0);
        return;
    case SQL_TEXT:
    case SQL_VARYING: {
        const char *s = reinterpret_cast<const char *>(p);
        // CHAR occupies its whole byte length. VARCHAR starts with a 2-byte length, which replaces
        // len.
        int len = int(c.length);
        if (c.sqlType == SQL_VARYING) {
            std::uint16_t l;
            std::memcpy(&l, p, sizeof l);
            len = l;
            s += sizeof l;
        }
        if (c.charSet == CharsetOctets) {
            out.emplace<QByteArray>(s, len);
            return;
        }
        if (c.charSet == CharsetNone) {
            // Text in character set NONE is read as Latin-1.
            out.emplace<QString>(QString::fromLatin1(s, len));
            return;
        }
        QString &text = out.emplace<QString>(QString::fromUtf8(s, len));
        // CHAR comes padded to its byte length; keep the declared number of characters.
        if (c.sqlType == SQL_TEXT && text.size() > c.charLength)
            text.truncate(c.charLength);
        return;
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, p, sizeof d);
        out.emplace<QDate>(decodeDate(d));
        return;
    }
    case SQL_TYPE_TIME: {
        ISC_TIME t;
        std::memcpy(&t, p, sizeof t);
        out.emplace<QTime>(decodeTime(t));
        return;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, p, sizeof ts);
        out.emplace<QDateTime>(decodeDate(ts.timestamp_date), decodeTime(ts.timestamp_time));
        return;
    }
    case SQL_BLOB: {
        ISC_QUAD id;
        std::memcpy(&id, p, sizeof id);
        QByteArray bytes;
        fb::Status st;
        fb::Ref<IBlob> blob(m_conn->attachment()->openBlob(&st, m_conn->transaction(), &id, 0, nullptr));
        char chunk[BlobSegment];
        // Segments are read until getSegment returns something other than OK or SEGMENT, which
        // ends the loop at the end of the blob.
        for (;;) {
            unsigned got = 0;
            const int r = blob->getSegment(&st, sizeof chunk, chunk, &got);
            if (r != IStatus::RESULT_OK && r != IStatus::RESULT_SEGMENT)
                break;
            bytes.append(chunk, got);
        }
        blob.end([&](IBlob *b) { b->close(&st); });
        if (c.subType == 1)
            out.emplace<QString>(QString::fromUtf8(bytes));
        else
            out.emplace<QByteArray>(std::move(bytes));
        return;
    }
    default:
        // An unhandled column type leaves the value untouched.
        return;
    }
}

} // namespace tavo::db
