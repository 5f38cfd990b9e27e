// Terminals on the private server meeting on the same rows: a kit line and a terminal that
// holds one of its products, the last unit of a blocked stock, a product every terminal sells,
// the riders' settlement, and the loser of a race between two cancels, two handovers, two
// closings.

#include "CancelaPedido.h"
#include "DMEstoque.h"
#include "FechamentoMotoboy.h"
#include "ItensPedido.h"
#include "ModuloTest.h"
#include "PedidoVenda.h"
#include "constantes/SituacaoPedido.h"
#include "db/Connection.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QThread>

#include <exception>
#include <functional>
#include <thread>

namespace tavo::test {
namespace {

Currency din(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

std::string txt(const std::optional<QString> &s)
{
    return s ? s->toStdString() : "<nothing>";
}

// One terminal: its data module on its own connection, its stock module, an order entry.
struct Terminal
{
    Terminal(const db::ConnectionParams &banco, int pedidoAberto) : dados(moduloNoBanco(pasta.path(), banco))
    {
        dados->FTIpoPDV = QStringLiteral("DELIVERY");
        estoque.setConexao(&dados->Conexao);
        pedido = std::make_unique<TPedidoVenda>(*dados);
        pedido->AbreVenda(pedidoAberto);
        itens = std::make_unique<TItensPedido>(*dados, *pedido, estoque);
    }
    ~Terminal()
    {
        itens.reset();
        pedido.reset();
    }
    std::optional<QString> insere(int produto, const char *quantidade)
    {
        ProdutoVenda p;
        p.codigo = produto;
        p.descricao = QStringLiteral("PRODUTO %1").arg(produto);
        return itens->InsereItem(p, din(quantidade), din("10"), QString());
    }
    std::int64_t anexo() { return anexoDe(dados->Conexao); }

    QTemporaryDir pasta;  // first: the module's program folder
    std::unique_ptr<TDados> dados;
    TDMEstoque estoque;
    std::unique_ptr<TPedidoVenda> pedido;
    std::unique_ptr<TItensPedido> itens;
};

// Products 1 and 2 (100 each), 3 with a single unit, kit 30 of 1 and 2; the company blocks a
// negative stock. Orders 1 to 8 open, 11 to 18 paid and waiting for a rider; a rider's open
// settlement and a cash form of payment.
class ConcorrenciaTest : public ModuloTest
{
protected:
    ConcorrenciaTest() : ModuloTest(DbMode::Server) {}

    void SetUp() override
    {
        if (!serverAvailable())
            GTEST_SKIP() << "no private server";
        ModuloTest::SetUp();
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_CODBARRA, CHECA_ESTOQUE_FISCAL, "
                           "BLOQUEAR_ESTOQUE_NEGATIVO) VALUES (1, 'PIZZARIA', 'N', 'S', 'S')"));
        for (const char *p : {"1, 'MASSA', 100, 'N'", "2, 'MOLHO', 100, 'N'", "3, 'ULTIMA', 1, 'N'", "30, 'KIT', 100, 'S'"})
            sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, COMPOSICAO, EMPRESA, ATIVO, PR_VENDA) "
                               "VALUES (%1, 1, 'S', 10)").arg(QLatin1String(p)));
        sql(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (30, 1, 1)"));
        sql(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (30, 2, 1)"));
        for (int codigo = 1; codigo <= 18; ++codigo)
            sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FECHAR_MOTOBOY, TELA, ID_CLIENTE, "
                               "SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO) "
                               "VALUES (%1, 1, '%2', 'A', 'DELIVERY', 1, 10, 0, 0, 0, 10, 0)")
                    .arg(codigo).arg(Texto(codigo > 10 ? SituacaoPedido::Pago : SituacaoPedido::Aberto)));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO, ATIVO) VALUES (1, 'DINHEIRO', 'D', 'S')"));
        sql(QStringLiteral("INSERT INTO FECHAMENTO_MOTOBOY (CODIGO, NOME_MOTOBOY, SITUACAO, ENTREGAS) "
                           "VALUES (1, 'RAFAEL', 'A', 0)"));
    }

    // A terminal on this test's database whose waits for a row end after `espera` seconds, so
    // that terminals caught in a circle fail soon instead of holding the test.
    std::unique_ptr<Terminal> terminal(int pedidoAberto, int espera = 5)
    {
        db::ConnectionParams p = database->params();
        p.lockTimeoutSeconds = espera;
        auto t = std::make_unique<Terminal>(p, pedidoAberto);
        Dados = dados.get();
        return t;
    }

    // Runs `acao` on a thread of its own as another terminal (attachment `anexo`) and returns
    // once it waits for a row the caller holds, its statement starting with `inicio`.
    void emOutroTerminal(std::int64_t anexo, const char *inicio, std::function<void()> acao)
    {
        m_outro = std::thread([this, acao = std::move(acao)] {
            try {
                acao();
            } catch (...) {
                m_falha = std::current_exception();
            }
        });
        auto observador = openSecond();
        QDeadlineTimer prazo(20000);
        bool espera = false;
        while (!(espera = esperaPorLinha(*observador, anexo, QString::fromLatin1(inicio))) && !prazo.hasExpired())
            QThread::msleep(5);
        EXPECT_TRUE(espera) << "the other terminal never waited for the row";
    }

    // Waits for the other terminal to end; what it raised fails the test.
    void fimDoOutro()
    {
        m_outro.join();
        if (m_falha) {
            try {
                std::rethrow_exception(std::exchange(m_falha, nullptr));
            } catch (const std::exception &e) {
                ADD_FAILURE() << "the other terminal failed: " << e.what();
            }
        }
    }

    QString estoque()
    {
        return coluna(QStringLiteral("SELECT LIST(CODIGO || '=' || CAST(QTD_ATUAL AS INTEGER), ' ') FROM "
                                     "(SELECT CODIGO, QTD_ATUAL FROM PRODUTO ORDER BY CODIGO)")).value(0);
    }

    std::thread m_outro;
    std::exception_ptr m_falha;
};

// One terminal holds product 1's row (a line of its own, not yet committed) when another adds
// a line of kit 30 (rows 1, 2 and 30); the first then moves kit 30 too. The kit line takes its
// rows by product key, so it waits for row 1 holding none: no circle, and both lines are made.
TEST_F(ConcorrenciaTest, AKitLineWaitsHoldingNoRowSoNoTerminalsWaitInACircle)
{
    auto um = terminal(1), dois = terminal(2);
    std::optional<QString> kitDoDois = QStringLiteral("<not run>");
    {
        db::TransactionScope escopo(um->dados->Conexao);
        ASSERT_EQ(txt(um->insere(1, "1")), txt(std::nullopt));
        emOutroTerminal(dois->anexo(), "UPDATE PRODUTO", [&] { kitDoDois = dois->insere(30, "1"); });
        EXPECT_EQ(txt(um->insere(30, "1")), txt(std::nullopt));
        escopo.commit();
    }
    fimDoOutro();
    EXPECT_EQ(txt(kitDoDois), txt(std::nullopt));
    EXPECT_EQ(estoque(), QStringLiteral("1=97 2=98 3=1 30=98"));
}

// The last unit of a blocked stock, added by two terminals at once: the second one's move
// waits for the first and then finds no stock, in the words order entry uses.
TEST_F(ConcorrenciaTest, TheLastUnitOfABlockedStockIsSoldOnce)
{
    auto um = terminal(1), dois = terminal(2);
    std::optional<QString> segundo = QStringLiteral("<not run>");
    {
        db::TransactionScope escopo(um->dados->Conexao);
        ASSERT_EQ(txt(um->insere(3, "1")), txt(std::nullopt));
        emOutroTerminal(dois->anexo(), "UPDATE PRODUTO", [&] { segundo = dois->insere(3, "1"); });
        escopo.commit();
    }
    fimDoOutro();
    EXPECT_EQ(txt(segundo), "Estoque insuficiente!");
    EXPECT_EQ(estoque(), QStringLiteral("1=100 2=100 3=0 30=100"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_DETALHE WHERE ID_PRODUTO = 3")),
              QStringList{QStringLiteral("1")});
}

// Four terminals adding lines of the same kit as fast as they can, and handing paid orders
// to the one settlement: none is refused, and the stock and the settlement add up.
TEST_F(ConcorrenciaTest, TerminalsSellingTheSameProductAndHandingToOneRiderAreNeverRefused)
{
    constexpr int Terminais = 4, Linhas = 12;
    std::vector<std::unique_ptr<Terminal>> terminais;
    for (int i = 0; i < Terminais; ++i)
        terminais.push_back(terminal(i + 1));
    std::vector<QStringList> recusas(Terminais);
    std::vector<std::thread> fios;
    for (int i = 0; i < Terminais; ++i)
        fios.emplace_back([&, i] {
            Terminal &t = *terminais[size_t(i)];
            TFechamentoMotoboy fechamento(t.dados->Conexao);
            try {
                for (int n = 0; n < Linhas; ++n)
                    if (auto r = t.insere(30, "1"))
                        recusas[size_t(i)] << *r;
                for (int pedido = 11 + 2 * i; pedido <= 12 + 2 * i; ++pedido)
                    if (auto r = fechamento.Entrega(pedido, 1, 1))
                        recusas[size_t(i)] << *r;
            } catch (const std::exception &e) {
                recusas[size_t(i)] << QString::fromUtf8(e.what());
            }
        });
    for (std::thread &f : fios)
        f.join();
    for (int i = 0; i < Terminais; ++i)
        EXPECT_TRUE(recusas[size_t(i)].isEmpty()) << i << ": " << recusas[size_t(i)].join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(estoque(), QStringLiteral("1=52 2=52 3=1 30=52"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT CAST(ENTREGAS AS INTEGER) || ' ' || CAST(DINHEIRO AS INTEGER) || ' ' || "
                                    "(SELECT COUNT(*) FROM FECHAMENTO_MOTOBOY_ITEM) FROM FECHAMENTO_MOTOBOY")),
              QStringList{QStringLiteral("80 80 8")});
}

// The loser of a race is told what happened: the line was deleted, the order cancelled or
// handed over, the settlement closed, by the other terminal, while it waited for the row.
TEST_F(ConcorrenciaTest, TheLoserOfARaceIsToldWhatHappened)
{
    auto um = terminal(1), dois = terminal(2);
    struct Caso {
        const char *nome;
        const char *inicio;  // the statement the loser waits in
        std::function<QString(Terminal &)> acao;
        QString perdedor;
    };
    const auto cancela = [](Terminal &t) {
        TCancelaPedido c(*t.dados, t.estoque);
        return c.Cancela(1) ? QString() : TCancelaPedido::MsgNaoCancelado();
    };
    const auto entrega = [](Terminal &t) {
        TFechamentoMotoboy f(t.dados->Conexao);
        return f.Entrega(11, 1, 1).value_or(QString());
    };
    const auto fecha = [](Terminal &t) {
        TFechamentoMotoboy f(t.dados->Conexao);
        return f.FechaConta(1) ? QString() : TFechamentoMotoboy::MsgContaFechada();
    };
    ASSERT_EQ(txt(um->insere(30, "1")), txt(std::nullopt));
    const int linha = coluna(QStringLiteral("SELECT CODIGO FROM VENDAS_DETALHE")).value(0).toInt();
    const auto exclui = [linha](Terminal &t) { return t.itens->ExcluiItem(linha).value_or(QString()); };
    const Caso casos[] = {
        {"deletion against deletion", "DELETE FROM VENDAS_COMPOSICAO", exclui, TItensPedido::MsgLinhaJaExcluida()},
        {"cancel against cancel", "UPDATE VENDAS_MASTER", cancela, TCancelaPedido::MsgNaoCancelado()},
        {"handover against handover", "UPDATE VENDAS_MASTER", entrega, TFechamentoMotoboy::MsgPedidoIndisponivel()},
        {"closing against closing", "UPDATE FECHAMENTO_MOTOBOY", fecha, TFechamentoMotoboy::MsgContaFechada()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        QString perdeu = QStringLiteral("<not run>");
        {
            db::TransactionScope escopo(um->dados->Conexao);
            ASSERT_EQ(c.acao(*um).toStdString(), "");
            emOutroTerminal(dois->anexo(), c.inicio, [&] { perdeu = c.acao(*dois); });
            escopo.commit();
        }
        fimDoOutro();
        EXPECT_EQ(perdeu.toStdString(), c.perdedor.toStdString());
    }
    EXPECT_EQ(estoque(), QStringLiteral("1=100 2=100 3=1 30=100"));  // the kit line's stock came back once
}

} // namespace
} // namespace tavo::test
