// The till summary of a batch of 2,000 orders (what opening the summary does: the lines
// rebuilt in one transaction, the grid's lines, the cash and the products sold) and the
// identified-sales report over 100,000 orders (the rows the layout gets), among 100,000 past
// orders with their payments. Prints each benchmark, then the figures.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "ParametrosRelatorio.h"
#include "ResumoCaixa.h"
#include "db/Connection.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <memory>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int Pedidos = 100000;    // past orders, identified or not, each with a payment
constexpr int PedidosLote = 2000;  // the batch's orders, after them
constexpr int Lote = 9;
constexpr int Usuario = 5;
constexpr int Clientes = 2000;

ConnectionParams benchParams()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("resumo-v1.fdb"));
    return p;
}

// Orders over three years, one payment each (cash, card or Pix), three lines every second
// order; one customer in ten has no document (not identified). From `de` on, the orders are
// the batch's: each with its till movement for the user.
void insereVendas(Connection &c, int de, int ate, int lote)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as
          declare i integer = %1; declare linha integer; declare forma integer;
        begin
          while (i <= %2) do begin
            forma = decode(mod(:i, 3), 0, 1, 1, 3, 5);
            insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, ID_CLIENTE, FK_VENDEDOR, LOTE,
              NOME, DATA_EMISSAO, SUBTOTAL, DESCONTO, ACRESCIMO, TOTAL)
            values (:i, 1, 'DELIVERY', decode(mod(:i, 20), 0, 'C', 5, 'M', 'F'), 1 + mod(:i, %3),
              1 + mod(:i, 3), %4, 'CLIENTE', dateadd(:i / 100 day to date '2023-06-01'), 45.90, 0, 5, 50.90);
            insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TROCO, SITUACAO)
            values (:i, :i, :forma, 50.90, 0, 'F');
            if (%4 > 0) then
              insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, DATA, HORA, FKVENDA, LOTE, ID_USUARIO,
                HISTORICO, ENTRADA, SAIDA)
              values (:i, 2, current_date, current_time, :i, %4, %5, 'REF.VENDA ' || :i, 50.90, 0);
            if (mod(:i, 2) = 0) then begin
              linha = 1;
              while (linha <= 3) do begin
                insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, PRECO, VALOR_ITEM, TOTAL)
                values (:i * 3 + :linha, :i, :linha, :linha, 1, 15.30, 15.30, 15.30);
                linha = linha + 1;
              end
            end
            i = i + 1;
          end
        end)").arg(de).arg(ate).arg(Clientes).arg(lote).arg(Usuario));
}

void preenche(Connection &c)
{
    c.executeImmediate(QStringLiteral(
        "insert into EMPRESA (CODIGO, RAZAO, FANTASIA, EXIBE_RESUMO_CAIXA, ID_PLANO_VENDA, ID_CAIXA_GERAL) "
        "values (1, 'PIZZARIA BENCH LTDA', 'PIZZARIA BENCH', 'S', 1, 1)"));
    c.executeImmediate(QStringLiteral(
        "insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) select 1, 'DINHEIRO', 'D' from RDB$DATABASE "
        "union all select 3, 'CARTAO', 'C' from RDB$DATABASE union all select 5, 'PIX', 'B' from RDB$DATABASE"));
    c.executeImmediate(QStringLiteral(
        "insert into VENDEDORES (CODIGO, NOME) select 1, 'ANA' from RDB$DATABASE union all "
        "select 2, 'BRUNO' from RDB$DATABASE union all select 3, 'CARLA' from RDB$DATABASE"));
    c.executeImmediate(QStringLiteral(
        "insert into PRODUTO (CODIGO, DESCRICAO) select 1, 'PIZZA' from RDB$DATABASE union all "
        "select 2, 'REFRIGERANTE' from RDB$DATABASE union all select 3, 'SOBREMESA' from RDB$DATABASE"));
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1;
        begin
          while (i <= %1) do begin
            insert into PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, CNPJ, CLI)
            values (:i, 1, 'FISICA', 'CLIENTE ' || :i,
              iif(mod(:i, 10) = 0, '', lpad(:i, 3, '0') || '.456.789-' || lpad(mod(:i, 100), 2, '0')), 'S');
            i = i + 1;
          end
        end)").arg(Clientes));
    c.executeImmediate(QStringLiteral(
        "insert into CONTAS (CODIGO, DESCRICAO, TIPO, ATIVO, SITUACAO, ID_USUARIO, LOTE, EMPRESA) "
        "values (2, 'CAIXA 01', 'S', 'S', 'A', 5, 9, 1)"));
    c.executeImmediate(QStringLiteral(
        "insert into CONTAS_MOVIMENTO (CODIGO, ID_CONTA_CAIXA, DATA, HORA, FKVENDA, LOTE, ID_USUARIO, HISTORICO, "
        "ENTRADA, SAIDA) values (1, 2, current_date, current_time, 0, 9, 5, 'ABERTURA DE CAIXA ', 100, 0)"));
    c.commit();
    for (int de = 1; de <= Pedidos; de += 20000) {
        insereVendas(c, de, de + 19999, 0);
        c.commit();
    }
    insereVendas(c, Pedidos + 1, Pedidos + PedidosLote, Lote);
    c.commit();
}

ConnectionParams preparaBanco()
{
    const ConnectionParams p = benchParams();
    if (QFile::exists(p.database))
        return p;
    ConnectionParams b = p;
    b.database = p.database + QStringLiteral(".building");
    QFile::remove(b.database);
    core::createDatabase(b, programDir(), false);
    Connection c;
    c.open(b);
    preenche(c);
    c.close();
    QFile::rename(b.database, p.database);
    return p;
}

TDados &dados()
{
    static std::unique_ptr<TDados> d;
    if (!d) {
        d = std::make_unique<TDados>(programDir());
        d->Conexao.open(preparaBanco());
        d->qryEmpresa.open();
        d->idCaixa = 2;
        d->idUsuario = Usuario;
        d->vUsuario = QStringLiteral("ANA");
        d->vConta = QStringLiteral("CAIXA 01");
        Dados = d.get();
    }
    return *d;
}

// Opening the closing window: the lines rebuilt, then what it shows.
void BM_ResumoLote2000(benchmark::State &state)
{
    TResumo resumo(dados(), Lote, Usuario);
    int linhas = 0;
    for (auto _ : state) {
        resumo.ExecutaSql(false);
        linhas = int(resumo.Linhas().size());
        benchmark::DoNotOptimize(resumo.Dinheiro());
        benchmark::DoNotOptimize(resumo.Produtos().size());
    }
    if (linhas != 4)  // the opening and three forms of payment
        state.SkipWithError("the summary does not have its four lines");
    state.counters["lines"] = linhas;
}

void vendas(benchmark::State &state, bool umMes)
{
    TParametrosRelatorio regras(dados().Conexao);
    TFiltroRelatorio f;
    f.vtipo = QStringLiteral("4");
    f.periodo = umMes;
    f.inicio = QDate(2024, 3, 1);
    f.fim = QDate(2024, 3, 31);
    int n = 0;
    for (auto _ : state) {
        report::Dados d;
        n = regras.PreencheVendas(f, d, false);
    }
    state.counters["lines"] = n;
}

// The report's statement alone, its rows fetched into the dataset: what the rows cost
// before they become the layout's.
void BM_VendasConsultaTudo(benchmark::State &state)
{
    TFiltroRelatorio f;
    const auto [inicio, fim] = TParametrosRelatorio::PeriodoVendas(f);
    int n = 0;
    for (auto _ : state) {
        Query q(dados().Conexao);
        q.setSql(TParametrosRelatorio::SqlVendas(0));
        q.paramByName(QStringLiteral("DATA1")).setAsDate(inicio);
        q.paramByName(QStringLiteral("DATA2")).setAsDate(fim);
        q.paramByName(QStringLiteral("CLIENTE")).setAsInteger(0);
        q.paramByName(QStringLiteral("VENDEDOR")).setAsInteger(0);
        q.open();
        n = q.recordCount();
    }
    state.counters["lines"] = n;
}

void BM_VendasIdentificadasTudo(benchmark::State &state) { vendas(state, false); }
void BM_VendasIdentificadasUmMes(benchmark::State &state) { vendas(state, true); }

BENCHMARK(BM_ResumoLote2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VendasConsultaTudo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VendasIdentificadasTudo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VendasIdentificadasUmMes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ms = reporter.in(1000);
    auto figura = [&](const char *nome) { return ms.count(nome) ? ms.at(nome) : -1.0; };
    std::printf("\nsummary of a batch of %d orders (rebuilt and shown): %.1f ms\n", PedidosLote,
                figura("BM_ResumoLote2000"));
    std::printf("identified sales over %d orders, every period: %.1f ms\n", Pedidos + PedidosLote,
                figura("BM_VendasIdentificadasTudo"));
    std::printf("  its statement alone, rows fetched: %.1f ms (the report %.2fx)\n", figura("BM_VendasConsultaTudo"),
                figura("BM_VendasIdentificadasTudo") / figura("BM_VendasConsultaTudo"));
    std::printf("identified sales, one month: %.1f ms\n", figura("BM_VendasIdentificadasUmMes"));
    benchmark::Shutdown();
    return 0;
}
