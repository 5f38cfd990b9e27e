#include "TestDatabase.h"

#include "db/Query.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcessEnvironment>
#include <QUuid>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tavo::test {

namespace {

// Test databases live under one folder that the private server (running as user firebird)
// can also read and write.
QString workDir()
{
    QString dir = qEnvironmentVariable("TAVO_TEST_TMP");
    if (dir.isEmpty())
        dir = QDir::temp().filePath(QStringLiteral("tavo-tests"));
    QDir().mkpath(dir);
    QFile::setPermissions(dir, QFileDevice::Permissions(0x7777));
    return dir;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

QStringList scriptsOf(TestSchema schema)
{
    if (schema == TestSchema::DataLayer)
        return {QStringLiteral(TAVO_TEST_SCHEMA)};
    return {QStringLiteral(TAVO_PROGRAM_SCHEMA)};
}

// Builds the template once per run for these scripts' text; concurrent test processes wait
// on a lock.
QString templatePath(TestSchema schema)
{
    static QHash<int, QString> built;
    if (built.contains(int(schema)))
        return built.value(int(schema));
    const QStringList scripts = scriptsOf(schema);
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &s : scripts)
        hash.addData(readFile(s));
    const QString dir = workDir();
    const QString target = QDir(dir).filePath(
        QStringLiteral("template-%1.fdb").arg(QString::fromLatin1(hash.result().toHex().left(12))));

    const QByteArray lockName = QDir(dir).filePath(QStringLiteral("template.lock")).toLocal8Bit();
    const int fd = ::open(lockName.constData(), O_CREAT | O_RDWR, 0666);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
        throw std::runtime_error("cannot lock the test template");
    try {
        if (!QFile::exists(target)) {
            const QString building = target + QStringLiteral(".building");
            QFile::remove(building);
            db::ConnectionParams p;
            p.database = building;
            db::Connection::createFromScripts(p, scripts);
            if (!QFile::rename(building, target))
                throw std::runtime_error("cannot place the test template");
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    built.insert(int(schema), target);
    return target;
}

} // namespace

bool serverAvailable()
{
    return !qEnvironmentVariableIsEmpty("TAVO_TEST_SERVER");
}

TestDatabase::TestDatabase(DbMode mode, TestSchema schema) : m_mode(mode)
{
    const QString tmpl = templatePath(schema);
    m_path = QDir(workDir()).filePath(
        QStringLiteral("t-%1.fdb").arg(QUuid::createUuid().toString(QUuid::Id128).left(16)));
    if (!QFile::copy(tmpl, m_path))
        throw std::runtime_error("cannot copy the test template");
    // The private server runs as another user.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                      | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther);
}

TestDatabase::~TestDatabase()
{
    QFile::remove(m_path);
}

db::ConnectionParams TestDatabase::params() const
{
    db::ConnectionParams p;
    p.database = m_path;
    p.lockTimeoutSeconds = 5;
    // Tests cut links on purpose and expect the statement that meets the cut to say so; the
    // ones about a link lost while idle ask for the check themselves.
    p.idleCheckMs = -1;
    if (m_mode == DbMode::Server) {
        const QString server = qEnvironmentVariable("TAVO_TEST_SERVER");
        p.local = false;
        p.server = server.section(QLatin1Char('/'), 0, 0);
        p.port = server.section(QLatin1Char('/'), 1, 1).toInt();
        p.password = qEnvironmentVariable("TAVO_TEST_SERVER_PASSWORD", QStringLiteral("masterkey"));
    }
    return p;
}

void DbTest::SetUp()
{
    database = std::make_unique<TestDatabase>(m_mode, m_schema);
    conn.open(database->params());
}

void DbTest::TearDown()
{
    conn.close();
    database.reset();
}

std::unique_ptr<db::Connection> DbTest::openSecond() const
{
    auto second = std::make_unique<db::Connection>();
    second->open(database->params());
    return second;
}

void DbTest::sql(const QString &text)
{
    conn.executeImmediate(text);
    conn.commit();
}

void DbTest::cutConnection()
{
    db::Query id(conn);
    id.setSql(QStringLiteral("select current_connection from rdb$database"));
    id.open();
    auto other = openSecond();
    db::Query cut(*other);
    cut.setSql(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"));
    cut.paramByName(QStringLiteral("ID")).setAsInteger(id.field(0).asInteger());
    if (cut.execSql() != 1)
        throw std::runtime_error("the attachment to cut was not found");
    other->commit();
}

std::int64_t anexoDe(db::Connection &conn)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE"));
    q.open();
    return q.field(0).asInteger();
}

bool esperaPorLinha(db::Connection &observador, std::int64_t anexo, const QString &inicio)
{
    bool espera = false;
    observador.inSeparateTransaction([&] {
        db::Query q(observador);
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = :A "
                                "AND MON$STATE = 1 AND MON$SQL_TEXT STARTING WITH :S"));
        q.paramByName(QStringLiteral("A")).setAsInteger(anexo);
        q.paramByName(QStringLiteral("S")).setAsString(inicio);
        q.open();
        espera = q.field(0).asInteger() > 0;
    });
    return espera;
}

QStringList DbTest::coluna(const QString &text)
{
    db::Query q(conn);
    q.setSql(text);
    q.open();
    QStringList out;
    for (; !q.eof(); q.next())
        out << (q.field(0).isNull() ? QStringLiteral("<nulo>") : q.field(0).asString());
    return out;
}

void DbModeTest::SetUp()
{
    if (GetParam() == DbMode::Server && !serverAvailable())
        GTEST_SKIP() << "private Firebird server not started (TAVO_TEST_SERVER unset)";
    DbTest::SetUp();
}

std::string modeName(const ::testing::TestParamInfo<DbMode> &info)
{
    return info.param == DbMode::Server ? "Server" : "Embedded";
}

Currency money(const char *text)
{
    const auto c = Currency::parse(QString::fromUtf8(text));
    if (!c)
        throw std::runtime_error(std::string("bad test value ") + text);
    return *c;
}

std::int64_t scalar(db::Connection &c, const QString &sql)
{
    db::Query q(c);
    q.setSql(sql);
    q.open();
    return q.field(0).asInteger();
}

} // namespace tavo::test
