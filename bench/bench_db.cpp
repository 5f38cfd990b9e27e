// The data layer against the bare client API, and key and gapless numbering on a large table.
// Prints each benchmark, then the ratios the budgets speak of.

#include "PastaBench.h"
#include "db/Connection.h"
#include "db/Currency.h"
#include "db/FbApi.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>
#include <ibase.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstring>
#include <map>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int Rows = 100000;
constexpr int KeyRows = 1000000;

ConnectionParams paramsFor(const QString &name)
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(name);
    return p;
}

// Built once and kept between runs: filling a million rows takes a while.
ConnectionParams prepareDatabase()
{
    const ConnectionParams p = paramsFor(QStringLiteral("bench-v1.fdb"));
    if (QFile::exists(p.database))
        return p;
    const QString building = p.database + QStringLiteral(".building");
    QFile::remove(building);
    ConnectionParams b = p;
    b.database = building;
    Connection::createDatabase(b);
    Connection c;
    c.open(b);
    c.executeScript(QStringLiteral(R"(
        create table LINHAS (
          CODIGO integer not null primary key, PEQUENO smallint, GRANDE bigint,
          VALOR numeric(18,2), QTD numeric(18,3), PRECO numeric(18,4),
          NOME varchar(100), SIGLA char(10), DATA date, MOMENTO timestamp);
        create table COM_INDICE (CODIGO integer not null primary key);
        create descending index IDX_COM_INDICE_DESC on COM_INDICE (CODIGO);
        create table SEM_INDICE (CODIGO integer not null primary key);
    )"));
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 0;
        begin
          while (i < %1) do begin
            insert into LINHAS values (:i, mod(:i, 30000), :i * 1000, :i * 1.25, :i * 0.001, :i * 0.0001,
              'CLIENTE NÚMERO ' || :i || ' DA SILVA', 'UN', dateadd(mod(:i, 3000) day to date '2020-01-01'),
              dateadd(:i second to timestamp '2020-01-01 08:00:00'));
            i = i + 1;
          end
        end)").arg(Rows));
    for (const char *table : {"COM_INDICE", "SEM_INDICE"})
        c.executeImmediate(QStringLiteral(
            "execute block as declare i integer = 1; begin while (i <= %1) do begin "
            "insert into %2 values (:i); i = i + 1; end end").arg(KeyRows).arg(QLatin1String(table)));
    c.commit();
    c.close();
    QFile::rename(building, p.database);
    return p;
}

Connection &connection()
{
    static Connection c;
    if (!c.isOpen())
        c.open(prepareDatabase());
    return c;
}

const QString SelectAll = QStringLiteral("select * from LINHAS");

void DatasetOpen(benchmark::State &state)
{
    Connection &c = connection();
    for (auto _ : state) {
        Query q(c);
        q.setSql(SelectAll);
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}

// What any client must do at the least: fetch every row and turn each value into the same
// program type the dataset gives (Currency, QString, QDate, ...), without keeping the rows.
void BareClientLoop(benchmark::State &state)
{
    using namespace Firebird;
    Connection &c = connection();
    fb::Status st;
    const QByteArray sql = SelectAll.toUtf8();
    fb::Ref<IStatement> stmt(c.attachment()->prepare(&st, c.transaction(), 0, sql.constData(), SQL_DIALECT_V6,
                                                     IStatement::PREPARE_PREFETCH_METADATA));
    fb::Ref<IMessageMetadata> meta(stmt->getOutputMetadata(&st));
    const unsigned n = meta->getCount(&st);
    std::vector<unsigned> type(n), offset(n), nullOffset(n), length(n);
    std::vector<int> scale(n);
    for (unsigned i = 0; i < n; ++i) {
        type[i] = meta->getType(&st, i) & ~1u;
        offset[i] = meta->getOffset(&st, i);
        nullOffset[i] = meta->getNullOffset(&st, i);
        length[i] = meta->getLength(&st, i);
        scale[i] = meta->getScale(&st, i);
    }
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    for (auto _ : state) {
        fb::Ref<IResultSet> rs(stmt->openCursor(&st, c.transaction(), nullptr, nullptr, meta.get(), 0));
        std::int64_t sum = 0;
        while (rs->fetchNext(&st, buf.data()) == IStatus::RESULT_OK) {
            for (unsigned i = 0; i < n; ++i) {
                const unsigned char *p = buf.data() + offset[i];
                if (*reinterpret_cast<const short *>(buf.data() + nullOffset[i]))
                    continue;
                switch (type[i]) {
                case SQL_SHORT: { std::int16_t x; std::memcpy(&x, p, 2); sum += scale[i] ? Currency::fromScaled(x, -scale[i]).truncated() : x; break; }
                case SQL_LONG: { std::int32_t x; std::memcpy(&x, p, 4); sum += scale[i] ? Currency::fromScaled(x, -scale[i]).truncated() : x; break; }
                case SQL_INT64: { std::int64_t x; std::memcpy(&x, p, 8); sum += scale[i] ? Currency::fromScaled(x, -scale[i]).truncated() : x; break; }
                case SQL_VARYING: { std::uint16_t l; std::memcpy(&l, p, 2); sum += QString::fromUtf8(reinterpret_cast<const char *>(p + 2), l).size(); break; }
                case SQL_TEXT: { sum += QString::fromUtf8(reinterpret_cast<const char *>(p), length[i]).size(); break; }
                case SQL_TYPE_DATE: { ISC_DATE d; std::memcpy(&d, p, 4); sum += QDate::fromJulianDay(d + 2400001).day(); break; }
                case SQL_TIMESTAMP: { ISC_TIMESTAMP ts; std::memcpy(&ts, p, 8);
                    sum += QDateTime(QDate::fromJulianDay(ts.timestamp_date + 2400001),
                                     QTime::fromMSecsSinceStartOfDay(int(ts.timestamp_time / 10))).time().second();
                    break; }
                default: break;
                }
            }
        }
        rs.end([&](IResultSet *r) { r->close(&st); });
        benchmark::DoNotOptimize(sum);
    }
    stmt.end([&](IStatement *s) { s->free(&st); });
}

void NextNumberWithDescendingIndex(benchmark::State &state)
{
    Connection &c = connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(nextNumber(c, QStringLiteral("COM_INDICE"), QStringLiteral("CODIGO")));
}

void NextNumberWithoutDescendingIndex(benchmark::State &state)
{
    Connection &c = connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(nextNumber(c, QStringLiteral("SEM_INDICE"), QStringLiteral("CODIGO")));
}

// The key of a numbered table from its generator (made on the first call, past the largest key).
void NextKeyFromGenerator(benchmark::State &state)
{
    Connection &c = connection();
    for (auto _ : state)
        benchmark::DoNotOptimize(nextKey(c, QStringLiteral("COM_INDICE"), QStringLiteral("CODIGO")));
}

BENCHMARK(DatasetOpen)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BareClientLoop)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(NextKeyFromGenerator)->Unit(benchmark::kMicrosecond);
BENCHMARK(NextNumberWithDescendingIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(NextNumberWithoutDescendingIndex)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs)
            if (r.run_type == Run::RT_Iteration)
                seconds[r.benchmark_name().substr(0, r.benchmark_name().find('/'))] =
                    r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
    }
    std::map<std::string, double> seconds;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &s = reporter.seconds;
    auto has = [&](const char *k) { return s.count(k) > 0; };
    std::printf("\n");
    if (has("DatasetOpen") && has("BareClientLoop"))
        std::printf("dataset open / bare client loop (100,000 rows): %.2fx (goal: at most 1.2x)\n",
                    s["DatasetOpen"] / s["BareClientLoop"]);
    if (has("NextKeyFromGenerator"))
        std::printf("next key from the generator (1,000,000 rows): %.3f ms (goal: under 1 ms)\n",
                    s["NextKeyFromGenerator"] * 1000);
    if (has("NextNumberWithDescendingIndex"))
        std::printf("next number (largest plus one) with a descending index (1,000,000 rows): %.3f ms (goal: under 1 ms)\n",
                    s["NextNumberWithDescendingIndex"] * 1000);
    if (has("NextNumberWithDescendingIndex") && has("NextNumberWithoutDescendingIndex"))
        std::printf("without the index / with the descending index: %.0fx\n",
                    s["NextNumberWithoutDescendingIndex"] / s["NextNumberWithDescendingIndex"]);
    connection().close();
    benchmark::Shutdown();
    return 0;
}
