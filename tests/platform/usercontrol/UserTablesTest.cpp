// The users, profiles and rights tables as the administration windows write them, on a real
// database and without any window.

#include "usercontrol/UserTables.h"

#include "TestDatabase.h"
#include "db/Query.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace tavo;
using namespace tavo::usercontrol;

// Failures show the text itself.
static void PrintTo(const QString &s, std::ostream *os)
{
    *os << s.toStdString();
}

namespace {

const QString App = QStringLiteral("Tavo Delivery");
const QString Outro = QStringLiteral("Outro Programa");
// Quotes, a statement separator and a comment: text that would break a statement it was
// pasted into.
const QString Perigoso = QStringLiteral("O'Brien'; --");

class UserTables : public test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // 1 and 2 are users (ANA has profile 10), 10 and 11 are profiles.
        sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCLOGIN, UCUSERNAME, UCEMAIL, UCPROFILE, UCTYPEREC) "
                           "values (1, 'ANA', 'Ana Souza', 'ana@x.com', 10, 'U')"));
        sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCLOGIN, UCUSERNAME, UCEMAIL, UCTYPEREC) "
                           "values (2, 'BIA', 'Bia Lima', 'bia@y.com', 'U')"));
        sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (10, 'CAIXA', 'P')"));
        sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (11, 'GERENTE', 'P')"));
    }

    // Every right row of an id, as "program/table/name", sorted.
    QString direitos(int id)
    {
        QStringList linhas = coluna(QStringLiteral(
            "select UCMODULE || '/R/' || UCCOMPNAME from UCTABRIGHTS where UCIDUSER = %1 "
            "union all select UCMODULE || '/X/' || UCCOMPNAME || '@' || UCFORMNAME from UCTABRIGHTSEX "
            "where UCIDUSER = %1").arg(id));
        linhas.sort();
        return linhas.join(QLatin1Char('|'));
    }

    QString usuarios()
    {
        return coluna(QStringLiteral("select UCIDUSER || ':' || UCTYPEREC || ':' || coalesce(UCPROFILE, 0) "
                                     "from UCTABUSERS order by UCIDUSER")).join(QLatin1Char('|'));
    }
};

} // namespace

TEST(FiltroUsuarios, FilledFieldsAreSubstringsIgnoringCase)
{
    struct Caso { FiltroUsuarios filtro; bool aceita; };
    const QString nome = QStringLiteral("Ana O'Brien"), login = QStringLiteral("ANA"), email = QStringLiteral("ana@x.com");
    const Caso casos[] = {
        {{QStringLiteral("o'b"), {}, {}}, true},
        {{QStringLiteral("ana"), {}, QStringLiteral("X.COM")}, true},
        {{QStringLiteral("ana"), {}, QStringLiteral("y.com")}, false},
        {{{}, QStringLiteral("%"), {}}, false},
        {{QStringLiteral("  "), {}, {}}, true},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.filtro.aceita(nome, login, email), c.aceita) << c.filtro.Nome.toStdString();
    EXPECT_TRUE((FiltroUsuarios{QStringLiteral(" "), {}, {}}).vazio());
}

TEST_F(UserTables, TheUsersListIsOrderedOnlyByItsOwnColumns)
{
    sql(QStringLiteral("update UCTABUSERS set UCUSERNAME = 'Abel Lima', UCEMAIL = 'z@z.com' where UCIDUSER = 2"));
    struct Caso { const char *coluna; const char *logins; };
    const Caso casos[] = {{"Login", "ANA|BIA"}, {"nome", "BIA|ANA"}, {"EMAIL", "ANA|BIA"}};
    for (const Caso &c : casos) {
        db::Query q(conn);
        q.setSql(sqlListaUsuarios(QString::fromLatin1(c.coluna)));
        q.open();
        QStringList logins;
        for (; !q.eof(); q.next())
            logins << q.fieldByName(QStringLiteral("LOGIN")).asString();
        EXPECT_EQ(logins.join(QLatin1Char('|')), QLatin1String(c.logins)) << c.coluna;
    }
    // Anything else never reaches the statement.
    for (const QString &coluna : {QStringLiteral("UCPASSWORD"), QStringLiteral("LOGIN; delete from UCTABUSERS"),
                                  QString(), Perigoso})
        EXPECT_TRUE(sqlListaUsuarios(coluna).isEmpty()) << coluna.toStdString();

    db::Query perfis(conn);
    perfis.setSql(sqlListaPerfis());
    perfis.open();
    QStringList nomes;
    for (; !perfis.eof(); perfis.next())
        nomes << perfis.fieldByName(QStringLiteral("NOME")).asString();
    EXPECT_EQ(nomes.join(QLatin1Char('|')), QStringLiteral("CAIXA|GERENTE"));
}

TEST_F(UserTables, ProfileNamesAreStoredAsTyped)
{
    const int novo = incluiPerfil(conn, Perigoso);
    EXPECT_GT(novo, 11);
    incluiPerfil(conn, QStringLiteral("CAIXA"));  // a repeated name is another profile
    EXPECT_EQ(coluna(QStringLiteral("select UCUSERNAME from UCTABUSERS where UCIDUSER = %1").arg(novo)).join(QString()),
              Perigoso);

    renomeiaPerfil(conn, 10, Perigoso);
    renomeiaPerfil(conn, 1, QStringLiteral("NAO"));  // a user is no profile: left alone
    EXPECT_EQ(coluna(QStringLiteral("select UCUSERNAME from UCTABUSERS where UCIDUSER in (1, 10) order by UCIDUSER"))
                  .join(QLatin1Char('|')),
              QStringLiteral("Ana Souza|") + Perigoso);

    QStringList outros;
    for (const auto &[id, nome] : outrosPerfis(conn, 10))
        outros << QStringLiteral("%1 %2").arg(id).arg(nome);
    // The profile renamed is left out, the new profile of the same name is in.
    EXPECT_EQ(outros.join(QLatin1Char('|')),
              QStringLiteral("%1 CAIXA|11 GERENTE|%2 %3").arg(novo + 1).arg(novo).arg(Perigoso));
}

TEST_F(UserTables, WhoIsLoggedAndWhichProfilesAreInUse)
{
    EXPECT_FALSE(usuarioLogado(conn, 1));
    sql(QStringLiteral("insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME) "
                       "values ('X', 1, 'Tavo Delivery', 'CAIXA1')"));
    EXPECT_TRUE(usuarioLogado(conn, 1));
    EXPECT_FALSE(usuarioLogado(conn, 2));
    EXPECT_TRUE(perfilEmUso(conn, 10));
    EXPECT_FALSE(perfilEmUso(conn, 11));
}

TEST_F(UserTables, DeletingTakesTheRightsAlongAndNothingElse)
{
    const QString dois = QStringLiteral("Tavo Delivery/R/Action_Caixa|Tavo Delivery/X/btOk@FormX");
    for (const int id : {1, 2, 10, 11}) {
        insereDireito(conn, id, App, QStringLiteral("Action_Caixa"));
        insereDireitoEx(conn, id, App, QStringLiteral("btOk"), QStringLiteral("FormX"));
    }
    excluiUsuario(conn, 2);
    EXPECT_EQ(usuarios(), QStringLiteral("1:U:10|10:P:0|11:P:0"));
    EXPECT_EQ(direitos(2), QString());
    EXPECT_EQ(direitos(10), dois);

    excluiPerfil(conn, 10);
    // ANA loses her profile, not her rights.
    EXPECT_EQ(usuarios(), QStringLiteral("1:U:0|11:P:0"));
    EXPECT_EQ(direitos(10), QString());
    EXPECT_EQ(direitos(1), dois);
    EXPECT_EQ(direitos(11), dois);
}

TEST_F(UserTables, SavingRightsReplacesThisProgramsOnlyAllOrNothing)
{
    insereDireito(conn, 1, App, QStringLiteral("Action_Caixa"));
    insereDireitoEx(conn, 1, App, QStringLiteral("btOk"), QStringLiteral("FormX"));
    insereDireito(conn, 1, Outro, QStringLiteral("Action_Outra"));
    insereDireito(conn, 2, App, QStringLiteral("Action_Caixa"));

    gravaDireitos(conn, App, 1, {QStringLiteral("Action_Sangria"), Perigoso});
    EXPECT_EQ(direitos(1), QStringLiteral("Outro Programa/R/Action_Outra|Tavo Delivery/R/Action_Sangria|"
                                          "Tavo Delivery/R/%1").arg(Perigoso));
    EXPECT_EQ(direitosDe(conn, App, 1), (QSet<QString>{QStringLiteral("Action_Sangria"), Perigoso}));
    EXPECT_EQ(direitosDe(conn, Outro, 1), QSet<QString>{QStringLiteral("Action_Outra")});

    // A name too long for its column fails the whole save: the old rights stay.
    const QString antes = direitos(1);
    EXPECT_ANY_THROW(gravaDireitos(conn, App, 1, {QStringLiteral("Action_Caixa"), QString(200, QLatin1Char('x'))}));
    EXPECT_EQ(direitos(1), antes);
    EXPECT_EQ(direitos(2), QStringLiteral("Tavo Delivery/R/Action_Caixa"));
}

TEST_F(UserTables, CopyingAProfileTakesThisProgramsRightsOfBothKinds)
{
    insereDireito(conn, 10, App, QStringLiteral("Action_Caixa"));
    insereDireito(conn, 10, App, Perigoso);
    insereDireitoEx(conn, 10, App, QStringLiteral("btOk"), QStringLiteral("FormX"));
    insereDireito(conn, 10, Outro, QStringLiteral("Action_Outra"));
    insereDireito(conn, 11, App, QStringLiteral("Action_Velha"));
    insereDireito(conn, 11, Outro, QStringLiteral("Action_Fica"));
    const QString origem = direitos(10);

    copiaDireitos(conn, App, 10, 11);
    EXPECT_EQ(direitos(11), QStringLiteral("Outro Programa/R/Action_Fica|Tavo Delivery/R/Action_Caixa|"
                                           "Tavo Delivery/R/%1|Tavo Delivery/X/btOk@FormX").arg(Perigoso));
    EXPECT_EQ(direitos(10), origem);
}

TEST_F(UserTables, AFailedCopyLeavesTheDestinationAsItWas)
{
    insereDireito(conn, 10, App, QStringLiteral("Action_Caixa"));
    insereDireito(conn, 11, App, QStringLiteral("Action_Velha"));
    insereDireitoEx(conn, 10, App, QStringLiteral("btOk"), QStringLiteral("FormX"));
    // The control rights come last: refusing them makes the copy fail halfway.
    sql(QStringLiteral("create exception E_RECUSA 'recusado'"));
    sql(QStringLiteral("create trigger TR_RECUSA for UCTABRIGHTSEX before insert as "
                       "begin if (new.UCIDUSER = 11) then exception E_RECUSA; end"));
    const QString antes = direitos(11);
    EXPECT_ANY_THROW(copiaDireitos(conn, App, 10, 11));
    EXPECT_EQ(direitos(11), antes);
}
