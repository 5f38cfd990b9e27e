/*
 * Google Test cases for the back-office data module `TDados`. They cover its text and money
 * helpers, program launching, style loading, folder creation, product price updates, terminal
 * rows, searches by bound value, name filling and bank slip numbering. The `Retaguarda` fixture
 * builds on `test::ModuloTest`, which supplies `dados` and a separate connection `conn`. The
 * fixture's helpers write through `conn` and commit every change, so the module sees the rows as
 * committed data from elsewhere. It also reads back through `conn`, so only work the module has
 * committed shows up.
 */
#include "Dados.h"

#include "ModuloTest.h"
#include "db/DbError.h"
#include "sys/Clock.h"
#include "sys/Machine.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

using namespace tavo;

namespace {

// Turns comma-decimal text such as "12,5" into a `Currency` by unwrapping the parse result, so
// every amount written in these tests must be valid currency text.
Currency money(const char *text)
{
    return Currency::parse(QString::fromUtf8(text)).value();
}

using Binds = std::initializer_list<std::pair<const char *, db::Value>>;

// Widens to `std::int64_t` so integer parameters are bound as 64-bit integer values.
db::Value integer(int v)
{
    return std::int64_t(v);
}

// Base fixture. It gives each test a fixed terminal name and helpers that write and read through
// `conn`, apart from the module's own work.
class Retaguarda : public test::ModuloTest
{
protected:
    // The machine name is set before the base setup runs, and the module's terminal name is set to
    // the same value afterwards. This way the terminal rows the tests create are named CAIXA01.
    void SetUp() override
    {
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        ModuloTest::SetUp();
        dados->nometerminal = QStringLiteral("CAIXA01");
    }
    // Clears the machine name and the fixed clock so the next test starts from the real values.
    void TearDown() override
    {
        ModuloTest::TearDown();
        Machine::setComputerName({});
        Clock::setFixed({});
    }

    // Writes through the test's own connection, committed: another terminal's work.
    void run(const QString &sql, Binds binds = {})
    {
        db::Query q(conn);
        q.setSql(sql);
        for (const auto &[name, value] : binds)
            q.paramByName(QLatin1String(name)).setValue(value);
        q.execSql();
        conn.commit();
    }
    // First column of every row, as the other terminal sees the committed data.
    QStringList column(const QString &sql, Binds binds = {})
    {
        // Each parameter is bound by name, so quotes inside values never reach the SQL text.
        db::Query q(conn);
        q.setSql(sql);
        for (const auto &[name, value] : binds)
            q.paramByName(QLatin1String(name)).setValue(value);
        q.open();
        QStringList out;
        for (; !q.eof(); q.next())
            out << (q.field(0).isNull() ? QStringLiteral("<nulo>") : q.field(0).asString());
        return out;
    }
    QString value(const QString &sql, Binds binds = {})
    {
        const QStringList rows = column(sql, binds);
        // An empty result gives an empty `QString` rather than failing.
        return rows.isEmpty() ? QString() : rows.first();
    }
    // Company code 1, which the terminal tests read through `qryEmpresa`.
    void company() { run(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, UF) values (1, 'PIZZARIA', 'PA')")); }
};

} // namespace

// The cut always goes toward zero. For example, -2,999 at one decimal becomes -2,9, not -3,0.
// Asking for more decimals than the value has, as with 1,2399 at seven, leaves it unchanged.
// -0,0099 at two becomes plain zero.
TEST(RetaguardaTexto, TruncarCutsTowardZeroAtTheDecimalsAsked)
{
    struct Case { const char *value; int casas; const char *expected; };
    const Case cases[] = {
        {"2,999", 2, "2,99"},     {"-2,999", 1, "-2,9"},   {"0,29", 2, "0,29"}, // 0,29 × 100 is not 28,99…
        {"1,2345", 3, "1,234"},   {"1,2345", 4, "1,2345"}, {"1,2399", 7, "1,23"},
        {"-0,0099", 2, "0"},      {"19,9999", 0, "19,99"},
    };
    // `SCOPED_TRACE` names the value and the decimal count in any failure message.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.value) + " casas " + std::to_string(c.casas));
        EXPECT_EQ(TDados::Truncar(money(c.value), c.casas), money(c.expected));
    }
}

// Fourteen characters get the 00.000.000/0000-00 grouping and eleven get 000.000.000-00. Fourteen
// blanks still give empty text, so length alone does not decide the result.
TEST(RetaguardaTexto, FormataCPFCNPJGroupsOnlyElevenOrFourteenCharacters)
{
    const std::pair<const char *, const char *> cases[] = {
        {"12345678000190", "12.345.678/0001-90"},
        {"12345678901", "123.456.789-01"},
        {"1234567800019", ""},   // 13 characters
        {"              ", ""},  // 14 blanks
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(TDados::FormataCPFCNPJ(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
}

// The result is the program's exit status. The line is split into arguments with double quotes
// grouping words. A program that cannot be started, or an empty line, raises `std::runtime_error`
// instead of returning a code.
TEST(RetaguardaProcesso, ExecuteAndWaitExRunsTheProgramWithoutAShell)
{
    const std::pair<const char *, unsigned> exits[] = {
        {"true", 0},
        {"false", 1},
        {"test \"a b\" = \"a b\"", 0}, // a quoted argument stays one argument
        {"test a = b", 1},
        {"sh -c \"exit 7\"", 7},
    };
    for (const auto &[line, code] : exits)
        EXPECT_EQ(TDados::ExecuteAndWaitEx(QString::fromLatin1(line)), code) << line;
    // Shell syntax is not interpreted: "true;" is taken as a program name.
    for (const char *line : {"programa-que-nao-existe", "true; false", ""})
        EXPECT_THROW(TDados::ExecuteAndWaitEx(QString::fromLatin1(line)), std::runtime_error) << line;
}

// A style is looked up as `Estilos/<name>.qss` under the module's home folder, and a matching file
// becomes the application style sheet. Any other name reports "Windows" and leaves no sheet.
// Because "luna" runs right after "Luna", the fallback must also clear a sheet applied earlier.
TEST(RetaguardaAparencia, ConfiguraEstiloFallsBackToTheDefaultLook)
{
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Estilos")));
    const QString sheet = QStringLiteral("QWidget { color: #102030; }");
    QFile file(home.filePath(QStringLiteral("Estilos/Luna.qss")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(sheet.toUtf8());
    file.close();
    // Built on the temporary folder, so the module looks for styles there.
    TDados dados(home.path());

    struct Case { const char *name; const char *applied; bool hasSheet; };
    const Case cases[] = {
        {"Luna", "Luna", true},
        {"luna", "Windows", false},       // names match exactly
        {"Sky", "Windows", false},        // one of ours, but not carried
        {"Windows11 Impressive Light SE", "Windows", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(dados.ConfiguraEstilo(QString::fromLatin1(c.name)), QString::fromLatin1(c.applied));
        EXPECT_EQ(qApp->styleSheet(), c.hasSheet ? sheet : QString());
    }
}

// Each folder in the list is made only when its parent already exists. Running the step again
// after NFe exists adds NFe/Inutilizacao, and that second run also accepts folders made the first
// time.
TEST(RetaguardaPastas, CriaPastasMakesOneLevelAtATime)
{
    QTemporaryDir home;
    TDados dados(home.path());
    dados.CriaPastas();
    const QDir dir(home.path());
    for (const char *made : {"Temp", "CTe/Inutilizacao", "MDFe/MDFe", "CFe/Remessa", "MFe/Saida", "Boleto/Retorno", "Balança"})
        EXPECT_TRUE(dir.exists(QString::fromUtf8(made))) << made;
    // NFe itself is not among the folders: its child waits until it exists.
    EXPECT_FALSE(dir.exists(QStringLiteral("NFe")));
    ASSERT_TRUE(dir.mkdir(QStringLiteral("NFe")));
    dados.CriaPastas();
    EXPECT_TRUE(dir.exists(QStringLiteral("NFe/Inutilizacao")));
}

// ---- prices ------------------------------------------------------------------------------

class RetaguardaPreco : public Retaguarda
{
protected:
    // A null `percentage` binds PERC_CUSTO as NULL, which is the "no percentage" case.
    void product(const char *cost, const char *percentage, const char *sale, const char *margin)
    {
        run(QStringLiteral("insert into PRODUTO (CODIGO, DESCRICAO, PR_CUSTO, PERC_CUSTO, PR_VENDA, MARGEM) "
                           "values (7, 'PIZZA', :C, :P, :V, :M)"),
            {{"C", money(cost)},
             {"P", percentage ? db::Value(money(percentage)) : db::Value()},
             {"V", money(sale)},
             {"M", money(margin)}});
    }
    // DATA_PRECO is reported only as "hoje" (today) or "nada", so the check does not depend on the
    // clock.
    QStringList stored()
    {
        db::Query q(conn);
        q.setSql(QStringLiteral("select PR_CUSTO, PR_CUSTO2, PR_VENDA, MARGEM, ULT_COMPRA, "
                                "case when DATA_PRECO = current_date then 'hoje' else 'nada' end "
                                "from PRODUTO where CODIGO = 7"));
        q.open();
        QStringList out;
        for (int i = 0; i < q.fieldCount(); ++i)
            out << q.field(i).displayText();
        return out;
    }
};

// The second argument goes to ULT_COMPRA. PR_CUSTO2 is the cost raised by PERC_CUSTO, and MARGEM
// is (sale − PR_CUSTO2) / PR_CUSTO2. In the first case, 10,00 + 12,5% = 11,25, and (15,00 − 11,25)
// / 11,25 = 33,33%. In the third case, 10,03 + 16,5% = 11,68495, stored as 11,68. The sale 14,005
// is stored as 14,01, and the margin 2,33 / 11,68 gives 19,95%.
TEST_F(RetaguardaPreco, AjustaPrecoStoresCostsSaleAndMargin)
{
    struct Case
    {
        const char *percentage, *oldSale, *cost, *sale;
        QStringList expected; // PR_CUSTO, PR_CUSTO2, PR_VENDA, MARGEM, ULT_COMPRA, price date
    };
    const Case cases[] = {
        {"12,5", "14,00", "10,00", "15,00", {"10,00", "11,25", "15,00", "33,33", "41", "hoje"}},
        // 10,07 + 14,25% = 11,504975: rounded once, not through four decimals (11,51)
        {"14,25", "14,00", "10,07", "13,00", {"10,07", "11,50", "13,00", "13,04", "41", "hoje"}},
        {"16,5", "14,00", "10,03", "14,005", {"10,03", "11,68", "14,01", "19,95", "41", "hoje"}},
        // no percentage: the cost is its own cost plus; an unchanged sale price keeps the date empty
        {nullptr, "14,00", "8,00", "14,00", {"8,00", "8,00", "14,00", "75,00", "41", "nada"}},
        // zero cost: no margin is computed, the old one stays
        {"10", "14,00", "0", "12,00", {"0,00", "0,00", "12,00", "5,00", "41", "hoje"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.cost) + " -> " + c.sale);
        // Each case starts from the same product: code 7, cost 9,00, margin 5,00, with the case's
        // old sale price and percentage.
        conn.executeImmediate(QStringLiteral("delete from PRODUTO"));
        conn.commit();
        product("9,00", c.percentage, c.oldSale, "5,00");
        dados->AjustaPreco(7, 41, money(c.cost), money(c.sale));
        EXPECT_EQ(stored(), c.expected);
    }
}

// The trigger makes the update fail only when DATA_PRECO changes, which happens after the price
// columns are set. The test checks that the whole step is undone, that `qryProduto` is closed, and
// that earlier module work committed on its own survives.
TEST_F(RetaguardaPreco, AjustaPrecoFailingHalfWayLeavesNothingChanged)
{
    product("9,00", "10", "14,00", "5,00");
    // The price row is written, then the price date is refused.
    conn.executeScript(QStringLiteral(
        "create exception E_SEM_DATA 'data de preço recusada';\n"
        "set term ^;\n"
        "create trigger PRODUTO_SEM_DATA for PRODUTO before update as begin\n"
        "  if (new.DATA_PRECO is distinct from old.DATA_PRECO) then exception E_SEM_DATA;\n"
        "end^\n"
        "set term ;^\n"));
    // Work the module already held is not taken back with the failed step.
    dados->qryExecute.setSql(QStringLiteral("insert into PLANO (CODIGO, DESCRICAO) values (3, 'VENDAS')"));
    dados->qryExecute.execSql();

    // `DbError` raised by the trigger passes out of `AjustaPreco` to the caller.
    EXPECT_THROW(dados->AjustaPreco(7, 41, money("10,00"), money("20,00")), db::DbError);
    // Every column is as inserted: PR_CUSTO2 and ULT_COMPRA are still empty and the price date is
    // still unset.
    EXPECT_EQ(stored(), (QStringList{"9,00", "", "14,00", "5,00", "", "nada"}));
    EXPECT_FALSE(dados->qryProduto.isActive());
    // The PLANO row is visible through `conn`, so it was committed rather than rolled back with
    // the price.
    EXPECT_EQ(column(QStringLiteral("select DESCRICAO from PLANO")), QStringList{"VENDAS"});

    // Code 8 has no product. The call raises `std::runtime_error` and adds no row for it.
    EXPECT_THROW(dados->AjustaPreco(8, 41, money("10,00"), money("20,00")), std::runtime_error);
    EXPECT_EQ(value(QStringLiteral("select count(*) from PRODUTO")), QStringLiteral("1"));
}

// ---- terminal row ------------------------------------------------------------------------

TEST_F(Retaguarda, CriaTerminalCreatesTheSettingsAndTerminalRows)
{
    // `CriaTerminal` expects `qryEmpresa` to be open. The fixed clock lets DATA_VERSAO be compared
    // exactly with `Clock::now()`.
    company();
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(14, 30, 15)));
    dados->qryEmpresa.open();
    dados->CriaTerminal();

    EXPECT_EQ(value(QStringLiteral("select count(*) from VENDAS_PARAMETROS where EMPRESA = 1")), QStringLiteral("1"));
    const std::pair<const char *, const char *> expected[] = {
        {"NOME", "CAIXA01"}, {"IMPRIME", "S"}, {"USAGAVETA", "N"}, {"SERIE", "1"}, {"NVIAS", "1"},
        {"VERSAO", "1"}, {"COLUNAS", "42"}, {"L1", "32"}, {"L2", "32"}, {"L3", "1"}, {"L4", "1"},
        {"NUMERACAO_INICIAL", "1"}, {"TIPOIMPRESSORA", "1"}, {"MODELO", "BEMATECH"}, {"PORTA", "COM2"},
        {"VELOCIDADE", "115200"}, {"EH_CAIXA", "S"},
    };
    db::Query q(conn);
    q.setSql(QStringLiteral("select * from VENDAS_TERMINAIS"));
    q.open();
    // Exactly one terminal row; the settings row is counted separately above.
    ASSERT_EQ(q.recordCount(), 1);
    for (const auto &[column, text] : expected)
        EXPECT_EQ(q.fieldByName(QLatin1String(column)).asString(), QString::fromLatin1(text)) << column;
    EXPECT_EQ(q.fieldByName(QStringLiteral("DATA_VERSAO")).asDateTime(), Clock::now());
    EXPECT_FALSE(q.fieldByName(QStringLiteral("IP")).asString().isEmpty());
    // `qryTerminal` is left open on the new row.
    EXPECT_EQ(dados->qryTerminal.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("CAIXA01"));
}

// A row that already exists keeps its MODELO and gets a new IP. A NULL or empty RETAGUARDA is
// replaced by the program name, while a value already set, such as GERENTE, is kept. The existing
// settings row is neither duplicated nor changed, so SERIE stays 9.
TEST_F(Retaguarda, CriaTerminalRefreshesAnExistingRow)
{
    company();
    run(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, SERIE) values (1, '9')"));
    struct Case { const char *retaguarda; QString expected; };
    // The executable's file name up to its first dot. For example, "DadosTest.exe" gives
    // "DadosTest".
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().section(u'.', 0, 0);
    const Case cases[] = {{nullptr, program}, {"", program}, {"GERENTE", QStringLiteral("GERENTE")}};
    dados->qryEmpresa.open();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.retaguarda ? c.retaguarda : "<nulo>");
        run(QStringLiteral("delete from VENDAS_TERMINAIS"));
        run(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, IP, RETAGUARDA, MODELO) values ('CAIXA01', '', :R, 'EPSON')"),
            {{"R", c.retaguarda ? db::Value(QString::fromLatin1(c.retaguarda)) : db::Value()}});
        dados->CriaTerminal();
        EXPECT_EQ(value(QStringLiteral("select RETAGUARDA from VENDAS_TERMINAIS")), c.expected);
        EXPECT_NE(value(QStringLiteral("select IP from VENDAS_TERMINAIS")), QString());
        EXPECT_EQ(value(QStringLiteral("select MODELO from VENDAS_TERMINAIS")), QStringLiteral("EPSON"));
    }
    EXPECT_EQ(column(QStringLiteral("select SERIE from VENDAS_PARAMETROS")), QStringList{"9"});
}

// A 40-character name is longer than a terminal name can be, so the insert fails with `DbError`.
TEST_F(Retaguarda, CriaTerminalReportsItsErrorAndKeepsNothing)
{
    company();
    dados->qryEmpresa.open();
    dados->nometerminal = QString(40, u'X'); // longer than a terminal name can be
    EXPECT_THROW(dados->CriaTerminal(), db::DbError);
    // Committing the module's connection after the failure still adds no rows, so the failed step
    // was rolled back rather than left pending.
    dados->Conexao.commit(); // nothing of the failed step is left pending either
    EXPECT_EQ(value(QStringLiteral("select count(*) from VENDAS_PARAMETROS")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("select count(*) from VENDAS_TERMINAIS")), QStringLiteral("0"));
    EXPECT_FALSE(dados->qryTerminal.isActive());
}

// ---- values bound, never pasted --------------------------------------------------------------

TEST_F(Retaguarda, TextSearchesMatchOnlyTheValueGiven)
{
    // Each search runs once with text that would alter the query if it were pasted into the SQL,
    // and once with a real value. Only the real value matches.
    run(QStringLiteral("insert into PRODUTO (CODIGO, DESCRICAO, CODBARRA) values (1, 'PIZZA', '789')"));
    run(QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, TIPO, INTERVALO) values (1, 'C', 30)"));
    run(QStringLiteral("insert into VENDAS_FPG (CODIGO, NSU, REDE, FEZ_TEF) values (1, 'NSU1', 'REDE', 'S')"));
    run(QStringLiteral("insert into VENDAS_FPG (CODIGO, NSU, REDE, FEZ_TEF) values (2, 'NSU2', 'REDE', 'S')"));
    const QString injected = QStringLiteral("x' or '1'='1");

    EXPECT_EQ(dados->BuscaDescricaoProdutoBarra(injected), QString());
    EXPECT_EQ(dados->BuscaDescricaoProdutoBarra(QStringLiteral("789")), QStringLiteral("PIZZA"));
    // A lone quote is treated as a value: it finds no payment type and the interval is 0.
    EXPECT_EQ(dados->BuscaIntervalo(QStringLiteral("'")), 0); // TIPO holds one character
    EXPECT_EQ(dados->BuscaIntervalo(QStringLiteral("C")), 30);
    // Only the row whose NSU matches is cleared: NSU and REDE become NULL and FEZ_TEF becomes N.
    // Row 2 is left untouched.
    dados->LimpaTEF(injected);
    EXPECT_EQ(column(QStringLiteral("select FEZ_TEF from VENDAS_FPG order by CODIGO")), (QStringList{"S", "S"}));
    dados->LimpaTEF(QStringLiteral("NSU1"));
    EXPECT_EQ(column(QStringLiteral("select coalesce(NSU, '-') || FEZ_TEF || coalesce(REDE, '-') from VENDAS_FPG "
                                    "order by CODIGO")),
              (QStringList{"-N-", "NSU2SREDE"}));
}

// For each screen, header names that are NULL or blank are filled with the person's RAZAO, and
// empty line descriptions with the product's DESCRICAO. A value already present is kept, and a
// reference to a missing person or product stays NULL. Screen names must match in lowercase.
TEST_F(Retaguarda, AjustaCamposNovosFillsEmptyNamesAndDescriptions)
{
    struct Screen
    {
        const char *tela;
        const char *header, *lines, *headerNames, *lineDescriptions;
    };
    const Screen screens[] = {
        {"compra", "insert into COMPRA (ID, FORNECEDOR, NOME) values (:K, :P, :N)",
         "insert into COMPRA_ITENS (FK_PRODUTO, DESCRICAO) values (:P, :D)",
         "select NOME from COMPRA order by ID", "select DESCRICAO from COMPRA_ITENS"},
        {"orcamento", "insert into ORCAMENTO (CODIGO, FK_CLIENTE, CLIENTE) values (:K, :P, :N)",
         "insert into ORCAMENTO_ITEM (FK_PRODUTO, DESCRICAO) values (:P, :D)",
         "select CLIENTE from ORCAMENTO order by CODIGO", "select DESCRICAO from ORCAMENTO_ITEM"},
        {"os", "insert into OS_MASTER (CODIGO, FK_CLIENTE, NOME) values (:K, :P, :N)",
         "insert into OS_DETALHE (FK_PRODUTO, DISCRIMINACAO) values (:P, :D)",
         "select NOME from OS_MASTER order by CODIGO", "select DISCRIMINACAO from OS_DETALHE"},
        {"nfe", "insert into NFE_MASTER (CODIGO, ID_CLIENTE, NOME) values (:K, :P, :N)",
         "insert into NFE_DETALHE (ID_PRODUTO, DESCRICAO) values (:P, :D)",
         "select NOME from NFE_MASTER order by CODIGO", "select DESCRICAO from NFE_DETALHE"},
    };
    run(QStringLiteral("insert into PESSOA (CODIGO, RAZAO) values (1, 'PADARIA D''OURO')"));
    run(QStringLiteral("insert into PESSOA (CODIGO, RAZAO) values (2, 'MERCADO')"));
    run(QStringLiteral("insert into PRODUTO (CODIGO, DESCRICAO) values (10, 'PIZZA GRANDE')"));
    run(QStringLiteral("insert into PRODUTO (CODIGO, DESCRICAO) values (11, 'REFRI 2L')"));
    const db::Value none;
    for (const Screen &s : screens) {
        SCOPED_TRACE(s.tela);
        // Headers: empty, blank, named, and one whose person does not exist.
        run(QString::fromLatin1(s.header), {{"K", integer(1)}, {"P", integer(1)}, {"N", none}});
        run(QString::fromLatin1(s.header), {{"K", integer(2)}, {"P", integer(2)}, {"N", QStringLiteral(" ")}});
        run(QString::fromLatin1(s.header), {{"K", integer(3)}, {"P", integer(1)}, {"N", QStringLiteral("JÁ TINHA")}});
        run(QString::fromLatin1(s.header), {{"K", integer(4)}, {"P", integer(99)}, {"N", none}});
        // Lines: two empty of one product, one described, one of a product that does not exist.
        run(QString::fromLatin1(s.lines), {{"P", integer(10)}, {"D", none}});
        run(QString::fromLatin1(s.lines), {{"P", integer(10)}, {"D", QStringLiteral("")}});
        run(QString::fromLatin1(s.lines), {{"P", integer(11)}, {"D", QStringLiteral("MINHA DESCRIÇÃO")}});
        run(QString::fromLatin1(s.lines), {{"P", integer(99)}, {"D", none}});

        // The uppercase name changes nothing: the two NULL headers remain (the blank one is not
        // NULL).
        dados->AjustaCamposNovos(QString::fromLatin1(s.tela).toUpper()); // names match exactly
        EXPECT_EQ(column(QString::fromLatin1(s.headerNames)).count(QStringLiteral("<nulo>")), 2);

        dados->AjustaCamposNovos(QString::fromLatin1(s.tela));
        // The blank header of person 2 counts as empty and gets MERCADO, and the quote in "D'OURO"
        // comes through intact.
        EXPECT_EQ(column(QString::fromLatin1(s.headerNames)),
                  (QStringList{"PADARIA D'OURO", "MERCADO", "JÁ TINHA", "<nulo>"}));
        QStringList descriptions = column(QString::fromLatin1(s.lineDescriptions));
        descriptions.sort();
        // Sorted, because the select has no order. The NULL and the empty line of product 10 both
        // became PIZZA GRANDE.
        EXPECT_EQ(descriptions, (QStringList{"<nulo>", "MINHA DESCRIÇÃO", "PIZZA GRANDE", "PIZZA GRANDE"}));
    }
}

// ---- bank slips --------------------------------------------------------------------------------

TEST_F(Retaguarda, RetornoNumeroBoletoContinuesTheSlipsOrStartsFromTheSetting)
{
    struct Case { int largestSlip; std::optional<int> start; int expected; };
    const Case cases[] = {{0, 500, 500}, {512, 500, 513}, {0, std::nullopt, 1}, {0, 0, 1}, {0, -3, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.largestSlip));
        // Both tables are emptied so each case sees only its own setting and slips.
        run(QStringLiteral("delete from CRECEBER"));
        run(QStringLiteral("delete from CBR_CONFIG"));
        run(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) values (1, :N)"),
            {{"N", c.start ? integer(*c.start) : db::Value()}});
        // A larger number on a receivable that is not a slip does not count.
        run(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, NBOLETO) values (1, 'D', 900)"));
        if (c.largestSlip)
            run(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, NBOLETO) values (2, 'B', :N)"),
                {{"N", integer(c.largestSlip)}});
        EXPECT_EQ(dados->RetornoNumeroBoleto(), c.expected);
    }
}

// Only a receivable whose NBOLETO is NULL or 0 becomes type B and is numbered. Code 1 gets the
// configured 500, and code 2 then gets 501 because 500 is now the largest slip. Code 3 already
// holds 77 and stays D77.
TEST_F(Retaguarda, UpdateTipoBoletoNumbersOnlyAReceivableWithoutASlip)
{
    run(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, NUMERO_BOLETO) values (1, 500)"));
    run(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, NBOLETO) values (1, 'D', null)"));
    run(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, NBOLETO) values (2, 'D', 0)"));
    run(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, NBOLETO) values (3, 'D', 77)"));
    // Code 1 is passed a second time and keeps 500, so repeating the call does not renumber a
    // receivable.
    for (int codigo : {1, 2, 3, 1})
        dados->UpdateTipoBoleto(codigo);
    EXPECT_EQ(column(QStringLiteral("select TIPO || NBOLETO from CRECEBER order by CODIGO")),
              (QStringList{"B500", "B501", "D77"}));
}
