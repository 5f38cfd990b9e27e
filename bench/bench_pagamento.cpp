// Finishing a payment of three forms (cash, credit in three instalments with its fee, on
// account): the gates' reads, every record (change, payment rows, ledger rows, receivable,
// credit used, the order paid, the till movement, the payment text) and the one commit, on a
// database of 200,000 paid orders with their records and 20,000 customers; against one bare
// ledger insert plus commit measured in the same run. Prints each benchmark, then the ratio
// (goal: under 3x).

#include "PastaBench.h"
#include "RatioReporter.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "FinalizaPagamento.h"
#include "FakeEfeitosPagamento.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

using namespace tavo;
using tavo::bench::FakeEfeitosPagamento;
using namespace tavo::db;

namespace {

constexpr int Paid = 200000;
constexpr int Open = 5000;  // the last orders, still open ('X'), are paid by the benchmark
constexpr int Customers = 20000;
constexpr int Batch = 50000;

QString databasePath()
{
    return QDir(benchDir()).filePath(QStringLiteral("pagamento.fdb"));
}

void insertOrders(Connection &c, int from, int to)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = %1;
        begin
          while (i <= %2) do begin
            insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, TIPO, FECHAR_MOTOBOY, ID_CLIENTE, NOME,
              DATA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO, CPF_NOTA)
            values (:i, 1, 'DELIVERY', iif(:i > %3, 'X', 'F'), 'R', 'A', mod(:i, %4) + 10, 'CLIENTE ' || :i,
              dateadd(-mod(:i, 700) day to date '2026-01-01'), 45, 5, 0, 0, 50, 0, '');
            if (:i <= %3) then begin
              insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, SITUACAO, TIPO, FORMA)
                values (:i, :i, 1, 50, 'F', 'D', 'DINHEIRO');
              insert into CAIXA (CODIGO, EMPRESA, FKVENDA, TIPO_MOVIMENTO, ENTRADA, SAIDA, DOC)
                values (:i, 1, :i, 'VA', 50, 0, :i);
              insert into CONTAS_MOVIMENTO (CODIGO, FKVENDA, ENTRADA, TROCA, SAIDA, LOTE)
                values (:i, :i, 50, 0, 0, 1);
              if (mod(:i, 10) = 0) then
                insert into CRECEBER (CODIGO, FKCLIENTE, FK_VENDA, VALOR, VL_RESTANTE, SITUACAO)
                  values (:i, mod(:i, %4) + 10, :i, 50, 50, iif(mod(:i, 20) = 0, 'A', 'Q'));
            end
            i = i + 1;
          end
        end)").arg(from).arg(to).arg(Paid).arg(Customers));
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
    const char *linhas[] = {
        "insert into EMPRESA (CODIGO, FANTASIA, ID_CAIXA_GERAL, ID_PLANO_VENDA, ID_PLANO_TAXA_CARTAO, "
        "LANCAR_CARTAO_CR, LANCA_PIX_CR, CHECA_LIMITE, ENVIAR_WHATSAPP) values (1, 'BENCH', 1, 5, 6, 'S', 'S', 'S', 'N')",
        "insert into VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) values (1, 1)",
        "insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, ATIVO) "
        "values (1, 'DINHEIRO', 'A', 'D', 0, 0, 1, 'S')",
        "insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, ATIVO) "
        "values (2, 'A PRAZO', 'B', 'F', 0, 30, 1, 'S')",
        "insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, ATIVO) "
        "values (3, 'CREDITO', 'C', 'C', 3, 30, 3, 'S')",
    };
    for (const char *l : linhas)
        c.executeImmediate(QString::fromUtf8(l));
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 10;
        begin
          while (i < %1) do begin
            insert into PESSOA (CODIGO, RAZAO, CLI, LIMITE, CREDITO_USADO) values (:i, 'CLIENTE ' || :i, 'S', 100000, 0);
            i = i + 1;
          end
        end)").arg(Customers + 10));
    c.commit();
    for (int from = 1; from <= Paid + Open; from += Batch) {
        insertOrders(c, from, std::min(from + Batch - 1, Paid + Open));
        c.commit();
    }
    moveGeneratorsPastKeys(c);
    c.commit();
    c.close();
    return p;
}

struct Terminal
{
    explicit Terminal(const ConnectionParams &p) : dados(programDir())
    {
        dados.Conexao.open(p);
        dados.idUsuario = 4;
        dados.idCaixa = 1;
        dados.Lote = 2;
        Dados = &dados;
        formas = FormasPagamentoAtivas(dados);
        finaliza.FID_Usuario = 4;
    }
    TDados dados;
    FakeEfeitosPagamento efeitos;
    TFinalizaPagamento finaliza{dados, efeitos};
    std::vector<TFormaPagamento> formas;
    int proximo = Paid;
};

std::unique_ptr<Terminal> terminal;

void BM_PagamentoTresFormas(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        if (++terminal->proximo > Paid + Open) {
            state.SkipWithError("no open order left");
            break;
        }
        const TVendaPagamento venda = *LeVendaPagamento(terminal->dados, terminal->proximo);
        TPagamentosEscolhidos p;
        p.defineFatura(venda.devido());
        p.adiciona(terminal->formas[0], Currency::fromInt(20));
        p.adiciona(terminal->formas[2], Currency::fromInt(20));
        p.adiciona(terminal->formas[1], Currency::fromInt(10));
        state.ResumeTiming();
        if (!terminal->finaliza.Finaliza(TTeclaFinalizar::Finalizar, venda, p)) {
            state.SkipWithError("the payment was refused");
            break;
        }
    }
}

// One ledger row written and committed, nothing else.
void BM_InsercaoSimples(benchmark::State &state)
{
    Connection &c = terminal->dados.Conexao;
    Query q(c);
    q.setSql(QStringLiteral("INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA, TIPO_MOVIMENTO, ENTRADA, SAIDA, DOC) "
                            "VALUES (:C, 1, 1, 'VA', 10, 0, '1')"));
    for (auto _ : state) {
        insertWithNextKey(c, QStringLiteral("CAIXA"), QStringLiteral("CODIGO"), [&](std::int64_t k) {
            q.paramByName(QStringLiteral("C")).setAsInteger(k);
            q.execSql();
        });
        c.commit();
    }
}

BENCHMARK(BM_PagamentoTresFormas)->Unit(benchmark::kMillisecond)->Iterations(2000);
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
    if (m.count("BM_PagamentoTresFormas") && m.count("BM_InsercaoSimples"))
        std::printf("\n200,000 paid orders, 20,000 customers; a payment of three forms (gates, 3 payment rows, 5 "
                    "ledger rows, a receivable, credit, the order, the till movement, one commit) %.3f ms; a bare "
                    "ledger insert plus commit %.3f ms; ratio %.2f (goal under 3)\n",
                    m["BM_PagamentoTresFormas"] * 1000, m["BM_InsercaoSimples"] * 1000,
                    m["BM_PagamentoTresFormas"] / m["BM_InsercaoSimples"]);
    terminal.reset();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(databasePath());
    benchmark::Shutdown();
    return 0;
}
