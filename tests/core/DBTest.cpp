// The key maximum of a table (GetMaximo).

#include "ModuloTest.h"

#include "DB.h"
#include "Dados.h"

#include <functional>

using namespace tavo;
using tavo::test::ModuloTest;

// ---- key maximum ----------------------------------------------------------------------------

class MaximoTest : public ModuloTest
{
protected:
    // Runs one statement on the test connection and commits straight away, so each row is
    // committed before GetMaximo is called.
    void exec(const QString &sql)
    {
        conn.executeImmediate(sql);
        conn.commit();
    }
    // Runs f and returns the what() text of any std::exception it throws, or a marker when nothing
    // is thrown, so the table-driven test can compare messages with EXPECT_EQ. Exceptions not
    // derived from std::exception are not caught here.
    static QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QStringLiteral("<no error>");
    }
};

TEST_F(MaximoTest, LargestPlusOneAndOneForAnEmptyTable)
{
    // An empty table gives 1. After keys 3 and 9 the result is the largest key plus one: 9 + 1 =
    // 10.
    EXPECT_EQ(ObjDB->GetMaximo(QStringLiteral("PESSOA"), QStringLiteral("CODIGO")), 1);
    exec(QStringLiteral("insert into PESSOA (CODIGO) values (3)"));
    exec(QStringLiteral("insert into PESSOA (CODIGO) values (9)"));
    EXPECT_EQ(ObjDB->GetMaximo(QStringLiteral("PESSOA"), QStringLiteral("CODIGO")), 10);
    // Surrounding blanks and lower-case names reach the same table and column, and an empty
    // condition list behaves like the default.
    EXPECT_EQ(ObjDB->GetMaximo(QStringLiteral(" pessoa "), QStringLiteral("codigo"), {}), 10);
}

TEST_F(MaximoTest, ConditionValuesAreBound)
{
    exec(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) values (1, 7, 4)"));
    exec(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA, ITEM) values (2, 8, 11)"));
    exec(QStringLiteral("insert into NFE_MASTER (CODIGO, FKEMPRESA, SERIE, NUMERO) values (1, 1, '1', 41)"));
    // Gives the largest ITEM among rows whose FKVENDA equals venda, plus one. Venda 7 holds ITEM
    // 4, giving 5; venda 9 has no row, giving 1.
    const auto item = [](db::Value venda) {
        return ObjDB->GetMaximo(QStringLiteral("VENDAS_DETALHE"), QStringLiteral("ITEM"),
                                {{QStringLiteral("FKVENDA"), venda}});
    };
    EXPECT_EQ(item(std::int64_t(7)), 5);
    EXPECT_EQ(item(std::int64_t(9)), 1);
    // Two conditions are combined, and the lower-case column name "serie" is accepted. For series
    // '1' the largest NUMERO is 41, giving 42.
    const auto nota = [](const QString &serie) {
        return ObjDB->GetMaximo(QStringLiteral("NFE_MASTER"), QStringLiteral("NUMERO"),
                                {{QStringLiteral("FKEMPRESA"), std::int64_t(1)}, {QStringLiteral("serie"), serie}});
    };
    EXPECT_EQ(nota(QStringLiteral("1")), 42);
    // The quoted text is compared as a value, matches no row and gives 1, not the 42 it would give
    // if it widened the filter.
    EXPECT_EQ(nota(QStringLiteral("1' or 1=1")), 1);
}

TEST_F(MaximoTest, RefusesBlankNamesAndWhatIsNotAName)
{
    // Blank names produce this message alone. Names that fail the name check, and database
    // failures, produce the second message followed by a detail.
    const QString blank = QStringLiteral("Erro com a função Máximo, paramentros informados.");
    const QString execucao = QStringLiteral("Erro com a função Máximo, erro na execução :\n");
    // The expected detail repeats the refused name in upper case: a table name or condition column
    // that carries statement text is refused before anything runs.
    const struct { QString tabela, campo; QList<TDB::Condicao> condicao; QString message; } cases[] = {
        {QString(), QStringLiteral("CODIGO"), {}, blank},
        {QStringLiteral("  "), QStringLiteral("CODIGO"), {}, blank},
        {QStringLiteral("PESSOA"), QStringLiteral(" "), {}, blank},
        {QStringLiteral("PESSOA; delete from PESSOA"), QStringLiteral("CODIGO"), {},
         execucao + QStringLiteral("Nome inválido para numeração: PESSOA; DELETE FROM PESSOA")},
        {QStringLiteral("PESSOA"), QStringLiteral("CODIGO"), {{QStringLiteral("1=1 or CODIGO"), std::int64_t(1)}},
         execucao + QStringLiteral("Nome inválido para numeração: 1=1 OR CODIGO")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(errorOf([&] { ObjDB->GetMaximo(c.tabela, c.campo, c.condicao); }), c.message);
    // Only the prefix is checked for an unknown table, because the detail after it comes from the
    // database.
    EXPECT_EQ(errorOf([&] { ObjDB->GetMaximo(QStringLiteral("NAO_EXISTE"), QStringLiteral("CODIGO")); })
                  .startsWith(execucao),
              true);
}

TEST_F(MaximoTest, DatabaseErrorIsWrapped)
{
    // With the connection closed, the call fails inside the database layer, and the error must
    // still arrive as a db::DbError carrying the wrapped message.
    dados->Conexao.close();
    try {
        ObjDB->GetMaximo(QStringLiteral("PESSOA"), QStringLiteral("CODIGO"));
        // Reached only when nothing is thrown. An exception of another type escapes the test body
        // and fails the test as well.
        ADD_FAILURE() << "no error";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Erro com a função Máximo, erro na execução :\n")))
            << e.message().toStdString();
        // The message must be longer than the prefix alone, so some detail follows it.
        EXPECT_GT(e.message().size(), 47);
    }
}
