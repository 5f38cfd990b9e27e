// The fiscal receipt's row and lines of a sale, and its number in the company's series, on a
// real database; two terminals at once embedded and on the private server.

#include "NumeracaoNFCe.h"

#include "ErroNFCe.h"
#include "NFCeFixture.h"
#include "TestDatabase.h"
#include "constantes/AplicativoFiscal.h"

#include "db/Query.h"

#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <mutex>
#include <thread>

namespace tavo::test {
namespace {

using namespace nfce;

class NumeracaoNFCeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        criaCadastros(conn);
    }

    TNFCeNumerada numera(int venda, const QString &terminal = QStringLiteral("CAIXA01"))
    {
        return NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, venda, terminal));
    }

    // The receipt's lines, one text per line with the columns asked for.
    QStringList linhas(int nfce, const QString &colunas)
    {
        return coluna(QStringLiteral("select %1 from NFCE_DETALHE where FKVENDA = %2 order by ITEM")
                          .arg(colunas).arg(nfce));
    }
    QString cabecalho(int nfce, const QString &colunas)
    {
        return coluna(QStringLiteral("select %1 from NFCE_MASTER where CODIGO = %2").arg(colunas).arg(nfce)).value(0);
    }
};

TEST_F(NumeracaoNFCeTest, PrimeiraNotaSeguintesSeriesEmpresasEReusoDepoisDeUmaParada)
{
    criaVenda(conn, 1, {{}});
    criaVenda(conn, 2, {{}});
    criaVenda(conn, 3, {{}}, "0", "0", "0", 2);
    criaVenda(conn, 4, {{}});

    const TNFCeNumerada a = numera(1);
    EXPECT_EQ(a.numero, 100) << "an empty series starts at the terminal's first number";
    EXPECT_TRUE(a.nova);
    EXPECT_EQ(a.modelo, "65");
    EXPECT_EQ(numera(2, QStringLiteral("CAIXA02")).numero, 101) << "the series is the company's, not the computer's";
    EXPECT_EQ(numera(3).numero, 100) << "another company numbers on its own";

    // The back office numbered 150 in the same series: the next is past it.
    sql(QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA) "
                       "values (900, 150, '1', '65', 'T', 1)"));
    EXPECT_EQ(numera(4).numero, 151);

    // F6 again after a stop, from a computer of another series: the same row, number, series
    // and code; the header refreshed, the lines rebuilt once.
    sql(QStringLiteral("update VENDAS_MASTER set OBSERVACOES = 'Sem azeitona' where CODIGO = 1"));
    const TNFCeNumerada b = numera(1, QStringLiteral("CAIXA03"));
    EXPECT_FALSE(b.nova);
    EXPECT_EQ(b.codigo, a.codigo);
    EXPECT_EQ(b.numero, 100);
    EXPECT_EQ(b.cnf, a.cnf);
    EXPECT_EQ(b.serie, "1");
    EXPECT_EQ(cabecalho(a.codigo, "SERIE || '/' || SITUACAO || '/' || OBSERVACOES"), "1/O/Sem azeitona");
    EXPECT_EQ(linhas(a.codigo, "ITEM").size(), 1);
    EXPECT_EQ(scalar(conn, "select count(*) from NFCE_MASTER where FK_VENDA = 1"), 1);
}

TEST_F(NumeracaoNFCeTest, RecusasNaoGravamNadaNemGastamNumero)
{
    criaVenda(conn, 1, {{}, {3, "1", "5,00", "5,00"}});
    criaVenda(conn, 2, {{}});
    auto nadaGravado = [&] {
        EXPECT_EQ(scalar(conn, "select count(*) from NFCE_MASTER"), 0);
        EXPECT_EQ(scalar(conn, "select count(*) from NFCE_DETALHE"), 0);
    };

    EXPECT_EQ(erroDe([&] { numera(1); }), "NCM do produto 3-SEM IBPT\nNão foi encontrado!");
    nadaGravado();
    EXPECT_EQ(erroDe([&] { numera(2, QStringLiteral("CAIXA03")); }),
              "Informe a numeração inicial da NFC-e deste terminal (1 ou mais) na retaguarda ou, neste computador, "
              "com: TavoBase nfce ARQUIVO.FDB SÉRIE NÚMERO");
    sql(QStringLiteral("update VENDAS_TERMINAIS set NUMERACAO_INICIAL = null where NOME = 'CAIXA03'"));
    EXPECT_FALSE(erroDe([&] { numera(2, QStringLiteral("CAIXA03")); }).isEmpty());
    sql(QStringLiteral("update VENDAS_TERMINAIS set SERIE = 'A1' where NOME = 'CAIXA02'"));
    EXPECT_EQ(erroDe([&] { numera(2, QStringLiteral("CAIXA02")); }),
              "A série da NFC-e deste terminal (\"A1\") deve ser um número de 0 a 999. Corrija na retaguarda ou, "
              "neste computador, com: TavoBase nfce ARQUIVO.FDB SÉRIE NÚMERO");
    EXPECT_EQ(erroDe([&] { numera(2, QStringLiteral("OUTRO")); }),
              "Este computador (OUTRO) não está cadastrado como terminal: cadastre-o com TavoBase terminal ARQUIVO.FDB "
              "e informe a série da NFC-e com TavoBase nfce ARQUIVO.FDB SÉRIE NÚMERO");
    nadaGravado();

    // Once the table has the NCM the sale takes the first number: none was spent.
    sql(QStringLiteral("insert into IBPT (CODIGO, NACIONALFEDERAL) values ('99999999', '1.00')"));
    EXPECT_EQ(numera(1).numero, 100);

    // An issued receipt is never numbered again.
    sql(QStringLiteral("update NFCE_MASTER set SITUACAO = 'T' where FK_VENDA = 1"));
    EXPECT_EQ(erroDe([&] { numera(1); }),
              "A NFC-e 100 desta venda já foi emitida (situação T) e não pode ser numerada de novo.");
}

TEST_F(NumeracaoNFCeTest, ModeloPorAplicativoECodigoAleatorioDiferenteDoNumero)
{
    const std::pair<AplicativoFiscal, const char *> casos[] = {
        {AplicativoFiscal::NFCe, "65"}, {AplicativoFiscal::Sat, "59"}, {AplicativoFiscal::Mfe, "59"}};
    int venda = 0;
    for (const auto &[aplicativo, modelo] : casos) {
        criaVenda(conn, ++venda, {{}});
        TEntradaNumeracao e = TEntradaNumeracao::doTerminal(conn, venda, QStringLiteral("CAIXA01"));
        e.tipoAplicativo = Texto(aplicativo);
        // The first draw is the number itself written with 8 digits: drawn again.
        const std::uint32_t numero = 99 + std::uint32_t(venda);
        int sorteios = 0;
        e.sorteio = [&] { return ++sorteios == 1 ? numero : 12345679u; };
        const TNFCeNumerada r = NumerarNFCe(conn, e);
        EXPECT_EQ(r.modelo, QString::fromLatin1(modelo)) << e.tipoAplicativo.toStdString();
        EXPECT_EQ(r.numero, int(numero));
        EXPECT_EQ(r.cnf, "12345679");
        EXPECT_EQ(sorteios, 2);
    }
}

// Lines: the product on the receipt, its codes, the taxes by regime, the tax burden, the
// sale's discount and surcharge spread exactly; the header summed from them.
TEST_F(NumeracaoNFCeTest, LinhasComImpostosRateiosECabecalhoSomado)
{
    criaVenda(conn, 1,
              {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}, {1, "0,5", "6,00", "3,00", 4}},
              "10,00", "1,00", "5,00");
    const TNFCeNumerada r = numera(1);
    EXPECT_EQ(r.linhas, 3);
    EXPECT_EQ(linhas(r.codigo, "ITEM || ' ' || ID_PRODUTO || ' ' || QTD || ' ' || PRECO || ' ' || VALOR_ITEM || ' ' || "
                               "VDESCONTO || ' ' || OUTROS || ' ' || TOTAL"),
              QStringList({"1 1 2.000 10.00 20.00 6.67 0.67 14.00", "2 2 1.000 7.00 7.00 2.33 0.23 4.90",
                           "3 4 1.000 3.00 3.00 1.00 0.10 2.10"}))
        << "the substitute goes as one unit at the line's value; shares by value, the rest on the last";
    EXPECT_EQ(linhas(r.codigo, "COD_BARRA || ' ' || NCM || ' ' || CFOP || ' ' || CST || ' ' || CSOSN || ' ' || "
                               "CST_PIS || ' ' || CST_COFINS || ' ' || UNIDADE")
                  .value(1),
              "SEM GTIN 22021000 5405 060 500 04 04 UN");
    // Simples Nacional: no ICMS; PIS and COFINS on the line's TOTAL (its value net of its discount,
    // with its surcharge), as the tax burden, by the IBPT text rates.
    EXPECT_EQ(linhas(r.codigo, "BASE_ICMS || ' ' || VALOR_ICMS || ' ' || BASE_PIS_ICMS || ' ' || VALOR_PIS_ICMS || ' ' "
                               "|| VALOR_COFINS_ICMS || ' ' || TRIB_FED || ' ' || TRIB_IMP || ' ' || TRIB_EST || ' ' "
                               "|| TRIB_MUN")
                  .value(0),
              "0.00 0.00 14.00 0.09 0.42 0.59 1.88 2.52 0.00");
    EXPECT_EQ(linhas(r.codigo, "TRIB_FED || ' ' || TRIB_IMP || ' ' || TRIB_EST || ' ' || TRIB_MUN").value(1),
              "0.51 0.00 0.59 0.07")
        << "\"10,5\" read with its comma, an empty rate is 0";
    EXPECT_EQ(cabecalho(r.codigo, "SUBTOTAL || ' ' || DESCONTO || ' ' || OUTROS || ' ' || TOTAL || ' ' || DINHEIRO || "
                                  "' ' || TOTALICMS || ' ' || TOTALICMSPIS || ' ' || TRIB_FED || ' ' || ID_CLIENTE || "
                                  "' ' || FK_CAIXA || ' ' || NUMERO || ' ' || MODELO"),
              "30.00 10.00 1.00 21.00 20.00 0.00 0.10 1.19 7 3 100 65")
        << "TOTAL without the delivery fee; the sums are the lines'";
    EXPECT_EQ(r.total, money("21,00"));

    // Without fiscal stock the line keeps its own product; normal regime: ICMS at 18 % on the
    // line's TOTAL and its share of the 5,00 fee (3,33, 1,17 and 0,50 by the lines' values).
    sql(QStringLiteral("update EMPRESA set EXIBE_ESTOQUE_FISCAL = 'N', CRT = 3 where CODIGO = 1"));
    numera(1);
    EXPECT_EQ(linhas(r.codigo, "ID_PRODUTO || ' ' || QTD || ' ' || PRECO || ' ' || TOTAL || ' ' || BASE_ICMS || ' ' || "
                               "ALIQ_ICMS || ' ' || VALOR_ICMS || ' ' || BASE_PIS_ICMS"),
              QStringList({"1 2.000 10.00 14.00 17.33 18.00 3.12 14.00", "2 1.000 7.00 4.90 0.00 0.00 0.00 0.00",
                           "1 0.500 6.00 2.10 2.60 18.00 0.47 2.10"}));
    EXPECT_EQ(cabecalho(r.codigo, "BASEICMS || ' ' || TOTALICMS || ' ' || TOTAL"), "19.93 3.59 21.00");

    // A CF-e carries no fee: its lines' base is their TOTAL.
    sql(QStringLiteral("update NFCE_MASTER set MODELO = '59' where CODIGO = %1").arg(r.codigo));
    numera(1);
    EXPECT_EQ(cabecalho(r.codigo, "BASEICMS || ' ' || TOTALICMS"), "16.10 2.90");
}

// Two terminals numbering sales of one series at the same moment: every number once, none
// skipped.
class NumeracaoDoisTerminaisTest : public DbModeTest
{
};
TAVO_BOTH_MODES(NumeracaoDoisTerminaisTest);

TEST_P(NumeracaoDoisTerminaisTest, NuncaOMesmoNumero)
{
    constexpr int porTerminal = 12;
    criaCadastros(conn);
    for (int v = 1; v <= 2 * porTerminal; ++v)
        criaVenda(conn, v, {{}, {2, "1", "7,00", "7,00"}}, "1,00");

    std::mutex m;
    QStringList erros;
    auto terminal = [&](const QString &nome, int primeira) {
        db::Connection c;
        c.open(database->params());
        for (int v = primeira; v < primeira + porTerminal; ++v) {
            try {
                NumerarNFCe(c, TEntradaNumeracao::doTerminal(c, v, nome));
            } catch (const std::exception &e) {
                std::lock_guard<std::mutex> l(m);
                erros << QString::fromStdString(e.what());
            }
        }
        c.close();
    };
    std::thread a(terminal, QStringLiteral("CAIXA01"), 1);
    std::thread b(terminal, QStringLiteral("CAIXA02"), porTerminal + 1);
    a.join();
    b.join();

    EXPECT_TRUE(erros.isEmpty()) << erros.join('\n').toStdString();
    EXPECT_EQ(scalar(conn, "select count(distinct NUMERO) from NFCE_MASTER"), 2 * porTerminal);
    EXPECT_EQ(scalar(conn, "select min(NUMERO) from NFCE_MASTER"), 100);
    EXPECT_EQ(scalar(conn, "select max(NUMERO) from NFCE_MASTER"), 100 + 2 * porTerminal - 1) << "no gaps";
    EXPECT_EQ(scalar(conn, "select count(*) from NFCE_DETALHE"), 2 * 2 * porTerminal);
}

} // namespace
} // namespace tavo::test
