// Values, refusals and the dataset's writes against a real database.

#include "TestDatabase.h"

#include "db/Connection.h"
#include "db/DatasetModel.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

using namespace tavo;
using namespace tavo::db;
using tavo::test::DbModeTest;
using tavo::test::DbTest;

namespace {
class LayerTest : public DbTest
{
protected:
    LayerTest() : DbTest(tavo::test::DbMode::Embedded, tavo::test::TestSchema::DataLayer) {}
};
} // namespace

namespace {

// Writes one value into one column of a fresh TIPOS row and reads it back.
Value roundTrip(Connection &conn, const QString &column, const Value &v)
{
    static int key = 0;
    ++key;
    Query ins(conn);
    ins.setSql(QStringLiteral("insert into TIPOS (CODIGO, %1) values (:K, :V)").arg(column));
    ins.paramByName(QStringLiteral("K")).setAsInteger(key);
    ins.paramByName(QStringLiteral("V")).setValue(v);
    ins.execSql();
    conn.commit();
    Query sel(conn);
    sel.setSql(QStringLiteral("select %1 from TIPOS where CODIGO = :K").arg(column));
    sel.paramByName(QStringLiteral("K")).setAsInteger(key);
    sel.open();
    return sel.field(0).value();
}

} // namespace

class ValuesTest : public DbModeTest
{
protected:
    ValuesTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}
};
TAVO_BOTH_MODES(ValuesTest);

TEST_P(ValuesTest, EveryTypeRoundTripsExactly)
{
    QByteArray allBytes;
    for (int i = 0; i < 256; ++i)
        allBytes.append(char(i));
    const QString longText = QString(QStringLiteral("Ação número 1 — preço € ")).repeated(3000);
    const QDateTime moment(QDate(2026, 12, 12), QTime(23, 59, 58, 123));

    struct Case { const char *column; Value value; };
    const Case cases[] = {
        {"VALOR", Currency::fromScaled(std::numeric_limits<std::int64_t>::max(), 2)},
        {"VALOR", Currency::fromScaled(std::numeric_limits<std::int64_t>::min(), 2)},
        {"VALOR", tavo::test::money("-1.234,56")},
        {"VALOR", tavo::test::money("0,01")},
        {"VALOR", Currency()},
        {"QTD", tavo::test::money("1,005")},
        {"QTD", tavo::test::money("-0,001")},
        {"PRECO", tavo::test::money("922.337.203.685.477,5807")},
        {"TAXA", tavo::test::money("21.474.836,47")},
        {"PEQUENO", std::int64_t(-32768)},
        {"PEQUENO", std::int64_t(32767)},
        {"GRANDE", std::numeric_limits<std::int64_t>::min()},
        {"GRANDE", std::numeric_limits<std::int64_t>::max()},
        {"REAL_", 0.1},
        {"NOME", QStringLiteral("JOSÉ DA CONCEIÇÃO – Pão & Cia € œ")},
        {"NOME", QString()},
        {"SIGLA", QStringLiteral("AB ")},   // CHAR keeps its padding, as stored
        {"DATA", QDate(1858, 11, 17)},
        {"DATA", QDate(2026, 2, 28)},
        {"HORA", QTime(7, 5, 3, 250)},
        {"MOMENTO", moment},
        {"TEXTO", longText},
        {"BINARIO", allBytes},
        {"ATIVO", true},
        {"ATIVO", false},
        {"UTF", QStringLiteral("Pedido 🍕 ok")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.column) + " = " + valueToText(c.value).left(60).toStdString());
        const Value back = roundTrip(conn, QString::fromLatin1(c.column), c.value);
        if (std::holds_alternative<QString>(c.value) && std::get<QString>(c.value).isNull())
            EXPECT_TRUE(isNull(back)); // a null text is NULL, not ''
        else
            EXPECT_TRUE(back == c.value) << "got " << valueToText(back).left(60).toStdString();
    }
}

TEST_P(ValuesTest, NumbersReadBackWithTheirTypes)
{
    roundTrip(conn, QStringLiteral("VALOR"), tavo::test::money("10,50"));
    Query q(conn);
    q.setSql(QStringLiteral("select VALOR, QTD, CODIGO, VALOR * 3 as TRIPLO from TIPOS"));
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).dataType(), FieldType::Numeric);
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).decimals(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).displayText(), QStringLiteral("10,50"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("TRIPLO")).asCurrency(), tavo::test::money("31,5"));
    EXPECT_TRUE(q.fieldByName(QStringLiteral("QTD")).isNull());
    EXPECT_EQ(q.fieldByName(QStringLiteral("QTD")).asCurrency(), Currency());
}

TEST_P(ValuesTest, BadValuesAreRefusedAndStoreNothing)
{
    struct Case { const char *sql; const char *param; Value value; DbError::Kind kind; };
    const Case cases[] = {
        {"insert into PEDIDO (CODIGO, CLIENTE) values (1, :V)", "V", Value{}, DbError::Kind::NotNull},
        {"insert into TIPOS (CODIGO, VALOR) values (1, :V)", "V", QStringLiteral("abc"), DbError::Kind::Refused},
        {"insert into TIPOS (CODIGO, PEQUENO) values (1, :V)", "V", std::int64_t(40000), DbError::Kind::Refused},
        {"insert into TIPOS (CODIGO, TAXA) values (1, :V)", "V", tavo::test::money("21.474.836,48"), DbError::Kind::Refused},
        {"insert into TIPOS (CODIGO, VALOR) values (1, :V)", "V",
         Currency::fromScaled(std::numeric_limits<std::int64_t>::max(), 2) + tavo::test::money("0,01"), DbError::Kind::Refused},
        {"insert into TIPOS (CODIGO, DATA) values (1, :V)", "V", QStringLiteral("ontem"), DbError::Kind::Other},
        {"insert into TIPOS (CODIGO, NOME) values (1, :V)", "V", QString(101, QLatin1Char('x')), DbError::Kind::Overflow},
        {"insert into TIPOS (CODIGO, NOME) values (1, :V)", "V", QStringLiteral("pizza 🍕"), DbError::Kind::Other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql + std::string(" with ") + valueToText(c.value).left(30).toStdString());
        Query q(conn);
        q.setSql(QString::fromUtf8(c.sql));
        q.paramByName(QString::fromLatin1(c.param)).setValue(c.value);
        try {
            q.execSql();
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_FALSE(e.message().isEmpty());
            if (c.kind != DbError::Kind::Other) {
                EXPECT_EQ(int(e.kind()), int(c.kind)) << e.message().toStdString();
            }
        }
        conn.commit();
        EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from TIPOS")), 0);
        EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from PEDIDO")), 0);
    }
}

// The user reads what is wrong in words; the parameter, the range and the statement go to the
// log (detail), not to the message.
TEST_F(LayerTest, ARefusedValueSaysWhatIsWrongWithoutTheStatementsNames)
{
    struct Case { const char *sql; Value value; const char *words; };
    const Case cases[] = {
        {"update TIPOS set VALOR = :TROCO",
         Currency::fromScaled(std::numeric_limits<std::int64_t>::max(), 2) + tavo::test::money("0,01"),
         "é grande demais para ser gravado"},
        {"update TIPOS set PEQUENO = :TROCO", std::int64_t(40000), "é grande demais para ser gravado"},
        {"update TIPOS set VALOR = :TROCO", QStringLiteral("abc"), "não é um número válido"},
        {"update TIPOS set DATA = :TROCO", QDate(), "não é uma data válida"},
        {"update TIPOS set DATA = :TROCO", Value{}, "Um campo obrigatório ficou sem valor"},
    };
    sql(QStringLiteral("alter table TIPOS add OBRIGATORIA date not null"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        Query q(conn);
        q.setSql(QString::fromUtf8(c.sql).replace(QStringLiteral("DATA"), QStringLiteral("OBRIGATORIA")));
        q.paramByName(QStringLiteral("TROCO")).setValue(c.value);
        try {
            q.execSql();
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.words))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("TROCO"))) << e.message().toStdString();
            EXPECT_TRUE(e.detail().contains(QStringLiteral("TROCO"))) << e.detail().toStdString();
            EXPECT_TRUE(e.detail().contains(QStringLiteral("update TIPOS"))) << e.detail().toStdString();
        }
    }
}

// A database user the tables were not granted to reads in words what is wrong; Firebird's own
// text (the right and the table) goes to the log. The embedded engine takes the user named
// without a password and applies the grants to it.
TEST_F(LayerTest, AUserWithoutPermissionReadsWhatIsWrongInWords)
{
    ConnectionParams p = database->params();
    p.user = QStringLiteral("SEM_ACESSO");
    Connection outro;
    outro.open(p);
    Query q(outro);
    q.setSql(QStringLiteral("select * from TIPOS"));
    try {
        q.open();
        ADD_FAILURE() << "read without permission";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("não tem permissão para esta operação"))) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("no permission"), Qt::CaseInsensitive)) << e.message().toStdString();
        EXPECT_FALSE(e.message().contains(QStringLiteral("TIPOS"))) << e.message().toStdString();
        EXPECT_TRUE(e.detail().contains(QStringLiteral("no permission"))) << e.detail().toStdString();
    }
}

// ---- the dataset ---------------------------------------------------------------------------

class DatasetTest : public DbModeTest
{
protected:
    DatasetTest() : DbModeTest(tavo::test::TestSchema::DataLayer) {}
    void SetUp() override
    {
        DbModeTest::SetUp();
        if (IsSkipped())
            return;
        conn.executeImmediate(QStringLiteral("insert into PEDIDO (CODIGO, CLIENTE, TOTAL) values (100, 'ANA', 10)"));
        conn.executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO, VALOR) values (1, 100, 'PIZZA', 30)"));
        conn.commit();
    }
};
TAVO_BOTH_MODES(DatasetTest);

TEST_P(DatasetTest, AppendEditDeleteWriteThroughWithEventsInOrder)
{
    Query q(conn);
    q.setSql(QStringLiteral("select * from PEDIDO order by CODIGO"));
    q.setUpdateTable(QStringLiteral("PEDIDO"));
    QStringList events;
    q.onNewRecord = [&](Query &d) {
        events << QStringLiteral("new");
        d.fieldByName(QStringLiteral("TOTAL")).setAsCurrency(tavo::test::money("5"));
    };
    q.beforePost = [&](Query &) { events << QStringLiteral("beforePost"); };
    q.afterPost = [&](Query &d) { events << QStringLiteral("afterPost"); d.connection().commit(); };
    q.beforeDelete = [&](Query &) { events << QStringLiteral("beforeDelete"); };
    q.afterDelete = [&](Query &) { events << QStringLiteral("afterDelete"); };
    q.open();

    q.append();
    q.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("BRUNO"));
    q.post();
    // the key came from the generator through RETURNING, the computed column too
    const std::int64_t key = q.fieldByName(QStringLiteral("CODIGO")).asInteger();
    EXPECT_GT(key, 0);
    EXPECT_EQ(q.fieldByName(QStringLiteral("DOBRO")).asCurrency(), tavo::test::money("10"));
    EXPECT_EQ(q.recordCount(), 2);

    q.edit();
    q.fieldByName(QStringLiteral("TOTAL")).setAsCurrency(tavo::test::money("7,255"));  // rounded to the column
    EXPECT_EQ(q.fieldByName(QStringLiteral("TOTAL")).asCurrency(), tavo::test::money("7,26"));
    q.post();

    auto other = openSecond();
    Query seen(*other);
    seen.setSql(QStringLiteral("select CLIENTE, TOTAL from PEDIDO where CODIGO = :C"));
    seen.paramByName(QStringLiteral("C")).setAsInteger(key);
    seen.open();
    EXPECT_EQ(seen.fieldByName(QStringLiteral("CLIENTE")).asString(), QStringLiteral("BRUNO"));
    EXPECT_EQ(seen.fieldByName(QStringLiteral("TOTAL")).asCurrency(), tavo::test::money("7,26"));

    ASSERT_TRUE(q.locate(QStringLiteral("CODIGO"), std::int64_t(100)));
    q.deleteRecord();
    conn.commit();
    EXPECT_EQ(q.recordCount(), 1);
    EXPECT_EQ(tavo::test::scalar(*other, QStringLiteral("select count(*) from PEDIDO where CODIGO = 100")), 0);

    EXPECT_EQ(events, (QStringList{QStringLiteral("new"), QStringLiteral("beforePost"), QStringLiteral("afterPost"),
                                   QStringLiteral("beforePost"), QStringLiteral("afterPost"),
                                   QStringLiteral("beforeDelete"), QStringLiteral("afterDelete")}));
}

TEST_P(DatasetTest, JoinedAndCalculatedColumnsAreNeverWritten)
{
    Query q(conn);
    q.setSql(QStringLiteral("select i.*, p.CLIENTE from ITEM i join PEDIDO p on p.CODIGO = i.FKPEDIDO"));
    q.setUpdateTable(QStringLiteral("ITEM"));
    q.addCalculatedField(QStringLiteral("VIRTUAL_TEXTO"), FieldType::String, 80);
    q.onCalcFields = [](Query &d) {
        d.fieldByName(QStringLiteral("VIRTUAL_TEXTO"))
            .setAsString(d.fieldByName(QStringLiteral("DESCRICAO")).asString() + QStringLiteral(" p/ ")
                         + d.fieldByName(QStringLiteral("CLIENTE")).asString());
    };
    q.open();
    EXPECT_EQ(q.fieldByName(QStringLiteral("VIRTUAL_TEXTO")).asString(), QStringLiteral("PIZZA p/ ANA"));
    q.edit();
    q.fieldByName(QStringLiteral("CLIENTE")).setAsString(QStringLiteral("OUTRO"));
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("ESFIHA"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("VIRTUAL_TEXTO")).asString(), QStringLiteral("ESFIHA p/ OUTRO"));
    q.post();
    conn.commit();
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from PEDIDO where CLIENTE = 'ANA'")), 1);
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from ITEM where DESCRICAO = 'ESFIHA'")), 1);
}

TEST_P(DatasetTest, RefusedValidationKeepsTheOldValue)
{
    Query q(conn);
    q.setSql(QStringLiteral("select * from ITEM"));
    q.setUpdateTable(QStringLiteral("ITEM"));
    int changes = 0;
    q.fieldByName(QStringLiteral("VALOR")).onValidate = [](Field &f) {
        if (f.asCurrency() < Currency())
            throw std::runtime_error("Valor não pode ser negativo");
    };
    q.fieldByName(QStringLiteral("VALOR")).onChange = [&](Field &) { ++changes; };
    q.open();
    q.edit();
    EXPECT_THROW(q.fieldByName(QStringLiteral("VALOR")).setAsCurrency(tavo::test::money("-1")), std::runtime_error);
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asCurrency(), tavo::test::money("30"));
    EXPECT_EQ(changes, 0);
    q.fieldByName(QStringLiteral("VALOR")).setAsCurrency(tavo::test::money("31"));
    EXPECT_EQ(changes, 1);
    EXPECT_THROW(q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QString(61, QLatin1Char('x'))), DbError);
    q.cancel();
    EXPECT_EQ(q.fieldByName(QStringLiteral("VALOR")).asCurrency(), tavo::test::money("30"));
}

TEST_P(DatasetTest, FailedPostStaysInEditWithNothingStored)
{
    Query q(conn);
    q.setSql(QStringLiteral("select * from ITEM"));
    q.setUpdateTable(QStringLiteral("ITEM"));
    q.open();
    q.append();
    q.fieldByName(QStringLiteral("CODIGO")).setAsInteger(1); // taken
    q.fieldByName(QStringLiteral("FKPEDIDO")).setAsInteger(100);
    EXPECT_THROW(q.post(), DbError);
    EXPECT_EQ(q.state(), Query::State::Insert);
    EXPECT_EQ(q.recordCount(), 1);
    q.fieldByName(QStringLiteral("CODIGO")).setAsInteger(2);
    q.post();
    EXPECT_EQ(q.recordCount(), 2);
}

TEST_F(LayerTest, NavigationLocateAndScrollEvents)
{
    for (int i = 1; i <= 3; ++i)
        conn.executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (%1, 1, 'Item %1')").arg(i));
    Query q(conn);
    q.setSql(QStringLiteral("select * from ITEM order by CODIGO"));
    int scrolls = 0;
    q.afterScroll = [&](Query &) { ++scrolls; };
    q.open();
    EXPECT_EQ(scrolls, 1);
    EXPECT_TRUE(q.bof());
    int seen = 0;
    for (q.first(); !q.eof(); q.next())
        ++seen;
    EXPECT_EQ(seen, 3);
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_FALSE(q.locate(QStringLiteral("DESCRICAO"), QStringLiteral("item 2"))) << "locate is case sensitive";
    EXPECT_EQ(q.recNo(), 3);
    EXPECT_TRUE(q.locate(QStringLiteral("DESCRICAO;CODIGO"), {QStringLiteral("Item 2"), std::int64_t(2)}));
    EXPECT_EQ(q.recNo(), 2);
    q.prior();
    q.prior();
    EXPECT_TRUE(q.bof());
    EXPECT_EQ(q.recNo(), 1);

    Query empty(conn);
    empty.setSql(QStringLiteral("select * from ITEM where CODIGO < 0"));
    empty.open();
    EXPECT_TRUE(empty.eof() && empty.bof() && empty.isEmpty());
    EXPECT_EQ(empty.fieldByName(QStringLiteral("DESCRICAO")).asString(), QString());
}

TEST_F(LayerTest, ModelFollowsTheDataset)
{
    conn.executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO, VALOR) values (1, 1, 'A', 1234.5)"));
    Query q(conn);
    q.setSql(QStringLiteral("select CODIGO, FKPEDIDO, DESCRICAO, VALOR from ITEM order by CODIGO"));
    q.setUpdateTable(QStringLiteral("ITEM"));
    DatasetModel model(&q);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    q.open();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, 3)).toString(), QStringLiteral("1.234,50"));
    q.append();
    q.fieldByName(QStringLiteral("CODIGO")).setAsInteger(2);
    q.fieldByName(QStringLiteral("FKPEDIDO")).setAsInteger(1);
    q.post();
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 2);
    q.deleteRecord();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 1);

    // An edit changes the row in place: its cells, no row comes or goes.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    q.edit();
    q.fieldByName(QStringLiteral("DESCRICAO")).setAsString(QStringLiteral("B"));
    q.post();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex(), model.index(0, 0));
    EXPECT_EQ(changed.first().at(1).toModelIndex(), model.index(0, 3));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("B"));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(removed.count(), 1);

    // A reopen resets the model once to what the database holds now; closing empties it.
    QSignalSpy aboutToReset(&model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    auto other = openSecond();
    other->executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (3, 1, 'C')"));
    other->executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (4, 1, 'D')"));
    other->commit();
    conn.commit();
    q.refresh();
    EXPECT_EQ(aboutToReset.count(), reset.count());
    EXPECT_GE(reset.count(), 1);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), QStringLiteral("D"));
    const qsizetype resets = reset.count();
    q.close();
    EXPECT_EQ(reset.count(), resets + 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
    EXPECT_FALSE(model.data(model.index(0, 0)).isValid());
    q.setSql(QStringLiteral("select CODIGO, DESCRICAO from ITEM where CODIGO > 2 order by CODIGO"));
    q.open();
    EXPECT_EQ(reset.count(), resets + 2);
    EXPECT_EQ(model.columnCount(), 2);
    ASSERT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("DESCRICAO"));
    EXPECT_EQ(model.data(model.index(0, 1)).toString(), QStringLiteral("C"));
    EXPECT_EQ(aboutToReset.count(), reset.count());
}

// A dataset that dies before its grid leaves the grid empty, not showing rows that are gone:
// the model resets itself to nothing, which is what a view follows.
TEST_F(LayerTest, ModelEmptiesWhenItsDatasetGoes)
{
    conn.executeImmediate(QStringLiteral("insert into ITEM (CODIGO, FKPEDIDO, DESCRICAO) values (1, 1, 'A')"));
    auto q = std::make_unique<Query>(conn);
    q->setSql(QStringLiteral("select CODIGO, DESCRICAO from ITEM"));
    q->open();
    DatasetModel model(q.get());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(model.rowCount(), 1);
    ASSERT_EQ(model.columnCount(), 2);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    q.reset();
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.columnCount(), 0);
}

TEST_P(DatasetTest, NumberedKeyShownAtNewRecordIsWrittenUnlessTakenMeanwhile)
{
    auto backOffice = openSecond();
    Query q(conn);
    q.setSql(QStringLiteral("select * from NUMERADA"));
    q.setUpdateTable(QStringLiteral("NUMERADA"));
    q.setNumberedKey(QStringLiteral("CODIGO"));
    q.onNewRecord = [&](Query &r) {
        r.fieldByName(QStringLiteral("CODIGO")).setAsInteger(nextKey(conn, QStringLiteral("NUMERADA"), QStringLiteral("CODIGO")));
    };
    q.open();
    q.append();
    q.post();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 1);
    q.append();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
    // the back office numbers by the largest key plus one and writes 2 first
    backOffice->executeImmediate(QStringLiteral("insert into NUMERADA (CODIGO) values (2)"));
    backOffice->commit();
    q.post();
    conn.commit();
    EXPECT_EQ(q.fieldByName(QStringLiteral("CODIGO")).asInteger(), 3);
    EXPECT_EQ(tavo::test::scalar(conn, QStringLiteral("select count(*) from NUMERADA")), 3);
}

namespace {

// Who has waited longer pauses less before running again, so runs first; none after a second.
TEST(PauseAfterLostWait, ShortensTheLongerAStatementHasWaited)
{
    using std::chrono::microseconds;
    using std::chrono::milliseconds;
    const struct {
        microseconds waited, pause;
    } cases[] = {
        {microseconds(0), microseconds(5000)},  {milliseconds(100), microseconds(4500)},
        {milliseconds(500), microseconds(2500)}, {milliseconds(999), microseconds(5)},
        {milliseconds(1000), microseconds(0)},   {milliseconds(8000), microseconds(0)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pauseAfterLostWait(c.waited), c.pause) << c.waited.count();
}

} // namespace
