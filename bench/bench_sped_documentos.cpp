// A year of 100,000 fiscal receipts of two lines each staged for the bookkeeping file (headers
// and lines in one transaction), then their summaries, among 20,000 receipts of the year
// before. The database is built once and kept; each run stages into a batch of its own. Prints
// each benchmark, the figures, and the plan of the statement that reads the year's receipts.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "DadosSpedDocumentos.h"
#include "DemoDatabase.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int Cupons = 100000;        // in 2024
constexpr int CuponsAntes = 20000;    // in 2023
const QDate Inicio(2024, 1, 1);
const QDate Fim(2024, 12, 31);

Connection conexao;

// Receipts numbered from `de`, spread over the year from `dia`, each with two lines.
void insereCupons(Connection &c, int de, int ate, const char *dia)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = %1;
        begin
          while (i <= %2) do begin
            insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, SITUACAO, CHAVE,
              SUBTOTAL, DESCONTO, TOTAL, BASEICMS, TOTALICMS, TOTALICMSPIS, TOTALICMSCOFINS)
            values (:i, :i, '1', 1, iif(mod(:i, 4) = 0, 1 + mod(:i, 500), null),
              dateadd(mod(:i, 365) day to date '%3'), iif(mod(:i, 50) = 0, 'C', 'T'),
              lpad(:i, 44, '3'), 60.90, 1, 59.90, 59.90, 10.78, 0.39, 1.80);
            insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, UNIDADE, QTD, VALOR_ITEM, VDESCONTO, CFOP, CST,
              BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_PIS, CST_COFINS)
            values (:i * 2, :i, 1, 1, 'UN', 1, 45.90, 1, '5102', '102', 44.90, 18, 8.08, '01', '01');
            insert into NFCE_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, UNIDADE, QTD, VALOR_ITEM, CFOP, CST,
              BASE_ICMS, ALIQ_ICMS, VALOR_ICMS, CST_PIS, CST_COFINS)
            values (:i * 2 + 1, :i, 2, 2, 'LT', 2, 15.00, '5102', '102', 15.00, 18, 2.70, '49', '49');
            i = i + 1;
          end
        end)").arg(de).arg(ate).arg(QLatin1String(dia)));
}

ConnectionParams preparaBanco()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("sped-v1.fdb"));
    if (QFile::exists(p.database))
        return p;
    ConnectionParams b = p;
    b.database = p.database + QStringLiteral(".building");
    QFile::remove(b.database);
    core::createDatabase(b, programDir(), false);
    Connection c;
    c.open(b);
    c.executeScript(QStringLiteral(R"(
INSERT INTO EMPRESA (CODIGO, RAZAO) VALUES (1, 'PIZZARIA BENCH LTDA');
INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE) VALUES (1, 'PIZZA GRANDE', 'UN');
INSERT INTO PRODUTO (CODIGO, DESCRICAO, UNIDADE) VALUES (2, 'REFRIGERANTE 2L', 'LT');
)"));
    c.commit();
    insereCupons(c, 1, CuponsAntes, "2023-01-01");
    c.commit();
    for (int de = CuponsAntes + 1; de <= CuponsAntes + Cupons; de += 20000) {
        insereCupons(c, de, de + 19999, "2024-01-01");
        c.commit();
    }
    c.close();
    QFile::rename(b.database, p.database);
    return p;
}

// What earlier runs staged, so that each run starts from the sources alone.
void limpaLotes()
{
    for (const char *tabela : {"SPED_C190", "SPED_C170", "SPED_C100", "SPED_UNIDADE", "SPED"})
        conexao.executeImmediate(QStringLiteral("delete from %1").arg(QLatin1String(tabela)));
    conexao.commit();
}

// A batch of its own for each run, with the units and items the item import would stage.
int novoLote()
{
    Query q(conexao);
    q.setSql(QStringLiteral("select coalesce(max(CODIGO), 0) + 1 from SPED"));
    q.open();
    const int codigo = int(q.field(0).asInteger());
    conexao.executeImmediate(QStringLiteral("insert into SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA) "
                                            "values (%1, '2024-01-01', '2024-12-31', 1)").arg(codigo));
    conexao.executeImmediate(QStringLiteral("insert into SPED_UNIDADE (CODIGO, UNIDADE, DESCRICAO, FK_SPED) "
                                            "values (%1, 'UN', 'UN-UNIDADE', %1)").arg(codigo));
    conexao.commit();
    return codigo;
}

void BM_CuponsDeUmAno(benchmark::State &state)
{
    int documentos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int codigo = novoLote();
        state.ResumeTiming();
        documentos = TDadosSpedDocumentos(conexao, codigo).ImportaSaidaNCFe(Inicio, Fim, 1);
    }
    if (documentos != Cupons)
        state.SkipWithError("not every receipt of the year was staged");
    state.counters["receipts"] = documentos;
}

// The summaries of the last batch staged (authorised receipts: two groups each).
void BM_ResumosDeUmAno(benchmark::State &state)
{
    int resumos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        conexao.executeImmediate(QStringLiteral("delete from SPED_C190"));
        conexao.commit();
        state.ResumeTiming();
        Query q(conexao);
        q.setSql(QStringLiteral("select max(CODIGO) from SPED"));
        q.open();
        resumos = TDadosSpedDocumentos(conexao, int(q.field(0).asInteger())).REGC190();
    }
    state.counters["summaries"] = resumos;
}

// The year's receipts and their lines read alone, as the staging reads them: what the
// staging adds to the reading.
void BM_LeituraDeUmAno(benchmark::State &state)
{
    int linhas = 0;
    for (auto _ : state) {
        Query cab(conexao);
        cab.setSql(TDadosSpedDocumentos::SqlCabecalhosNFCe());
        cab.paramByName(QStringLiteral("DTINI")).setAsDate(Inicio);
        cab.paramByName(QStringLiteral("DTFIM")).setAsDate(Fim);
        cab.paramByName(QStringLiteral("EMPRESA")).setAsInteger(1);
        cab.open();
        Query lin(conexao);
        lin.setSql(QStringLiteral("select ITEM, QTD, VALOR_ITEM from NFCE_DETALHE where FKVENDA = :DOC"));
        linhas = 0;
        for (cab.first(); !cab.eof(); cab.next()) {
            lin.close();
            lin.paramByName(QStringLiteral("DOC")).setAsInteger(cab.field(0).asInteger());
            lin.open();
            linhas += lin.recordCount();
        }
    }
    state.counters["lines"] = linhas;
}

// One key of a staged line from the data layer's numbering: what every staged row pays.
void BM_UmaChave(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nextKey(conexao, QStringLiteral("SPED_C170"), QStringLiteral("CODIGO")));
}

BENCHMARK(BM_UmaChave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LeituraDeUmAno)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_CuponsDeUmAno)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ResumosDeUmAno)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    conexao.open(preparaBanco());
    limpaLotes();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms = reporter.in(1000);
    auto figura = [&](const char *nome) { return ms.count(nome) ? ms.at(nome) : -1.0; };
    std::printf("\na year of %d receipts staged (headers and %d lines): %.0f ms, %.1f us a receipt\n", Cupons,
                2 * Cupons, figura("BM_CuponsDeUmAno"), figura("BM_CuponsDeUmAno") * 1000 / Cupons);
    std::printf("  reading the same receipts and lines alone: %.0f ms (the staging %.1fx)\n",
                figura("BM_LeituraDeUmAno"), figura("BM_CuponsDeUmAno") / figura("BM_LeituraDeUmAno"));
    std::printf("their summaries: %.0f ms\n", figura("BM_ResumosDeUmAno"));
    std::printf("one key from the numbering: %.0f us, %.0f%% of the staging's time for its %d rows\n",
                figura("BM_UmaChave") * 1000, figura("BM_UmaChave") * 3 * Cupons * 100 / figura("BM_CuponsDeUmAno"),
                3 * Cupons);
    Query q(conexao);
    q.setSql(TDadosSpedDocumentos::SqlCabecalhosNFCe());
    std::printf("plan of the year's receipts: %s\n", qPrintable(q.plan().simplified()));
    benchmark::Shutdown();
    return 0;
}
