// Staging a year for the fiscal bookkeeping file: 100,000 fiscal receipts of three lines
// (300,000 lines), 2,000 purchases of five lines, 1,000 products and 5,000 customers. Each
// import runs over the whole year (the inventory over the year's movements), against the floor
// of reading the year's receipt lines once. Prints each benchmark, then the ratios.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "DadosSped.h"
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

constexpr int Cupons = 100000;
constexpr int Compras = 2000;
constexpr int Produtos = 1000;
constexpr int Clientes = 5000;
const QDate Inicio{2025, 1, 1};
const QDate Fim{2025, 12, 31};

ConnectionParams prepareDatabase()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("sped.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1; declare j integer;
        begin
          insert into EMPRESA (CODIGO, RAZAO, ID_CIDADE) values (1, 'MATRIZ', 3550308);
          insert into UNIDADE (CODIGO, DESCRICAO) values ('UN', 'UNIDADE');
          insert into SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA) values (1, '2025-01-01', '2025-12-31', 1);
          while (i <= %1) do begin
            insert into PRODUTO (CODIGO, DESCRICAO, UNIDADE, TIPO, NCM, PR_CUSTO)
            values (:i, 'PRODUTO ' || :i, 'UN', '00', '22021000', 2.5);
            i = i + 1;
          end
          i = 1;
          while (i <= %2) do begin
            insert into PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, CODMUN)
            values (:i, 'CLIENTE ' || :i, '123.456.789-01', 'RUA ' || :i, 3550308);
            i = i + 1;
          end
          i = 1;
          while (i <= %3) do begin
            insert into NFCE_MASTER (CODIGO, FKEMPRESA, ID_CLIENTE, DATA_EMISSAO, SITUACAO)
            values (:i, 1, 1 + mod(:i, %2), dateadd(mod(:i, 365) day to date '2025-01-01'), 'T');
            j = 0;
            while (j < 3) do begin
              insert into NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD)
              values (3 * :i + :j, :i, 1 + mod(3 * :i + :j, %1), 1);
              j = j + 1;
            end
            i = i + 1;
          end
          i = 1;
          while (i <= %4) do begin
            insert into COMPRA (ID, EMPRESA, FORNECEDOR, DTENTRADA, STATUS, MODELO, EHFISCAL)
            values (:i, 1, 1 + mod(:i, 50), dateadd(mod(:i, 365) day to date '2025-01-01'), 'F', '55', 'S');
            j = 0;
            while (j < 5) do begin
              insert into COMPRA_ITENS (FK_COMPRA, FK_PRODUTO, QTD) values (:i, 1 + mod(5 * :i + :j, %1), 200);
              j = j + 1;
            end
            i = i + 1;
          end
        end)").arg(Produtos).arg(Clientes).arg(Cupons).arg(Compras));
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

// One import of the year into batch 1, cleared again outside the timing.
template <class F>
void importa(benchmark::State &state, F &&f)
{
    TDadosSped sped;
    sped.setConexao(&connection());
    sped.CodSped = 1;
    for (auto _ : state) {
        f(sped);
        state.PauseTiming();
        sped.ApagaRegistro();
        state.ResumeTiming();
    }
}

void BM_Participantes(benchmark::State &s) { importa(s, [](TDadosSped &d) { d.ImportaParticipante(Inicio, Fim, 1); }); }
void BM_Produtos(benchmark::State &s) { importa(s, [](TDadosSped &d) { d.ImportaProduto(Inicio, Fim, 1, "P"); }); }
void BM_Inventario(benchmark::State &s)
{
    importa(s, [](TDadosSped &d) { d.ImportaInventario(QDate(2026, 1, 1), QDate(2026, 1, 31), 1); });
}

// The floor: the year's receipt lines read once (product and quantity).
void BM_LeituraLinhas(benchmark::State &state)
{
    Connection &c = connection();
    for (auto _ : state) {
        Query q(c);
        q.setSql(QStringLiteral("SELECT D.ID_PRODUTO, D.QTD FROM NFCE_DETALHE D JOIN NFCE_MASTER R ON R.CODIGO = "
                                "D.FKVENDA WHERE R.DATA_EMISSAO BETWEEN :INI AND :FIM AND R.FKEMPRESA = 1"));
        q.paramByName(QStringLiteral("INI")).setAsDate(Inicio);
        q.paramByName(QStringLiteral("FIM")).setAsDate(Fim);
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
}

BENCHMARK(BM_LeituraLinhas)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Participantes)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Produtos)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Inventario)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    connection();  // build the database before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> m = reporter.in(1e3);
    std::printf("\nA year of 100,000 receipts (300,000 lines), 2,000 purchases, 1,000 products, 5,000 customers\n");
    if (m.count("BM_LeituraLinhas")) {
        std::printf("the year's receipt lines read once: %.0f ms\n", m["BM_LeituraLinhas"]);
        for (const auto &[nome, texto] : {std::pair{"BM_Participantes", "participants"},
                                          std::pair{"BM_Produtos", "items (every document)"},
                                          std::pair{"BM_Inventario", "inventory of the year's movements"}})
            if (m.count(nome))
                std::printf("staging the %s: %.0f ms (ratio %.2f to reading the lines)\n", texto, m[nome],
                            m[nome] / m["BM_LeituraLinhas"]);
    }
    benchConnection.close();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(QDir(benchDir()).filePath(QStringLiteral("sped.fdb")));
    benchmark::Shutdown();
    return 0;
}
