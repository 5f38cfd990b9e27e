// The order board's refresh on a large sales table, and the start of the program up to its
// splash window. Prints each benchmark, then the figures the budgets speak of.

#include "PastaBench.h"
#include "RatioReporter.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "FormPrincipal.h"
#include "FormSplash.h"
#include "PainelPedido.h"
#include "PedidoCarregado.h"
#include "QuadroPedidos.h"
#include "db/Connection.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>

using namespace tavo;
using namespace tavo::db;

namespace {

constexpr int PastOrders = 500000;
constexpr int OpenOrders = 300;
constexpr int Customers = 2000;
constexpr int Batch = 100000;

ConnectionParams benchParams()
{
    ConnectionParams p;
    p.database = QDir(benchDir()).filePath(QStringLiteral("quadro-v3.fdb"));
    return p;
}

// Past orders, as the program leaves them: deliveries paid and closed for the rider, some
// settled in the riders' list ('M') or cancelled ('C'), every one off the board ('F'); the
// rest counter and table sales. Every second one has three lines.
void insertPastOrders(Connection &c, int from, int to)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as
          declare i integer = %1; declare tela varchar(20); declare sit char(1); declare moto char(1);
          declare linha integer;
        begin
          while (i <= %2) do begin
            tela = decode(mod(:i, 10), 8, 'PDV', 9, 'MESA', 'DELIVERY');
            sit = decode(mod(:i, 20), 0, 'C', 5, 'M', 'F');
            moto = iif(tela = 'DELIVERY', 'F', null);
            insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, FECHAR_MOTOBOY, ID_CLIENTE, NOME,
              DATA_EMISSAO, HORA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, TOTAL, FORMA_PAGAMENTO, ID_ENDERECO,
              FK_TABELA, FK_VENDEDOR)
            values (:i, 1, :tela, :sit, :moto, 1 + mod(:i, %3),
              decode(mod(:i, 6), 0, 'MARIA', 1, 'JOSE', 2, 'ANA', 3, 'JOAO', 4, 'FRANCISCA', 'ANTONIO')
                || ' DA SILVA ' || :i,
              dateadd(:i / 400 day to date '2023-01-01'), time '12:00:00', 45.90, 5, 50.90, 'DINHEIRO',
              1 + mod(:i, %3), 1, 1);
            if (mod(:i, 2) = 0) then begin
              linha = 1;
              while (linha <= 3) do begin
                insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, UNIDADE, QTD,
                  PRECO, VALOR_ITEM, TOTAL, SITUACAO)
                values (:i * 3 + :linha, :i, :linha, :linha, 'PRODUTO ' || :linha, 'UN', 1, 15.30, 15.30, 15.30, 'F');
                linha = linha + 1;
              end
            end
            i = i + 1;
          end
        end)").arg(from).arg(to).arg(Customers));
}

// Customers and their addresses: a third with a 48 area code, one in seven without a
// WhatsApp number.
void insertCustomers(Connection &c)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = 1;
        begin
          while (i <= %1) do begin
            insert into PESSOA (CODIGO, EMPRESA, TIPO, RAZAO, FANTASIA, CLI, ATIVO, WHATSAPP)
            values (:i, 1, 'FISICA', 'CLIENTE ' || :i, 'CLIENTE ' || :i, 'S', 'S',
              iif(mod(:i, 7) = 0, null, iif(mod(:i, 3) = 0, '48', '11') || (990000000 + :i)));
            insert into ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF)
            values (:i, :i, 'CLIENTE ' || :i, 'RUA DAS FLORES', :i, 'CENTRO', 'FLORIANOPOLIS', 'SC');
            i = i + 1;
          end
        end)").arg(Customers));
}

// The board's orders, each with three lines; a few point at a customer that has no row.
void insertOpenOrders(Connection &c)
{
    c.executeImmediate(QStringLiteral(R"(
        execute block as declare i integer = %1; declare linha integer;
        begin
          while (i <= %2) do begin
            insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, FECHAR_MOTOBOY, ID_CLIENTE, NOME,
              DATA_EMISSAO, HORA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, TOTAL, FORMA_PAGAMENTO, ID_ENDERECO,
              FK_TABELA, FK_VENDEDOR)
            values (:i, 1, 'DELIVERY', iif(mod(:i, 2) = 0, 'F', 'X'), 'A',
              iif(mod(:i, 50) = 0, 999999, 1 + mod(:i, %3)),
              decode(mod(:i, 6), 0, 'MARIA', 1, 'JOSE', 2, 'ANA', 3, 'JOAO', 4, 'FRANCISCA', 'ANTONIO')
                || ' DA SILVA ' || :i,
              current_date, current_time, 45.90, 5, 50.90, 'DINHEIRO', 1 + mod(:i, %3), 1, 1);
            linha = 1;
            while (linha <= 3) do begin
              insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, UNIDADE, QTD,
                PRECO, VALOR_ITEM, TOTAL, SITUACAO)
              values (:i * 3 + :linha, :i, :linha, :linha, 'PRODUTO ' || :linha, 'UN', 1, 15.30, 15.30, 15.30, 'A');
              linha = linha + 1;
            end
            i = i + 1;
          end
        end)").arg(PastOrders + 1).arg(PastOrders + OpenOrders).arg(Customers));
}

void fill(Connection &c)
{
    c.executeImmediate(QStringLiteral(
        "insert into EMPRESA (CODIGO, RAZAO, FANTASIA, CNPJ) values (1, 'PIZZARIA BENCH LTDA', 'PIZZARIA BENCH', '')"));
    c.executeImmediate(QStringLiteral("insert into CONFIG (EMPRESA) values ('PIZZARIA BENCH')"));
    c.executeImmediate(QStringLiteral(
        "insert into TABELA_PRECO (CODIGO, FKEMPRESA, DESCRICAO, ACRESCIMO) values (1, 1, 'BALCAO', 0)"));
    c.executeImmediate(QStringLiteral("insert into VENDEDORES (CODIGO, NOME, EMPRESA) values (1, 'LOJA', 1)"));
    c.executeImmediate(QStringLiteral(
        "insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO) "
        "select 1, 1, 'PIZZA' from RDB$DATABASE union all select 2, 1, 'REFRIGERANTE' from RDB$DATABASE "
        "union all select 3, 1, 'SOBREMESA' from RDB$DATABASE"));
    insertCustomers(c);
    c.commit();
    for (int from = 1; from <= PastOrders; from += Batch) {
        insertPastOrders(c, from, std::min(from + Batch - 1, PastOrders));
        c.commit();
    }
    insertOpenOrders(c);
    c.commit();
}

// Built once and kept between runs: half a million orders take a while to write.
ConnectionParams prepareDatabase()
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
    fill(c);
    c.close();
    QFile::rename(b.database, p.database);
    return p;
}

Connection boardConnection;

Connection &connection()
{
    if (!boardConnection.isOpen())
        boardConnection.open(prepareDatabase());
    return boardConnection;
}

// The program starts with no connection of its own, and one process at a time may hold an
// embedded database.
void closeBoardConnection()
{
    if (boardConnection.isOpen())
        boardConnection.close();
}

void refresh(benchmark::State &state, const QString &pesquisa, int cartoesEsperados)
{
    Connection &c = connection();
    TQuadroPedidos quadro(c);
    TPedidoCarregado pedido(c);
    pedido.AbreTabelas(1);
    const QString endereco = QStringLiteral("ID_ENDERECO");
    for (auto _ : state) {
        quadro.AtualizaPedidos(pesquisa);
        // After a rebuild the board stands on the newest order, the one the panel shows.
        pedido.Carrega(quadro.PedidoSelecionado(),
                       int(quadro.qryVendaGrid.fieldByName(endereco).asInteger()), QStringLiteral("DELIVERY"));
        benchmark::DoNotOptimize(pedido.qryItem.recordCount());
    }
    if (cartoesEsperados >= 0 && quadro.qryVendaGrid.recordCount() != cartoesEsperados)
        state.SkipWithError("the board does not list the open orders");
    else if (pedido.qryItem.recordCount() != 3 || pedido.qryEndereco.isEmpty())
        state.SkipWithError("the newest order's lines or address were not loaded");
    state.counters["cards"] = quadro.qryVendaGrid.recordCount();
}

void BM_QuadroAtualiza(benchmark::State &state)
{
    refresh(state, QString(), OpenOrders);
}

void BM_QuadroPesquisa(benchmark::State &state, const char *texto)
{
    refresh(state, QString::fromUtf8(texto), -1);
}

// A temporary program folder whose Config.ini points at the benchmark database.
QString splashProgramDir()
{
    const QString dir = QDir(benchDir()).filePath(QStringLiteral("programa"));
    QDir().mkpath(dir);
    QFile ini(QDir(dir).filePath(QStringLiteral("Config.ini")));
    if (!ini.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the benchmark's Config.ini");
    ini.write(QStringLiteral("[BD]\r\nTIPO CONEXAO=Local\r\nCONEXAO=%1\r\nUSUARIO=SYSDBA\r\nSENHA=\r\n")
                  .arg(prepareDatabase().database).toUtf8());
    return dir;
}

// The offscreen platform warns on every window shown; the figures would drown in it.
QtMessageHandler defaultHandler = nullptr;

void quietOffscreen(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != QLatin1String("This plugin does not support propagateSizeHints()"))
        defaultHandler(type, context, message);
}

// One start as the program makes it: the data module connects and reads the company, the
// main window is built and reads its settings, then the splash is on screen.
void startToSplash(const QString &dir)
{
    Dados = new TDados(dir);
    if (!Dados->DataModuleCreate())
        qFatal("the data module did not connect to the benchmark database");
    auto *janela = new TFormPrincipal;
    janela->FormCreate();
    auto *splash = new TFormSplash;
    splash->show();
    while (!splash->windowHandle() || !splash->windowHandle()->isExposed())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    splash->close();
    delete splash;
    delete janela;
    delete Dados;
}

void BM_Splash(benchmark::State &state)
{
    const QString dir = splashProgramDir();
    closeBoardConnection();
    for (auto _ : state)
        startToSplash(dir);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The whole start in a new process: loading the program and Qt, the application object, the
// data module and the splash. The child is this program, told when its parent launched it on
// the system-wide steady clock, and it answers with the time until its splash was exposed.
const char *const SplashOnce = "--splash-once";

qint64 agoraNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch()).count();
}

int splashOnce(int argc, char **argv)
{
    QApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(quietOffscreen);
    startToSplash(QString::fromLocal8Bit(argv[3]));
    std::printf("%lld\n", static_cast<long long>(agoraNs() - QByteArray(argv[2]).toLongLong()));
    return 0;
}

void BM_SplashProcesso(benchmark::State &state)
{
    const QString dir = splashProgramDir();
    closeBoardConnection();
    for (auto _ : state) {
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QLatin1String(SplashOnce), QString::number(agoraNs()), dir});
        if (!child.waitForFinished(30000) || child.exitCode() != 0) {
            state.SkipWithError("the start in a new process failed");
            break;
        }
        state.SetIterationTime(child.readAllStandardOutput().trimmed().toLongLong() / 1e9);
    }
}

BENCHMARK(BM_QuadroAtualiza)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_QuadroPesquisa, nome, "MARIA")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK_CAPTURE(BM_QuadroPesquisa, whatsapp, "4899")->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Splash)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_SplashProcesso)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(2);

void printBudget(const char *what, double ms, double budgetMs)
{
    std::printf("%s: %.2f ms (budget %.0f ms, ratio %.2f)\n", what, ms, budgetMs, ms / budgetMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 4 && std::strcmp(argv[1], SplashOnce) == 0)
        return splashOnce(argc, argv);
    QApplication app(argc, argv);
    defaultHandler = qInstallMessageHandler(quietOffscreen);
    benchmark::Initialize(&argc, argv);
    connection();  // build the database before any timing starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto &s = reporter.seconds;
    std::printf("\n");
    if (s.count("BM_QuadroAtualiza"))
        printBudget("board refresh (300 cards, 500,000 past orders, with lines)", s["BM_QuadroAtualiza"] * 1000, 15);
    if (s.count("BM_QuadroPesquisa/nome"))
        printBudget("board search \"MARIA\" (name, cast to UTF8)", s["BM_QuadroPesquisa/nome"] * 1000, 15);
    if (s.count("BM_QuadroPesquisa/whatsapp"))
        printBudget("board search \"4899\" (WhatsApp, cast to UTF8)", s["BM_QuadroPesquisa/whatsapp"] * 1000, 15);
    if (s.count("BM_Splash"))
        printBudget("start to splash shown, in a running process", s["BM_Splash"] * 1000, 300);
    if (s.count("BM_SplashProcesso"))
        printBudget("start to splash shown, new process each time", s["BM_SplashProcesso"] * 1000, 300);
    closeBoardConnection();
    benchmark::Shutdown();
    return 0;
}
