// The shared schema: it applies in one go, the generated keys hold under two terminals, and
// the demo database shows orders.

#include "TestDatabase.h"

#include "DemoDatabase.h"
#include "constantes/SituacaoPedido.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "sys/Machine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbModeTest;
using tavo::test::DbTest;

class SchemaTest : public DbModeTest {};
TAVO_BOTH_MODES(SchemaTest);

TEST_P(SchemaTest, TwoTerminalsInsertingOrdersGetDistinctKeys)
{
    constexpr int perTerminal = 100;
    auto terminal = [&] {
        Connection c;
        c.open(database->params());
        Query q(c);
        q.setSql(QStringLiteral("insert into VENDAS_MASTER (SITUACAO, TELA, FECHAR_MOTOBOY) "
                                "values ('X', 'DELIVERY', 'A') returning CODIGO"));
        for (int i = 0; i < perTerminal; ++i) {
            q.execSql();
            c.commit();
        }
        c.close();
    };
    std::thread a(terminal), b(terminal);
    a.join();
    b.join();
    Query q(conn);
    q.setSql(QStringLiteral("select count(*), count(distinct CODIGO) from VENDAS_MASTER"));
    q.open();
    EXPECT_EQ(q.field(0).asInteger(), 2 * perTerminal);
    EXPECT_EQ(q.field(1).asInteger(), 2 * perTerminal);
}

TEST(Schema, AppliesInOneGoOnThePrivateServer)
{
    if (!tavo::test::serverAvailable())
        GTEST_SKIP() << "private Firebird server not started";
    // A database made by the server itself, from the script, not a copy of a template.
    tavo::test::TestDatabase place(tavo::test::DbMode::Server);
    QFile::remove(place.path());
    const ConnectionParams p = place.params();
    Connection::createFromScripts(p, {QStringLiteral(TAVO_PROGRAM_SCHEMA)});
    Connection c;
    c.open(p);
    Query q(c);
    q.setSql(QStringLiteral("select count(*) from rdb$relations where rdb$system_flag = 0"));
    q.open();
    EXPECT_GT(q.field(0).asInteger(), 80);
}

namespace {

// The demo database as `TavoBase criar --demo` makes it, in a folder of its own.
struct BancoDemo
{
    BancoDemo()
    {
        params.database = dir.filePath(QStringLiteral("DEMO.FDB"));
        core::createDatabase(params, QStringLiteral(TAVO_SOURCE_DIR), true);
    }
    QTemporaryDir dir{QDir::temp().filePath(QStringLiteral("tavo-demo-XXXXXX"))};
    ConnectionParams params;
};

} // namespace

TEST(Schema, DemoDatabaseShowsOpenOrdersOnTheBoard)
{
    const BancoDemo demo;
    Connection c;
    c.open(demo.params);
    Query board(c);
    board.setSql(QStringLiteral(
        "select VM.CODIGO, VM.NOME, VM.SITUACAO, VM.TOTAL, P.WHATSAPP from VENDAS_MASTER VM "
        "left join PESSOA P on VM.ID_CLIENTE = P.CODIGO "
        "where (VM.SITUACAO = 'X' or VM.SITUACAO = 'F') and VM.TELA = 'DELIVERY' "
        "and VM.FECHAR_MOTOBOY = 'A' order by VM.CODIGO"));
    board.open();
    EXPECT_GE(board.recordCount(), 3);
    bool open = false, paid = false;
    for (; !board.eof(); board.next()) {
        const std::optional<SituacaoPedido> state =
            SituacaoPedidoDe(board.fieldByName(QStringLiteral("SITUACAO")).asString());
        open = open || state == SituacaoPedido::Aberto;
        paid = paid || state == SituacaoPedido::Pago;
        EXPECT_FALSE(board.fieldByName(QStringLiteral("NOME")).asString().isEmpty());
        EXPECT_GT(board.fieldByName(QStringLiteral("TOTAL")).asCurrency(), Currency());
    }
    EXPECT_TRUE(open && paid)
        << "the demo shows both open and paid orders";

    Query terminal(c);
    terminal.setSql(QStringLiteral("select EH_CAIXA, DELIVERY from VENDAS_TERMINAIS where NOME = :N"));
    terminal.paramByName(QStringLiteral("N")).setAsString(Machine::computerName());
    terminal.open();
    ASSERT_EQ(terminal.recordCount(), 1) << "this computer is a terminal of the demo";
    EXPECT_EQ(terminal.fieldByName(QStringLiteral("EH_CAIXA")).asString(), QStringLiteral("S"));
    EXPECT_EQ(terminal.fieldByName(QStringLiteral("DELIVERY")).asString(), QStringLiteral("SIM"));

    Query users(c);
    users.setSql(QStringLiteral("select count(*) from UCTABUSERS where UCLOGIN in ('SUPORTE', 'GERENTE', 'ATENDENTE') "
                                "and UCPASSWORD starting with 'pbkdf2-sha256$'"));
    users.open();
    EXPECT_EQ(users.field(0).asInteger(), 3);

    // The demo's rows carry their keys: the next keys come after them.
    const struct { const char *tabela, *chave; } numeradas[] = {
        {"PESSOA", "CODIGO"}, {"ENDERECO", "CODIGO"}, {"GRUPO", "CODIGO"}, {"CONFIGURA_PIX", "CODIGO"},
        {"UCTABUSERS", "UCIDUSER"}};
    for (const auto &n : numeradas) {
        Query maior(c);
        maior.setSql(QStringLiteral("select max(%1) from %2").arg(QString::fromLatin1(n.chave), QString::fromLatin1(n.tabela)));
        maior.open();
        EXPECT_GT(maior.field(0).asInteger(), 0) << n.tabela;
        EXPECT_GT(nextKey(c, QString::fromLatin1(n.tabela), QString::fromLatin1(n.chave)), maior.field(0).asInteger())
            << n.tabela;
    }
}

// The customer record finds a city's code by its name and UF, and order entry takes the fee by
// the address's neighbourhood and city: in the demo every customer's and address's city is
// there under its own code, and every address's neighbourhood has a fee.
TEST(Schema, DemoCustomersCitiesAndNeighbourhoodsMatchTheirLookups)
{
    const BancoDemo demo;
    Connection c;
    c.open(demo.params);
    const struct { const char *oque, *sql; } consultas[] = {
        {"customers with a city missing from CIDADE",
         "select count(*) from PESSOA P where not exists (select 1 from CIDADE C where C.CODIGO = P.CODMUN "
         "and C.DESCRICAO = P.MUNICIPIO and C.UF = P.UF)"},
        {"addresses with a city missing from CIDADE",
         "select count(*) from ENDERECO E where not exists (select 1 from CIDADE C where C.CODIGO = E.CODMUN "
         "and C.DESCRICAO = E.MUNICIPIO and C.UF = E.UF)"},
        {"the company's city missing from CIDADE",
         "select count(*) from EMPRESA M where not exists (select 1 from CIDADE C where C.CODIGO = M.ID_CIDADE "
         "and C.DESCRICAO = M.CIDADE and C.UF = M.UF)"},
        {"addresses whose neighbourhood has no fee",
         "select count(*) from ENDERECO E where not exists (select 1 from BAIRRO B where B.NOME = E.BAIRRO "
         "and B.MUNICIPIO = E.MUNICIPIO and B.TAXA > 0)"},
        {"addresses of no customer",
         "select count(*) from ENDERECO E where not exists (select 1 from PESSOA P where P.CODIGO = E.FK_PESSOA)"},
        {"customers with a WhatsApp and no address",
         "select count(*) from PESSOA P where P.WHATSAPP is not null and not exists "
         "(select 1 from ENDERECO E where E.FK_PESSOA = P.CODIGO)"},
    };
    for (const auto &q : consultas)
        EXPECT_EQ(tavo::test::scalar(c, QString::fromLatin1(q.sql)), 0) << q.oque;
}
