// Terminals under load: each a process of its own on one Firebird server, taking orders with
// kit lines of the same products (two kits sharing their components, listed the other way
// round), a product of the terminal's own and, every third order, a blocked product that runs
// out, then paying them and handing them to the one rider's settlement, or cancelling every
// fourth, without a pause. Run with 1, then 8, then 32 terminals on the same database.
//
//   carga_terminais SERVER/PORT BASE.FDB SENHA RODADAS
//       creates the database (the program's schema), runs the three rounds of terminals and
//       prints, for each, the orders a second, the refused operations and the longest wait;
//       the exit code is 0 only when no operation was refused, none waited over 2 s, the
//       blocked product never went below zero and 32 terminals made at least 8 times the
//       orders a second of one.
//   carga_terminais --terminal SERVER/PORT BASE.FDB SENHA RODADAS NUMERO INICIO
//       one terminal: RODADAS orders (at most 5 minutes of them) from the moment INICIO (ms
//       since the epoch); prints "pedidos N recusadas N semestoque N maiorms N fimms N maior
//       OPERACAO acima1s N".

#include "PastaBench.h"
#include "CancelaPedido.h"
#include "DMEstoque.h"
#include "Dados.h"
#include "DemoDatabase.h"
#include "FechamentoMotoboy.h"
#include "FinalizaPagamento.h"
#include "FakeEfeitosPagamento.h"
#include "ItensPedido.h"
#include "PedidoVenda.h"
#include "ApoioTerminais.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QProcess>
#include <QThread>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tavo;
using tavo::bench::FakeEfeitosPagamento;
using namespace tavo::db;
using tavo::bench::paramsOf;

namespace {

constexpr int Kit1 = 10;      // components 1, 2, 3
constexpr int Kit2 = 11;      // components 3, 2, 4: the same rows, listed the other way round
constexpr int Escasso = 5;    // blocked stock that runs out during the run
constexpr int EstoqueEscasso = 600;
constexpr qint64 EsperaMaximaMs = 2000;
constexpr int MaisTerminais = 32;
constexpr int PrazoTerminalS = 300;  // a terminal stops taking orders after this

// The product only terminal `numero` sells.
int ProprioDe(int numero)
{
    return 100 + numero;
}

void preparaBase(const ConnectionParams &p)
{
    core::createDatabase(p, programDir(), false);
    Connection c;
    c.open(p);
    const QString linhas[] = {
        QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, ID_CAIXA_GERAL, ID_PLANO_VENDA, PESQUISA_POR_CODBARRA, "
                       "CHECA_ESTOQUE_FISCAL, BLOQUEAR_ESTOQUE_NEGATIVO, LANCAR_CARTAO_CR) "
                       "values (1, 'CARGA', 1, 5, 'N', 'S', 'S', 'S')"),
        QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) values (1, 1)"),
        QStringLiteral("insert into PESSOA (CODIGO, RAZAO, CLI) values (1, 'CONSUMIDOR', 'S')"),
        QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, ATIVO) "
                       "values (1, 'DINHEIRO', 'A', 'D', 0, 0, 1, 'S')"),
        QStringLiteral("insert into FECHAMENTO_MOTOBOY (CODIGO, NOME_MOTOBOY, SITUACAO, ENTREGAS, DINHEIRO) "
                       "values (1, 'RAFAEL', 'A', 0, 0)"),
        QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (10, 1, 1)"),
        QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (10, 2, 1)"),
        QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (10, 3, 1)"),
        QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (11, 4, 1)"),
        QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (11, 2, 1)"),
        QStringLiteral("insert into PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) values (11, 3, 1)"),
    };
    std::vector<int> produtos{1, 2, 3, 4, Escasso, Kit1, Kit2};
    for (int numero = 1; numero <= MaisTerminais; ++numero)
        produtos.push_back(ProprioDe(numero));
    for (int produto : produtos)
        c.executeImmediate(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO, ATIVO, PR_VENDA, QTD_ATUAL, "
                                          "COMPOSICAO, UNIDADE) values (%1, 1, 'PRODUTO %1', 'S', 10, %2, '%3', 'UN')")
                               .arg(produto)
                               .arg(produto == Escasso ? EstoqueEscasso : 1000000)
                               .arg(produto == Kit1 || produto == Kit2 ? QLatin1Char('S') : QLatin1Char('N')));
    for (const QString &l : linhas)
        c.executeImmediate(l);
    c.commit();
    moveGeneratorsPastKeys(c);
    c.commit();
    c.close();
}

struct Resultado
{
    int pedidos = 0;
    int recusadas = 0;
    int semEstoque = 0;  // the blocked product refused for lack of stock: the rule, not a fault
    qint64 maiorMs = 0;
    const char *maior = "-";  // the operation that waited longest
    int acimaDe1s = 0;
};

int terminal(const ConnectionParams &p, int rodadas, int numero, qint64 inicio)
{
    TDados dados(programDir());
    dados.Conexao.open(p);
    dados.FTIpoPDV = QStringLiteral("DELIVERY");
    dados.idUsuario = 4;
    dados.idCaixa = 1;
    dados.Lote = numero;
    Dados = &dados;
    TDMEstoque estoque;
    estoque.setConexao(&dados.Conexao);
    TPedidoVenda pedido(dados);
    TItensPedido itens(dados, pedido, estoque);
    FakeEfeitosPagamento efeitos;
    TFinalizaPagamento finaliza(dados, efeitos);
    finaliza.FID_Usuario = 4;
    TFechamentoMotoboy fechamento(dados.Conexao);
    TCancelaPedido cancela(dados, estoque);
    const std::vector<TFormaPagamento> formas = FormasPagamentoAtivas(dados);
    Query novo(dados.Conexao);
    novo.setSql(QStringLiteral("insert into VENDAS_MASTER (CODIGO, FKEMPRESA, TELA, SITUACAO, TIPO, FECHAR_MOTOBOY, "
                               "ID_CLIENTE, NOME, DATA_EMISSAO, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, "
                               "TROCO, CPF_NOTA) values (:C, 1, 'DELIVERY', 'X', 'R', 'A', 1, 'CONSUMIDOR', "
                               "current_date, 0, 0, 0, 0, 0, 0, '')"));

    Resultado r;
    auto mede = [&](const char *nome, const std::function<bool()> &operacao) {
        const auto antes = std::chrono::steady_clock::now();
        bool ok = false;
        try {
            ok = operacao();
        } catch (const std::exception &e) {
            std::fprintf(stderr, "terminal %d, %s: %s\n", numero, nome, e.what());
        }
        const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - antes).count();
        if (ms > r.maiorMs) {
            r.maiorMs = ms;
            r.maior = nome;
        }
        r.acimaDe1s += ms > 1000;
        if (!ok)
            ++r.recusadas;
        return ok;
    };
    auto linha = [&](int produto) {
        ProdutoVenda v;
        v.codigo = produto;
        v.descricao = QStringLiteral("PRODUTO %1").arg(produto);
        return mede("line", [&] {
            const std::optional<QString> recusa = itens.InsereItem(v, Currency::fromInt(1), Currency::fromInt(10), QString());
            if (recusa && produto == Escasso && !recusa->isEmpty() && recusa->startsWith(QStringLiteral("Estoque"))) {
                ++r.semEstoque;
                return true;
            }
            if (recusa)
                std::fprintf(stderr, "terminal %d: line of product %d refused: %s\n", numero, produto, qPrintable(*recusa));
            return !recusa;
        });
    };

    const qint64 espera = inicio - QDateTime::currentMSecsSinceEpoch();
    if (espera > 0)
        QThread::msleep(static_cast<unsigned long>(espera));
    const auto prazo = std::chrono::steady_clock::now() + std::chrono::seconds(PrazoTerminalS);
    for (int rodada = 0; rodada < rodadas && std::chrono::steady_clock::now() < prazo; ++rodada) {
        int codigo = 0;
        if (!mede("order", [&] {
                inRetriedTransaction(dados.Conexao, [&] {
                    codigo = int(insertWithNextKey(dados.Conexao, QStringLiteral("VENDAS_MASTER"), QStringLiteral("CODIGO"),
                                                   [&](std::int64_t k) {
                                                       novo.paramByName(QStringLiteral("C")).setAsInteger(k);
                                                       novo.execSql();
                                                   }));
                });
                pedido.AbreVenda(codigo);
                return true;
            }))
            continue;
        // A kit whose components every terminal's orders share, the two kits listing them
        // the other way round; a product of this terminal's own; every third order, the
        // blocked product that runs out.
        linha(rodada % 2 ? Kit1 : Kit2);
        linha(ProprioDe(numero));
        if (rodada % 3 == 0)
            linha(Escasso);
        if (rodada % 4 == 3) {
            mede("cancel", [&] { return cancela.Cancela(codigo); });
        } else {
            const bool pago = mede("payment", [&] {
                const TVendaPagamento venda = *LeVendaPagamento(dados, codigo);
                TPagamentosEscolhidos pagos;
                pagos.defineFatura(venda.devido());
                pagos.adiciona(formas.at(0), venda.devido());
                return finaliza.Finaliza(TTeclaFinalizar::Finalizar, venda, pagos);
            });
            if (pago)
                mede("handover", [&] { return !fechamento.Entrega(codigo, 1, 1).has_value(); });
        }
        ++r.pedidos;
    }
    const qint64 fim = QDateTime::currentMSecsSinceEpoch();
    dados.Conexao.close();
    std::printf("orders %d refused %d outofstock %d longestms %lld endms %lld longest %s over1s %d\n", r.pedidos,
                r.recusadas, r.semEstoque, static_cast<long long>(r.maiorMs), static_cast<long long>(fim), r.maior,
                r.acimaDe1s);
    return 0;
}

struct Rodada
{
    int terminais = 0;
    int pedidos = 0;
    int recusadas = 0;
    int semEstoque = 0;
    qint64 maiorMs = 0;
    QString maior;
    int acimaDe1s = 0;
    double segundos = 0;
    bool falhou = false;
    double porSegundo() const { return segundos > 0 ? pedidos / segundos : 0; }
};

Rodada roda(const ConnectionParams &p, int terminais, int rodadas)
{
    // Every terminal starts at the same moment, once all of them have connected.
    const qint64 inicio = QDateTime::currentMSecsSinceEpoch() + 2000 + 100 * terminais;
    std::vector<std::unique_ptr<QProcess>> filhos;
    for (int i = 0; i < terminais; ++i) {
        auto filho = std::make_unique<QProcess>();
        filho->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        filho->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--terminal"), QStringLiteral("%1/%2").arg(p.server).arg(p.port), p.database,
                      p.password, QString::number(rodadas), QString::number(i + 1), QString::number(inicio)});
        filhos.push_back(std::move(filho));
    }
    Rodada r;
    r.terminais = terminais;
    qint64 fim = inicio;
    for (auto &filho : filhos) {
        if (!filho->waitForFinished((PrazoTerminalS + 120) * 1000)) {
            filho->kill();
            filho->waitForFinished();
        }
        const QStringList campos = QString::fromUtf8(filho->readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
        if (filho->exitStatus() != QProcess::NormalExit || filho->exitCode() != 0 || campos.size() != 14) {
            r.falhou = true;
            continue;
        }
        r.pedidos += campos[1].toInt();
        r.recusadas += campos[3].toInt();
        r.semEstoque += campos[5].toInt();
        if (campos[7].toLongLong() >= r.maiorMs) {
            r.maiorMs = campos[7].toLongLong();
            r.maior = campos[11];
        }
        r.acimaDe1s += campos[13].toInt();
        fim = std::max(fim, campos[9].toLongLong());
    }
    r.segundos = double(fim - inicio) / 1000.0;
    return r;
}

int coordena(const ConnectionParams &p, int rodadas)
{
    preparaBase(p);
    std::vector<Rodada> rodadasFeitas;
    for (int terminais : {1, 8, MaisTerminais}) {
        rodadasFeitas.push_back(roda(p, terminais, rodadas));
        const Rodada &r = rodadasFeitas.back();
        std::printf("%2d terminals: %d orders in %.2f s, %.1f orders/s; refused %d; out of stock %d; longest wait "
                    "%lld ms (%s); operations over 1 s: %d%s\n",
                    r.terminais, r.pedidos, r.segundos, r.porSegundo(), r.recusadas, r.semEstoque,
                    static_cast<long long>(r.maiorMs), qPrintable(r.maior), r.acimaDe1s,
                    r.falhou ? "; a terminal failed" : "");
    }
    Connection c;
    c.open(p);
    Query q(c);
    q.setSql(QStringLiteral("select min(QTD_ATUAL) from PRODUTO where CODIGO = %1").arg(Escasso));
    q.open();
    const Currency escasso = q.field(0).asCurrency();
    c.close();
    const double razao = rodadasFeitas[2].porSegundo() / std::max(rodadasFeitas[0].porSegundo(), 1e-9);
    std::printf("\nthroughput with 8 terminals / 1: %.2f; with 32 / 1: %.2f (goal: at least 8); guarded stock at the end: %.3f "
                "(never below zero)\n",
                rodadasFeitas[1].porSegundo() / std::max(rodadasFeitas[0].porSegundo(), 1e-9), razao,
                escasso.toDouble());
    bool ok = razao >= 8 && escasso >= Currency();
    for (const Rodada &r : rodadasFeitas)
        ok = ok && !r.falhou && r.recusadas == 0 && r.maiorMs <= EsperaMaximaMs;
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 8 && a[1] == QLatin1String("--terminal"))
            return terminal(paramsOf(a[2], a[3], a[4]), a[5].toInt(), a[6].toInt(), a[7].toLongLong());
        if (a.size() == 5)
            return coordena(paramsOf(a[1], a[2], a[3]), a[4].toInt());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    std::fprintf(stderr, "usage: carga_terminais SERVER/PORT DATABASE.FDB PASSWORD ROUNDS\n");
    return 2;
}
