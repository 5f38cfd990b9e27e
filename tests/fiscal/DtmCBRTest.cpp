// The bank-slip module on a real database: the slip engine configured from the collection
// settings, a new remittance's defaults and key, the remittance's slips, the keys of the
// slip tables across terminals, the receivable's total and the slips' e-mail to a local SMTP
// server.

#include "DtmCBR.h"

#include "CbrREMESSA.h"
#include "CbrRETORNO.h"
#include "CbrTIT.h"
#include "ModuloTest.h"
#include "LocalSmtpServer.h"
#include "boleto/FakeBoletoEngine.h"
#include "db/Query.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

// Runs f and returns the message of the std::exception it throws, or the marker "<sem erro>" when
// it returns normally, so a test can compare the exact error text with EXPECT_EQ; exceptions not
// derived from std::exception are not caught here and fail the test.
QString erroDoBoleto(const std::function<void()> &f)
{
    try {
        f();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<sem erro>");
}

// Each test starts with company 1 and one CBR_CONFIG row whose text values are padded with spaces,
// so every expectation also shows which values the module trims and which it keeps as stored.
class DtmCBRTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        retorno = pasta.filePath(QStringLiteral("retorno"));
        remessa = pasta.filePath(QStringLiteral("remessa"));
        // The folders exist before the settings row points at them, so ConfigurarBoleta's folder
        // checks pass unless a test points them elsewhere.
        QDir().mkpath(retorno);
        QDir().mkpath(remessa);
        sql(QStringLiteral("insert into EMPRESA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, COMPLEMENTO, BAIRRO, CIDADE, "
                           "UF, CEP, FONE, EMAIL) values (1, 'Padaria Pão Quente', '11.222.333/0001-81', "
                           "'Rua das Flores', '12', 'Loja 2', 'Centro', 'Campinas', 'SP', '13010000', "
                           "'(19) 3000-1000', 'Cobranca@Padaria.com.br')"));
        // CONVENIO has seven digits and CARTEIRA is 17; the slip tests below expect both inside
        // the nosso número and the free field.
        sql(QStringLiteral("insert into CBR_CONFIG (ID_EMPRESA, DIRRECEBE, DIRENVIA, TIPOCOBRANCA, CODBANCO, "
                           "AGENCIA, AGENCIAD, CONTA, CONTADIG, CODCEDENTE, CONVENIO, CARTEIRA, MODALIDADE, "
                           "LOCALPAGTO, INSTRUCAO1, INSTRUCAO2, CNAB) values (1, '%1', '%2', ' cobBancoDoBrasil ', "
                           "'001', ' 1234 ', '5', ' 98765 ', ' 0 ', ' 445566 ', '1234567', '17', ' 19 ', "
                           "' Pagável em qualquer banco ', 'Não receber após o vencimento', 'Multa de 2%', "
                           "'CNAB 240')")
                .arg(retorno, remessa));
        // The raw pointer is kept before ownership moves into cbr; it stays valid until
        // cbr.reset() in TearDown destroys the module and the engine with it.
        auto fake = std::make_unique<boleto::FakeBoletoEngine>();
        boleto = fake.get();
        cbr = std::make_unique<TdtmCBR>();
        cbr->setBoleto(std::move(fake));
    }

    void TearDown() override
    {
        // The module, and the engine it owns, are released before the base fixture's own teardown
        // runs.
        cbr.reset();
        ModuloTest::TearDown();
    }

    QString retorno, remessa;
    // Not owned: points at the engine held by cbr, so tests can read what the module configured
    // and prepared.
    boleto::FakeBoletoEngine *boleto = nullptr;
    std::unique_ptr<TdtmCBR> cbr;
};

TEST_F(DtmCBRTest, TheEngineIsConfiguredFromTheCollectionSettingsAndTheCompany)
{
    cbr->ConfigurarBoleta();
    const boleto::ConfiguracaoBoleto &b = boleto->configuracao();
    EXPECT_EQ(b.leiaute, boleto::LeiauteCnab::Cnab240);
    EXPECT_EQ(b.tamanhoNossoNumero, 7);
    EXPECT_EQ(b.tipoCobranca, QStringLiteral("cobBancoDoBrasil"));
    EXPECT_EQ(b.codigoBanco, QStringLiteral("001"));
    // Unlike the other padded settings, the payment place reaches the engine untrimmed, leading
    // and trailing spaces included.
    EXPECT_EQ(b.localPagamento, QStringLiteral(" Pagável em qualquer banco "));
    EXPECT_EQ(b.instrucao2, QStringLiteral("Multa de 2%"));
    EXPECT_EQ(b.pastaRetorno, retorno);
    EXPECT_EQ(b.pastaRemessa, remessa);
    // The logo folder is not a setting: it is the Boleto/Logos folder under the test's working
    // folder.
    EXPECT_EQ(b.pastaLogos, QDir(pasta.path()).filePath(QStringLiteral("Boleto/Logos")));
    const boleto::Cedente &c = b.cedente;
    EXPECT_EQ(c.nome, QStringLiteral("Padaria Pão Quente"));
    EXPECT_EQ(c.documento, QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(c.tipoPessoa, boleto::TipoPessoa::Juridica);
    EXPECT_EQ(c.codigoCedente, QStringLiteral("445566"));
    EXPECT_EQ(c.convenio, QStringLiteral("1234567"));
    EXPECT_EQ(c.modalidade, QStringLiteral("19"));
    EXPECT_EQ(c.carteira, QStringLiteral("17"));
    EXPECT_EQ(c.agencia, QStringLiteral("1234"));
    EXPECT_EQ(c.agenciaDigito, QStringLiteral("5"));
    // agenciaContaDigito repeats the branch digit AGENCIAD ("5"); the account digit "0" goes only
    // to contaDigito.
    EXPECT_EQ(c.agenciaContaDigito, QStringLiteral("5"));
    EXPECT_EQ(c.conta, QStringLiteral("98765"));
    EXPECT_EQ(c.contaDigito, QStringLiteral("0"));
    // Street and number are joined with ", ": 'Rua das Flores' and '12' give "Rua das Flores, 12".
    EXPECT_EQ(c.logradouro, QStringLiteral("Rua das Flores, 12"));
    EXPECT_EQ(c.complemento, QStringLiteral("Loja 2"));
    EXPECT_EQ(c.bairro, QStringLiteral("Centro"));
    EXPECT_EQ(c.cidade, QStringLiteral("Campinas"));
    EXPECT_EQ(c.uf, QStringLiteral("SP"));
    EXPECT_EQ(c.cep, QStringLiteral("13010000"));
    EXPECT_EQ(c.telefone, QStringLiteral("(19) 3000-1000"));
}

// Each case rewrites the layout and the company document. An 11-digit CPF, with or without its
// dots and dash, gives a natural person. A 14-character CNPJ, letters included, gives a company.
// Ten digits or an empty document throw before the engine is touched.
TEST_F(DtmCBRTest, LayoutAndIssuerKindFollowTheSettingsAndOddDocumentsAreRefused)
{
    const struct
    {
        const char *cnab;
        const char *documento;
        std::optional<boleto::TipoPessoa> tipo;  // nothing: refused
    } casos[] = {
        {"CNAB 400", "12345678909", boleto::TipoPessoa::Fisica},
        {"CNAB 240", "123.456.789-09", boleto::TipoPessoa::Fisica},  // dots and dash: still a CPF
        {"", "11222333000181", boleto::TipoPessoa::Juridica},
        {"cnab 400 ", "12.ABC.345/01DE-35", boleto::TipoPessoa::Juridica},  // alphanumeric CNPJ
        {"CNAB 400", "1234567890", std::nullopt},
        {"CNAB 400", "", std::nullopt},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.documento);
        sql(QStringLiteral("update CBR_CONFIG set CNAB = '%1'").arg(QLatin1String(c.cnab)));
        sql(QStringLiteral("update EMPRESA set CNPJ = '%1'").arg(QLatin1String(c.documento)));
        // Closing the company query makes the next ConfigurarBoleta reopen it and read the CNPJ
        // just written.
        dados->qryEmpresa.close();
        // Counting the engine's configurations before the call is how a refused case shows that no
        // configuration was applied.
        const qsizetype antes = boleto->configuracoes.size();
        if (!c.tipo) {
            EXPECT_EQ(erroDoBoleto([&] { cbr->ConfigurarBoleta(); }),
                      QStringLiteral("O CNPJ/CPF da empresa (\"%1\") não é válido para o cedente do boleto: informe "
                                     "um CPF de 11 dígitos ou um CNPJ de 14 caracteres no cadastro da empresa.")
                          .arg(QLatin1String(c.documento)));
            EXPECT_EQ(boleto->configuracoes.size(), antes);  // the engine is not touched
            continue;
        }
        cbr->ConfigurarBoleta();
        EXPECT_EQ(boleto->configuracao().cedente.tipoPessoa, *c.tipo);
        // Only a value that trims and upper-cases to "CNAB 400" selects CNAB 400. For example
        // "cnab 400 " becomes "CNAB 400", while "" and "CNAB 240" fall to CNAB 240.
        EXPECT_EQ(boleto->configuracao().leiaute, QByteArray(c.cnab).trimmed().toUpper() == "CNAB 400"
                                                      ? boleto::LeiauteCnab::Cnab400
                                                      : boleto::LeiauteCnab::Cnab240);
    }
}

TEST_F(DtmCBRTest, MissingSettingsAndFoldersAreReportedTheReturnFolderFirst)
{
    // The first call succeeds, so the engine already holds the good remittance folder when the
    // later calls fail.
    cbr->ConfigurarBoleta();
    const QString semRetorno = pasta.filePath(QStringLiteral("nao-existe-retorno"));
    const QString semRemessa = pasta.filePath(QStringLiteral("nao-existe-remessa"));
    sql(QStringLiteral("update CBR_CONFIG set DIRRECEBE = '%1', DIRENVIA = '%2'").arg(semRetorno, semRemessa));
    // With both folders missing, only the return folder is reported; the remittance folder is
    // checked after it has been fixed.
    EXPECT_EQ(erroDoBoleto([&] { cbr->ConfigurarBoleta(); }),
              QStringLiteral("Diretório de Retorno não existe, favor verificar!\n\n") + semRetorno);
    sql(QStringLiteral("update CBR_CONFIG set DIRRECEBE = '%1'").arg(retorno));
    EXPECT_EQ(erroDoBoleto([&] { cbr->ConfigurarBoleta(); }),
              QStringLiteral("Diretório de Remessa não existe, favor verificar!\n\n") + semRemessa);
    EXPECT_EQ(boleto->configuracao().pastaRemessa, remessa);  // the engine keeps the good one

    // With no settings row at all, the check fails before any folder is looked at.
    sql(QStringLiteral("delete from CBR_CONFIG"));
    EXPECT_EQ(erroDoBoleto([&] { cbr->ConfigurarBoleta(); }),
              QStringLiteral("Configuração da cobrança não foi efetuada, favor corrigir."));
}

// Row 7 already exists, so posting the new remittance must give key 8. The defaults come from
// CBR_CONFIG and are trimmed, including the payment place.
TEST_F(DtmCBRTest, ANewRemittanceTakesTheSettingsAndItsKeyWhenPosted)
{
    sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, CANCELADA) values (1, 7, 'N')"));
    db::Query &r = cbr->tabCBR_REMESSA;
    r.open();
    r.append();
    // The settings query is opened only to fill the defaults and is closed again once append has
    // run.
    EXPECT_FALSE(cbr->qryCBR_CONFIG.isActive());  // closed again
    const auto texto = [&](const char *c) { return r.fieldByName(QLatin1String(c)).asString(); };
    // The generated UUID has braces and upper-case hexadecimal groups of 8-4-4-4-12.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                    .match(texto("ID_CBR_REMESSA_UUID"))
                    .hasMatch())
        << texto("ID_CBR_REMESSA_UUID").toStdString();
    EXPECT_EQ(texto("ID_EMPRESA"), QStringLiteral("1"));
    EXPECT_EQ(texto("IDBANCO"), QStringLiteral("001"));
    EXPECT_EQ(texto("AGENCIA"), QStringLiteral("1234"));
    EXPECT_EQ(texto("AGENCIA_DIGITO"), QStringLiteral("5"));
    EXPECT_EQ(texto("CONTA"), QStringLiteral("98765"));
    EXPECT_EQ(texto("CONTA_DIGITO"), QStringLiteral("0"));
    EXPECT_EQ(texto("CODIGO_CEDENTE"), QStringLiteral("445566"));
    EXPECT_EQ(texto("MODALIDADE"), QStringLiteral("19"));
    EXPECT_EQ(texto("LOCAL_DE_PAGAMENTO"), QStringLiteral("Pagável em qualquer banco"));
    EXPECT_EQ(texto("CARTEIRA"), QStringLiteral("17"));
    EXPECT_EQ(texto("MENSAGEM"), QString());
    EXPECT_EQ(r.fieldByName(QStringLiteral("PERCENTUAL_JUROS")).asCurrency(), Currency());
    EXPECT_EQ(r.fieldByName(QStringLiteral("PERCENTUAL_MULTA")).asCurrency(), Currency());
    EXPECT_EQ(texto("CANCELADA"), QStringLiteral("N"));
    EXPECT_FALSE(r.fieldByName(QStringLiteral("DATA")).isNull());
    r.post();
    dados->Conexao.commit();
    // Row 7 was inserted without a bank and so shows "-"; the posted row 8 carries "001" from the
    // settings.
    EXPECT_EQ(coluna(QStringLiteral("select ID_CBR_REMESSA || '|' || CANCELADA || '|' || coalesce(IDBANCO, '-') "
                                    "from CBR_REMESSA order by ID_CBR_REMESSA")),
              (QStringList{QStringLiteral("7|N|-"), QStringLiteral("8|N|001")}));
}

// A failed append must leave the dataset out of edit mode and the settings query closed, so a
// later append starts clean.
TEST_F(DtmCBRTest, WithoutSettingsNoRemittanceIsStarted)
{
    sql(QStringLiteral("delete from CBR_CONFIG"));
    db::Query &r = cbr->tabCBR_REMESSA;
    r.open();
    EXPECT_EQ(erroDoBoleto([&] { r.append(); }),
              QStringLiteral("Erro, não foi localizado registro de configuração para gerar a remessa, favor conferir!"));
    EXPECT_FALSE(r.isEditing());
    EXPECT_FALSE(cbr->qryCBR_CONFIG.isActive());
}

// Of the four receivables only 1 and 2 are slips ('B') of this remittance: 3 is of type 'D' and 4
// belongs to '{OUTRA}'. The resend flag S/N is shown as Sim/Não.
TEST_F(DtmCBRTest, TheRemittanceListsItsSlipsWithTheCustomer)
{
    const QString uuid = QStringLiteral("{0E4B1C2D-1111-2222-3333-444455556666}");
    sql(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ, MUNICIPIO) values (5, 1, 'Mercado Bom', "
                       "'12345678909', 'Campinas')"));
    sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 1, '%1')")
            .arg(uuid));
    // Each entry fills CODIGO, TIPO, REMESSA_REENVIAR and ID_CBR_REMESSA_UUID; its own %1 is
    // replaced by the UUID before the whole entry is placed into the statement.
    const char *titulos[] = {"1, 'B', 'S', '%1'", "2, 'B', 'N', '%1'", "3, 'D', 'N', '%1'", "4, 'B', 'N', '{OUTRA}'"};
    for (const char *t : titulos)
        sql(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, REMESSA_REENVIAR, ID_CBR_REMESSA_UUID, FKEMPRESA, "
                           "FKCLIENTE, VALOR) values (%1, 1, 5, 10)")
                .arg(QString::fromLatin1(t).arg(uuid)));
    cbr->tabCBR_REMESSA.open();
    db::Query &t = cbr->qryREMESSA_TITULOS;
    ASSERT_TRUE(t.isActive());
    QStringList linhas;
    for (t.first(); !t.eof(); t.next())
        linhas << db::textOf(t, "CODIGO") + QLatin1Char('|') + db::textOf(t, "REMESSA_REENVIO") + QLatin1Char('|')
                      + db::textOf(t, "RAZAO");
    EXPECT_EQ(linhas, (QStringList{QStringLiteral("1|Sim|Mercado Bom"), QStringLiteral("2|Não|Mercado Bom")}));
    // The selection query counts receivables 1, 2 and 3, whatever their type, but not 4 of the
    // other remittance.
    EXPECT_EQ(cbr->qryCBR_TITULOS_SEL.recordCount(), 3);  // every receivable of the remittance
    cbr->tabCBR_REMESSA.close();
    // Closing the remittance also closes its detail query.
    EXPECT_FALSE(t.isActive());
}

// The total is VALOR + VLACRESCIMO + VLJURO − VLDESCONTO with null as zero. For example 100.10 +
// 0.20 + 0.30 − 0.60 = 100.00, and 1234567.89 + 0.01 = 1234567.90, with no drift in the cents.
TEST_F(DtmCBRTest, TheReceivablesTotalIsExactToTheCent)
{
    const struct
    {
        const char *colunas;   // VALOR, VLACRESCIMO, VLJURO, VLDESCONTO
        const char *total;
    } casos[] = {
        {"100.10, 0.20, 0.30, 0.60", "100,00"},
        {"0.10, 0.20, null, null", "0,30"},  // empty columns count as zero
        {"null, null, null, 5", "-5,00"},
        {"1234567.89, 0.01, 0.00, 0.00", "1.234.567,90"},
    };
    int codigo = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.colunas);
        ++codigo;
        sql(QStringLiteral("insert into CRECEBER (CODIGO, FKEMPRESA, VALOR, VLACRESCIMO, VLJURO, VLDESCONTO) "
                           "values (%1, 1, %2)")
                .arg(codigo)
                .arg(QLatin1String(c.colunas)));
        db::Query &t = cbr->tabCBR_TITULOS;
        // The query is closed before its CODIGO parameter changes, so the reopened query reads the
        // receivable just inserted.
        t.close();
        t.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        t.open();
        ASSERT_EQ(t.recordCount(), 1);
        EXPECT_EQ(t.fieldByName(QStringLiteral("calc_VlrTotal")).asCurrency(), money(c.total));
        // Opening the receivables table also leaves the people lookup open.
        EXPECT_TRUE(cbr->qryPESSOAS.isActive());
    }
}

// A key is one past the largest stored, or 1 on an empty table. Return slips are numbered within
// their return: return 1 holds 1 and 2 and gets 3, return 2 holds 5 and gets 6, and return 3, with
// none, gets 1.
TEST_F(DtmCBRTest, KeysStartAtOneFollowTheLargestAndReturnSlipsCountPerReturn)
{
    EXPECT_EQ(ObjCbrREMESSA->GetNewID(), 1);
    EXPECT_EQ(ObjCbrRETORNO->GetNewIDCBR_RETORNO(), 1);
    sql(QStringLiteral("insert into CBR_TITULOS (ID_CBR_TITULOS) values (7)"));
    EXPECT_EQ(ObjCbrTIT->GetNewID(), 8);
    for (const char *linha : {"1, 1", "1, 2", "2, 5"})
        sql(QStringLiteral("insert into CBR_RETORNO_TITULOS (ID_CBR_RETORNO, ID_CBR_RETORNO_TITULOS) values (%1)")
                .arg(QLatin1String(linha)));
    EXPECT_EQ(ObjCbrRETORNO->GetNewIDCBR_RETORNO_TITULOS(1), 3);
    EXPECT_EQ(ObjCbrRETORNO->GetNewIDCBR_RETORNO_TITULOS(2), 6);
    EXPECT_EQ(ObjCbrRETORNO->GetNewIDCBR_RETORNO_TITULOS(3), 1);
}

// Interleaving the two connections five times each gives ten requests per table; ten distinct
// values in each set means no key was handed out twice.
TEST_F(DtmCBRTest, TwoTerminalsNeverTakeTheSameKey)
{
    sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA) values (1, 40)"));
    std::unique_ptr<db::Connection> outro = openSecond();
    QSet<std::int64_t> remessas, titulos, retornos;
    for (int i = 0; i < 5; ++i) {
        for (db::Connection *c : {&dados->Conexao, outro.get()}) {
            remessas << ObjCbrREMESSA->GetNewID(c);
            titulos << ObjCbrTIT->GetNewID(c);
            retornos << ObjCbrRETORNO->GetNewIDCBR_RETORNO(c);
        }
    }
    EXPECT_EQ(remessas.size(), 10);
    EXPECT_EQ(titulos.size(), 10);
    EXPECT_EQ(retornos.size(), 10);
    EXPECT_GT(*std::min_element(remessas.cbegin(), remessas.cend()), 40);  // past what the back office wrote
}

// A remittance with slips of two customers, one receivable of another kind and one of another
// remittance.
class DtmCBRBoletos : public DtmCBRTest
{
protected:
    // Receivable 1 charges 102.00 with DOC 'NF-77'. Receivable 2 has no DOC and no extras.
    // Receivable 3 is not a slip ('D'), and 4 belongs to another remittance. All four fall due on
    // 2026-12-30.
    void SetUp() override
    {
        DtmCBRTest::SetUp();
        sql(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, MUNICIPIO, UF, "
                           "CEP) values (5, 1, 'Mercado Bom', '12345678909', 'Rua A', '10', 'Centro', 'Campinas', 'SP', "
                           "'13010000')"));
        sql(QStringLiteral("insert into PESSOA (CODIGO, EMPRESA, RAZAO, CNPJ) values (6, 1, 'Bar do Zé', "
                           "'11222333000181')"));
        sql(QStringLiteral("insert into CBR_REMESSA (ID_EMPRESA, ID_CBR_REMESSA, ID_CBR_REMESSA_UUID) values (1, 1, '%1')")
                .arg(uuid));
        const char *titulos[] = {
            "1, 'B', '%1', 5, 101, 'NF-77', 100.00, 2.50, 0, 0.50",  // charges 102,00
            "2, 'B', '%1', 6, 102, null, 59.90, null, null, null",
            "3, 'D', '%1', 5, 103, null, 10.00, null, null, null",
            "4, 'B', '{OUTRA}', 5, 104, null, 20.00, null, null, null",
        };
        // The placeholder is replaced textually, and the fixed empresa and dates fill the
        // statement's last three values.
        for (const char *t : titulos)
            sql(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, ID_CBR_REMESSA_UUID, FKCLIENTE, NBOLETO, DOC, VALOR, "
                               "VLACRESCIMO, VLJURO, VLDESCONTO, FKEMPRESA, DATA, DTVENCIMENTO) "
                               "values (%1, 1, '2026-12-01', '2026-12-30')")
                    .arg(QString::fromLatin1(t).replace(QStringLiteral("%1"), uuid)));
    }

    // Renders each slip the engine holds as document|payer|value|nosso número, in the engine's
    // order.
    QStringList preparados() const
    {
        QStringList l;
        for (const boleto::Boleto &b : boleto->boletos())
            l << b.titulo.numeroDocumento + QLatin1Char('|') + b.titulo.sacado.nome + QLatin1Char('|')
                     + b.titulo.valor.format(2) + QLatin1Char('|') + b.nossoNumero;
        return l;
    }

    const QString uuid = QStringLiteral("{0E4B1C2D-1111-2222-3333-444455556666}");
};

TEST_F(DtmCBRBoletos, TheRemittancesSlipsAreMadeInOrderWithTheirCustomersAsPayers)
{
    cbr->PrepararBoletos();
    // Without DOC the document number falls back to the receivable code ("2"). The nosso número is
    // the convenio followed by NBOLETO padded to ten digits: "1234567" + "0000000101".
    EXPECT_EQ(preparados(), (QStringList{QStringLiteral("NF-77|Mercado Bom|102,00|12345670000000101"),
                                         QStringLiteral("2|Bar do Zé|59,90|12345670000000102")}));
    const boleto::Boleto &b = boleto->boletos().at(0);
    EXPECT_EQ(b.titulo.sacado.logradouro, QStringLiteral("Rua A, 10"));
    EXPECT_EQ(b.titulo.vencimento, QDate(2026, 12, 30));
    // The barcode opens with the bank code 001 followed by a 9.
    EXPECT_TRUE(b.codigoBarras.startsWith(QStringLiteral("0019"))) << b.codigoBarras.toStdString();
    // The free field traced from the data: "000000" + convenio "1234567" + nosso número
    // "0000000101" + carteira "17".
    EXPECT_EQ(b.campoLivre, QStringLiteral("0000001234567000000010117"));

    // With an explicit list, the slips follow the list's order, and receivable 4 from another
    // remittance is accepted as well.
    cbr->PrepararBoletos({4, 1});
    EXPECT_EQ(preparados(), (QStringList{QStringLiteral("4|Mercado Bom|20,00|12345670000000104"),
                                         QStringLiteral("NF-77|Mercado Bom|102,00|12345670000000101")}));
}

TEST_F(DtmCBRBoletos, AReceivableThatCannotBeASlipStopsThemAllNamingIt)
{
    cbr->PrepararBoletos();
    sql(QStringLiteral("update CRECEBER set NBOLETO = null where CODIGO = 2"));
    // One bad receivable fails the whole call, and the slips prepared by the earlier successful
    // call are gone afterwards.
    EXPECT_EQ(erroDoBoleto([&] { cbr->PrepararBoletos(); }),
              QStringLiteral("O título 2 não tem o número do boleto (nosso número)."));
    EXPECT_TRUE(boleto->boletos().isEmpty());
    // An unknown code (99) is refused even when listed after a valid one.
    EXPECT_EQ(erroDoBoleto([&] { cbr->PrepararBoletos({1, 99}); }),
              QStringLiteral("O título 99 não é um título a receber desta empresa."));
    // An unsupported billing type is refused with a message that starts by naming it.
    sql(QStringLiteral("update CBR_CONFIG set TIPOCOBRANCA = 'cobBanrisul'"));
    EXPECT_TRUE(erroDoBoleto([&] { cbr->PrepararBoletos({1}); })
                    .startsWith(QStringLiteral("O tipo de cobrança \"cobBanrisul\" não é emitido pelo programa.")));
}

// A local SMTP server accepts only the lower-cased login and its password. The stored user is
// mixed-case, and the stored password is TDados::Crypt("C", …) of the same password.
class DtmCBREmail : public DtmCBRTest
{
protected:
    void SetUp() override
    {
        DtmCBRTest::SetUp();
        LocalSmtpServer::Opcoes o;
        o.usuario = "cobranca@padaria.com.br";
        o.senha = "s3nh@";
        servidor = std::make_unique<LocalSmtpServer>(o);
        sql(QStringLiteral("insert into VENDAS_PARAMETROS (EMPRESA, EMAILUSER, EMAILSENHA, EMAILHOST, EMAILPORTA, "
                           "EMAILSSL, EMAILTLS) values (1, 'Cobranca@Padaria.COM.br', '%1', '127.0.0.1', '%2', 'N', 'N')")
                .arg(TDados::Crypt(QStringLiteral("C"), QStringLiteral("s3nh@")))
                .arg(servidor->porta()));
    }

    std::unique_ptr<LocalSmtpServer> servidor;
};

TEST_F(DtmCBREmail, TheSlipsGoToTheLowerCasedAddressWithTheCustomerInTheSubjectAndTheirFileAttached)
{
    sql(QStringLiteral("insert into CRECEBER (CODIGO, TIPO, FKEMPRESA, NBOLETO, VALOR, DATA, DTVENCIMENTO) "
                       "values (1, 'B', 1, 31, 45.00, '2026-12-01', '2026-12-30')"));
    cbr->PrepararBoletos({1});
    // The recipient is trimmed and lower-cased, and both the login and the sender use the
    // lower-cased stored user.
    cbr->EnviarEmal(QStringLiteral(" Cliente@Mercado.COM.br "), QStringLiteral("Mercado Bom"));
    ASSERT_EQ(servidor->mensagens().size(), 1);
    const MensagemRecebida m = servidor->mensagens()[0];
    EXPECT_EQ(m.usuario, QByteArray("cobranca@padaria.com.br"));
    EXPECT_EQ(m.de, QByteArray("cobranca@padaria.com.br"));
    EXPECT_EQ(m.para, QList<QByteArray>{"cliente@mercado.com.br"});
    EXPECT_TRUE(m.cabecalhos().cabecalho("Subject").contains("Boleto -Mercado Bom"));
    ASSERT_EQ(m.partes().size(), 2);
    EXPECT_EQ(QString::fromUtf8(m.partes().value(0).conteudo).trimmed(),
              QStringLiteral("SEGUE EM ANEXO BOLETO DE COBRANÇA"));
    const ParteMime anexo = m.partes().value(1);
    EXPECT_TRUE(anexo.cabecalho("Content-Type").contains("application/pdf"));
    EXPECT_TRUE(anexo.cabecalho("Content-Disposition").contains("Boletos.pdf"));
    // The fake engine's PDF holds only the first slip's barcode, which ties the attachment to the
    // prepared slips.
    EXPECT_EQ(anexo.conteudo.trimmed(), boleto->boletos().at(0).codigoBarras.toLatin1());

    // An empty recipient sends to the company's own e-mail, lower-cased.
    cbr->EnviarEmal(QString(), QStringLiteral("Mercado Bom"));
    ASSERT_EQ(servidor->mensagens().size(), 2);
    EXPECT_EQ(servidor->mensagens()[1].para, QList<QByteArray>{"cobranca@padaria.com.br"});

    // With a blank company e-mail no message goes out and no error is raised; the company query is
    // closed so it is read again.
    sql(QStringLiteral("update EMPRESA set EMAIL = ' '"));
    dados->qryEmpresa.close();
    cbr->EnviarEmal(QStringLiteral("cliente@mercado.com.br"), QStringLiteral("Mercado Bom"));
    EXPECT_EQ(servidor->mensagens().size(), 2);
}

TEST_F(DtmCBREmail, WithoutSlipsNoMessageAnnouncesThem)
{
    // Without prepared slips the call throws before anything is sent.
    EXPECT_EQ(erroDoBoleto([&] { cbr->EnviarEmal(QStringLiteral("cliente@mercado.com.br"), QStringLiteral("Mercado")); }),
              QStringLiteral("Nenhum boleto para enviar: gere os boletos antes de enviar o e-mail."));
    EXPECT_TRUE(servidor->mensagens().isEmpty());
}

} // namespace
} // namespace tavo::test
