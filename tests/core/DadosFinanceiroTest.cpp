// The main data module's numbering, lookups and ledger, and the keys, defaults and commits its
// datasets give to new rows, on a real database with a second connection as another terminal.

#include "ModuloTest.h"

#include "Abort.h"
#include "Dados.h"
#include "constantes/SituacaoNFCe.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "sys/Clock.h"
#include "dialog/FakeMessages.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>

using namespace tavo;
using db::DbError;
using db::Query;
using db::Value;

namespace {

// The day the clock is pinned to; every expected date default, such as DT_CADASTRO or EMISSAO, is
// compared against it.
const QDate Hoje(2026, 3, 5);

} // namespace

class FinanceiroTest : public tavo::test::ModuloTest
{
protected:
    // The clock is fixed before the base setup, so whatever that setup does already runs on the
    // fixed time.
    void SetUp() override
    {
        Clock::setFixed(QDateTime(Hoje, QTime(10, 30)));
        ModuloTest::SetUp();
    }

    // Runs in the reverse order of SetUp: the base teardown first, then an empty date-time is
    // passed to setFixed.
    void TearDown() override
    {
        ModuloTest::TearDown();
        Clock::setFixed({});
    }

    // What the other terminal reads: only what was committed.
    Value ler(const QString &text)
    {
        Query q(conn);
        q.setSql(text);
        q.open();
        // Returns the first column of the first row, or an empty Value when the query gives no
        // row.
        return q.isEmpty() ? Value() : q.field(0).value();
    }
    // std::get throws when the value is not an int64, for example an empty Value. The count
    // queries passed here always return exactly one row.
    std::int64_t contar(const QString &text) { return std::get<std::int64_t>(ler(text)); }
    QString texto(const QString &text) { return db::valueToText(ler(text)); }

    // Writes two cities and company 1 in PA/BELÉM, with transfer plan accounts 3 and 4. It then
    // opens qryEmpresa so the defaults that read the company have a current row.
    void abreEmpresa()
    {
        sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (1501402, 'BELÉM', 'PA', 15)"));
        sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3550308, 'SÃO PAULO', 'SP', 35)"));
        sql(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA, UF, ID_CIDADE, CIDADE, ID_UF, "
                           "ID_PLANO_TRANSFERENCIA_C, ID_PLANO_TRANSFERENCIA_D) "
                           "values (1, 'LOJA', 'PA', 1501402, 'BELÉM', 15, 3, 4)"));
        dados->qryEmpresa.open();
    }

    // Opens the till for parameter id 1 over a range of one day, the fixed day, so rows dated
    // today are shown.
    void abreCaixa()
    {
        dados->qryCaixa.paramByName(QStringLiteral("id")).setAsInteger(1);
        dados->qryCaixa.paramByName(QStringLiteral("data1")).setAsDate(Hoje);
        dados->qryCaixa.paramByName(QStringLiteral("data2")).setAsDate(Hoje);
        dados->qryCaixa.open();
    }

    void set(Query &q, const char *campo, const Value &v) { q.fieldByName(QString::fromLatin1(campo)).setValue(v); }

    // A new till row moving money from account 3 to account 5, not posted yet.
    Query &novaTransferencia(int entrada, int saida)
    {
        Query &cx = dados->qryCaixa;
        // append leaves the dataset in insert. The key and any mirror row come only when the
        // caller posts.
        cx.append();
        set(cx, "EMPRESA", std::int64_t(1));
        set(cx, "TRANSFERENCIA", std::int64_t(1));
        set(cx, "FKCONTA", std::int64_t(3));
        set(cx, "FK_CONTA1", std::int64_t(5));
        set(cx, "FKVENDA", std::int64_t(0));
        set(cx, "ENTRADA", Currency::fromInt(entrada));
        set(cx, "SAIDA", Currency::fromInt(saida));
        // Returns the module's own till dataset, not a copy, so the caller posts and inspects that
        // same object.
        return cx;
    }
    QString str(Query &q, const char *campo) { return q.fieldByName(QString::fromLatin1(campo)).asString(); }

    // Records the messages the module would show, with caption, kind and text. The reversal tests
    // read them through messages().
    ui::FakeMessages dialogos;
};

// ---- key numbering --------------------------------------------------------------------------

TEST_F(FinanceiroTest, NumeradorTakesKeysFromTheTablesGenerator)
{
    // The second call passes lower-case names and the flag 'N' (no filter), and still gets 2
    // although no row was inserted. The key comes from the generator, not from the table's
    // content.
    EXPECT_EQ(dados->Numerador(QStringLiteral("PESSOA")), 1);
    EXPECT_EQ(dados->Numerador(QStringLiteral("pessoa"), QStringLiteral("codigo"), QStringLiteral("N"),
                               QString(), QString()), 2) << "a key is never handed out twice";
    // the back office wrote up to 41 while the program was away: moved past when it connects
    sql(QStringLiteral("insert into PESSOA (CODIGO) values (41)"));
    // Raises the generator above the largest stored key, so after key 41 the next one handed out
    // is 42.
    db::moveGeneratorsPastKeys(dados->Conexao);
    EXPECT_EQ(dados->Numerador(QStringLiteral("PESSOA")), 42);
}

TEST_F(FinanceiroTest, NumeradorFiltersWithABoundValue)
{
    sql(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA) values (1, 7)"));
    sql(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA) values (5, 7)"));
    sql(QStringLiteral("insert into VENDAS_DETALHE (CODIGO, FKVENDA) values (9, 8)"));
    const QString t = QStringLiteral("VENDAS_DETALHE"), c = QStringLiteral("CODIGO"), s = QStringLiteral("S"),
                  w = QStringLiteral("FKVENDA");
    // With 'S' the key is the largest CODIGO among the matching rows plus one. FKVENDA 7 holds 1
    // and 5, giving 6; FKVENDA 8 holds 9, giving 10 even with the value wrapped in quotes; value 3
    // matches nothing, giving 1.
    EXPECT_EQ(dados->Numerador(t, c, s, w, QStringLiteral("7")), 6);
    EXPECT_EQ(dados->Numerador(t, c, s, w, QStringLiteral("'8'")), 10);
    EXPECT_EQ(dados->Numerador(t, c, s, w, QStringLiteral("3")), 1);
    // What used to be pasted into the statement is a value now, and not a number.
    EXPECT_THROW(dados->Numerador(t, c, s, w, QStringLiteral("7 or 1=1")), DbError);
}

TEST_F(FinanceiroTest, NumeradorRefusesWhatIsNotANameAndUnknownFilters)
{
    // Each case is a table or column carrying extra statement text, a filter that is an
    // expression, or a filter flag other than N or S. All must be refused with Kind::Refused.
    struct Caso { const char *tabela, *campo, *filtra, *where; };
    const Caso casos[] = {
        {"VENDAS_MASTER; delete from PESSOA", "CODIGO", "N", ""},
        {"PESSOA", "CODIGO)", "N", ""},
        {"PESSOA", "CODIGO", "S", "RAZAO = RAZAO or 1"},
        {"PESSOA", "CODIGO", "X", ""},
        {"PESSOA", "CODIGO", "", ""},
    };
    for (const Caso &k : casos) {
        SCOPED_TRACE(k.tabela + std::string(" ") + k.campo + " " + k.filtra + " " + k.where);
        try {
            dados->Numerador(QString::fromLatin1(k.tabela), QString::fromLatin1(k.campo),
                             QString::fromLatin1(k.filtra), QString::fromLatin1(k.where), QStringLiteral("1"));
            ADD_FAILURE() << "accepted";
        } catch (const DbError &e) {
            EXPECT_EQ(e.kind(), DbError::Kind::Refused);
        }
    }
    // A table without a generator gets one only when it exists.
    EXPECT_THROW(dados->Numerador(QStringLiteral("NAO_EXISTE")), DbError);
    // The failed call must leave no generator behind for the unknown table.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from rdb$generators where rdb$generator_name = 'GEN_NAO_EXISTE'")), 0);
}

// The back office numbers by the largest key plus one and wrote the keys the generator gives
// next: the post moves the generator past them.
TEST_F(FinanceiroTest, KeyTheBackOfficeTookIsSkippedAtTheInsert)
{
    // Keys 1 and 2 are written directly, so the generator has not moved past them. The post must
    // skip both and land on 3.
    sql(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA, DOC) values (1, 1, 'OUTRO')"));
    sql(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA, DOC) values (2, 1, 'OUTRO')"));
    abreCaixa();
    dados->qryCaixa.append();
    set(dados->qryCaixa, "EMPRESA", std::int64_t(1));
    set(dados->qryCaixa, "DOC", QStringLiteral("ESTE"));
    dados->qryCaixa.post();

    // The posted row reads back its key, and the other connection sees it, so the post also
    // committed.
    EXPECT_EQ(dados->qryCaixa.fieldByName(QStringLiteral("CODIGO")).asInteger(), 3);
    EXPECT_EQ(texto(QStringLiteral("select DOC from CAIXA where CODIGO = 3")), QStringLiteral("ESTE"));
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 3);
}

// A unique violation that moving the generator cannot cure (another unique index) is raised
// after a few tries, and the row stays in insert.
TEST_F(FinanceiroTest, KeyRetriesStopAfterAFewAttempts)
{
    // A second unique index on DOC makes the insert fail whatever key is tried. Moving the
    // generator cannot help, so the retries stop and the violation is raised.
    sql(QStringLiteral("create unique index UQ_TESTE_CAIXA_DOC on CAIXA (DOC)"));
    sql(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA, DOC) values (100, 1, 'UNICO')"));
    abreCaixa();
    dados->qryCaixa.append();
    set(dados->qryCaixa, "EMPRESA", std::int64_t(1));
    set(dados->qryCaixa, "DOC", QStringLiteral("UNICO"));
    try {
        dados->qryCaixa.post();
        FAIL() << "posted";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.isUniqueViolation());
    }
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 1);
    // The row stays in insert with its values, and nothing was written, because the count above is
    // still 1.
    EXPECT_EQ(dados->qryCaixa.state(), Query::State::Insert);
}

// ---- lookups --------------------------------------------------------------------------------

TEST_F(FinanceiroTest, BuscafpgAndBuscaCodigoIbge)
{
    // Two cash forms are stored as 3 and 2. buscafpg returns 2, the smaller of the two; a kind
    // with no form returns 0.
    const QString forma = QStringLiteral("insert into FORMA_PAGAMENTO (CODIGO, TIPO) values (%1, '%2')");
    sql(forma.arg(3).arg(Texto(TipoPagamento::Dinheiro)));
    sql(forma.arg(2).arg(Texto(TipoPagamento::Dinheiro)));
    sql(forma.arg(5).arg(Texto(TipoPagamento::CartaoCredito)));
    EXPECT_EQ(dados->buscafpg(TipoPagamento::Dinheiro), 2);
    EXPECT_EQ(dados->buscafpg(TipoPagamento::CartaoCredito), 5);
    EXPECT_EQ(dados->buscafpg(TipoPagamento::Pix), 0);  // no form of that kind

    sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF) values (1501402, 'BELÉM', 'PA')"));
    // The description must match as stored: the mixed-case spelling and the wrong state both give
    // 0.
    EXPECT_EQ(dados->BuscaCodigoIbge(QStringLiteral("BELÉM"), QStringLiteral("PA")), 1501402);
    EXPECT_EQ(dados->BuscaCodigoIbge(QStringLiteral("Belém"), QStringLiteral("PA")), 0);
    EXPECT_EQ(dados->BuscaCodigoIbge(QStringLiteral("BELÉM"), QStringLiteral("SP")), 0);
}

TEST_F(FinanceiroTest, ChecanfceBlocksOnlyANumberedReceiptPastCreation)
{
    struct Caso { int venda; SituacaoNFCe situacao; int numero; bool bloqueia; };
    // Only a receipt that is Autorizada or Cancelada and has a non-zero number blocks. Aberta and
    // Gerada never block, nor does Autorizada with number 0. A sale with no receipt (99) is not
    // blocked either.
    const Caso casos[] = {
        {1, SituacaoNFCe::Aberta, 15, false},    {2, SituacaoNFCe::Gerada, 15, false},
        {3, SituacaoNFCe::Autorizada, 15, true}, {4, SituacaoNFCe::Autorizada, 0, false},
        {5, SituacaoNFCe::Cancelada, 16, true},
    };
    for (const Caso &k : casos)
        sql(QStringLiteral("insert into NFCE_MASTER (CODIGO, FK_VENDA, SITUACAO, NUMERO) values (%1, %1, '%2', %3)")
                .arg(k.venda).arg(Texto(k.situacao)).arg(k.numero));
    for (const Caso &k : casos)
        EXPECT_EQ(dados->checanfce(k.venda), k.bloqueia) << Texto(k.situacao).toStdString() << " " << k.numero;
    EXPECT_FALSE(dados->checanfce(99));

    // A database error comes back as a plain error with the same message.
    dados->Conexao.close();
    try {
        dados->checanfce(3);
        FAIL() << "no error";
    } catch (const DbError &) {
        FAIL() << "a database error, not a plain one";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Conexão com o banco de dados não está aberta");
    }
}

TEST_F(FinanceiroTest, BuscaIcmsReadsTheDestinationColumn)
{
    // The destination state names the column to read: PI reads P_I and TO reads T_O, and 4.5 is
    // compared as 45 scaled by one decimal.
    sql(QStringLiteral("insert into TABELA_ICMS (ORIGEM, SP, P_I, T_O) values ('PA', 12, 7, 4.5)"));
    const QString pa = QStringLiteral("PA");
    EXPECT_EQ(dados->BuscaIcms(QString(), pa, QStringLiteral("SP")), Currency::fromInt(12));
    EXPECT_EQ(dados->BuscaIcms(QString(), pa, QStringLiteral("PI")), Currency::fromInt(7));
    EXPECT_EQ(dados->BuscaIcms(QString(), pa, QStringLiteral("TO")), Currency::fromScaled(45, 1));
    // A destination with no value in the row (RJ) and an origin with no row (AM) both give an
    // empty Currency. A name that is not a state column, such as XX or ORIGEM, throws.
    EXPECT_EQ(dados->BuscaIcms(QString(), pa, QStringLiteral("RJ")), Currency());
    EXPECT_EQ(dados->BuscaIcms(QString(), QStringLiteral("AM"), QStringLiteral("SP")), Currency());
    EXPECT_THROW(dados->BuscaIcms(QString(), pa, QStringLiteral("XX")), DbError);
    EXPECT_THROW(dados->BuscaIcms(QString(), pa, QStringLiteral("ORIGEM")), DbError);
}

TEST_F(FinanceiroTest, GetParcelasInBrazilianFormat)
{
    // A US default locale shows that the format does not follow the locale: dd/MM/yyyy dates,
    // comma decimals and two places, each installment preceded by a space. Sale 8's row is left
    // out, and a sale with no rows gives an empty string.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    sql(QStringLiteral("insert into CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) values (1, 7, '2026-03-10', 1234.5)"));
    sql(QStringLiteral("insert into CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) values (2, 7, '2026-04-10', 12.5)"));
    sql(QStringLiteral("insert into CRECEBER (CODIGO, FK_VENDA, DTVENCIMENTO, VALOR) values (3, 8, '2026-04-10', 1)"));
    EXPECT_EQ(dados->GetParcelas(7), QStringLiteral(" 10/03/2026 1234,50 10/04/2026 12,50"));
    EXPECT_EQ(dados->GetParcelas(9), QString());
    // Puts the default locale back, so later tests format as before.
    QLocale::setDefault(QLocale::c());
}

// ---- reversal of a cancelled sale -----------------------------------------------------------

class EstornoTest : public FinanceiroTest
{
protected:
    // Creates the remittance folder and registers it for company 1. Customers 1 and 2 start with
    // used credit 70 and 15. Remittance 1 has uuid U1, 2 has an empty uuid and 3 has U2. Sales 10
    // and 11 each get one row in CAIXA, PESSOA_CONTA and CONTAS_MOVIMENTO, and sale 11 also gets
    // receivable 20 of 15 for customer 2, so daVenda(11) starts at 4.
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        QDir(pasta.path()).mkpath(QStringLiteral("Boleto/Remessa"));
        pastaRemessa = pasta.filePath(QStringLiteral("Boleto/Remessa"));
        sql(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, DIRENVIA) values (1, '%1')").arg(pastaRemessa));
        sql(QStringLiteral("insert into PESSOA (CODIGO, CREDITO_USADO) values (1, 70)"));
        sql(QStringLiteral("insert into PESSOA (CODIGO, CREDITO_USADO) values (2, 15)"));
        sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 1, 'U1')"));
        sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 2, '')"));
        sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 3, 'U2')"));
        for (int venda : {10, 11}) {
            sql(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA, FKVENDA) values (%1, 1, %1)").arg(venda));
            sql(QStringLiteral("insert into PESSOA_CONTA (CODIGO, FKVENDA) values (%1, %1)").arg(venda));
            sql(QStringLiteral("insert into CONTAS_MOVIMENTO (CODIGO, FKVENDA) values (%1, %1)").arg(venda));
        }
        sql(QStringLiteral("insert into CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, VALOR) values (20, 11, 2, 15)"));
    }

    // Creates an empty file and returns its full path. Failing to create it is recorded as a test
    // failure, and the file is closed when f goes out of scope.
    QString arquivo(const QString &dir, const QString &nome)
    {
        QFile f(QDir(dir).filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }

    // The sale's two receivables (20 and 30) for customer 1 in remittance `uuid`, with file
    // `caminho`.
    void receberDaVenda(const QString &uuid, const QString &caminho)
    {
        // Codes 1 and 2, with values 10 + i·10: 20 and 30, 50 in all for customer 1.
        for (int i : {1, 2})
            sql(QStringLiteral("insert into CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, VALOR, ID_CBR_REMESSA_UUID, "
                               "REMESSA_ARQUIVO) values (%1, 10, 1, %2, '%3', '%4')")
                    .arg(i).arg(10 + i * 10).arg(uuid, caminho));
    }

    // Counts the sale's rows in all four tables; 0 means the reversal removed every one.
    std::int64_t daVenda(int venda)
    {
        const QString v = QString::number(venda);
        return contar(QStringLiteral("select count(*) from CAIXA where FKVENDA = ") + v)
               + contar(QStringLiteral("select count(*) from CRECEBER where FK_VENDA = ") + v)
               + contar(QStringLiteral("select count(*) from PESSOA_CONTA where FKVENDA = ") + v)
               + contar(QStringLiteral("select count(*) from CONTAS_MOVIMENTO where FKVENDA = ") + v);
    }

    QString cancelada(int remessa)
    {
        // Text of CANCELADA, empty when the column is null.
        return texto(QStringLiteral("select CANCELADA from CBR_REMESSA where ID_CBR_REMESSA = %1").arg(remessa));
    }

    QString credito(int pessoa)
    {
        // Formats with two decimals and a comma, so 20 reads "20,00".
        return db::displayText(ler(QStringLiteral("select CREDITO_USADO from PESSOA where CODIGO = %1").arg(pessoa)), 2);
    }

    QString pastaRemessa;
};

TEST_F(EstornoTest, RemovesTheSaleAndCancelsItsOwnRemittance)
{
    // Only sale 10's receivables reference U1, so reversing it deletes the file and marks
    // remittance 1 cancelled. Customer 1's credit drops by the receivables' 50: 70 - 50 = 20. Sale
    // 11, customer 2 and the other remittances stay as they were, and no message is shown.
    const QString remessa = arquivo(pastaRemessa, QStringLiteral("CB050301.REM"));
    receberDaVenda(QStringLiteral("U1"), remessa);
    dados->EstornaFinanceiro(10);

    EXPECT_EQ(daVenda(10), 0);
    EXPECT_EQ(daVenda(11), 4);
    EXPECT_FALSE(QFile::exists(remessa));
    EXPECT_EQ(cancelada(1), QStringLiteral("S"));
    EXPECT_EQ(cancelada(2), QString());
    EXPECT_EQ(cancelada(3), QString());
    EXPECT_EQ(credito(1), QStringLiteral("20,00"));
    EXPECT_EQ(credito(2), QStringLiteral("15,00"));
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(EstornoTest, CreditNeverGoesBelowZero)
{
    // 40 - 50 would be -10 and is held at 0. A null credit less 15 also ends at 0.
    sql(QStringLiteral("update PESSOA set CREDITO_USADO = 40 where CODIGO = 1"));
    receberDaVenda(QString(), QString());
    dados->EstornaFinanceiro(10);
    EXPECT_EQ(credito(1), QStringLiteral("0,00"));
    sql(QStringLiteral("update PESSOA set CREDITO_USADO = null where CODIGO = 2"));
    dados->EstornaFinanceiro(11);
    EXPECT_EQ(credito(2), QStringLiteral("0,00"));
}

TEST_F(EstornoTest, ARemittanceWithOtherSalesIsKeptAndTheUserTold)
{
    // Sale 11's receivable now shares U1, so the remittance is not cancelled, its file stays, and
    // a single warning is shown.
    const QString remessa = arquivo(pastaRemessa, QStringLiteral("CB050302.REM"));
    receberDaVenda(QStringLiteral("U1"), remessa);
    sql(QStringLiteral("update CRECEBER set ID_CBR_REMESSA_UUID = 'U1' where FK_VENDA = 11"));
    dados->EstornaFinanceiro(10);

    EXPECT_EQ(daVenda(10), 0);
    EXPECT_EQ(daVenda(11), 4);
    EXPECT_TRUE(QFile::exists(remessa));
    EXPECT_EQ(cancelada(1), QString());
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().first().caption, QStringLiteral("AVISO"));
    EXPECT_EQ(dialogos.messages().first().kind, QStringLiteral("AVISO"));
    EXPECT_TRUE(dialogos.messages().first().text.contains(QStringLiteral("mantidos")));
}

TEST_F(EstornoTest, WithoutReceivablesNoRemittanceChanges)
{
    // A sale without receivables leaves every remittance alone, including remittance 2, whose uuid
    // is empty.
    dados->EstornaFinanceiro(10);
    EXPECT_EQ(daVenda(10), 0);
    EXPECT_EQ(daVenda(11), 4);
    for (int r : {1, 2, 3})
        EXPECT_EQ(cancelada(r), QString()) << r;
}

TEST_F(EstornoTest, ReceivablesWithoutUuidOrFileLeaveRemittancesAlone)
{
    // A file name with an empty uuid is not enough: the file is kept and nothing is cancelled.
    const QString remessa = arquivo(pastaRemessa, QStringLiteral("CB050303.REM"));
    receberDaVenda(QString(), remessa);
    dados->EstornaFinanceiro(10);
    EXPECT_EQ(daVenda(10), 0);
    EXPECT_TRUE(QFile::exists(remessa));
    for (int r : {1, 2, 3})
        EXPECT_EQ(cancelada(r), QString()) << r;
}

TEST_F(EstornoTest, AFileOutsideTheRemittanceFolderIsNeverDeleted)
{
    // The second path climbs from Boleto/Remessa back to the temporary folder and names the same
    // Config.ini. In both passes the file must survive, while remittance U1 is still marked
    // cancelled.
    const QString fora = arquivo(pasta.path(), QStringLiteral("Config.ini"));
    const QString truque = pastaRemessa + QStringLiteral("/../../Config.ini");
    for (const QString &caminho : {fora, truque}) {
        // Clears sale 10's receivables before each pass so the pass writes them again with that
        // pass's path.
        sql(QStringLiteral("delete from CRECEBER where FK_VENDA = 10"));
        receberDaVenda(QStringLiteral("U1"), caminho);
        dados->EstornaFinanceiro(10);
        EXPECT_TRUE(QFile::exists(fora)) << caminho.toStdString();
        EXPECT_EQ(cancelada(1), QStringLiteral("S"));
    }
}

TEST_F(EstornoTest, AFailureHalfWayChangesNothing)
{
    const QString remessa = arquivo(pastaRemessa, QStringLiteral("CB050304.REM"));
    receberDaVenda(QStringLiteral("U1"), remessa);
    // A trigger that raises on delete from CONTAS_MOVIMENTO makes the reversal fail partway
    // through.
    dados->Conexao.executeScript(QStringLiteral(
        "create exception E_TESTE 'movimento travado';\n"
        "set term ^ ;\n"
        "create trigger CM_BD for CONTAS_MOVIMENTO before delete as begin exception E_TESTE; end^\n"
        "set term ; ^\n"));

    EXPECT_THROW(dados->EstornaFinanceiro(10), DbError);
    // 5 = the three ledger rows plus the two receivables, all still there. The credit, the
    // remittance mark and the file are unchanged too.
    EXPECT_EQ(daVenda(10), 5);
    EXPECT_EQ(credito(1), QStringLiteral("70,00"));
    EXPECT_EQ(cancelada(1), QString());
    EXPECT_TRUE(QFile::exists(remessa));
    // Nothing was left pending either: the module's own transaction is clean.
    dados->Conexao.commit();
    EXPECT_EQ(daVenda(10), 5);
}

TEST_F(EstornoTest, DeletaRemessaWithoutUuidChangesNoRemittance)
{
    const QString remessa = arquivo(pastaRemessa, QStringLiteral("CB050305.REM"));
    // A file with no uuid deletes only the file; the remittance with the empty uuid (2) is not
    // cancelled. A uuid alone cancels remittance 3.
    dados->DeletaRemessa(remessa, QString());
    EXPECT_FALSE(QFile::exists(remessa));
    EXPECT_EQ(cancelada(2), QString());
    dados->DeletaRemessa(QString(), QStringLiteral("U2"));
    EXPECT_EQ(cancelada(3), QStringLiteral("S"));
}

// Inside a caller's transaction the file goes only once that transaction commits: when a later
// step fails, the database undoes the cancellation and the bank file must still be there.
TEST_F(EstornoTest, RemittanceFileGoesOnlyWhenTheCallersTransactionCommits)
{
    // Sale 10's receivables sit in U1. Each case gives them a fresh file, CB050301.REM to
    // CB050304.REM, and runs either the reversal (remittance 1) or DeletaRemessa with U2
    // (remittance 3), inside db::inTransaction, once failing after the call and once not.
    receberDaVenda(QStringLiteral("U1"), QString());
    struct Caso
    {
        const char *rotina;
        int remessa;
        bool falha;
    };
    const Caso casos[] = {{"EstornaFinanceiro", 1, true}, {"EstornaFinanceiro", 1, false},
                          {"DeletaRemessa", 3, true}, {"DeletaRemessa", 3, false}};
    int n = 0;
    for (const Caso &k : casos) {
        SCOPED_TRACE(std::string(k.rotina) + (k.falha ? " / falha depois" : " / confirma"));
        const QString remessa = arquivo(pastaRemessa, QStringLiteral("CB0503%1.REM").arg(++n, 2, 10, QLatin1Char('0')));
        sql(QStringLiteral("update CRECEBER set REMESSA_ARQUIVO = '%1' where FK_VENDA = 10").arg(remessa));
        auto operacao = [&] {
            if (k.remessa == 1)
                dados->EstornaFinanceiro(10);
            else
                dados->DeletaRemessa(remessa, QStringLiteral("U2"));
            // Inside the caller's transaction the file must still exist right after the call,
            // whichever routine ran.
            EXPECT_TRUE(QFile::exists(remessa)) << "gone before the caller's commit";
            if (k.falha)
                throw std::runtime_error("a etapa seguinte falhou");
        };
        if (k.falha) {
            EXPECT_THROW(db::inTransaction(dados->Conexao, operacao), std::runtime_error);
        } else {
            db::inTransaction(dados->Conexao, operacao);
        }
        // After a failure the rollback keeps both the file and the uncancelled remittance. After a
        // commit the file is gone and the remittance reads S.
        EXPECT_EQ(QFile::exists(remessa), k.falha);
        EXPECT_EQ(cancelada(k.remessa), k.falha ? QString() : QStringLiteral("S"));
        // A further commit must not delete a kept file later on.
        dados->Conexao.commit(); // nothing left to run
        EXPECT_EQ(QFile::exists(remessa), k.falha);
    }
}

// ---- ledger ---------------------------------------------------------------------------------

TEST_F(FinanceiroTest, LedgerRowTakesItsKeyAtPostAndIsCommitted)
{
    // The back office took key 1, so the posted row gets 2. Appending already filled DT_CADASTRO
    // with the fixed day.
    sql(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA) values (1, 1)")); // by the back office
    abreCaixa();
    dados->qryCaixa.append();
    EXPECT_EQ(dados->qryCaixa.fieldByName(QStringLiteral("DT_CADASTRO")).asDate(), Hoje);
    set(dados->qryCaixa, "EMPRESA", std::int64_t(1));
    set(dados->qryCaixa, "TRANSFERENCIA", std::int64_t(0));
    set(dados->qryCaixa, "SAIDA", Currency::fromInt(100));
    dados->qryCaixa.post();

    EXPECT_EQ(dados->qryCaixa.fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
    // TRANSFERENCIA 0 writes no mirror, so exactly the two rows exist, and the other connection
    // sees them.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 2);  // committed, and no mirror
    EXPECT_EQ(ler(QStringLiteral("select DT_CADASTRO from CAIXA where CODIGO = 2")), Value(Hoje));
}

TEST_F(FinanceiroTest, TransferWritesOneMirrorRowInTheOtherAccount)
{
    // Each transfer must write one mirror, DOC "TRF." plus the source key, in account 5 with
    // FK_PAI 3, and with ENTRADA and SAIDA swapped. FKPLANO is 3 (the company's
    // ID_PLANO_TRANSFERENCIA_C) whenever SAIDA is above zero, 4 when only ENTRADA is, and 0 when
    // both are zero.
    abreEmpresa();
    struct Caso { int entrada, saida; int plano; };
    const Caso casos[] = {{0, 100, 3}, {100, 0, 4}, {100, 50, 3}, {0, 0, 0}};
    abreCaixa();
    for (const Caso &k : casos) {
        SCOPED_TRACE(testing::Message() << k.entrada << "/" << k.saida);
        Query &cx = novaTransferencia(k.entrada, k.saida);
        cx.post();
        const QString origem = str(cx, "CODIGO");

        Query m(conn);
        m.setSql(QStringLiteral("select * from CAIXA where DOC = :DOC"));
        m.paramByName(QStringLiteral("DOC")).setAsString(QStringLiteral("TRF.") + origem);
        m.open();
        ASSERT_EQ(m.recordCount(), 1);
        EXPECT_EQ(str(m, "FKCONTA"), QStringLiteral("5"));
        EXPECT_EQ(str(m, "FK_PAI"), QStringLiteral("3"));
        EXPECT_EQ(m.fieldByName(QStringLiteral("ENTRADA")).asCurrency(), Currency::fromInt(k.saida));
        EXPECT_EQ(m.fieldByName(QStringLiteral("SAIDA")).asCurrency(), Currency::fromInt(k.entrada));
        EXPECT_EQ(m.fieldByName(QStringLiteral("FKPLANO")).asInteger(), k.plano);
        EXPECT_EQ(str(m, "HISTORICO"), QStringLiteral("TRANSFERENCIA P/ CAIXA Nº3"));
        EXPECT_EQ(str(m, "BLOQUEADO"), QStringLiteral("S"));
        EXPECT_EQ(str(m, "TRANSFERENCIA"), QStringLiteral("1"));
        EXPECT_EQ(str(m, "EMPRESA"), QStringLiteral("1"));
        EXPECT_EQ(m.fieldByName(QStringLiteral("SALDO")).value(), Value(Currency()));
        EXPECT_EQ(m.fieldByName(QStringLiteral("EMISSAO")).asDate(), Hoje);
    }
    // One mirror per transfer: the mirrors mirror nothing.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 8);
}

// A transfer and its mirror are one operation: when the mirror cannot be written, neither row
// stays, and the till's dataset does not show the row either.
TEST_F(FinanceiroTest, TransferWhoseMirrorFailsLeavesNeitherRow)
{
    abreEmpresa();
    // The trigger rejects only rows whose DOC starts with TRF., so only the mirror's insert fails.
    dados->Conexao.executeScript(QStringLiteral(
        "create exception E_TESTE 'espelho recusado';\n"
        "set term ^ ;\n"
        "create trigger CAIXA_BI_TESTE for CAIXA before insert as begin "
        "if (new.DOC starting with 'TRF.') then exception E_TESTE; end^\n"
        "set term ; ^\n"));
    abreCaixa();
    Query &cx = novaTransferencia(0, 100);
    EXPECT_THROW(cx.post(), DbError);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 0);
    dados->Conexao.commit(); // nothing of the transfer was left pending either
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 0);
    // The failed row is not left in the dataset either.
    EXPECT_EQ(cx.recordCount(), 0);
}

TEST_F(FinanceiroTest, InsereCaixaNumbersTheRowAndLeavesTheCommitToTheCaller)
{
    sql(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA) values (1, 1)")); // by the back office
    // The last argument, 1050 scaled by two decimals (10.50), lands in ENTRADA. The key is 2
    // because the back office holds 1.
    dados->InsereCaixa(1, 3, 2, 1, 7, QStringLiteral("VD"), 1, QStringLiteral("DOC"), QStringLiteral("HIST"), 0,
                       QStringLiteral("N"), Currency::fromScaled(1050, 2));
    // The other connection still sees one row until the module's connection commits.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from CAIXA")), 1);
    dados->Conexao.commit();
    EXPECT_EQ(ler(QStringLiteral("select ENTRADA from CAIXA where CODIGO = 2")), Value(Currency::fromScaled(1050, 2)));
    EXPECT_EQ(ler(QStringLiteral("select EMISSAO from CAIXA where CODIGO = 2")), Value(Hoje));
}

TEST_F(FinanceiroTest, BuscacodigoProdutoBindsItsParameter)
{
    sql(QStringLiteral("insert into PRODUTO (CODIGO, CODBARRA) values (12, '789')"));
    const QString q = QStringLiteral("select CODIGO from PRODUTO where CODBARRA = :COD");
    EXPECT_EQ(dados->buscacodigoProduto(q, QStringLiteral("789")), 12);
    try {
        // The code is bound as a parameter, so quoted text finds no product and the routine
        // throws.
        dados->buscacodigoProduto(q, QStringLiteral("' or ''='"));
        FAIL() << "found";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "Produto não encontrado!");
    }
}

// ---- record defaults and dataset events ----------------------------------------------------

using Esperado = std::vector<std::pair<const char *, const char *>>;

// Compares each field's display text, naming the field in the failure output.
void confere(Query &q, const Esperado &esperado)
{
    for (const auto &[campo, valor] : esperado)
        EXPECT_EQ(q.fieldByName(QString::fromLatin1(campo)).displayText(), QString::fromUtf8(valor)) << campo;
}

TEST_F(FinanceiroTest, NewCustomerDefaults)
{
    abreEmpresa();
    Query &p = dados->qryPessoas;
    p.open();
    p.append();
    // The company, state, municipality and its code come from company 1. Yes/no flags default to N
    // except ATIVO and CLI, and amounts default to 0,00.
    confere(p, {{"CODIGO", "1"}, {"ATIVO", "S"}, {"CLI", "S"}, {"EMPRESA", "1"}, {"FORN", "N"}, {"FAB", "N"},
                {"IE", ""}, {"FUN", "N"}, {"ADM", "N"}, {"LIMITE", "0,00"}, {"ISENTO", "2"}, {"SALARIO", "0,00"},
                {"CCF", "N"}, {"SPC", "N"}, {"TRAN", "N"}, {"FATURA", "N"}, {"CHEQUE", "N"}, {"UF", "PA"},
                {"DT_CADASTRO", "05/03/2026"}, {"CODMUN", "1501402"}, {"MUNICIPIO", "BELÉM"}});
    // IE shows empty but is stored as an empty string, not null.
    EXPECT_FALSE(p.fieldByName(QStringLiteral("IE")).isNull());
    p.post();
    // A REFERENCIA left empty takes the key at post, while an explicit 500 is kept as given.
    EXPECT_EQ(texto(QStringLiteral("select REFERENCIA from PESSOA where CODIGO = 1")), QStringLiteral("1"));

    p.append();
    set(p, "REFERENCIA", std::int64_t(500));
    p.post();
    EXPECT_EQ(texto(QStringLiteral("select REFERENCIA from PESSOA where CODIGO = 2")), QStringLiteral("500"));
}

// The key is given when the row starts and given again at post; the posted one counts.
TEST_F(FinanceiroTest, CustomerKeyIsTakenAgainWhenAnotherTerminalInsertedInBetween)
{
    Query &p = dados->qryPessoas;
    p.open();
    p.append();
    EXPECT_EQ(str(p, "CODIGO"), QStringLiteral("1"));
    // The other connection takes key 1 after the dataset has handed it out, so the post must take
    // a new key, and REFERENCIA follows it.
    sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO) values (1, 'OUTRO TERMINAL')"));
    p.post();
    EXPECT_EQ(str(p, "CODIGO"), QStringLiteral("2"));
    EXPECT_EQ(texto(QStringLiteral("select REFERENCIA from PESSOA where CODIGO = 2")), QStringLiteral("2"));
}

TEST_F(FinanceiroTest, CustomerReferenceFollowsAKeyTakenAgainAtTheInsert)
{
    Query &p = dados->qryPessoas;
    auto antes = p.beforePost;
    // Wraps the module's handler: after it runs, the other connection inserts the very key the row
    // holds, so the insert meets a taken key and must number again.
    p.beforePost = [&](Query &q) {
        antes(q);
        if (q.state() == Query::State::Insert)
            sql(QStringLiteral("insert into PESSOA (CODIGO) values (%1)").arg(str(q, "CODIGO")));
    };
    p.open();
    p.append();
    p.post();
    EXPECT_EQ(str(p, "CODIGO"), QStringLiteral("2"));
    EXPECT_EQ(str(p, "REFERENCIA"), QStringLiteral("2"));
    EXPECT_EQ(texto(QStringLiteral("select REFERENCIA from PESSOA where CODIGO = 2")), QStringLiteral("2"));
    // After the retry the row is posted, with key and reference both 2, and the dataset is back in
    // browse.
    EXPECT_EQ(p.state(), Query::State::Browse);
}

TEST_F(FinanceiroTest, NewSettingsRowDefaults)
{
    abreEmpresa();
    Query &c = dados->qryConfig;
    c.open();
    c.append();
    // Company and state come from company 1, and the remaining values are fixed defaults.
    confere(c, {{"EMPRESA", "1"}, {"UF", "PA"}, {"AMBIENTE", "1"}, {"TIPO_EMISSAO", "4"}, {"FORMAEMISSAO", "0"},
                {"MODELODF", "1"}, {"VERSAODF", "3"}, {"VERSAOQRCODE", "2"}, {"VERSAONFE", "3"}, {"SSL_TIPO", "5"},
                {"CRYPTLIB", "3"}, {"HTTPLIB", "2"}, {"XMLSIGN", "4"}, {"SERIE", "1"}, {"SERIE_NFE", "1"},
                {"AGUARDAR", "5"}, {"INTERVALO", "10"}, {"TENTATIVAS", "5"}, {"ATUALIZARXML", "S"},
                {"VISUALIZAERROSCHEMA", "N"}, {"RETIRARACENTOS", "S"}, {"SALVARGERAL", "N"}, {"VISUALIZAR", "N"},
                {"SALVARSOAP", "N"}, {"AJUSTARAUTO", "S"}, {"SALVARARQUIVO", "N"}, {"PASTAMENSAL", "S"},
                {"LITERAL", "N"}, {"EMISSAOPATHNFE", "N"}, {"SALVARPATHEVENTO", "N"}, {"SEPARARPORCNPJ", "S"},
                {"SEPARARPORMODELO", "N"}, {"EMAILSSL", "N"}, {"FAZENTREGA", "N"},
                {"FORMATOALERTA", "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."},
                {"PESQUISA", "DESCRIÇÃO"}, {"CLIENTE_PADRAO", "1"}, {"VENDEDOR_PADRAO", "1"}});
    const Esperado pastas{{"PATHSALVAR", "NFCe/xml"}, {"PATHSCHEMAS", "Schemas/NFe"}, {"PATHNFE", "NFCe/enviadas"},
                          {"PATHCAN", "NFCe/Cancelamento"}, {"PATHINUTI", "NFCe/Inutilizacao"},
                          {"PATHEVENTO", "NFCe/Evento"}, {"PATHPDF", "NFCe/PDF"}, {"PATHSCHEMAS_NFE", "Schemas/NFe"},
                          {"PATHCCE_NFE", "NFE/CCe"}, {"PATHCAN_NFE", "NFE/Cancelamento"},
                          {"PATHINUTI_NFE", "NFE/Inutilizacao"}, {"PATHEVENTO_NFE", "NFE/Evento"},
                          {"PATHPDF_NFE", "NFE/PDF"}, {"PATHSALVARNFE", "NFE/Xml"}, {"PATHENVIADA_NFE", "NFE/enviadas"}};
    // Every folder default lies under the test's temporary folder, built from its path and a fixed
    // subfolder.
    for (const auto &[campo, sub] : pastas)
        EXPECT_EQ(str(c, campo), pasta.path() + QLatin1Char('/') + QString::fromLatin1(sub)) << campo;
}

TEST_F(FinanceiroTest, ActivationCodeOfFewerThanEightCharactersIsRefused)
{
    Query &c = dados->qryConfig;
    c.open();
    c.append();
    set(c, "CODIGO_ATIVACAO", QStringLiteral("12345678"));
    struct Caso { const char *codigo; bool aceito; };
    // The code is counted without surrounding blanks: "1234567   " has 7 characters left and is
    // refused, while " abcdefgh " has 8 and is stored as typed, blanks included. A refused code
    // leaves the previous value in the field.
    for (const Caso &k : {Caso{"1234567   ", false}, Caso{"", false}, Caso{" abcdefgh ", true}, Caso{"87654321", true}}) {
        const QString antes = str(c, "CODIGO_ATIVACAO");
        try {
            set(c, "CODIGO_ATIVACAO", QString::fromLatin1(k.codigo));
            EXPECT_TRUE(k.aceito) << k.codigo;
            EXPECT_EQ(str(c, "CODIGO_ATIVACAO"), QString::fromLatin1(k.codigo));
        } catch (const std::runtime_error &e) {
            EXPECT_FALSE(k.aceito) << k.codigo;
            EXPECT_STREQ(e.what(), "Tamanho do código de ativação não pode ter menos de oito caracteres!");
            EXPECT_EQ(str(c, "CODIGO_ATIVACAO"), antes);
        }
    }
}

TEST_F(FinanceiroTest, MailPasswordIsEncipheredOnlyWhenTyped)
{
    auto guardada = [&] { return texto(QStringLiteral("select EMAILSENHA from VENDAS_PARAMETROS where EMPRESA = 1")); };
    Query &c = dados->qryConfig;
    c.open();
    c.append();
    set(c, "EMPRESA", std::int64_t(1));
    set(c, "EMAILSENHA", QStringLiteral("segredo"));
    c.post();
    dados->Conexao.commit();
    // The stored text is Crypt with "C" applied to what was typed, and Crypt with "D" turns it
    // back.
    EXPECT_EQ(guardada(), TDados::Crypt(QStringLiteral("C"), QStringLiteral("segredo")));

    // Editing another column keeps the stored cipher text as it is.
    c.close();
    c.open();
    c.edit();
    set(c, "EMAILUSER", QStringLiteral("loja@exemplo.com"));
    c.post();
    dados->Conexao.commit();
    // Editing another column must not encipher the stored cipher text a second time.
    EXPECT_EQ(TDados::Crypt(QStringLiteral("D"), guardada()), QStringLiteral("segredo"));

    c.edit();
    set(c, "EMAILSENHA", QStringLiteral("nova"));
    c.post();
    dados->Conexao.commit();
    // A newly typed password is enciphered again.
    EXPECT_EQ(TDados::Crypt(QStringLiteral("D"), guardada()), QStringLiteral("nova"));
}

TEST_F(FinanceiroTest, NewCompanyDefaultsAndItsStateFollowsTheCity)
{
    abreEmpresa();
    Query &e = dados->qryEmpresa;
    e.append();
    // The state and fiscal defaults follow company 1.
    confere(e, {{"ID_UF", "15"}, {"ID_CIDADE", "1505502"}, {"FUNDACAO", "05/03/2026"}, {"USU_CAD", "0"},
                {"USU_ATU", "0"}, {"ID_PLANO_TRANSFERENCIA_C", "3"}, {"ID_PLANO_TRANSFERENCIA_D", "4"},
                {"ID_CAIXA_GERAL", "1"}, {"ID_PLANO_VENDA", "2"}, {"ID_PLANO_TAXA_CARTAO", "8"},
                {"ID_PLANO_CONTA_DEVOLUCAO", "9"}, {"ID_PLA_CONTA_FICHA_CLI", "10"},
                {"ID_PLANO_CONTA_RETIRADA", "11"}, {"CRT", "1"}, {"CFOP", "5102"}, {"CSOSN", "102"},
                {"CST_ICMS", "041"}, {"CST_ENTRADA", "07"}, {"CST_SAIDA", "07"}, {"CST_IPI", "53"},
                {"ALIQ_ICMS", "0,00"}, {"ALIQ_PIS", "0,00"}, {"ALIQ_COF", "0,00"}, {"ALIQ_IPI", "0,00"},
                {"LIMITE_DIARIO", "1"}, {"PRAZO_MAXIMO", "1"}, {"N_INICIAL_NFCE", "1"}, {"N_INICIAL_NFE", "1"},
                {"EMPRESA_PADRAO", "1"}, {"RECIBO_VIAS", "N"}, {"BLOQUEAR_ESTOQUE_NEGATIVO", "S"}, {"USA_PDV", "S"},
                {"EXIBE_RESUMO_CAIXA", "S"}, {"CHECA_ESTOQUE_FISCAL", "S"}, {"CAIXA_RAPIDO", "S"}, {"IMP_F5", "N"},
                {"IMP_F6", "N"}, {"MOSTRA_RESUMO_CAIXA", "N"}, {"RECOLHE_FCP", "N"}, {"CAIXA_UNICO", "N"},
                {"BLOQUEAR_PRECO", "N"}, {"ENVIAR_EMAIL_NFE", "N"}, {"LANCAR_CARTAO_CREDITO", "N"},
                {"TABELA_PRECO", "N"}, {"EXCLUI_PDV", "N"}, {"DESCONTO_PROD_PROMO", "N"}, {"TRANSPORTADORA", "N"},
                {"VENDA_SEMENTE", "N"}, {"INFORMAR_GTIN", "N"}, {"DELIVERY", "N"}, {"RESTAURANTE", "N"},
                {"OBSFISCO", "I - \"DOCUMENTO EMITIDO POR ME OU EPP OPTANTE PELO SIMPLES NACIONAL\"; e II - "
                             "\"NÃO GERA DIREITO A CRÉDITO FISCAL DE ISS E DE IPI\"."},
                {"OBS_CARNE", "OBRIGADO PELA PREFERÊNCIA!"}});
    // Cancels the new row, so the edit below works on company 1.
    e.cancel();

    e.first();
    e.edit();
    set(e, "ID_CIDADE", std::int64_t(3550308));
    EXPECT_EQ(str(e, "UF"), QStringLiteral("SP"));
    EXPECT_EQ(str(e, "VIRTUAL_UF"), QStringLiteral("SP"));
    e.post();
    dados->Conexao.commit();
    EXPECT_EQ(texto(QStringLiteral("select UF || '/' || ID_UF from EMPRESA where CODIGO = 1")), QStringLiteral("SP/35"));
}

TEST_F(FinanceiroTest, NewTerminalDefaults)
{
    abreEmpresa();
    Query &t = dados->qryTerminal;
    // The terminal is opened by its name parameter, and the new row takes company 1 and fixed
    // printing defaults.
    t.paramByName(QStringLiteral("nome")).setAsString(QStringLiteral("CAIXA01"));
    t.open();
    t.append();
    confere(t, {{"EMPRESA", "1"}, {"MARGEM_ESQUERDA", "0,70"}, {"MARGEM_DIREITA", "0,70"},
                {"MARGEM_INFERIOR", "0,70"}, {"MARGEM_SUPERIOR", "0,70"}, {"LARGURA_BOBINA", "302"},
                {"TAMANHO_FONTE", "8"}, {"LINHAS_ENTRE_CUPOM", "5"}, {"ESPACO_ENTRE_LINHAS", "0"}});
}

TEST_F(FinanceiroTest, DisplayColumnsOfTablesAccountsAndBudgets)
{
    // Tables O and L read OCUPADA and LIVRE, and any other code reads empty. Accounts and budgets
    // map A to ABERTO and F to FECHADO, and budgets also map C to CANCELADO.
    for (const char *linha : {"7, 'O'", "8, 'L'", "9, 'X'"})
        sql(QStringLiteral("insert into MESAS (CODIGO, SITUACAO) values (%1)").arg(QString::fromLatin1(linha)));
    for (const char *linha : {"1, 'A'", "2, 'F'", "3, 'X'"}) {
        sql(QStringLiteral("insert into CONTAS (CODIGO, SITUACAO) values (%1)").arg(QString::fromLatin1(linha)));
        sql(QStringLiteral("insert into ORCAMENTO (CODIGO, SITUACAO) values (%1)").arg(QString::fromLatin1(linha)));
    }
    sql(QStringLiteral("insert into ORCAMENTO (CODIGO, SITUACAO) values (4, 'C')"));
    struct Caso { Query *q; int codigo; const char *situacao; const char *mesa; };
    const Caso casos[] = {
        {&dados->qryMesas, 7, "OCUPADA", "MESA 007"}, {&dados->qryMesas, 8, "LIVRE", "MESA 008"},
        {&dados->qryMesas, 9, "", "MESA 009"}, {&dados->qryContas, 1, "ABERTO", nullptr},
        {&dados->qryContas, 2, "FECHADO", nullptr}, {&dados->qryContas, 3, "", nullptr},
        {&dados->qryOrcamento, 1, "ABERTO", nullptr}, {&dados->qryOrcamento, 2, "FECHADO", nullptr},
        {&dados->qryOrcamento, 4, "CANCELADO", nullptr},
    };
    for (const Caso &k : casos) {
        k.q->open();
        // VIRTUAL_MESA pads the key to three digits, so 7 reads "MESA 007".
        ASSERT_TRUE(k.q->locate(QStringLiteral("CODIGO"), std::int64_t(k.codigo)));
        EXPECT_EQ(str(*k.q, "VIRTUAL_SITUACAO"), QString::fromLatin1(k.situacao)) << k.codigo;
        if (k.mesa) {
            EXPECT_EQ(str(*k.q, "VIRTUAL_MESA"), QString::fromLatin1(k.mesa));
        }
    }
}

// Receipts commit at once; their lines wait for the writer's own commit.
TEST_F(FinanceiroTest, ReceiptCommitsAfterPostAndItsLinesDoNot)
{
    // The back office holds key 1 in both tables, so the new receipt and the new line each get 2.
    sql(QStringLiteral("insert into NFCE_MASTER (CODIGO) values (1)"));  // by the back office
    sql(QStringLiteral("insert into NFCE_DETALHE (CODIGO) values (1)"));
    Query &m = dados->qryNFCE_M;
    m.paramByName(QStringLiteral("ID")).setAsInteger(5);
    m.open();
    m.append();
    set(m, "FK_VENDA", std::int64_t(5));
    m.post();
    EXPECT_EQ(str(m, "CODIGO"), QStringLiteral("2"));
    // The receipt is committed by its post, so the other connection already sees it.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from NFCE_MASTER where FK_VENDA = 5")), 1);

    Query &d = dados->QRYNFCE_D;
    d.paramByName(QStringLiteral("NFE")).setAsInteger(2);
    d.open();
    d.append();
    set(d, "FKVENDA", std::int64_t(2));
    d.post();
    EXPECT_EQ(str(d, "CODIGO"), QStringLiteral("2"));
    // The line is not committed until the module's connection commits.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from NFCE_DETALHE where FKVENDA = 2")), 0);
    dados->Conexao.commit();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from NFCE_DETALHE where FKVENDA = 2")), 1);

    // Deleting a receipt also commits at once.
    m.deleteRecord();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from NFCE_MASTER where FK_VENDA = 5")), 0);
}

TEST_F(FinanceiroTest, AccountRowTakesItsKeyWithoutCommitting)
{
    sql(QStringLiteral("insert into PESSOA_CONTA (CODIGO, FKEMPRESA) values (1, 1)")); // by the back office
    Query &cc = dados->qryCC;
    cc.paramByName(QStringLiteral("empresa")).setAsInteger(1);
    cc.open();
    cc.append();
    set(cc, "FKEMPRESA", std::int64_t(1));
    cc.post();
    EXPECT_EQ(str(cc, "CODIGO"), QStringLiteral("2"));
    // The key is 2, but the other connection still sees only the back office row.
    EXPECT_EQ(contar(QStringLiteral("select count(*) from PESSOA_CONTA")), 1);
}

TEST_F(FinanceiroTest, PaymentFormDefaults)
{
    Query &f = dados->qryFPG;
    f.open();
    struct Caso { int codigo; Value intervalo, parcelas; const char *esperado; };
    // Null INTERVALO and PARCELAS are stored as 0 and 1, and DIAS copies INTERVALO: 30 gives
    // 30/3/30.
    const Caso casos[] = {{1, Value(), Value(), "0/1/0"}, {2, std::int64_t(30), std::int64_t(3), "30/3/30"}};
    for (const Caso &k : casos) {
        f.append();
        set(f, "CODIGO", std::int64_t(k.codigo));
        set(f, "INTERVALO", k.intervalo);
        set(f, "PARCELAS", k.parcelas);
        f.post();
        EXPECT_EQ(texto(QStringLiteral("select INTERVALO || '/' || PARCELAS || '/' || DIAS from FORMA_PAGAMENTO "
                                       "where CODIGO = %1").arg(k.codigo)),
                  QString::fromLatin1(k.esperado));
    }
}

TEST_F(FinanceiroTest, LabelFieldsAreNamedFromTheirDescriptionAndLimitedToFive)
{
    Query &etq = dados->qryEtiqueta;
    etq.open();
    etq.append();
    etq.post();
    Query &campos = dados->qryEtq_Campos;
    campos.paramByName(QStringLiteral("id")).setAsInteger(1);
    campos.open();
    // Known descriptions map to column names, and an unknown one leaves CAMPO empty.
    const std::pair<const char *, const char *> casos[] = {
        {"CÓDIGO DE BARRA", "CODBARRA"}, {"PREÇO ATACADO", "PRECO_ATACADO"}, {"LOCALIZAÇÃO", "LOCALIZACAO"},
        {"REFERÊNCIA", "REFERENCIA"}, {"outra coisa", ""}};
    for (const auto &[descricao, esperado] : casos) {
        campos.append();
        EXPECT_EQ(str(campos, "FK_ETIQUETAS"), QStringLiteral("1"));
        set(campos, "DESCRICAO", QString::fromUtf8(descricao));
        campos.post();
        EXPECT_EQ(str(campos, "CAMPO"), QString::fromLatin1(esperado)) << descricao;
    }
    // A sixth field is refused with EAbort before the row starts, leaving the dataset in browse
    // with five rows stored.
    EXPECT_THROW(campos.append(), EAbort);
    EXPECT_EQ(campos.state(), Query::State::Browse);
    EXPECT_EQ(contar(QStringLiteral("select count(*) from ETIQUETA_CAMPOS")), 5);
}

TEST_F(FinanceiroTest, DriverBelongsToTheCarrierPostedFirst)
{
    Query &transp = dados->qryTransp;
    transp.open();
    transp.append();
    Query &mot = dados->qryMotorista;
    mot.paramByName(QStringLiteral("id")).setAsInteger(1);
    mot.open();
    // Appending a driver while the carrier is still in insert posts the carrier first. The driver
    // then takes the carrier's key 1.
    mot.append();
    EXPECT_EQ(transp.state(), Query::State::Browse);
    EXPECT_EQ(str(mot, "FK_TRANSPORTADORA"), QStringLiteral("1"));
    mot.post();
    EXPECT_EQ(contar(QStringLiteral("select count(*) from TRANSPORTADORA_MOTORISTA where FK_TRANSPORTADORA = 1")), 1);
}

TEST_F(FinanceiroTest, OpeningAListReopensTheListsItLooksUp)
{
    abreEmpresa();
    sql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO) values (1, 1, 'PIZZA')"));
    sql(QStringLiteral("insert into PRODUTO (CODIGO, EMPRESA, DESCRICAO) values (2, 2, 'OUTRA LOJA')"));
    // Opening products also opens its group, unit and supplier lookups.
    dados->qryProdutos.open();
    EXPECT_TRUE(dados->qryGrupo.isActive());
    EXPECT_TRUE(dados->qryUnidade.isActive());
    EXPECT_TRUE(dados->qryFornecedor.isActive());
    dados->qryItensO.open();
    ASSERT_TRUE(dados->qryProd.isActive());
    // The product lookup opened for budget items shows only company 1's product.
    EXPECT_EQ(dados->qryProd.recordCount(), 1);
    dados->qryCP.open();
    // Opening payables does not open its payments dataset.
    EXPECT_FALSE(dados->qryCPPagamento.isActive());
}
