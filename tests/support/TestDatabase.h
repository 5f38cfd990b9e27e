#pragma once

#include "db/Connection.h"
#include "db/Currency.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

namespace tavo::test {

// Where a test's database is served: by the embedded engine, or by the private server that
// the test command starts on 127.0.0.1 (TAVO_TEST_SERVER="127.0.0.1/port").
enum class DbMode { Embedded, Server };

// Which tables the database holds: the program's own schema, or the data layer's test tables.
enum class TestSchema { Program, DataLayer };

bool serverAvailable();

// The attachment of a connection (CURRENT_CONNECTION), for another connection to watch it.
std::int64_t anexoDe(db::Connection &conn);
// Whether attachment `anexo` waits for a row (MON$STATEMENTS, state 1) in a statement starting
// with `inicio`; read by `observador` in a short transaction of its own, so it sees it now.
bool esperaPorLinha(db::Connection &observador, std::int64_t anexo, const QString &inicio);

// A fresh database for one test: a copy of the template built once from the test schema.
// Removed when the object dies.
class TestDatabase
{
public:
    explicit TestDatabase(DbMode mode = DbMode::Embedded, TestSchema schema = TestSchema::Program);
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    const QString &path() const { return m_path; }
    db::ConnectionParams params() const;

private:
    DbMode m_mode;
    QString m_path;
};

// A test with a fresh database and one open connection, `conn`.
class DbTest : public ::testing::Test
{
protected:
    explicit DbTest(DbMode mode = DbMode::Embedded, TestSchema schema = TestSchema::Program)
        : m_mode(mode), m_schema(schema) {}
    void SetUp() override;
    void TearDown() override;
    // Another connection to the same database: a second terminal.
    std::unique_ptr<db::Connection> openSecond() const;
    // Runs a statement and commits it.
    void sql(const QString &text);
    // What a server restart or a broken network does to `conn`: another terminal ends its
    // attachment, as the database administrator would.
    void cutConnection();
    // The first column of every row of a query, NULL as "<nulo>".
    QStringList coluna(const QString &text);

    DbMode m_mode;
    TestSchema m_schema;
    std::unique_ptr<TestDatabase> database;
    db::Connection conn;
};

// The same tests, once embedded and once on the private server.
class DbModeTest : public DbTest, public ::testing::WithParamInterface<DbMode>
{
protected:
    explicit DbModeTest(TestSchema schema = TestSchema::Program) : DbTest(GetParam(), schema) {}
    void SetUp() override;
};

std::string modeName(const ::testing::TestParamInfo<DbMode> &info);

// A test's money value written as the program shows it ("1.234,56"); a bad one fails the test.
Currency money(const char *text);
// The first column of the first row of a query: a count, a maximum, a generator's value.
std::int64_t scalar(db::Connection &c, const QString &sql);
inline void PrintTo(DbMode m, std::ostream *os) { *os << (m == DbMode::Server ? "Server" : "Embedded"); }

} // namespace tavo::test

#define TAVO_BOTH_MODES(Suite)                                                              \
    INSTANTIATE_TEST_SUITE_P(, Suite,                                                        \
                             ::testing::Values(::tavo::test::DbMode::Embedded,               \
                                               ::tavo::test::DbMode::Server),                \
                             ::tavo::test::modeName)
