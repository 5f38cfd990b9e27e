// The price lookup and the product picker on a large product table: what one keystroke costs
// for texts that match many products, a few and none, against one bare pass over the same table
// in the same run. The price lookup reads its first page (what the window shows at once); the
// picker every matching row. Reading the whole lookup list page by page, as scrolling to its
// end does, is the yardstick of the first page. Prints each benchmark, then the figures.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "DemoDatabase.h"
#include "PesquisaProdutos.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <map>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int Products = 100000;
constexpr int Batch = 25000;

// A fifth of the descriptions start with PIZZA, one in a hundred holds CALABRESA; fifty
// brands; one product in ten inactive, one in four without stock.
void insertProducts(Connection &c, int from, int to)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = %1;
        begin
          while (i <= %2) do begin
            insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, COMPLEMENTO, CODBARRA, REFERENCIA, APLICACAO,
              FK_MARCA, GRUPO, ATIVO, RESTAUTANTE, PR_VENDA, QTD_ATUAL, QTD_FISCAL)
            values (:i, 1,
              decode(mod(:i, 5), 0, 'PIZZA ', 1, 'LANCHE ', 2, 'PORÇÃO ', 3, 'BEBIDA ', 'SOBREMESA ')
                || iif(mod(:i, 100) = 7, 'CALABRESA ', 'ESPECIAL ') || :i,
              'PRODUTO DE TESTE ' || :i, lpad(:i, 13, '0'), 'REF-' || :i, 'USO GERAL',
              mod(:i, 50) + 1, mod(:i, 6) + 1, iif(mod(:i, 10) = 9, 'N', 'S'), 'S',
              10 + mod(:i, 90), iif(mod(:i, 4) = 0, 0, mod(:i, 300)), 0);
            i = i + 1;
          end
        end)").arg(from).arg(to));
}

ConnectionParams prepareDatabase()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("produtos.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1;
        begin
          while (i <= 50) do begin
            insert into MARCA (CODIGO, DESCRICAO) values (:i, 'MARCA ' || :i);
            i = i + 1;
          end
        end)"));
    for (int from = 1; from <= Products; from += Batch) {
        insertProducts(c, from, std::min(from + Batch - 1, Products));
        c.commit();
    }
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX PK_PRODUTO"));
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX IDX_PRODUTO_DESCRICAO"));
    c.commit();
    c.close();
    return p;
}

Connection searchConnection;

Connection &connection()
{
    if (!searchConnection.isOpen())
        searchConnection.open(prepareDatabase());
    return searchConnection;
}

// One keystroke of the price lookup: the list of the fields as they stand, its first page read.
void BM_Preco(benchmark::State &state, FiltrosPreco filtros, bool porParte)
{
    TPesquisaPrecos lista(connection());
    for (auto _ : state) {
        lista.Pesquisa(filtros, {porParte, false});
        benchmark::DoNotOptimize(lista.rowCount());
    }
    state.counters["rows"] = lista.rowCount();
}

// The whole lookup list with no field, read page by page as scrolling to its end does.
void BM_PrecoTodas(benchmark::State &state)
{
    TPesquisaPrecos lista(connection());
    for (auto _ : state) {
        lista.Pesquisa({}, {});
        while (lista.canFetchMore({}))
            lista.fetchMore({});
        benchmark::DoNotOptimize(lista.rowCount());
    }
    state.counters["rows"] = lista.rowCount();
}

// One keystroke of the product picker.
void BM_Cardapio(benchmark::State &state, const char *texto)
{
    Query q(connection());
    for (auto _ : state) {
        PreparaPesquisaCardapio(q, QString::fromUtf8(texto));
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
    state.counters["rows"] = q.recordCount();
}

// The engine reading every product once, nothing sent back but the count.
void BM_Passagem(benchmark::State &state)
{
    Query q(connection());
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM PRODUTO"));
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}

FiltrosPreco descricao(const char *texto)
{
    FiltrosPreco f;
    f.descricao = QString::fromUtf8(texto);
    return f;
}

BENCHMARK_CAPTURE(BM_Preco, tudo, FiltrosPreco{}, false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Preco, inicio_muitos, descricao("PIZZA"), false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Preco, parte_poucos, descricao("CALABRESA"), true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Preco, nenhum, descricao("XAVIER"), true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PrecoTodas)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Cardapio, poucos, "CALABRESA")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Cardapio, nenhum, "XAVIER")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Passagem)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    connection();  // build the database before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> m = reporter.in(1000);
    std::printf("\n100,000 products; one keystroke = the price lookup's first page (%d rows), the picker's "
                "every matching row\n", TPesquisaPrecos::Pagina);
    const std::pair<const char *, const char *> casos[] = {
        {"BM_Preco/tudo", "price lookup, no field (on show), first page of 90,000 rows"},
        {"BM_Preco/inicio_muitos", "price lookup, \"PIZZA\" from the start, first page of 20,000 rows"},
        {"BM_Preco/parte_poucos", "price lookup, \"CALABRESA\" anywhere, first page of 1,000 rows"},
        {"BM_Preco/nenhum", "price lookup, \"XAVIER\" anywhere: none"},
        {"BM_PrecoTodas", "price lookup, no field, every page to the end: 90,000 rows"},
        {"BM_Cardapio/poucos", "picker, \"CALABRESA\": 1,000 rows"},
        {"BM_Cardapio/nenhum", "picker, \"XAVIER\": none"},
    };
    const bool passagem = m.count("BM_Passagem") != 0;
    for (const auto &[nome, texto] : casos)
        if (m.count(nome) != 0)
            std::printf("%s: %.2f ms%s\n", texto, m[nome],
                        passagem ? qPrintable(QStringLiteral(" (%1x count(*))").arg(m[nome] / m["BM_Passagem"], 0, 'f', 2))
                                 : "");
    if (passagem)
        std::printf("bare pass over PRODUTO, count(*): %.2f ms\n", m["BM_Passagem"]);
    if (m.count("BM_Preco/tudo") != 0) {
        std::printf("price lookup on show: first page %.2f ms, goal under 20 ms: %s\n", m["BM_Preco/tudo"],
                    m["BM_Preco/tudo"] < 20 ? "met" : "NOT met");
        if (m.count("BM_PrecoTodas") != 0)
            std::printf("first page / whole list read to its end: 1/%.0f\n", m["BM_PrecoTodas"] / m["BM_Preco/tudo"]);
    }
    searchConnection.close();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(QDir(benchDir()).filePath(QStringLiteral("produtos.fdb")));
    benchmark::Shutdown();
    return 0;
}
