// The screen registry and the language and registry datasets of the data module.

#include "TraducaoNoBanco.h"

#include "db/Connection.h"

#include <gtest/gtest.h>

using namespace tavo;
using namespace tavo::test;

class DadosTraducaoTest : public TraducaoNoBanco {};

TEST_F(DadosTraducaoTest, ScreenRegistryIsUpdatedOnlyForItsKey)
{
    sql(s("insert into TELAS (CODIGO, TELA, GRUPO) values (1, '', 'RETAGUARDA')"));
    sql(s("insert into TELAS (CODIGO, TELA) values (2, 'mnuPrincipal')"));
    sql(s("insert into TELAS (CODIGO, TELA) values (3, 'mnuOutro')"));
    for (const char *vazio : {"", "   "}) {
        dados->aMenu = s(vazio);
        dados->Habilitacoes(s("mnuOutro"), s("FormPrincipal")); // its first argument is not the key
        EXPECT_EQ(grupos(), (QStringList{s("RETAGUARDA"), s("-"), s("-")}));
    }
    dados->aMenu = s("mnuPrincipal");
    dados->Habilitacoes(QString(), s("FormPrincipal"));
    EXPECT_EQ(grupos(), (QStringList{s("RETAGUARDA"), s("FormPrincipal"), s("-")})); // committed
}

// The registry update has a transaction of its own: the session's pending rows stay pending.
TEST_F(DadosTraducaoTest, RegistryUpdateDoesNotCommitTheSessionsPendingWork)
{
    sql(s("insert into TELAS (CODIGO, TELA) values (1, 'mnuPrincipal')"));
    auto idiomasVistos = [&] {
        Query q(conn); // another terminal
        q.setSql(s("select count(*) from IDIOMAS"));
        q.open();
        return q.field(0).asInteger();
    };
    dados->Conexao.executeImmediate(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (1, 'INGLES')"));
    dados->aMenu = s("mnuPrincipal");
    dados->Habilitacoes(QString(), s("FormPrincipal"));
    EXPECT_EQ(grupos(), QStringList{s("FormPrincipal")}); // committed
    EXPECT_EQ(idiomasVistos(), 0) << "the session's pending row was committed with the registry";
    dados->Conexao.rollback();
    EXPECT_EQ(idiomasVistos(), 0);
    EXPECT_EQ(grupos(), QStringList{s("FormPrincipal")});
}

TEST_F(DadosTraducaoTest, FailedRegistryUpdateKeepsOtherPendingWork)
{
    sql(s("insert into TELAS (CODIGO, TELA) values (1, 'mnuPrincipal')"));
    dados->aMenu = s("mnuPrincipal");
    const QString longo(101, QLatin1Char('F')); // GRUPO holds 100
    auto pendentes = [&] {
        Query q(dados->Conexao);
        q.setSql(s("select count(*) from IDIOMAS"));
        q.open();
        return q.field(0).asInteger();
    };

    dados->Conexao.executeImmediate(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (1, 'INGLES')"));
    dados->UpdateTela(longo);
    EXPECT_EQ(pendentes(), 1);
    db::inTransaction(dados->Conexao, [&] {
        dados->Conexao.executeImmediate(s("insert into IDIOMAS (CODIGO, DESCRICAO) values (2, 'ESPANHOL')"));
        dados->UpdateTela(longo);
    }); // the scope is not doomed by the swallowed failure
    Query outro(conn);
    outro.setSql(s("select count(*) from IDIOMAS"));
    outro.open();
    EXPECT_EQ(outro.field(0).asInteger(), 2);
    EXPECT_EQ(grupos(), QStringList{s("-")});
}

TEST_F(DadosTraducaoTest, LanguageAndRegistryDatasetsWriteAndCommit)
{
    dados->qryIdiomas.open();
    dados->qryIdiomas.append();
    EXPECT_EQ(dados->qryIdiomas.fieldByName(s("CODIGO")).asInteger(), 1);
    dados->qryIdiomas.fieldByName(s("DESCRICAO")).setAsString(s("INGLES"));
    dados->qryIdiomas.post();
    dados->qryTelas.open();
    dados->qryTelas.append();
    dados->qryTelas.fieldByName(s("CODIGO")).setAsInteger(7);
    dados->qryTelas.fieldByName(s("TELA")).setAsString(s("mnuPrincipal"));
    dados->qryTelas.post();
    EXPECT_EQ(grupos(), QStringList{s("-")}); // seen by another terminal: committed
    Query q(conn);
    q.setSql(s("select DESCRICAO from IDIOMAS where CODIGO = 1"));
    q.open();
    EXPECT_EQ(q.field(0).asString(), s("INGLES"));
    dados->qryTelas.deleteRecord();
    EXPECT_TRUE(grupos().isEmpty());
}
