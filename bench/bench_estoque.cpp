// The stock moves of one order line on a large product table: the three calls order entry makes
// for a line (the product, its grid variant, its kit's components), committed, for a kit of
// three components and for a plain product, against one bare insert plus commit measured in the
// same run. Prints each benchmark, then the ratios.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "DMEstoque.h"
#include "DemoDatabase.h"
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
constexpr int Kits = 10000;  // products 1..Kits are kits of three plain products each

ConnectionParams prepareDatabase()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("estoque.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1;
        begin
          while (i <= %1) do begin
            insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, ATIVO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL, PR_VENDA)
            values (:i, 1, 'PRODUTO ' || :i, 'S', 'N', iif(:i <= %2, 'S', 'N'), 1000000, 1000000, 10);
            if (i <= %2) then begin
              insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (:i, %2 + 3 * :i - 2, 1);
              insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (:i, %2 + 3 * :i - 1, 2);
              insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (:i, %2 + 3 * :i, 0.5);
            end
            i = i + 1;
          end
        end)").arg(Products).arg(Kits));
    c.commit();
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX PK_PRODUTO"));
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX IDX_PRODUTO_COMPOSICAO_KIT"));
    c.commit();
    c.close();
    return p;
}

Connection benchConnection;

Connection &connection()
{
    if (!benchConnection.isOpen())
        benchConnection.open(prepareDatabase());
    return benchConnection;
}

// One order line's stock moves as order entry makes them, in one unit, committed.
void BM_Linha(benchmark::State &state, bool kit)
{
    Connection &c = connection();
    TDMEstoque estoque;
    estoque.setConexao(&c);
    int i = 0;
    const Quantidade um = Quantidade::fromInt(1);
    for (auto _ : state) {
        const int produto = kit ? 1 + i % Kits : Kits + 1 + i % (Products - Kits);
        ++i;
        inTransaction(c, [&] {
            estoque.AtualizaEstoque(produto, um, {}, QStringLiteral("S"), QStringLiteral("R"));
            estoque.AtualizaGrade(produto, 0, um, QStringLiteral("S"), {});
            estoque.AtualizaComposicao(produto, um, {}, QStringLiteral("S"), QStringLiteral("R"));
        });
    }
}

// The floor under BM_Linha/kit: the same statements, prepared once, run for the same line
// (the kit's row, its components read, each component's row), committed.
void BM_LinhaPreparada(benchmark::State &state)
{
    Connection &c = connection();
    Query mover(c);
    mover.setSql(QStringLiteral("UPDATE PRODUTO SET QTD_ATUAL = QTD_ATUAL - CAST(:D AS NUMERIC(18,3)) "
                                "WHERE CODIGO = :P AND (SERVICO IS NULL OR SERVICO = 'N')"));
    Query componentes(c);
    componentes.setSql(QStringLiteral("SELECT C.ID_PRODUTO, C.QUANTIDADE FROM PRODUTO_COMPOSICAO C JOIN PRODUTO P "
                                      "ON P.CODIGO = C.FK_PRODUTO WHERE C.FK_PRODUTO = :N AND P.COMPOSICAO = 'S'"));
    int i = 0;
    for (auto _ : state) {
        const int produto = 1 + i++ % Kits;
        inTransaction(c, [&] {
            mover.paramByName(QStringLiteral("D")).setAsCurrency(Quantidade::fromInt(1));
            mover.paramByName(QStringLiteral("P")).setAsInteger(produto);
            mover.execSql();
            componentes.close();
            componentes.paramByName(QStringLiteral("N")).setAsInteger(produto);
            componentes.open();
            for (; !componentes.eof(); componentes.next()) {
                mover.paramByName(QStringLiteral("D")).setAsCurrency(componentes.field(1).asCurrency());
                mover.paramByName(QStringLiteral("P")).setAsInteger(componentes.field(0).asInteger());
                mover.execSql();
            }
        });
    }
}

// One bare insert of a small row, prepared once, and its commit.
void BM_InsertCommit(benchmark::State &state)
{
    Connection &c = connection();
    Query q(c);
    q.setSql(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, E_S, QTD_A) VALUES (:CODIGO, 1, 'S', 1)"));
    std::int64_t codigo = 0;
    for (auto _ : state) {
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(++codigo);
        q.execSql();
        c.commit();
    }
    c.executeImmediate(QStringLiteral("DELETE FROM ACERTA_ESTOQUE"));  // after the timing
    c.commit();
}

BENCHMARK_CAPTURE(BM_Linha, kit, true)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Linha, simples, false)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_LinhaPreparada)->Unit(benchmark::kMicrosecond)->MinTime(2);
BENCHMARK(BM_InsertCommit)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    connection();  // build the database before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> m = reporter.in(1e6);
    std::printf("\n100,000 products, 10,000 kits of three; one line's stock = product, grid variant, kit "
                "components, committed\n");
    if (m.count("BM_InsertCommit")) {
        std::printf("bare insert + commit: %.0f us\n", m["BM_InsertCommit"]);
        for (const auto &[nome, texto] : {std::pair{"BM_Linha/kit", "kit of three"},
                                          std::pair{"BM_Linha/simples", "plain product"}})
            if (m.count(nome))
                std::printf("stock of a line, %s: %.0f us (ratio %.2f to the bare insert + commit)\n", texto,
                            m[nome], m[nome] / m["BM_InsertCommit"]);
        if (m.count("BM_LinhaPreparada"))
            std::printf("the kit line's statements prepared once: %.0f us (ratio %.2f)\n", m["BM_LinhaPreparada"],
                        m["BM_LinhaPreparada"] / m["BM_InsertCommit"]);
    }
    benchConnection.close();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(QDir(benchDir()).filePath(QStringLiteral("estoque.fdb")));
    benchmark::Shutdown();
    return 0;
}
