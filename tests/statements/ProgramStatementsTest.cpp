// Every SQL text written in the program's sources, as the build collected it from them,
// prepares against the shared schema; and the collector finds what it should.

#include "SqlCollector.h"
#include "TestDatabase.h"

#include "QuadroPedidos.h"
#include "RelatorioEstoqueFiscal.h"
#include "db/Query.h"
#include "usercontrol/UserControl.h"
#include "usercontrol/UserTables.h"

#include <QFile>
#include <QHash>
#include <QSet>

#include <functional>

using namespace tavo;
using namespace tavo::test;

// ---- the collector -----------------------------------------------------------------------

TEST(SqlCollector, FindsStatementsAsTheyAreWritten)
{
    struct Case
    {
        const char *what;
        const char *source;
        QList<CollectedStatement> expected; // file "f.cpp"
    };
    auto s = [](int line, const char *sql, bool built = false) {
        return CollectedStatement{QStringLiteral("f.cpp"), line, QString::fromUtf8(sql), built};
    };
    const Case cases[] = {
        {"a wrapped literal", "q.setSql(QStringLiteral(\"select * from A\"));", {s(1, "select * from A")}},
        {"adjacent literals are joined, comments between them skipped",
         "x = QStringLiteral(\n  \"SELECT A \"\n  // a note \"select B from C\"\n  \"FROM T \" /* \"x\" */ \"WHERE B = 1\");",
         {s(2, "SELECT A FROM T WHERE B = 1")}},
        {"plain, u, u8 and raw literals, escapes decoded",
         "f(\"delete from A\", u\"update A set B = 1\", u8\"insert into A (B) values (1)\",\n"
         "R\"(select \"X\" from A)\", \"select '\\\"' from A\");",
         {s(1, "delete from A"), s(1, "update A set B = 1"), s(1, "insert into A (B) values (1)"),
          s(2, "select \"X\" from A"), s(2, "select '\"' from A")}},
        {"every kind of statement",
         "a(\"update P X set C = 1\"); b(\"update or insert into A (B) values (1)\"); c(\"merge into A using B\");\n"
         "d(\"execute procedure P\"); e(\"execute block as begin end\"); g(\"with R as (select 1 from A) select * from R\");",
         {s(1, "update P X set C = 1"), s(1, "update or insert into A (B) values (1)"), s(1, "merge into A using B"),
          s(2, "execute procedure P"), s(2, "execute block as begin end"),
          s(2, "with R as (select 1 from A) select * from R")}},
        {"words that are not statements", "m(\"Delete profile\"); m(\"Selecione um item\"); m(\"select\"); m(\"with care\");",
         {}},
        {"comments, character literals, digit separators and includes are not text",
         "#include \"select x.h\"\n// \"select * from A\"\nchar c = '\"'; int n = 1'000; /* \"delete from A\" */\n"
         "auto t = \"select * from B\";",
         {s(4, "select * from B")}},
        {"pieces joined by + or .arg() are marked as built",
         "a(QStringLiteral(\"select * from A where \") + cond);\nb(QStringLiteral(\"select max(%1) from %2\").arg(c, t));\n"
         "c(\"select * from \" + t);\nd(QLatin1String(\"select 1 from A\").arg(x));",
         {s(1, "select * from A where ", true), s(2, "select max(%1) from %2", true), s(3, "select * from ", true),
          s(4, "select 1 from A", true)}},
    };
    for (const Case &c : cases) {
        const QList<CollectedStatement> got = collectSql(QStringLiteral("f.cpp"), QString::fromUtf8(c.source));
        ASSERT_EQ(got.size(), c.expected.size()) << c.what;
        for (qsizetype i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].line, c.expected[i].line) << c.what;
            EXPECT_EQ(got[i].sql, c.expected[i].sql) << c.what;
            EXPECT_EQ(got[i].built, c.expected[i].built) << c.what << ": " << got[i].sql.toStdString();
        }
    }
}

TEST(SqlCollector, ListSurvivesTheTripThroughTheBuild)
{
    const QList<CollectedStatement> list{{QStringLiteral("src/a/B.cpp"), 12, QStringLiteral("select 'ç' from A"), false},
                                         {QStringLiteral("src/C.h"), 3, QStringLiteral("select max(%1) from %2"), true}};
    const QList<CollectedStatement> back = fromJson(toJson(list));
    ASSERT_EQ(back.size(), list.size());
    for (qsizetype i = 0; i < list.size(); ++i) {
        EXPECT_EQ(back[i].file, list[i].file);
        EXPECT_EQ(back[i].line, list[i].line);
        EXPECT_EQ(back[i].sql, list[i].sql);
        EXPECT_EQ(back[i].built, list[i].built);
    }
}

// ---- the program's statements --------------------------------------------------------------

namespace {

// Texts built from pieces at run time: each gives the whole statements the code makes of it.
const QHash<QString, std::function<QStringList()>> &builtByTheCode()
{
    static const QHash<QString, std::function<QStringList()>> built{
        {QStringLiteral("SELECT VM.CODIGO, VM.ID_ENDERECO, VM.NOME, VM.SITUACAO, VM.FECHAR_MOTOBOY, "
                        "VM.FORMA_PAGAMENTO, VM.TOTAL, P.WHATSAPP FROM VENDAS_MASTER VM "
                        "LEFT JOIN PESSOA P ON VM.ID_CLIENTE = P.CODIGO WHERE "),
         [] {
             // No search, a search by name, a search by WhatsApp.
             return QStringList{TQuadroPedidos::SqlPedidos(QString()),
                                TQuadroPedidos::SqlPedidos(QStringLiteral("MARIA")),
                                TQuadroPedidos::SqlPedidos(QStringLiteral("1199"))};
         }},
        {QStringLiteral("select UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCEMAIL as Email, "
                        "UCPROFILE as Perfil, UCPRIVILEGED as Privilegiado, UCTYPEREC as Tipo, "
                        "UCPASSWORD as Senha, UCUSEREXPIRED as UserNaoExpira, "
                        "UCUSERDAYSSUN as DaysOfExpire, UCINATIVE as UserInative, UCIMAGE as Image "
                        "from UCTABUSERS where UCTYPEREC = 'U' order by %1"),
         [] {
             return QStringList{usercontrol::sqlListaUsuarios(QStringLiteral("NOME")),
                                usercontrol::sqlListaUsuarios(QStringLiteral("LOGIN")),
                                usercontrol::sqlListaUsuarios(QStringLiteral("EMAIL"))};
         }},
        {QStringLiteral("update UCTABUSERS set UCUSERNAME = :NOME, UCLOGIN = :LOGIN, UCEMAIL = :EMAIL, UCPRIVILEGED = :PRIV, "
                        "UCPROFILE = :PERFIL, UCUSEREXPIRED = :EXPIRA, UCUSERDAYSSUN = :DIAS, UCINATIVE = :INATIVO%1 "
                        "where UCIDUSER = :ID and UCTYPEREC = 'U'"),
         [] {
             return QStringList{usercontrol::TUserControl::SqlChangeUser(false),
                                usercontrol::TUserControl::SqlChangeUser(true)};
         }},
        {QStringLiteral("select m.FK_PRODUTO, p.DESCRICAO, sum(m.QTDE) as QTDE, sum(m.QTDS) as QTDS, "
                        "sum(m.QTDE) - sum(m.QTDS) as SALDO from (%1) m left join PRODUTO p on p.CODIGO = m.FK_PRODUTO "
                        "group by m.FK_PRODUTO, p.DESCRICAO "
                        "having :OPCAO = 0 or (:OPCAO = 1 and sum(m.QTDE) - sum(m.QTDS) < 0) "
                        "or (:OPCAO = 2 and sum(m.QTDE) - sum(m.QTDS) = 0) or (:OPCAO = 3 and sum(m.QTDE) - sum(m.QTDS) > 0) "
                        "order by p.DESCRICAO, m.FK_PRODUTO"),
         [] { return QStringList{TRelatorioEstoqueFiscal::SqlResumido()}; }},
        {QStringLiteral("select m.TIPO, m.FK_PRODUTO, p.DESCRICAO, m.NUMERO, m.CHAVE, m.DTENTRADA, sum(m.QTDE) as QTDE, "
                        "sum(m.QTDS) as QTDS, sum(m.QTDE) - sum(m.QTDS) as SALDO "
                        "from (%1) m left join PRODUTO p on p.CODIGO = m.FK_PRODUTO "
                        "group by m.TIPO, m.FK_PRODUTO, p.DESCRICAO, m.NUMERO, m.CHAVE, m.DTENTRADA "
                        "order by p.DESCRICAO, m.FK_PRODUTO, m.DTENTRADA, m.TIPO, m.NUMERO"),
         [] { return QStringList{TRelatorioEstoqueFiscal::SqlDetalhado()}; }},
    };
    return built;
}

// Texts of the data layer, for whatever table it is given: their own tests run each of them.
const QHash<QString, const char *> &checkedElsewhere()
{
    static const QHash<QString, const char *> elsewhere{
        {QStringLiteral("insert into %1 "), "a dataset's generated insert (the dataset tests post rows)"},
        {QStringLiteral("update %1 set %2 where %3"), "a dataset's generated update (the dataset tests post edits)"},
        {QStringLiteral("delete from %1 where %2"), "a dataset's generated delete (the dataset tests delete rows)"},
        {QStringLiteral("select next value for %1 from rdb$database "
                        "where exists (select 1 from rdb$generators where rdb$generator_name = :G)"), "the key numbering (its tests take keys)"},
        {QStringLiteral("select gen_id(%1, %2) from rdb$database "
                        "where exists (select 1 from rdb$generators where rdb$generator_name = :G)"),
         "the key numbering (its tests take blocks of keys)"},
        {QStringLiteral("select gen_id(%1, maxvalue(0, coalesce((select max(%2) from %3), 0) - gen_id(%1, 0))) "
                        "from rdb$database"),
         "the key numbering (its tests move generators past the back office's keys)"},
        {QStringLiteral("select gen_id(%1, maxvalue(1, coalesce((select max(%2) from %3), 0) + 1 - gen_id(%1, 0))) "
                        "from rdb$database "
                        "where exists (select 1 from rdb$generators where rdb$generator_name = :G)"),
         "the group numbering (its tests number batches)"},
        {QStringLiteral("select max(%1) from %2"), "the gapless numbering (its tests number series)"},
    };
    return elsewhere;
}

QList<CollectedStatement> collected()
{
    QFile f(QStringLiteral(TAVO_COLLECTED_STATEMENTS));
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + f.fileName().toStdString());
    return fromJson(f.readAll());
}

// What keeps the statements from passing, one line each naming file and line; `used` gets the
// listed texts met on the way.
QStringList failuresOf(db::Connection &conn, const QList<CollectedStatement> &statements, QSet<QString> &used)
{
    QStringList failures;
    auto prepares = [&](const CollectedStatement &s, const QString &sql) {
        try {
            db::Query q(conn);
            q.setSql(sql);
            q.prepare();
        } catch (const db::DbError &e) {
            failures << QStringLiteral("%1:%2: %3\n    %4")
                            .arg(s.file).arg(s.line).arg(e.detail().isEmpty() ? e.message() : e.detail(), sql);
        }
    };
    for (const CollectedStatement &s : statements) {
        if (checkedElsewhere().contains(s.sql)) {
            used << s.sql;
        } else if (const auto b = builtByTheCode().constFind(s.sql); b != builtByTheCode().constEnd()) {
            used << s.sql;
            for (const QString &sql : (*b)())
                prepares(s, sql);
        } else if (s.built) {
            failures << QStringLiteral("%1:%2: a statement built from pieces that this test cannot put together; "
                                       "write it whole, or give this test the texts the code builds from it\n    %3")
                            .arg(s.file).arg(s.line).arg(s.sql);
        } else {
            prepares(s, s.sql);
        }
    }
    return failures;
}

} // namespace

class ProgramStatementsTest : public DbModeTest {};
TAVO_BOTH_MODES(ProgramStatementsTest);

TEST_P(ProgramStatementsTest, EveryStatementInTheSourcesPrepares)
{
    const QList<CollectedStatement> statements = collected();
    ASSERT_FALSE(statements.isEmpty()) << "the build collected no statement from src/";
    QSet<QString> used;
    QStringList failures = failuresOf(conn, statements, used);
    for (const QString &sql : checkedElsewhere().keys() + builtByTheCode().keys())
        if (!used.contains(sql))
            failures << QStringLiteral("no longer in the sources, drop it from this test: %1").arg(sql);
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// The check itself: what it refuses, it refuses by file and line.
TEST_P(ProgramStatementsTest, RefusesByFileAndLine)
{
    const struct
    {
        const char *what;
        CollectedStatement statement;
        const char *failure;  // how the failure starts; empty: none
        const char *mentions; // and what else it says
    } cases[] = {
        {"a whole statement", {QStringLiteral("src/a/A.cpp"), 7, QStringLiteral("select CODIGO from PESSOA"), false}, "", ""},
        {"a misspelt column",
         {QStringLiteral("src/a/A.cpp"), 8, QStringLiteral("select CODIGOX from PESSOA where CODIGO = :ID"), false},
         "src/a/A.cpp:8: ", "Column unknown\n-CODIGOX"},
        {"an unknown table", {QStringLiteral("src/B.h"), 9, QStringLiteral("delete from PESSOAS where CODIGO = 1"), false},
         "src/B.h:9: ", "Table unknown\n-PESSOAS"},
        {"a piece left unfinished",
         {QStringLiteral("src/C.cpp"), 10, QStringLiteral("select * from PESSOA where "), false}, "src/C.cpp:10: ", "Unexpected end of command"},
        {"a pattern nobody fills in",
         {QStringLiteral("src/C.cpp"), 11, QStringLiteral("select %1 from PESSOA"), true},
         "src/C.cpp:11: a statement built from pieces that this test cannot put together", "select %1 from PESSOA"},
        {"a piece joined by +", {QStringLiteral("src/C.cpp"), 12, QStringLiteral("select * from PESSOA"), true},
         "src/C.cpp:12: a statement built from pieces", ""},
    };
    for (const auto &c : cases) {
        QSet<QString> used;
        const QStringList failures = failuresOf(conn, {c.statement}, used);
        if (*c.failure == 0) {
            EXPECT_TRUE(failures.isEmpty()) << c.what << ": " << failures.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        ASSERT_EQ(failures.size(), 1) << c.what;
        EXPECT_TRUE(failures[0].startsWith(QLatin1String(c.failure)) && failures[0].contains(QLatin1String(c.mentions)))
            << c.what << ": " << failures[0].toStdString();
    }
}
