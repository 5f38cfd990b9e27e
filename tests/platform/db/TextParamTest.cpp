// Text parameters the database cannot take: longer than the statement accepts, characters the
// program's columns cannot store, more characters than the column holds. Each is refused with
// words that name the field; the statement itself goes only to the error's detail.

#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/Query.h"

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbModeTest;

namespace {

// Fixture on the DataLayer schema, run in both modes, using the inherited conn connection and sql
// helper.
class TextParamTest : public DbModeTest
{
protected:
    TextParamTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}

    // Opens a one-column query and returns its first field as an int; the tests use it to check
    // that refused rows were never stored.
    int count(const QString &sql)
    {
        Query q(conn);
        q.setSql(sql);
        q.open();
        return int(q.field(0).asInteger());
    }
};
TAVO_BOTH_MODES(TextParamTest);

} // namespace

TEST_P(TextParamTest, TextLongerThanTheStatementAcceptsIsRefusedBeforeTheDatabase)
{
    // Row 1 exists before the cases. The inserts use code 2, which must still be absent after the
    // loop.
    sql(QStringLiteral("insert into TIPOS (CODIGO, NOME) values (1, 'ANA')"));
    struct Case { const char *sql; qsizetype bytes; const char *limit; };
    // Each case gives the byte length of an all-'x' text and the limit the message must name.
    // Typed parameters name the column's 100 characters, even at 401 bytes, far under 64 KiB. The
    // untyped one names its bytes.
    const Case cases[] = {
        // a search and an insert on a VARCHAR(100) column, at and past 64 KiB
        {"select count(*) from TIPOS where NOME containing :V", 65536, "100 caracteres"},
        {"select count(*) from TIPOS where NOME containing :V", 65600, "100 caracteres"},
        {"insert into TIPOS (CODIGO, NOME) values (2, :V)", 65536, "100 caracteres"},
        {"insert into TIPOS (CODIGO, NOME) values (2, :V)", 65600, "100 caracteres"},
        {"insert into TIPOS (CODIGO, NOME) values (2, :V)", 401, "100 caracteres"},
        // an untyped parameter takes at most a VARCHAR's 32,765 bytes
        {"select count(*) from rdb$database where :V is not null", 32766, "32765 bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.sql) + " / " + std::to_string(c.bytes));
        Query q(conn);
        q.setSql(QString::fromLatin1(c.sql));
        q.paramByName(QStringLiteral("V")).setAsString(QString(c.bytes, QLatin1Char('x')));
        try {
            // The statement's first word picks open for the searches and execSql for the inserts,
            // so both paths are checked.
            if (QString::fromLatin1(c.sql).startsWith(QLatin1String("select")))
                q.open();
            else
                q.execSql();
            FAIL() << "a text of " << c.bytes << " bytes was accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Refused) << e.message().toStdString();
            // For 65536 the expected text reads "... (65536 bytes): aceita no máximo 100
            // caracteres." The field is named by the parameter V, and no part of the statement is
            // in the message.
            EXPECT_EQ(e.message(), QStringLiteral("O campo V recebeu um texto longo demais (%1 bytes): aceita no máximo %2.")
                                       .arg(c.bytes)
                                       .arg(QString::fromLatin1(c.limit)))
                << e.message().toStdString();
        }
    }
    // None of the refused inserts reached the table.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TIPOS where CODIGO = 2")), 0);

    // Two untyped texts that each fit but together pass the 64 KiB a message holds.
    Query both(conn);
    // Each 32765-byte text is within the untyped limit on its own, as the last check below shows.
    // Together they pass what one message holds, so only the kind is checked.
    both.setSql(QStringLiteral("select count(*) from rdb$database where :A is not null and :B is not null"));
    both.paramByName(QStringLiteral("A")).setAsString(QString(32765, QLatin1Char('a')));
    both.paramByName(QStringLiteral("B")).setAsString(QString(32765, QLatin1Char('b')));
    try {
        both.open();
        FAIL() << "a message past 64 KiB was accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.kind(), DbError::Kind::Refused);
    }

    // Within the limits: 100 two-byte characters are stored, and found again.
    const QString full(100, QChar(0x00C1));
    // At exactly the column's 100-character limit, the insert and a containing search with the
    // same text both pass, and the stored value reads back unchanged.
    Query ins(conn);
    ins.setSql(QStringLiteral("insert into TIPOS (CODIGO, NOME) values (3, :V)"));
    ins.paramByName(QStringLiteral("V")).setAsString(full);
    ins.execSql();
    Query find(conn);
    find.setSql(QStringLiteral("select NOME from TIPOS where NOME containing :V"));
    find.paramByName(QStringLiteral("V")).setAsString(full);
    find.open();
    ASSERT_EQ(find.recordCount(), 1);
    EXPECT_EQ(find.field(0).asString(), full);
    Query untyped(conn);
    // Exactly 32765 bytes in an untyped parameter is accepted. Cast to octets, char_length counts
    // bytes and must give 32765.
    untyped.setSql(QStringLiteral("select char_length(cast(:V as varchar(32765) character set octets)) from rdb$database"));
    untyped.paramByName(QStringLiteral("V")).setAsString(QString(32765, QLatin1Char('x')));
    untyped.open();
    EXPECT_EQ(untyped.field(0).asInteger(), 32765);
}

// Characters WIN1252 cannot hold, or too many characters for a column, fail with a message that
// names the field. The statement goes only to the detail.
TEST_P(TextParamTest, CharactersAColumnCannotHoldAreNamedWithTheirField)
{
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");      // 😀
    const QString coffee = QString::fromUtf8("\xE2\x98\x95");         // ☕
    // The name mixes characters WIN1252 holds (é, €) with ones it cannot. The expected message
    // lists the unstorable ones once each, in order of first appearance, separated by spaces.
    const QString name = QStringLiteral("Zé ") + emoji + QStringLiteral(" € ") + coffee + emoji;

    // Through a dataset: the field it writes.
    Query ds(conn);
    ds.setSql(QStringLiteral("select * from TIPOS"));
    // With an update table set, post writes the appended row itself, so the error comes from the
    // insert the dataset builds. The detail holds that insert and the engine's transliterate text.
    ds.setUpdateTable(QStringLiteral("TIPOS"));
    ds.open();
    ds.append();
    ds.fieldByName(QStringLiteral("CODIGO")).setAsInteger(1);
    ds.fieldByName(QStringLiteral("NOME")).setAsString(name);
    try {
        ds.post();
        FAIL() << "stored characters WIN1252 cannot hold";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O campo NOME não aceita os caracteres: ") + emoji + QLatin1Char(' ') + coffee);
        // Overflow here, not Refused; the transliterate text in the detail shows the engine itself
        // rejected the value.
        EXPECT_EQ(e.kind(), DbError::Kind::Overflow);
        EXPECT_TRUE(e.detail().contains(QStringLiteral("insert into"), Qt::CaseInsensitive)) << e.detail().toStdString();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("transliterate"))) << e.detail().toStdString();
    }
    // cancel discards the failed append before the plain statements run.
    ds.cancel();

    // Through a plain statement: the parameter's name; a number when it has none.
    struct Case { const char *sql; const char *param; QString value; QString message; };
    // The SIGLA case gives 5 characters to a column the message says holds 3. The update case
    // needs row 9, so K is set only where the statement has it.
    const Case cases[] = {
        {"insert into TIPOS (CODIGO, NOME) values (2, :NOME)", "NOME", name,
         QStringLiteral("O campo NOME não aceita os caracteres: ") + emoji + QLatin1Char(' ') + coffee},
        {"insert into TIPOS (CODIGO, SIGLA) values (3, :SIGLA)", "SIGLA", QStringLiteral("ABCDE"),
         QStringLiteral("O campo SIGLA aceita no máximo 3 caracteres e recebeu 5.")},
        {"update TIPOS set NOME = :NOME where CODIGO = :K", "NOME", emoji,
         QStringLiteral("O campo NOME não aceita os caracteres: ") + emoji},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        Query q(conn);
        q.setSql(QString::fromLatin1(c.sql));
        q.paramByName(QString::fromLatin1(c.param)).setAsString(c.value);
        if (Param *k = q.findParam(QStringLiteral("K")))
            k->setAsInteger(9);
        // Row 9 is made or kept before each case so the update has a row to change; update or
        // insert makes repeating it harmless.
        sql(QStringLiteral("update or insert into TIPOS (CODIGO) values (9)"));
        try {
            q.execSql();
            FAIL() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.message(), c.message);
            // The table name stands for the statement text here, and it must never appear in the
            // message.
            EXPECT_FALSE(e.message().contains(QStringLiteral("TIPOS"))) << "the statement reached the message";
        }
    }
    // Editing existing row 9 through a dataset: the update it posts names SIGLA as the field.
    Query dsEdit(conn);
    dsEdit.setSql(QStringLiteral("select CODIGO, SIGLA from TIPOS where CODIGO = 9"));
    dsEdit.setUpdateTable(QStringLiteral("TIPOS"));
    dsEdit.open();
    dsEdit.edit();
    dsEdit.fieldByName(QStringLiteral("SIGLA")).setAsString(emoji);
    try {
        dsEdit.post();
        FAIL() << "accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("O campo SIGLA não aceita os caracteres: ") + emoji);
    }
    dsEdit.cancel();
    // Rows 1, 2 and 3 were all refused; only row 9, from the setup, remains.
    EXPECT_EQ(count(QStringLiteral("select count(*) from TIPOS where CODIGO in (1, 2, 3)")), 0);

    // Windows-1252 holds "€", "ç" and the typographic quotes.
    Query ok(conn);
    // returning NOME lets field(0) read back what the database stored, which must equal the input
    // exactly.
    ok.setSql(QStringLiteral("insert into TIPOS (CODIGO, NOME) values (4, :NOME) returning NOME"));
    const QString fits = QStringLiteral("Açaí € “grande” – Zé");
    ok.paramByName(QStringLiteral("NOME")).setAsString(fits);
    ok.execSql();
    EXPECT_EQ(ok.field(0).asString(), fits);
}
