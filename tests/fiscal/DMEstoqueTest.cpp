#include "DMEstoque.h"

#include "ModuloTest.h"
#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QMap>
#include <QTemporaryDir>
#include <QThread>

#include <exception>
#include <functional>
#include <stdexcept>
#include <thread>

namespace tavo::test {
namespace {

// Goods (1), a service (2), goods whose SERVICO is null (3); a kit (10) of three components
// (11, 12, 13), a kit marked 'N' (20) over the same components, a kit (30) holding kit 10;
// grid variants 1 and 2 of product 1; two companies, the first keeping fiscal stock.
const char *const Estoque = R"(
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (1, 'ARROZ', 'N', 'N', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (2, 'ENTREGA', 'S', 'N', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, QTD_FISCAL) VALUES (3, 'FEIJAO', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (10, 'COMBO', 'N', 'S', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (11, 'LANCHE', 'N', 'N', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (12, 'BATATA', 'N', 'N', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (13, 'MOLHO', 'N', 'N', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (20, 'COMBO DESFEITO', 'N', 'N', 10, 20);
INSERT INTO PRODUTO (CODIGO, DESCRICAO, SERVICO, COMPOSICAO, QTD_ATUAL, QTD_FISCAL) VALUES (30, 'COMBO DUPLO', 'N', 'S', 10, 20);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (10, 11, 1);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (10, 12, 2.5);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (10, 13, 0.333);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (20, 11, 1);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (20, 12, 1);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (30, 10, 1);
INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (30, 1, 2);
INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) VALUES (1, 1, 'P', 5, 7);
INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) VALUES (2, 1, 'G', 5, 8);
INSERT INTO EMPRESA (CODIGO, RAZAO, EXIBE_ESTOQUE_FISCAL) VALUES (1, 'MATRIZ', 'S');
INSERT INTO EMPRESA (CODIGO, RAZAO, EXIBE_ESTOQUE_FISCAL) VALUES (2, 'FILIAL', 'N');
)";

// Documents: receipt 1 (products 1 and 3, and a line of the service that makes no move),
// receipt 2 (product 1), invoice 1 (product 1); purchases 1 (first company), 2 (second
// company), 3 (no company) with their grid lines; a purchase return of the kit; a service order.
const char *const Documentos = R"(
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 1, 1, 2, 'S');
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (2, 1, 3, 1.5, 'N');
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (3, 1, 11, 4, NULL);
INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (4, 2, 1, 7, 'S');
INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 1, 1, 4, 'S');
INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD, GERA_ES) VALUES (1, 2, 12, 1, 'N');
INSERT INTO COMPRA (ID, EMPRESA) VALUES (1, 1);
INSERT INTO COMPRA (ID, EMPRESA) VALUES (2, 2);
INSERT INTO COMPRA (ID) VALUES (3);
INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (1, 1, 1, 3);
INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (1, 2, 3, 0);
INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (1, 3, 10, 1);
INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (2, 1, 1, 3);
INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (3, 1, 1, 3);
INSERT INTO COMPRA_GRADE (FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD, PRECO) VALUES (1, 1, 1, 2, 9);
INSERT INTO COMPRA_GRADE (FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD, PRECO) VALUES (1, 1, 2, 0, 4);
INSERT INTO COMPRA_GRADE (FK_COMPRA, FK_PRODUTO, FK_GRADE, QTD, PRECO) VALUES (2, 1, 2, 0, 4);
INSERT INTO DEVOLUCAO_COMPRA_D (FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (1, 10, 2);
INSERT INTO DEVOLUCAO_COMPRA_D (FK_DEVOLUCAO_COMPRA_M, ID_PRODUTO, QTD_DEVOLVIDA) VALUES (1, 3, 0);
INSERT INTO DEVOLUCAO_COMPRA_GRADE (FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (1, 1, 1, 2);
INSERT INTO DEVOLUCAO_COMPRA_GRADE (FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (1, 1, 2, 0);
INSERT INTO DEVOLUCAO_COMPRA_GRADE (FK_DEVOLUCAO, FK_PRODUTO, FK_GRADE, QTD_DEVOLVIDA) VALUES (2, 1, 2, 0);
INSERT INTO OS_DETALHE (FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (1, 1, 1, 2);
INSERT INTO OS_DETALHE (FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (1, 3, 0, 4);
INSERT INTO OS_DETALHE (FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (1, 10, NULL, 1);
)";

// Everything the stock module may touch, as "TABLE key COLUMN" -> value.
QMap<QString, QString> retrato(db::Connection &c)
{
    QMap<QString, QString> r;
    auto le = [&](const QString &sql, const QString &tabela, int colunasChave) {
        db::Query q(c);
        q.setSql(sql);
        q.open();
        for (; !q.eof(); q.next()) {
            QStringList chave;
            for (int i = 0; i < colunasChave; ++i)
                chave << (q.field(i).isNull() ? QStringLiteral("null") : q.field(i).asString());
            for (int i = colunasChave; i < q.fieldCount(); ++i) {
                const db::Field &f = q.field(i);
                const QString valor = f.isNull()                        ? QStringLiteral("null")
                                      : f.dataType() == db::FieldType::Numeric ? f.asCurrency().toPlainString()
                                                                          : f.asString();
                r.insert(QStringLiteral("%1 %2 %3").arg(tabela, chave.join(u'/'), f.fieldName()), valor);
            }
        }
    };
    le(QStringLiteral("SELECT CODIGO, QTD_ATUAL, QTD_FISCAL FROM PRODUTO"), QStringLiteral("PRODUTO"), 1);
    le(QStringLiteral("SELECT CODIGO, QTD, PRECO FROM PRODUTO_GRADE"), QStringLiteral("PRODUTO_GRADE"), 1);
    le(QStringLiteral("SELECT FK_COMPRA, FK_GRADE, QTD FROM COMPRA_GRADE"), QStringLiteral("COMPRA_GRADE"), 2);
    le(QStringLiteral("SELECT FK_DEVOLUCAO, FK_GRADE, QTD_DEVOLVIDA FROM DEVOLUCAO_COMPRA_GRADE"),
       QStringLiteral("DEVOLUCAO_COMPRA_GRADE"), 2);
    le(QStringLiteral("SELECT CODIGO, FKPRODUTO, DATA, E_S, QTD_F, QTD_A, TRANSACAO, FK_FABRICA FROM ACERTA_ESTOQUE"),
       QStringLiteral("ACERTA_ESTOQUE"), 1);
    return r;
}

// What changed between two pictures: "key=new value" in key order, "key=-" for a row gone.
QString diferencas(const QMap<QString, QString> &antes, const QMap<QString, QString> &depois)
{
    QStringList d;
    QMap<QString, QString> todas = antes;
    todas.insert(depois);
    for (auto it = todas.cbegin(); it != todas.cend(); ++it) {
        const QString novo = depois.value(it.key(), QStringLiteral("-"));
        if (antes.value(it.key(), QStringLiteral("-")) != novo)
            d << it.key() + u'=' + novo;
    }
    return d.join(QStringLiteral("; "));
}

struct Desfaz {};

class DMEstoqueTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        conn.executeScript(QString::fromUtf8(Estoque));
        conn.executeScript(QString::fromUtf8(Documentos));
        estoque.setConexao(&conn);
    }

    // Runs acao in a transaction that is undone afterwards (the routines join it), and
    // answers what it changed meanwhile: every case of a table starts from the same stock.
    QString mudancas(const std::function<void()> &acao)
    {
        QString d;
        try {
            db::inTransaction(conn, [&] {
                const auto antes = retrato(conn);
                acao();
                d = diferencas(antes, retrato(conn));
                throw Desfaz{};
            });
        } catch (const Desfaz &) {
        }
        return d;
    }

    TDMEstoque estoque;
};

TEST_F(DMEstoqueTest, AtualizaEstoqueMovesTheColumnOfItsKindInItsDirection)
{
    struct Movimento {
        const char *movimento, *tipo, *efeito;  // efeito: what product %1 shows after 2,5 moved
    };
    const Movimento movimentos[] = {
        {"E", "R", "PRODUTO %1 QTD_ATUAL=12.5"},  {"E", "F", "PRODUTO %1 QTD_FISCAL=22.5"},
        {"S", "R", "PRODUTO %1 QTD_ATUAL=7.5"},   {"S", "F", "PRODUTO %1 QTD_FISCAL=17.5"},
        {"E", "r", ""}, {"S", "r", ""}, {"e", "R", ""}, {"e", "F", ""}, {"e", "r", ""},
        {"X", "R", ""}, {"X", "F", ""}, {"X", "r", ""},
    };
    struct Produto {
        int codigo;
        bool move;
    };
    const Produto produtos[] = {{1, true}, {2, false}, {3, true}, {99, false}};
    for (const Movimento &m : movimentos)
        for (const Produto &p : produtos) {
            SCOPED_TRACE(QStringLiteral("%1 %2 produto %3").arg(m.movimento, m.tipo).arg(p.codigo).toStdString());
            const QString esperado = p.move && *m.efeito ? QString::fromUtf8(m.efeito).arg(p.codigo) : QString();
            EXPECT_EQ(mudancas([&] {
                          estoque.AtualizaEstoque(p.codigo, money("4,5"), money("2"), QString::fromUtf8(m.movimento),
                                                  QString::fromUtf8(m.tipo));
                      }).toStdString(),
                      esperado.toStdString());
        }
}

TEST_F(DMEstoqueTest, ANegativeDifferenceIsRefusedAndWritesNothing)
{
    struct Caso {
        int produto;
        const char *movimento, *tipo;
        bool recusa;
    };
    const Caso casos[] = {
        {1, "E", "R", true}, {1, "S", "F", true}, {1, "x", "r", true},  // unknown letters too
        {2, "S", "R", true},                                            // a service exists
        {99, "S", "R", false},                                          // a missing product: nothing
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.produto);
        SCOPED_TRACE(c.movimento);
        const auto antes = retrato(conn);
        try {
            estoque.AtualizaEstoque(c.produto, money("1"), money("3"), QString::fromUtf8(c.movimento),
                                    QString::fromUtf8(c.tipo));
            EXPECT_FALSE(c.recusa);
        } catch (const std::runtime_error &e) {
            EXPECT_TRUE(c.recusa);
            EXPECT_STREQ(e.what(), "Saldo do estoque não pode ser negativo !");
        }
        EXPECT_EQ(diferencas(antes, retrato(conn)).toStdString(), "");
    }
}

TEST_F(DMEstoqueTest, ASaleBelowZeroLeavesANegativeStockAndExactDecimals)
{
    estoque.AtualizaEstoque(1, money("12,5"), {}, QStringLiteral("S"), QStringLiteral("R"));
    for (int i = 0; i < 3; ++i)  // a component's share of a kit: 0,333 per unit
        estoque.AtualizaEstoque(1, money("0,333"), {}, QStringLiteral("S"), QStringLiteral("F"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT QTD_ATUAL || ' ' || QTD_FISCAL FROM PRODUTO WHERE CODIGO = 1")),
              QStringList{"-2.500 19.001"});
}

TEST_F(DMEstoqueTest, AtualizaGradeMovesTheVariantAndSetsAPriceAboveZero)
{
    struct Caso {
        int grade;
        const char *movimento, *preco, *esperado;
    };
    const Caso casos[] = {
        {1, "E", "0", "PRODUTO_GRADE 1 QTD=7"},
        {1, "S", "0", "PRODUTO_GRADE 1 QTD=3"},
        {1, "S", "5", "PRODUTO_GRADE 1 PRECO=5; PRODUTO_GRADE 1 QTD=3"},
        {2, "E", "5", "PRODUTO_GRADE 2 PRECO=5; PRODUTO_GRADE 2 QTD=7"},
        {1, "X", "0", ""},
        {1, "X", "6", "PRODUTO_GRADE 1 PRECO=6"},
        {0, "E", "5", ""},   // a product without variants
        {99, "E", "5", ""},  // a variant that does not exist
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.grade);
        SCOPED_TRACE(c.movimento);
        EXPECT_EQ(mudancas([&] {
                      estoque.AtualizaGrade(1, c.grade, money("2"), QString::fromUtf8(c.movimento), money(c.preco));
                  }).toStdString(),
                  c.esperado);
    }
}

TEST_F(DMEstoqueTest, AtualizaComposicaoMovesAKitsComponentsOneLevelDeep)
{
    struct Caso {
        int kit;
        const char *quantidade, *anterior, *movimento, *tipo, *esperado;
    };
    const Caso casos[] = {
        {10, "2", "0", "S", "R", "PRODUTO 11 QTD_ATUAL=8; PRODUTO 12 QTD_ATUAL=5; PRODUTO 13 QTD_ATUAL=9.334"},
        {10, "2", "0", "E", "F", "PRODUTO 11 QTD_FISCAL=22; PRODUTO 12 QTD_FISCAL=25; PRODUTO 13 QTD_FISCAL=20.666"},
        {10, "3", "1", "S", "R", "PRODUTO 11 QTD_ATUAL=8; PRODUTO 12 QTD_ATUAL=5; PRODUTO 13 QTD_ATUAL=9.334"},
        {10, "2", "0", "X", "R", ""},
        {20, "2", "0", "S", "R", ""},  // COMPOSICAO 'N': its rows are not looked at
        {1, "2", "0", "S", "R", ""},   // not a kit
        {99, "2", "0", "S", "R", ""},  // no such product
        // a kit inside a kit moves as a plain product: kit 10's components stay
        {30, "1", "0", "S", "R", "PRODUTO 1 QTD_ATUAL=8; PRODUTO 10 QTD_ATUAL=9"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.kit);
        SCOPED_TRACE(c.movimento);
        EXPECT_EQ(mudancas([&] {
                      estoque.AtualizaComposicao(c.kit, money(c.quantidade), money(c.anterior),
                                                 QString::fromUtf8(c.movimento), QString::fromUtf8(c.tipo));
                  }).toStdString(),
                  c.esperado);
    }
}

TEST_F(DMEstoqueTest, FiscalDocumentsMoveTheirLines)
{
    struct Caso {
        const char *rotina, *tabela;
        int codigo;
        const char *movimento, *fiscalOuVenda, *esperado;
    };
    const Caso casos[] = {
        {"fiscal", "NFCE", 1, "S", "S", "PRODUTO 1 QTD_FISCAL=18; PRODUTO 11 QTD_FISCAL=16; PRODUTO 3 QTD_FISCAL=18.5"},
        {"fiscal", "NFCE", 1, "E", "S", "PRODUTO 1 QTD_FISCAL=22; PRODUTO 11 QTD_FISCAL=24; PRODUTO 3 QTD_FISCAL=21.5"},
        {"fiscal", "NFCE", 2, "S", "S", "PRODUTO 1 QTD_FISCAL=13"},
        {"fiscal", "NFE", 1, "S", "S", "PRODUTO 1 QTD_FISCAL=16; PRODUTO 12 QTD_FISCAL=19"},
        {"fiscal", "NFCE", 1, "S", "N", ""},  // a company without fiscal stock
        {"fiscal", "NFCE", 1, "S", "", ""},
        {"fiscal", "NFCE", 1, "S", "s", ""},
        {"fiscal", "NFCE", 9, "S", "S", ""},  // no lines
        // lines of a document not made from a sale: only GERA_ES 'S' moves, the physical stock
        {"real", "NFCE", 1, "S", "0", "PRODUTO 1 QTD_ATUAL=8"},
        {"real", "NFCE", 1, "E", "-1", "PRODUTO 1 QTD_ATUAL=12"},
        {"real", "NFE", 1, "S", "0", "PRODUTO 1 QTD_ATUAL=6"},
        {"real", "NFCE", 1, "S", "1", ""},  // made from a sale: its lines moved already
        {"real", "NFCE", 1, "S", "25", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.rotina);
        SCOPED_TRACE(c.tabela);
        SCOPED_TRACE(c.codigo);
        SCOPED_TRACE(c.fiscalOuVenda);
        EXPECT_EQ(mudancas([&] {
                      if (QByteArray(c.rotina) == "fiscal")
                          estoque.AtualizaEstoqueFiscal(QString::fromUtf8(c.tabela), c.codigo,
                                                        QString::fromUtf8(c.movimento), QString::fromUtf8(c.fiscalOuVenda));
                      else
                          estoque.AtualizaEstoqueReal(QString::fromUtf8(c.tabela), c.codigo,
                                                      QString::fromUtf8(c.movimento), QByteArray(c.fiscalOuVenda).toInt());
                  }).toStdString(),
                  c.esperado);
    }
}

TEST_F(DMEstoqueTest, AnUnknownDocumentTableIsRefusedByName)
{
    struct Caso {
        const char *tabela, *fiscal;
    };
    const Caso casos[] = {{"XML", "S"}, {"nfce", "S"}, {"", "S"}, {"VENDAS", "N"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tabela);
        const auto antes = retrato(conn);
        const QString tabela = QString::fromUtf8(c.tabela);
        const std::string nome = QStringLiteral("\"%1\"").arg(tabela).toStdString();
        try {
            estoque.AtualizaEstoqueFiscal(tabela, 1, QStringLiteral("S"), QString::fromUtf8(c.fiscal));
            ADD_FAILURE() << "AtualizaEstoqueFiscal accepted the table";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(nome), std::string::npos) << e.what();
        }
        try {
            estoque.AtualizaEstoqueReal(tabela, 1, QStringLiteral("S"), 0);
            ADD_FAILURE() << "AtualizaEstoqueReal accepted the table";
        } catch (const std::invalid_argument &e) {
            EXPECT_NE(std::string(e.what()).find(nome), std::string::npos) << e.what();
        }
        EXPECT_EQ(diferencas(antes, retrato(conn)).toStdString(), "");
    }
}

TEST_F(DMEstoqueTest, BackOfficeRoutinesMoveTheirDocumentsLines)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 14), QTime(10, 0)));
    struct Caso {
        const char *nome;
        std::function<void(TDMEstoque &)> rotina;
        const char *esperado;
    };
    const char *const kitSai = "PRODUTO 10 QTD_ATUAL=8; PRODUTO 11 QTD_ATUAL=8; PRODUTO 12 QTD_ATUAL=5; "
                               "PRODUTO 13 QTD_ATUAL=9.334";
    const Caso casos[] = {
        {"purchase in, fiscal, first company keeps fiscal stock",
         [](TDMEstoque &e) { e.AddEstoqueCompra(1, QStringLiteral("S")); },
         "PRODUTO 1 QTD_ATUAL=13; PRODUTO 1 QTD_FISCAL=23; PRODUTO 10 QTD_ATUAL=11; PRODUTO 10 QTD_FISCAL=21"},
        {"purchase in, not fiscal", [](TDMEstoque &e) { e.AddEstoqueCompra(1, QStringLiteral("N")); },
         "PRODUTO 1 QTD_ATUAL=13; PRODUTO 10 QTD_ATUAL=11"},
        {"purchase in, company without fiscal stock", [](TDMEstoque &e) { e.AddEstoqueCompra(2, QStringLiteral("S")); },
         "PRODUTO 1 QTD_ATUAL=13"},
        {"purchase in, no company: the first one's setting",
         [](TDMEstoque &e) { e.AddEstoqueCompra(3, QStringLiteral("S")); },
         "PRODUTO 1 QTD_ATUAL=13; PRODUTO 1 QTD_FISCAL=23"},
        {"purchase out", [](TDMEstoque &e) { e.RemoveEstoqueCompra(1, QStringLiteral("S")); },
         "PRODUTO 1 QTD_ATUAL=7; PRODUTO 1 QTD_FISCAL=17; PRODUTO 10 QTD_ATUAL=9; PRODUTO 10 QTD_FISCAL=19"},
        {"purchase grid in, with its price", [](TDMEstoque &e) { e.AddEstoqueGRadeCompra(1); },
         "PRODUTO_GRADE 1 PRECO=9; PRODUTO_GRADE 1 QTD=7"},
        {"purchase grid out", [](TDMEstoque &e) { e.RemoveEstoqueGRadeCompra(1); }, "PRODUTO_GRADE 1 QTD=3"},
        {"purchase grid lines of quantity 0 deleted", [](TDMEstoque &e) { e.ApagaCompra_GRade(1); },
         "COMPRA_GRADE 1/2 QTD=-"},
        {"purchase return: the kit and its components go out",
         [](TDMEstoque &e) { e.EstoqueDevCompra(1); }, kitSai},
        {"purchase return grid out", [](TDMEstoque &e) { e.EstoqueGRadeDevCompra(1); }, "PRODUTO_GRADE 1 QTD=3"},
        {"purchase return grid lines of quantity 0 deleted", [](TDMEstoque &e) { e.ApagaDevolucao_GRade(1); },
         "DEVOLUCAO_COMPRA_GRADE 1/2 QTD_DEVOLVIDA=-"},
        {"service order grid in", [](TDMEstoque &e) { e.EstoqueGradeOS(1, QStringLiteral("E")); },
         "PRODUTO_GRADE 1 QTD=7"},
        {"service order grid out", [](TDMEstoque &e) { e.EstoqueGradeOS(1, QStringLiteral("S")); },
         "PRODUTO_GRADE 1 QTD=3"},
        {"service order cancelled: every line back in, kits with their components",
         [](TDMEstoque &e) { e.CancelaOS(1); },
         "PRODUTO 1 QTD_ATUAL=12; PRODUTO 10 QTD_ATUAL=11; PRODUTO 11 QTD_ATUAL=11; PRODUTO 12 QTD_ATUAL=12.5; "
         "PRODUTO 13 QTD_ATUAL=10.333; PRODUTO 3 QTD_ATUAL=14"},
        {"manufactured product logged, no stock moved",
         [](TDMEstoque &e) {
             e.InsereProdutoFabricado(1, QStringLiteral("E"), money("2,5"), money("1,25"),
                                      QStringLiteral("FABRICAÇÃO 7"), 7);
         },
         "ACERTA_ESTOQUE 1 DATA=14/03/2026; ACERTA_ESTOQUE 1 E_S=E; ACERTA_ESTOQUE 1 FKPRODUTO=1; "
         "ACERTA_ESTOQUE 1 FK_FABRICA=7; ACERTA_ESTOQUE 1 QTD_A=2.5; ACERTA_ESTOQUE 1 QTD_F=1.25; "
         "ACERTA_ESTOQUE 1 TRANSACAO=FABRICAÇÃO 7"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(mudancas([&] { c.rotina(estoque); }).toStdString(), c.esperado);
    }
    Clock::setFixed(QDateTime());
}

TEST_F(DMEstoqueTest, ManufacturedProductsTakeKeysFromTheGenerator)
{
    // The back office numbers by the largest key plus one: its row holds the generator's next key.
    sql(QStringLiteral("INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, TRANSACAO) VALUES (1, 1, 'RETAGUARDA')"));
    estoque.InsereProdutoFabricado(1, QStringLiteral("E"), money("1"), {}, QStringLiteral("A"), 1);
    estoque.InsereProdutoFabricado(1, QStringLiteral("S"), money("1"), {}, QStringLiteral("B"), 1);
    EXPECT_EQ(coluna(QStringLiteral("SELECT CODIGO || TRANSACAO FROM ACERTA_ESTOQUE ORDER BY CODIGO")),
              (QStringList{"1RETAGUARDA", "2A", "3B"}));
}

// Component 12 may not go below zero here: a sale of two kits (12 needs 5) fails half-way.
TEST_F(DMEstoqueTest, AFailureHalfWayLeavesNothingMoved)
{
    conn.executeScript(QStringLiteral(
        "UPDATE PRODUTO SET QTD_ATUAL = 1 WHERE CODIGO = 12;"
        "ALTER TABLE PRODUTO ADD CONSTRAINT CK_TESTE_BATATA CHECK (CODIGO <> 12 OR QTD_ATUAL >= 0);"
        "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (5, 3, 1, 1, 'S');"
        "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD, GERA_ES) VALUES (6, 3, 12, 2, 'S');"
        "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (4, 1, 1, 1);"
        "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, QTD) VALUES (4, 2, 12, 2);"
        "INSERT INTO OS_DETALHE (FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (2, 1, 1, 1);"
        "INSERT INTO OS_DETALHE (FK_OS_MASTER, FK_PRODUTO, FK_GRADE, QTD) VALUES (2, 1, 99, 1);"
        "INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD, PRECO) VALUES (99, 1, 'X', 0, 0);"
        "ALTER TABLE PRODUTO_GRADE ADD CONSTRAINT CK_TESTE_GRADE CHECK (CODIGO <> 99 OR QTD >= 0);"));
    struct Caso {
        const char *nome;
        std::function<void(TDMEstoque &)> rotina;
    };
    const Caso casos[] = {
        {"kit components", [](TDMEstoque &e) { e.AtualizaComposicao(10, money("2"), {}, QStringLiteral("S"), QStringLiteral("R")); }},
        {"receipt lines, real stock", [](TDMEstoque &e) { e.AtualizaEstoqueReal(QStringLiteral("NFCE"), 3, QStringLiteral("S"), 0); }},
        {"purchase lines", [](TDMEstoque &e) { e.RemoveEstoqueCompra(4, QStringLiteral("N")); }},
        {"purchase return, kit then components", [](TDMEstoque &e) { e.EstoqueDevCompra(1); }},
        {"service order grid lines", [](TDMEstoque &e) { e.EstoqueGradeOS(2, QStringLiteral("S")); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const auto antes = retrato(conn);
        EXPECT_THROW(c.rotina(estoque), db::DbError);
        EXPECT_EQ(diferencas(antes, retrato(conn)).toStdString(), "");
        // and the caller's own work in the same unit goes with it
        EXPECT_THROW(db::inTransaction(conn,
                                       [&] {
                                           estoque.AtualizaEstoque(3, money("1"), {}, QStringLiteral("S"),
                                                                   QStringLiteral("R"));
                                           c.rotina(estoque);
                                       }),
                     db::DbError);
        EXPECT_EQ(diferencas(antes, retrato(conn)).toStdString(), "");
    }
    // The connection goes on working: a move that can be made is made and committed.
    estoque.AtualizaComposicao(10, money("0,4"), {}, QStringLiteral("S"), QStringLiteral("R"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 12")), QStringList{"0"});
}

TEST_F(DMEstoqueTest, MovesWaitForTheCallersCommit)
{
    auto outro = openSecond();
    auto noOutro = [&] {
        db::Query q(*outro);
        q.setSql(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 11"));
        q.open();
        const QString v = q.field(0).asString();
        outro->commit();
        return v;
    };
    {
        db::TransactionScope unidade(conn);
        estoque.AtualizaEstoque(10, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
        estoque.AtualizaComposicao(10, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
        EXPECT_EQ(noOutro().toStdString(), "10");  // not committed by the routines
        unidade.commit();
    }
    EXPECT_EQ(noOutro().toStdString(), "9");
    estoque.AtualizaEstoque(11, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
    EXPECT_EQ(noOutro().toStdString(), "8");  // outside a unit a routine commits its move
}

// The program's module works on the data module's connection, whichever it is now: a data module
// made again (a new connection, another database), a connection closed and opened again.
TEST_F(DMEstoqueTest, TheModuleFollowsTheDataModulesConnection)
{
    TDMEstoque programa;
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    TestDatabase outraBase;
    {
        db::Connection outra;
        outra.open(outraBase.params());
        outra.executeScript(QStringLiteral(
            "INSERT INTO PRODUTO (CODIGO, DESCRICAO, QTD_ATUAL, QTD_FISCAL) VALUES (1, 'ARROZ', 50, 50);"));
    }
    auto sai = [&programa] {
        programa.AtualizaEstoque(1, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
        programa.AtualizaGrade(1, 1, money("1"), QStringLiteral("S"), {});
    };
    auto naOutra = [&outraBase] {
        db::Connection outra;
        outra.open(outraBase.params());
        db::Query q(outra);
        q.setSql(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = 1"));
        q.open();
        return q.field(0).asString().toStdString();
    };

    auto primeiro = moduloNoBanco(pasta.path(), database->params());
    sai();
    auto segundo = moduloNoBanco(pasta.path(), outraBase.params());  // now the program's
    sai();
    primeiro.reset();  // its connection goes; the module still held statements prepared on it
    segundo->Conexao.close();
    segundo->Conexao.open(outraBase.params());
    sai();
    segundo.reset();

    EXPECT_EQ(coluna(QStringLiteral("SELECT QTD_ATUAL || '/' || (SELECT QTD FROM PRODUTO_GRADE WHERE CODIGO = 1) "
                                    "FROM PRODUTO WHERE CODIGO = 1")),
              QStringList{"9.000/4.000"});
    EXPECT_EQ(naOutra(), "48");
}

// Two terminals move the same product out at the same moment.
class DMEstoqueTerminaisTest : public DbModeTest
{
protected:
    void SetUp() override
    {
        DbModeTest::SetUp();
        if (IsSkipped())
            return;
        conn.executeScript(QString::fromUtf8(Estoque));
    }

    QString estoqueDe(int produto)
    {
        return coluna(QStringLiteral("SELECT QTD_ATUAL FROM PRODUTO WHERE CODIGO = %1").arg(produto)).value(0);
    }
};

TEST_P(DMEstoqueTerminaisTest, NeitherTerminalLosesAMove)
{
    auto segundo = openSecond();
    TDMEstoque caixa1, caixa2;
    caixa1.setConexao(&conn);
    caixa2.setConexao(segundo.get());

    caixa1.AtualizaEstoque(1, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
    caixa2.AtualizaEstoque(1, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
    EXPECT_EQ(estoqueDe(1).toStdString(), "8");

    // The first terminal's line is still open (its move not committed) when the second one
    // moves the same product: the second waits, and once the first commits its move is made
    // on the committed value.
    const std::int64_t anexoSegundo = anexoDe(*segundo);
    auto observador = openSecond();
    auto esperando = [&] { return esperaPorLinha(*observador, anexoSegundo, QStringLiteral("UPDATE PRODUTO")); };

    std::exception_ptr falha;
    {
        db::TransactionScope linha(conn);
        caixa1.AtualizaComposicao(30, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));  // 1 by 2
        std::thread outro([&] {
            try {
                caixa2.AtualizaEstoque(1, money("1"), {}, QStringLiteral("S"), QStringLiteral("R"));
            } catch (...) {
                falha = std::current_exception();
            }
        });
        QDeadlineTimer prazo(20000);
        bool viu = false;
        while (!(viu = esperando()) && !prazo.hasExpired())
            QThread::msleep(5);
        EXPECT_TRUE(viu) << "the second terminal never waited for the first";
        linha.commit();
        outro.join();
    }
    if (falha) {
        try {
            std::rethrow_exception(falha);
        } catch (const std::exception &e) {
            ADD_FAILURE() << "the second terminal's move failed: " << e.what();
        }
    }
    EXPECT_EQ(estoqueDe(1).toStdString(), "5");
}

TAVO_BOTH_MODES(DMEstoqueTerminaisTest);

} // namespace
} // namespace tavo::test
