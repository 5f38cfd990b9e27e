// What the authority accepts of a receipt's lines and totals, and the numbering and the build
// following it: every tax code the program writes, the codes and CFOPs refused before a number
// is taken, and the fake authority's rule checks on documents built wrong.

#include "RegrasNFCe.h"

#include "DadosSpedDocumentos.h"
#include "ErroNFCe.h"
#include "FakeSefaz.h"
#include "IdentificacaoNFCe.h"
#include "MontagemNFCe.h"
#include "NFCeFixture.h"
#include "NumeracaoNFCe.h"
#include "TestDatabase.h"
#include "constantes/AplicativoFiscal.h"

#include "../platform/nfe/Fixtures.h"

#include "nfe/NfeEngineImpl.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using namespace nfce;

TEST(RegrasNFCe, CodigosECfopsAceitosNaNFCe)
{
    struct Caso
    {
        bool simples;
        const char *cst, *csosn, *cfop, *gtin, *cest;
        const char *recusa;  // a part of the message; empty: accepted
    };
    const Caso casos[] = {
        {false, "000", "", "5102", "7891000100103", "", ""},
        {false, "20", "", "5101", "SEM GTIN", "", ""},
        {false, "040", "", "5.102", "SEM GTIN", "", ""},
        {false, "41", "", "5115", "SEM GTIN", "", ""},
        {false, "060", "", "5405", "SEM GTIN", "03.007.00", ""},
        {false, "060", "", "5405", "SEM GTIN", "", "o CST de ICMS 60 é de substituição tributária e a NFC-e exige o CEST"},
        {false, "060", "", "5405", "SEM GTIN", "030070", "exige o CEST do produto (7 dígitos; informado: \"030070\")"},
        {false, "90", "", "5104", "SEM GTIN", "", ""},
        {false, "060", "", "5102", "SEM GTIN", "", "o CFOP \"5102\" não é aceito na NFC-e com o CST de ICMS 60"},
        {false, "000", "", "5405", "SEM GTIN", "", "o CFOP \"5405\" não é aceito na NFC-e com o CST de ICMS 00"},
        {false, "010", "", "5405", "SEM GTIN", "", "CST de ICMS 10 não é aceito na NFC-e"},
        {false, "30", "", "5102", "SEM GTIN", "", "CST de ICMS 30 não é aceito"},
        {false, "50", "", "5102", "SEM GTIN", "", "CST de ICMS 50 não é aceito"},
        {false, "51", "", "5102", "SEM GTIN", "", "CST de ICMS 51 não é aceito"},
        {false, "070", "", "5405", "SEM GTIN", "", "CST de ICMS 70 não é aceito"},
        {true, "000", "102", "5102", "SEM GTIN", "", ""},
        {true, "", "103", "5103", "SEM GTIN", "", ""},
        {true, "", "300", "5102", "SEM GTIN", "", ""},
        {true, "", "400", "5102", "SEM GTIN", "", ""},
        {true, "", "500", "5656", "SEM GTIN", "0300700", ""},
        {true, "", "500", "5405", "SEM GTIN", "  ", "o CSOSN 500 é de substituição tributária e a NFC-e exige o CEST"},
        {true, "", "900", "5102", "SEM GTIN", "", ""},
        {true, "", "", "5102", "SEM GTIN", "", ""},  // no CSOSN: the document's 102
        {true, "", "101", "5102", "SEM GTIN", "", "CSOSN 101 não é aceito na NFC-e"},
        {true, "", "201", "5405", "SEM GTIN", "", "CSOSN 201 não é aceito"},
        {true, "", "202", "5405", "SEM GTIN", "", "CSOSN 202 não é aceito"},
        {true, "", "203", "5405", "SEM GTIN", "", "CSOSN 203 não é aceito"},
        {true, "", "500", "5102", "SEM GTIN", "", "o CFOP \"5102\" não é aceito na NFC-e com o CSOSN 500"},
        {true, "", "102", "6102", "SEM GTIN", "", "o CFOP \"6102\" não é aceito na NFC-e com o CSOSN 102"},
        {true, "", "102", "5102", "7891000100104", "", "GTIN inválido: o dígito verificador do código \"7891000100104\""},
    };
    for (const Caso &c : casos) {
        const QString recusa = recusaNaNFCe({QStringLiteral("1 - PIZZA"), c.simples, QString::fromUtf8(c.cst),
                                             QString::fromUtf8(c.csosn), QString::fromUtf8(c.cfop),
                                             QString::fromUtf8(c.gtin), QString::fromUtf8(c.cest)});
        SCOPED_TRACE(recusa.toStdString());
        if (*c.recusa == 0) {
            EXPECT_TRUE(recusa.isEmpty()) << c.cst << c.csosn << " " << c.cfop;
        } else {
            EXPECT_TRUE(recusa.startsWith(QStringLiteral("Produto 1 - PIZZA: "))) << c.cst << c.csosn;
            EXPECT_TRUE(recusa.contains(QString::fromUtf8(c.recusa))) << c.cst << c.csosn << " " << c.cfop;
        }
    }
}

class RegrasNFCeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        criaCadastros(conn);
        motor.configura(nfe::teste::configuracaoTeste());
    }

    TNFCeNumerada numera(int venda)
    {
        return NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, venda, QStringLiteral("CAIXA01")));
    }

    // The receipt built, signed and checked by the real engine.
    QByteArray documento(int nfce, TNFCeMontada *montada = nullptr)
    {
        TEntradaMontagem e;
        e.nfce = nfce;
        e.aliquotaIcms = [](const QString &, const QString &) { return money("18"); };
        TNFCeMontada m = MontarNFCe(conn, e);
        const QByteArray xml = GerarNFCe(motor, m).xml;
        if (montada)
            *montada = m;
        return xml;
    }

    QString umValor(const QString &sql) { return coluna(sql).value(0); }

    nfe::NfeEngineImpl motor;
};

// Every ICMS code the program writes, in both regimes, next to a substituted line with a rate:
// ICMS base and value only where the code's group carries them, the header's sums the lines',
// the document's totals the items'; a code the NFC-e does not take is refused before a number.
TEST_F(RegrasNFCeTest, CadaCodigoDeIcmsComLinhasETotaisIguais)
{
    sql("update PRODUTO set ALIQ_ICM = 12 where CODIGO = 2");  // CST 060 / CSOSN 500 with a rate
    struct Caso
    {
        int crt;
        const char *codigo;
        bool aceito;
        bool comBase;
    };
    const Caso casos[] = {
        {3, "000", true, true},  {3, "010", false, true}, {3, "020", true, true},   {3, "030", false, false},
        {3, "040", true, false}, {3, "041", true, false}, {3, "050", false, false}, {3, "051", false, true},
        {3, "060", true, false}, {3, "070", false, true}, {3, "090", true, true},   {1, "101", false, false},
        {1, "102", true, false}, {1, "103", true, false}, {1, "201", false, false}, {1, "202", false, false},
        {1, "203", false, false}, {1, "300", true, false}, {1, "400", true, false}, {1, "500", true, false},
        {1, "900", true, false},
    };
    int venda = 0;
    int proximo = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        const bool st = QByteArray(c.codigo) == "060" || QByteArray(c.codigo) == "500";
        sql(QStringLiteral("update EMPRESA set CRT = %1 where CODIGO = 1").arg(c.crt));
        sql(QStringLiteral("update PRODUTO set %1 = '%2', CFOP = '%3' where CODIGO = 1")
                .arg(c.crt == 1 ? "CSOSN" : "CSTICMS", QLatin1String(c.codigo), st ? "5405" : "5102"));
        criaVenda(conn, ++venda, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}}, "3,00", "1,00");
        if (!c.aceito) {
            const QString erro = erroDe([&] { numera(venda); });
            EXPECT_TRUE(erro.startsWith(QStringLiteral("Produto 1 - PIZZA MUSSARELA: "))) << erro.toStdString();
            EXPECT_TRUE(erro.contains(QString::fromLatin1(c.codigo).right(c.crt == 1 ? 3 : 2))) << erro.toStdString();
            EXPECT_EQ(umValor(QStringLiteral("select count(*) from NFCE_MASTER where FK_VENDA = %1").arg(venda)), "0")
                << "refused before any row";
            continue;
        }
        const TNFCeNumerada r = numera(venda);
        EXPECT_EQ(r.numero, proximo++) << "no number spent on a refused sale";
        const QStringList linhas = coluna(QStringLiteral("select BASE_ICMS || ' ' || VALOR_ICMS from NFCE_DETALHE "
                                                          "where FKVENDA = %1 order by ITEM").arg(r.codigo));
        // The pizza: 20,00 less 2,22 of discount plus 0,74 of surcharge.
        EXPECT_EQ(linhas.value(0), c.comBase && c.crt == 3 ? "18.52 3.33" : "0.00 0.00");
        EXPECT_EQ(linhas.value(1), "0.00 0.00") << "the substituted line carries no ICMS whatever its rate";
        EXPECT_EQ(umValor(QStringLiteral("select BASEICMS || ' ' || TOTALICMS from NFCE_MASTER where CODIGO = %1")
                              .arg(r.codigo)),
                  umValor(QStringLiteral("select sum(BASE_ICMS) || ' ' || sum(VALOR_ICMS) from NFCE_DETALHE where "
                                         "FKVENDA = %1").arg(r.codigo)));
        TNFCeMontada m;
        const QByteArray xml = documento(r.codigo, &m);
        EXPECT_EQ(m.nota.total.vBC, money(c.comBase && c.crt == 3 ? "18,52" : "0"));
        EXPECT_EQ(m.nota.total.vICMS, money(c.comBase && c.crt == 3 ? "3,33" : "0"));
        EXPECT_EQ(nfe::teste::valorXml(xml, QStringLiteral("mod")), "65");
        EXPECT_EQ(FakeSefaz::regraNFCe(xml), 0);
    }
}

// The authority's refusals of a line, made before the number: a GTIN with a wrong check digit,
// a CFOP the line's code does not allow and a substituted item without CEST, every product
// named; fixed, the sale takes the first number. A CF-e (SAT) is not held to the NFC-e's tables.
TEST_F(RegrasNFCeTest, RecusasAntesDoNumero)
{
    sql("update PRODUTO set CODBARRA = '7891000100104' where CODIGO = 1");
    sql("update PRODUTO set CFOP = '5102' where CODIGO = 2");
    criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}});
    const QString erro = erroDe([&] { numera(1); });
    EXPECT_EQ(erro.split(u'\n').size(), 2) << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Produto 1 - PIZZA MUSSARELA: GTIN inválido: o dígito verificador do "
                                             "código \"7891000100104\" deveria ser 3.")))
        << erro.toStdString();
    EXPECT_TRUE(erro.contains(QStringLiteral("Produto 2 - REFRIGERANTE 2L: o CFOP \"5102\" não é aceito na NFC-e com o "
                                             "CSOSN 500")))
        << erro.toStdString();
    EXPECT_EQ(umValor("select count(*) from NFCE_MASTER"), "0");
    EXPECT_EQ(umValor("select count(*) from NFCE_DETALHE"), "0");

    TEntradaNumeracao sat = TEntradaNumeracao::doTerminal(conn, 1, QStringLiteral("CAIXA01"));
    sat.tipoAplicativo = Texto(AplicativoFiscal::Sat);
    criaVenda(conn, 2, {{1, "2", "10,00", "20,00"}});
    sat.venda = 2;
    EXPECT_EQ(NumerarNFCe(conn, sat).modelo, "59");

    sql("update PRODUTO set CODBARRA = '7891000100103' where CODIGO = 1");
    sql("update PRODUTO set CFOP = '5405', CEST = null where CODIGO = 2");
    EXPECT_EQ(erroDe([&] { numera(1); }),
              "Produto 2 - REFRIGERANTE 2L: o CSOSN 500 é de substituição tributária e a NFC-e exige o CEST do "
              "produto (7 dígitos; informado: \"\"). Corrija o cadastro do produto.");
    EXPECT_EQ(umValor("select count(*) from NFCE_MASTER where MODELO = '65'"), "0");
    sql("update PRODUTO set CEST = '0300700' where CODIGO = 2");
    EXPECT_EQ(numera(1).numero, 101) << "the next number of the series, the CF-e having taken 100";
}

// The fake authority refuses what the rule tables refuse: a home delivery without the
// recipient or the address (787, 788), totals other than the items' sums (531, 532, 535, 604)
// or vNF other than its parts (610), a sale in person with the intermediary's indicator (435),
// transported (753) or with a carrier (754), a substituted item without CEST (806), the
// technical responsible's CNPJ with wrong check digits (973).
TEST_F(RegrasNFCeTest, AFakeSefazRecusaOQueAsRegrasRecusam)
{
    sql("update EMPRESA set CRT = 3 where CODIGO = 1");
    criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}});
    TNFCeMontada certa;
    EXPECT_EQ(FakeSefaz::regraNFCe(documento(numera(1).codigo, &certa)), 0);
    EXPECT_EQ(certa.nota.ide.indPres, 1) << "an order without a delivery address is a sale in person";

    const auto regra = [&](const std::function<void(nfe::NotaFiscal &)> &estraga) {
        TNFCeMontada m = certa;
        estraga(m.nota);
        return FakeSefaz::regraNFCe(GerarNFCe(motor, m).xml);
    };
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.ide.indPres = 4; }), 787);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) {
                  n.ide.indPres = 4;
                  n.dest = nfe::Destinatario{};
                  n.dest->CPF = QStringLiteral("52998224725");
                  n.dest->indIEDest = 9;
              }),
              788);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.total.vBC += money("0,01"); }), 531);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.total.vICMS += money("0,01"); }), 532);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.total.vFrete += money("0,01"); }), 535);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.total.vOutro += money("0,01"); }), 604);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.total.vNF += money("0,01"); }), 610);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.ide.indIntermed = 0; }), 435);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.transp.modFrete = 1; }), 753);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) {
                  n.transp.transporta = nfe::Transportadora{};
                  n.transp.transporta->CNPJ = n.emitente.CNPJ;
              }),
              754);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.det[1].prod.CEST.clear(); }), 806);
    ASSERT_TRUE(certa.nota.infRespTec);
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) { n.infRespTec->CNPJ = QStringLiteral("99888777000161"); }), 973);
    // What the numbering wrote before: the substituted line's rate in the totals.
    EXPECT_EQ(regra([](nfe::NotaFiscal &n) {
                  n.det[1].icms.vBC = money("7,00");
                  n.total.vBC += money("7,00");
              }),
              531);
}

// What stops a receipt before numbering for its recipient: only an NFC-e of a delivered order
// without the document or a whole address, and a document that is not one.
TEST_F(RegrasNFCeTest, OQueFaltaAoDestinatarioAntesDeNumerar)
{
    sql("insert into ENDERECO (CODIGO, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CEP) values (31, "
        "'RUA DOS PINHEIROS', '870', 'PINHEIROS', 3550308, 'SAO PAULO', 'SP', '05422-001')");
    criaVenda(conn, 1, {{}});
    TIdentificacaoNFCe id(conn);
    TDestinatarioNFCe semNada;
    TDestinatarioNFCe comCpf;
    comCpf.CNPJ_CPF = QStringLiteral("529.982.247-25");
    EXPECT_EQ(id.FaltaParaEmitir(1, semNada), "") << "a counter sale: the recipient is optional";
    EXPECT_FALSE(id.Entrega(1, comCpf).entrega);

    sql("update VENDAS_MASTER set ID_ENDERECO = 31 where CODIGO = 1");
    EXPECT_EQ(id.FaltaParaEmitir(1, semNada), TIdentificacaoNFCe::MsgEntregaSemDocumento());
    EXPECT_EQ(id.FaltaParaEmitir(1, comCpf), "") << "the order's own address completes it";
    const TIdentificacaoNFCe::TEntrega entrega = id.Entrega(1, comCpf);
    ASSERT_TRUE(entrega.entrega && entrega.endereco);
    EXPECT_EQ(entrega.endereco->ENDERECO, "RUA DOS PINHEIROS");
    TDestinatarioNFCe invalido = comCpf;
    invalido.CNPJ_CPF = QStringLiteral("529.982.247-24");
    EXPECT_EQ(id.FaltaParaEmitir(1, invalido), "Documento do destinatário: CPF INVÁLIDO!");

    sql("update ENDERECO set UF = null where CODIGO = 31");
    EXPECT_EQ(id.FaltaParaEmitir(1, comCpf), TIdentificacaoNFCe::MsgEntregaSemEndereco());

    sql("update VENDAS_PARAMETROS set TIPO_APLICATIVO = 'S' where EMPRESA = 1");
    EXPECT_EQ(id.FaltaParaEmitir(1, semNada), "") << "a CF-e takes its consumer from the rows";
}

// A discounted counter sale with a delivery fee as numbered, through the bookkeeping staging
// (without its document): each line's VL_ITEM is its gross value, VL_DESC its discount share,
// VL_OPR its TOTAL (net, with its surcharge share) and its share of the fee; the summaries add to
// the document's value, vNF, and the receipt's ICMS base, which holds the taxed line's share of
// the fee. A counter sale declares the fee as another charge (vOutro), so it is staged there.
TEST_F(RegrasNFCeTest, CupomComDescontoNoSped)
{
    sql("update EMPRESA set CRT = 3 where CODIGO = 1");
    sql("insert into SPED (CODIGO, DATA_INI, DATA_FIM, FK_EMPRESA) values (7, '2020-01-01', '2099-12-31', 1)");
    criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}}, "3,00", "1,00", "5,00");
    const int nfce = numera(1).codigo;
    sql(QStringLiteral("update NFCE_MASTER set SITUACAO = 'T' where CODIGO = %1").arg(nfce));
    TDadosSpedDocumentos sped(conn, 7);
    ASSERT_EQ(sped.ImportaSaidaNCFe({2020, 1, 1}, {2099, 12, 31}, 1), 1);
    ASSERT_EQ(sped.REGC190(), 2);
    // The fee's shares as the receipt's items carry them: 5,00 × 20 ÷ 27 = 3,70 and 1,30.
    EXPECT_EQ(coluna("select CST_ICMS || ' ' || VL_ITEM || ' ' || VL_DESC || ' ' || VL_OPR || ' ' || VL_BC_ICMS || ' ' "
                     "|| VL_ICMS from SPED_C170 order by CODIGO"),
              QStringList({"000 20.00 2.22 22.22 22.22 4.00", "060 7.00 0.78 7.78 0.00 0.00"}));
    EXPECT_EQ(coluna("select CST_ICMS || ' ' || CFOP || ' ' || VL_OPR || ' ' || VL_BC_ICMS || ' ' || VL_ICMS "
                     "from SPED_C190 order by CST_ICMS"),
              QStringList({"000 5102 22.22 22.22 4.00", "060 5405 7.78 0.00 0.00"}));
    EXPECT_EQ(coluna("select VL_DOC || ' ' || VL_MERC || ' ' || VL_DESC || ' ' || VL_OUT_DA || ' ' || VL_FRETE || ' ' "
                     "|| IND_FRT || ' ' || VL_BC_ICMS || ' ' || VL_ICMS from SPED_C100"),
              QStringList{"30.00 27.00 3.00 6.00 0.00 9.00 22.22 4.00"})
        << "the summaries' VL_OPR add up to the document's value (30,00: the receipt's TOTAL 25,00 and the "
           "fee), the discount taken once, the surcharge and the counter sale's fee its other expenses";
}

} // namespace
} // namespace tavo::test
