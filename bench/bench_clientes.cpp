// The customer search on a large customer table: what one keystroke costs (the list's query,
// its reset and first page, and the first customer's addresses) for texts that match many
// customers and texts that match none, against one bare pass over the same table in the same
// run. Prints each benchmark, then the figures the goals speak of.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "DemoDatabase.h"
#include "PesquisaClientes.h"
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

constexpr int Customers = 100000;
constexpr int Batch = 25000;

// A sixth of the names hold MARIA; a third of the mobiles start 4899; one customer in twenty
// is inactive and one in ten a supplier only. Every customer has an address and every second
// one a second: 150,000 addresses.
void insertCustomers(Connection &c, int from, int to)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = %1; declare celular varchar(14);
        begin
          while (i <= %2) do begin
            celular = iif(mod(:i, 3) = 0, '4899', '1198') || lpad(:i, 7, '0');
            insert into PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, FANTASIA, CNPJ, IE, ENDERECO, NUMERO, BAIRRO,
              MUNICIPIO, UF, CEP, CELULAR1, WHATSAPP, CLI, FORN, ATIVO, DT_CADASTRO, OBS)
            values (:i, 1, 'FÍSICA',
              decode(mod(:i, 6), 0, 'MARIA', 1, 'JOSÉ', 2, 'ANA', 3, 'JOÃO', 4, 'FRANCISCA', 'ANTÔNIO')
                || ' DA SILVA ' || :i,
              'CLIENTE ' || :i, '000.000.000-00', '0', 'RUA DAS FLORES', :i, 'CENTRO', 'FLORIANÓPOLIS', 'SC',
              '88000000', :celular, iif(mod(:i, 7) = 0, null, :celular),
              iif(mod(:i, 10) = 9, 'N', 'S'), 'N', iif(mod(:i, 20) = 0, 'N', 'S'), date '2024-01-01',
              'CLIENTE DESDE 2024, PREFERE ENTREGA À NOITE');
            insert into ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP)
            values (:i, :i, 'CASA', 'RUA DAS FLORES', :i, 'CENTRO', 'FLORIANÓPOLIS', 'SC', '88000-000');
            if (mod(:i, 2) = 0) then
              insert into ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, CEP)
              values (:i + %3, :i, 'TRABALHO', 'AVENIDA BEIRA MAR', :i, 'AGRONÔMICA', 'FLORIANÓPOLIS', 'SC',
                '88025-000');
            i = i + 1;
          end
        end)").arg(from).arg(to).arg(Customers));
}

// Built once per run, so the figures always speak of the schema and statements of this tree.
ConnectionParams prepareDatabase()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("clientes.fdb"));
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    for (int from = 1; from <= Customers; from += Batch) {
        insertCustomers(c, from, std::min(from + Batch - 1, Customers));
        c.commit();
    }
    // Fresh index statistics, as a database in use has them.
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX PK_PESSOA"));
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX IDX_ENDERECO_FK_PESSOA"));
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

// One keystroke as the search window spends it: the list reset and read to its first page,
// then the addresses of the customer it stands on.
void BM_Tecla(benchmark::State &state, const char *texto, bool encontra)
{
    Connection &c = connection();
    TPesquisaClientes lista(c);
    TEnderecosCliente enderecos(c);
    const QString pesquisa = QString::fromUtf8(texto);
    for (auto _ : state) {
        lista.Pesquisa(pesquisa);
        enderecos.Filtra(lista.Codigo(0), QString());
        benchmark::DoNotOptimize(enderecos.qryEndereco.recordCount());
    }
    if (encontra && (lista.rowCount() != TPesquisaClientes::Pagina || enderecos.qryEndereco.isEmpty()))
        state.SkipWithError("the text should fill the first page and find the first one's addresses");
    else if (!encontra && lista.rowCount() != 0)
        state.SkipWithError("the text should match nobody");
    state.counters["rows"] = lista.rowCount();
}

// Scrolling: the page after the first.
void BM_ProximaPagina(benchmark::State &state)
{
    Connection &c = connection();
    TPesquisaClientes lista(c);
    for (auto _ : state) {
        state.PauseTiming();
        lista.Pesquisa(QStringLiteral("MARIA"));
        state.ResumeTiming();
        lista.fetchMore({});
    }
    if (lista.rowCount() != 2 * TPesquisaClientes::Pagina)
        state.SkipWithError("the second page did not come");
}

// One pass over PESSOA: `linhas` rows back when given.
void BM_Passagem(benchmark::State &state, const char *sql, int linhas)
{
    Connection &c = connection();
    Query q(c);
    q.setSql(QLatin1String(sql));
    for (auto _ : state) {
        q.close();
        q.open();
        benchmark::DoNotOptimize(q.recordCount());
    }
    if (linhas > 0 && q.recordCount() != linhas)
        state.SkipWithError("the table does not hold the customers");
}

BENCHMARK_CAPTURE(BM_Tecla, nome, "MARIA", true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Tecla, celular, "4899", true)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Tecla, nenhum_nome, "XAVIER", false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Tecla, nenhum_celular, "7777777", false)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ProximaPagina)->Unit(benchmark::kMillisecond)->MinTime(2);
// The engine reading every customer once, nothing sent back but the count; the same with the
// columns the search always compares (CLI, ATIVO), the pass a text that matches nobody makes
// without the text; every customer's listed columns read into the program, as a list without
// pages would.
BENCHMARK_CAPTURE(BM_Passagem, contagem, "SELECT COUNT(*) FROM PESSOA", 0)
    ->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Passagem, filtro, "SELECT COUNT(*) FROM PESSOA WHERE CLI = 'S' AND ATIVO = 'S'", 0)
    ->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_Passagem, leitura, "SELECT CODIGO, RAZAO, CELULAR1, WHATSAPP FROM PESSOA", Customers)
    ->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    connection();  // build the database before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::map<std::string, double> m = reporter.in(1000);
    auto tem = [&m](const char *nome) { return m.count(nome) != 0; };
    std::printf("\n100,000 customers, 150,000 addresses; one keystroke = list reset + first page + addresses\n");
    for (const auto &[nome, texto] : {std::pair{"BM_Tecla/nome", "\"MARIA\" (name, many)"},
                                      std::pair{"BM_Tecla/celular", "\"4899\" (mobile, many)"}})
        if (tem(nome))
            std::printf("keystroke %s: %.2f ms (goal 20 ms, ratio %.2f)\n", texto, m[nome], m[nome] / 20);
    const bool passagens = tem("BM_Passagem/contagem") && tem("BM_Passagem/filtro") && tem("BM_Passagem/leitura");
    if (passagens)
        std::printf("bare pass over PESSOA: count(*) %.2f ms; count(*) where CLI and ATIVO are 'S' %.2f ms; "
                    "reading the 4 listed columns of every row %.2f ms\n",
                    m["BM_Passagem/contagem"], m["BM_Passagem/filtro"], m["BM_Passagem/leitura"]);
    for (const auto &[nome, texto] : {std::pair{"BM_Tecla/nenhum_nome", "\"XAVIER\" (name, none)"},
                                      std::pair{"BM_Tecla/nenhum_celular", "\"7777777\" (mobile, none)"}})
        if (tem(nome) && passagens)
            std::printf("keystroke %s: %.2f ms (goal within 2x of the bare pass: ratio %.2f to count(*), "
                        "%.2f to the pass reading CLI and ATIVO, %.2f to the full read)\n",
                        texto, m[nome], m[nome] / m["BM_Passagem/contagem"], m[nome] / m["BM_Passagem/filtro"],
                        m[nome] / m["BM_Passagem/leitura"]);
    if (tem("BM_ProximaPagina"))
        std::printf("next page while scrolling \"MARIA\": %.2f ms\n", m["BM_ProximaPagina"]);
    searchConnection.close();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(QDir(benchDir()).filePath(QStringLiteral("clientes.fdb")));
    benchmark::Shutdown();
    return 0;
}
