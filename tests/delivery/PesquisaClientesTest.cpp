#include "PesquisaClientes.h"

#include "TestDatabase.h"

#include <QAbstractItemModelTester>
#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace tavo::test {
namespace {

class PesquisaClientesTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        lista = std::make_unique<TPesquisaClientes>(conn);
    }

    // Qt's checks of what a model promises its views, from here on. They ask for more rows
    // themselves after each change, so the paging test goes without them.
    void verificaModelo()
    {
        verificador = std::make_unique<QAbstractItemModelTester>(
            lista.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    void TearDown() override
    {
        verificador.reset();
        lista.reset();
        DbTest::TearDown();
    }

    void cliente(int codigo, const char *razao, const char *celular, const char *cli = "S",
                 const char *ativo = "S", const char *whatsapp = "NULL")
    {
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, EMPRESA, RAZAO, CELULAR1, WHATSAPP, CLI, ATIVO) "
                           "VALUES (%1, 1, %2, %3, %4, '%5', '%6')")
                .arg(codigo)
                .arg(QString::fromUtf8(razao), QLatin1String(celular), QLatin1String(whatsapp),
                     QLatin1String(cli), QLatin1String(ativo)));
    }

    // Every row the list holds now, without asking for more.
    std::vector<int> listados() const
    {
        std::vector<int> codigos;
        for (int r = 0; r < lista->rowCount(); ++r)
            codigos.push_back(lista->Codigo(r));
        return codigos;
    }

    // Scrolls to the end as a view does: more while the model says there is more.
    std::vector<int> todos()
    {
        while (lista->canFetchMore({}))
            lista->fetchMore({});
        return listados();
    }

    std::unique_ptr<TPesquisaClientes> lista;
    std::unique_ptr<QAbstractItemModelTester> verificador;
};

TEST_F(PesquisaClientesTest, NameOrMobileAmongTheActiveCustomers)
{
    cliente(1, "'MARIA DA SILVA'", "'48999110001'");
    cliente(2, "'maria souza'", "'48988776655'");
    cliente(3, "'JOSÉ D''AVILA'", "'11977775555'");
    cliente(4, "'João São Pedro'", "NULL");
    cliente(5, "'MARIA INATIVA'", "'48999110002'", "S", "N");
    cliente(6, "'MARIA FORNECEDORA'", "'48999110003'", "N", "S");
    cliente(7, "'ANA_PAULA'", "'21955554444'");
    cliente(8, "'ANA PAULA'", "'21955554445'");
    cliente(9, "'100% PIZZA'", "NULL");
    verificaModelo();
    struct Caso {
        const char *texto;
        std::vector<int> esperados;
    };
    const Caso casos[] = {
        {"MARIA", {1, 2}},       // a name stored in lower case is found too
        {"maria", {1, 2}},
        {"4899", {1}},           // digits: the mobile
        {"", {1, 2, 3, 7, 8}},   // every customer with a mobile
        {"D'AVILA", {3}},        // a quote is a character of the name
        {"JOSÉ", {3}},
        {"SÃO", {4}},            // accents compared in upper case on both sides
        {"joão", {4}},
        {"A_P", {7}},            // "_" and "%" typed are characters, not wildcards
        {"100%", {9}},
        {"55554", {7, 8}},
        {"(48) 99911-0001", {}}, // any character but a digit makes the text a name
        {"11 97777.5555", {}},
        {"4899 ", {}},
        {"(", {}},
        {"XAVIER", {}},
        {"48999110002", {}},     // inactive
        {"FORNECEDORA", {}},     // not a customer
        {"123456789012345", {}}, // longer than any mobile
        {"😀", {}},              // a character no name can hold
    };
    for (const Caso &c : casos) {
        lista->Pesquisa(QString::fromUtf8(c.texto));
        EXPECT_EQ(todos(), c.esperados) << c.texto;
        EXPECT_EQ(lista->Texto(), QString::fromUtf8(c.texto));
    }
    lista->Pesquisa(QString(101, QLatin1Char('A')));
    EXPECT_TRUE(listados().empty()) << "a text longer than any name";
}

TEST_F(PesquisaClientesTest, ShowsCodeNameAndMobileAndKnowsTheWhatsApp)
{
    cliente(1, "'MARIA DA SILVA'", "'48999110001'", "S", "S", "'48999110001'");
    cliente(2, "'MARIA SEM ZAP'", "'48999110002'");
    verificaModelo();
    lista->Pesquisa(QStringLiteral("MARIA"));
    ASSERT_EQ(lista->rowCount(), 2);
    EXPECT_EQ(lista->columnCount(), 3);
    const QStringList titulos{QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Celular")};
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(lista->headerData(c, Qt::Horizontal).toString(), titulos[c]);
    EXPECT_EQ(lista->data(lista->index(0, TPesquisaClientes::ColCodigo)).toInt(), 1);
    EXPECT_EQ(lista->data(lista->index(0, TPesquisaClientes::ColNome)).toString(), QStringLiteral("MARIA DA SILVA"));
    EXPECT_EQ(lista->data(lista->index(0, TPesquisaClientes::ColCelular)).toString(), QStringLiteral("48999110001"));
    EXPECT_EQ(lista->WhatsApp(0), QStringLiteral("48999110001"));
    EXPECT_EQ(lista->WhatsApp(1), QString());
    EXPECT_EQ(lista->LinhaDe(2), 1);
    EXPECT_EQ(lista->LinhaDe(99), -1);
}

// More matches than a page: each page follows the last in CODIGO order, whatever order the
// rows were written in, until the last match.
TEST_F(PesquisaClientesTest, PagesReachEveryMatchInCodeOrder)
{
    constexpr int P = TPesquisaClientes::Pagina;
    for (const int quantos : {P - 1, P, 2 * P, 2 * P + 37}) {
        sql(QStringLiteral("DELETE FROM PESSOA"));
        // Keys written out of order, with customers that do not match in between.
        sql(QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN "
                           "WHILE (I < %1) DO BEGIN "
                           "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, CLI, ATIVO) VALUES "
                           "(MOD(:I * 7919, 100003) + 1, 'CLIENTE ' || :I, '4899' || :I, 'S', 'S'); "
                           "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, CLI, ATIVO) VALUES "
                           "(200000 + :I, 'OUTRO ' || :I, '1100' || :I, 'S', 'S'); "
                           "I = I + 1; END END").arg(quantos));
        std::vector<int> esperados;
        for (int i = 0; i < quantos; ++i)
            esperados.push_back(i * 7919 % 100003 + 1);
        std::sort(esperados.begin(), esperados.end());
        for (const char *texto : {"CLIENTE", "4899"}) {
            lista->Pesquisa(QLatin1String(texto));
            EXPECT_EQ(lista->rowCount(), std::min(quantos, P)) << texto << " " << quantos;
            EXPECT_EQ(lista->canFetchMore({}), quantos >= P) << texto << " " << quantos;
            EXPECT_EQ(todos(), esperados) << texto << " " << quantos;
            EXPECT_FALSE(lista->canFetchMore({}));
        }
    }
}

TEST_F(PesquisaClientesTest, TheAddressesOfOneCustomerFilteredByStreet)
{
    sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, BAIRRO) VALUES "
                       "(10, 1, 'CASA', 'RUA DO SOL', 'CENTRO')"));
    sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, BAIRRO) VALUES "
                       "(11, 1, 'TRABALHO', 'AV. D''ÁVILA', 'ESTREITO')"));
    sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, BAIRRO) VALUES "
                       "(12, 1, 'MÃE', 'rua das flores', 'CENTRO')"));
    sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, BAIRRO) VALUES "
                       "(13, 2, 'CASA', 'RUA DO SOL', 'CENTRO')"));
    struct Caso {
        int cliente;
        const char *texto;
        std::vector<int> esperados;
    };
    const Caso casos[] = {
        {1, "", {10, 11, 12}},
        {1, "RUA", {10, 12}},
        {1, "D'Á", {11}},        // street names with apostrophes
        {1, "flores", {12}},     // compared in upper case
        {1, "100%", {}},
        {2, "SOL", {13}},
        {3, "", {}},
        {0, "", {}},
        {1, "😀", {}},
    };
    TEnderecosCliente enderecos(conn);
    for (const Caso &c : casos) {
        enderecos.Filtra(c.cliente, QString::fromUtf8(c.texto));
        std::vector<int> codigos;
        for (int r = 0; r < enderecos.qryEndereco.recordCount(); ++r)
            codigos.push_back(enderecos.Codigo(r));
        EXPECT_EQ(codigos, c.esperados) << c.cliente << " " << c.texto;
    }
    EXPECT_EQ(enderecos.Codigo(-1), 0);
}

TEST(PadraoLike, EscapesTypedWildcardsAndRefusesWhatCannotMatch)
{
    struct Caso {
        const char *texto;
        int largura;
        bool contem;
        std::optional<QString> esperado;
    };
    const Caso casos[] = {
        {"JO", 60, false, QStringLiteral("JO%")},
        {"JO", 60, true, QStringLiteral("%JO%")},
        {"", 14, true, QStringLiteral("%%")},
        {"50%_\\", 60, true, QStringLiteral("%50\\%\\_\\\\%")},
        {"D'AVILA", 100, true, QStringLiteral("%D'AVILA%")},
        {"ÃÇÉ", 3, true, QStringLiteral("%ÃÇÉ%")},
        {"ABCD", 3, true, std::nullopt},
        {"€", 10, true, QStringLiteral("%€%")},  // in Windows-1252
        {"ā", 10, true, std::nullopt},           // not in it
    };
    for (const Caso &c : casos)
        EXPECT_EQ(PadraoLike(QString::fromUtf8(c.texto), c.largura, c.contem), c.esperado) << c.texto;
}

} // namespace
} // namespace tavo::test
