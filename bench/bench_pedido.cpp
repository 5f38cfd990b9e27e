// The order note of a 30-line delivery order (flavours, add-ons and notes on some lines,
// payments with change) printed into the print sink through the program's own layout: the
// whole print (reading the order, its customer, address and payments, then laying out) and
// the laying out alone.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "ImpressaoPedido.h"
#include "db/Connection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int Pedido = 1;
constexpr int Linhas = 30;

QString databasePath()
{
    return QDir(benchDir()).filePath(QStringLiteral("pedido.fdb"));
}

// The program's layouts: beside the program after a full build, else in the source tree.
QString pastaLayouts()
{
    for (const char *sub : {"", "resources"}) {
        const QString pasta = QDir(programDir()).filePath(QLatin1String(sub));
        if (QFile::exists(QDir(pasta).filePath(LayoutNotaPedido + QStringLiteral(".html"))))
            return pasta;
    }
    qFatal("the order note's layout was not found");
}

ConnectionParams prepareDatabase()
{
    ConnectionParams p;
    p.database = databasePath();
    QFile::remove(p.database);
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    for (const char *sql : {
             "insert into EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ, ENDERECO, NUMERO, BAIRRO, CIDADE, UF, FONE) values "
             "(1, 'SABOR DA VILA ALIMENTOS LTDA', 'SABOR DA VILA', '47.381.926/0001-38', 'RUA DAS AMOREIRAS', '250', "
             "'VILA MARIANA', 'SÃO PAULO', 'SP', '(11) 5084-2710')",
             "insert into PESSOA (CODIGO, RAZAO, CELULAR1, CLI) values (1, 'MARIA APARECIDA DOS SANTOS', '11987012345', 'S')",
             "insert into ENDERECO (CODIGO, FK_PESSOA, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, MUNICIPIO, UF) values "
             "(1, 1, 'RUA DOS JACARANDÁS', '118', 'APTO 52 BLOCO B', 'VILA MARIANA', 'SÃO PAULO', 'SP')",
             "insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) values (1, 'DINHEIRO', 'D')",
             "insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, ID_CLIENTE, NOME, ID_ENDERECO, "
             "DATA_EMISSAO, HORA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, DESCONTO, TOTAL, TROCO) values (1, 1, 'DELIVERY', "
             "'X', 1, 'MARIA', 1, '2026-12-12', '19:42:00', 450, 8, 0, 458, 42)",
             "insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO) values (1, 1, 1, 458, 'D')",
         })
        c.executeImmediate(QString::fromUtf8(sql));
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1;
        begin
          while (i <= %1) do begin
            insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, PRECO, VALOR_ITEM, TOTAL, OBSERVACAO)
            values (:i, %2, :i, 'PRODUTO NÚMERO ' || :i, 1 + mod(:i, 3), 15, 15, 15,
              iif(mod(:i, 3) = 0, ' + CALABRESA + FRANGO[BORDA CHEDDAR /BACON] OBS.: SEM CEBOLA, BEM ASSADA',
                iif(mod(:i, 5) = 0, ' BEM GELADO', '')));
            i = i + 1;
          end
        end)").arg(Linhas).arg(Pedido));
    c.commit();
    c.close();
    return p;
}

// The data module on the order's database, its program folder the layouts'.
std::unique_ptr<TDados> modulo;

// Reading the order and laying out its note into the sink.
void BM_NotaDoPedido(benchmark::State &state)
{
    for (auto _ : state) {
        report::SinkImpressao sink;
        TImpressaoPedido(&sink).ImprimePedido(Pedido, 1);
        benchmark::DoNotOptimize(sink.paginas);
    }
}

// The laying out alone, the order read once.
void BM_NotaDoPedidoSoLayout(benchmark::State &state)
{
    const TImpressaoPedido::Pedido pedido = TImpressaoPedido::LePedido(Pedido);
    for (auto _ : state) {
        report::Relatorio relatorio(Dados->programDir(), LayoutNotaPedido);
        relatorio.dados() = pedido.dados;
        report::SinkImpressao sink;
        if (!relatorio.imprime(sink))
            state.SkipWithError(relatorio.erro().toStdString().c_str());
        benchmark::DoNotOptimize(sink.paginas);
    }
}

BENCHMARK(BM_NotaDoPedido)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_NotaDoPedidoSoLayout)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    modulo = std::make_unique<TDados>(pastaLayouts());
    modulo->Conexao.open(prepareDatabase());  // built before any timing starts
    Dados = modulo.get();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &m = reporter.seconds;
    if (m.count("BM_NotaDoPedido") && m.count("BM_NotaDoPedidoSoLayout"))
        std::printf("\nThe order note of a %d-line order into the print sink: %.2f ms in all, %.2f ms of it laying out\n",
                    Linhas, m["BM_NotaDoPedido"] * 1000, m["BM_NotaDoPedidoSoLayout"] * 1000);
    modulo.reset();
    if (qEnvironmentVariableIsEmpty("TAVO_BENCH_MANTEM"))
        QFile::remove(databasePath());
    benchmark::Shutdown();
    return 0;
}
