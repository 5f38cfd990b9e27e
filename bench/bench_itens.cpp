// Adding an order line of a kit of three components (the line, its kit rows, the stock moves,
// the order's totals, committed) on a database of 100,000 products and 500,000 past orders,
// against one bare line insert plus commit measured in the same run. Prints each benchmark,
// then the ratio (goal: under 4x).

#include "PastaBench.h"
#include "RatioReporter.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "ItensPedido.h"
#include "PedidoVenda.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int Products = 100000;
constexpr int Orders = 500000;
constexpr int OpenOrders = 1000;  // the last ones, still open ('X'), take the new lines
constexpr int Batch = 50000;
constexpr int Kit = 1;            // components 2, 3 and 4

QString databasePath()
{
    return QDir(benchDir()).filePath(QStringLiteral("itens.fdb"));
}

void insertProducts(Connection &c)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1;
        begin
          while (i <= %1) do begin
            insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, CODBARRA, UNIDADE, ATIVO, RESTAUTANTE, PR_VENDA,
              QTD_ATUAL, QTD_FISCAL, E_MEDIO, GRUPO, COMPOSICAO)
            values (:i, 1, 'PRODUTO ' || :i, lpad(:i, 13, '0'), 'UN', 'S', 'S', 10 + mod(:i, 50), 1000000,
              1000000, 5, mod(:i, 20) + 1, iif(:i = %2, 'S', 'N'));
            i = i + 1;
          end
        end)").arg(Products).arg(Kit));
    for (int componente = Kit + 1; componente <= Kit + 3; ++componente)
        c.executeImmediate(QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) "
                                          "values (%1, %2, 1.5)").arg(Kit).arg(componente));
}

void insertOrders(Connection &c, int from, int to)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = %1;
        begin
          while (i <= %2) do begin
            insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, FECHAR_MOTOBOY, ID_CLIENTE, NOME,
              DATA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO)
            values (:i, 1, 'DELIVERY', iif(:i > %3, 'X', 'F'), 'F', 1, 'CLIENTE ' || :i,
              dateadd(-mod(:i, 700) day to date '2026-01-01'), 30, 5, 0, 0, 35, 0);
            insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM,
              TOTAL) values (:i, :i, 1, mod(:i, %4) + 1, 'PRODUTO', 2, 15, 30, 30);
            i = i + 1;
          end
        end)").arg(from).arg(to).arg(Orders - OpenOrders).arg(Products));
}

// Built once per run, so the figures always speak of the schema and statements of this tree.
ConnectionParams prepareDatabase()
{
    ConnectionParams p;
    p.database = databasePath();
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    c.executeImmediate(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_CODBARRA, "
                                      "CHECA_ESTOQUE_FISCAL, BLOQUEAR_ESTOQUE_NEGATIVO) values (1, 'BENCH', 'N', 'S', 'S')"));
    insertProducts(c);
    c.commit();
    for (int from = 1; from <= Orders; from += Batch) {
        insertOrders(c, from, std::min(from + Batch - 1, Orders));
        c.commit();
    }
    moveGeneratorsPastKeys(c);
    c.commit();
    c.executeImmediate(QStringLiteral("SET STATISTICS INDEX IDX_VENDAS_DETALHE_FKVENDA"));
    c.commit();
    c.close();
    return p;
}

struct Terminal
{
    Terminal(const ConnectionParams &p) : dados(programDir())
    {
        dados.Conexao.open(p);
        dados.FTIpoPDV = QStringLiteral("DELIVERY");
        Dados = &dados;
        estoque.setConexao(&dados.Conexao);
    }
    TDados dados;
    TDMEstoque estoque;
    TPedidoVenda pedido{dados};
    TItensPedido itens{dados, pedido, estoque};
    int proximo = 0;

    // The next open order, as order entry opens it.
    void abreProximo()
    {
        const int codigo = Orders - OpenOrders + 1 + (proximo++ % OpenOrders);
        pedido.AbreVenda(codigo);
    }
};

std::unique_ptr<Terminal> terminal;

void BM_LinhaDeKit(benchmark::State &state)
{
    ProdutoVenda kit;
    kit.codigo = Kit;
    kit.descricao = QStringLiteral("PRODUTO 1");
    for (auto _ : state) {
        state.PauseTiming();
        terminal->abreProximo();
        state.ResumeTiming();
        if (terminal->itens.InsereItem(kit, Currency::fromInt(1), Currency::fromInt(11), QString())) {
            state.SkipWithError("the line was refused");
            break;
        }
    }
}

// One line written and committed, nothing else.
void BM_InsercaoSimples(benchmark::State &state)
{
    Connection &c = terminal->dados.Conexao;
    Query q(c);
    q.setSql(QStringLiteral("INSERT INTO VENDAS_DETALHE (FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, "
                            "VALOR_ITEM, TOTAL) VALUES (:V, 99, 5, 'PRODUTO 5', 1, 11, 11, 11)"));
    int i = 0;
    for (auto _ : state) {
        q.paramByName(QStringLiteral("V")).setAsInteger(Orders - OpenOrders + 1 + (i++ % OpenOrders));
        q.execSql();
        c.commit();
    }
}

BENCHMARK(BM_LinhaDeKit)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_InsercaoSimples)->Unit(benchmark::kMillisecond)->MinTime(2);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    terminal = std::make_unique<Terminal>(prepareDatabase());  // built before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &m = reporter.seconds;
    if (m.count("BM_LinhaDeKit") && m.count("BM_InsercaoSimples"))
        std::printf("\n100,000 products, 500,000 past orders; a kit line of 3 components (line, kit rows, stock, "
                    "totals, committed) %.3f ms; a bare line insert plus commit %.3f ms; ratio %.2f (goal under 4)\n",
                    m["BM_LinhaDeKit"] * 1000, m["BM_InsercaoSimples"] * 1000,
                    m["BM_LinhaDeKit"] / m["BM_InsercaoSimples"]);
    terminal.reset();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(databasePath());
    benchmark::Shutdown();
    return 0;
}
