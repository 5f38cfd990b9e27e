// The NFC-e document of a numbered receipt, on a real database: the structures, and the
// signed XML made by the real engine with the test certificate, checked against the official
// schemas and its signature.

#include "MontagemNFCe.h"

#include "ErroNFCe.h"
#include "FakeSefaz.h"
#include "NFCeFixture.h"
#include "NumeracaoNFCe.h"
#include "TestDatabase.h"

#include "../platform/nfe/Fixtures.h"

#include "constantes/TipoPagamento.h"
#include "nfe/NfeEngineImpl.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavo::test {
namespace {

using namespace nfce;

TEST(DestinatarioNFCe, DocumentoPorTamanho)
{
    struct Caso
    {
        const char *digitado;
        const char *cpf;
        const char *cnpj;
        const char *erro;  // the start of the message; empty: accepted
    };
    const Caso casos[] = {
        {"", "", "", ""},
        {"   ", "", "", ""},
        {"000.000.000-00", "", "", ""},         // how the customer record keeps "no document"
        {"00.000.000/0000-00", "", "", ""},
        {"1234567890", "", "", ""},             // neither a CPF nor a CNPJ: an unidentified consumer
        {"529.982.247-25", "52998224725", "", ""},
        {"11.222.333/0001-81", "", "11222333000181", ""},
        {"12.abc.345/01de-35", "", "12ABC34501DE35", ""},  // alphanumeric CNPJ
        {"11.222.333/0001", "", "", "O CNPJ do destinatário (11.222.333/0001) está incompleto"},
        {"112223330001-8", "", "", "O CNPJ do destinatário (112223330001-8) está incompleto"},
        {"529.982.247-24", "", "", "Documento do destinatário: CPF INVÁLIDO!"},
        {"11.222.333/0001-80", "", "", "Documento do destinatário: CNPJ INVÁLIDO!"},
    };
    for (const Caso &c : casos) {
        const QString digitado = QString::fromUtf8(c.digitado);
        const QString erro = erroDe([&] {
            const TDocumentoDestinatario d = documentoDestinatario(digitado);
            EXPECT_EQ(d.cpf, QString::fromLatin1(c.cpf)) << c.digitado;
            EXPECT_EQ(d.cnpj, QString::fromLatin1(c.cnpj)) << c.digitado;
        });
        EXPECT_TRUE(*c.erro ? erro.startsWith(QString::fromUtf8(c.erro)) : erro.isEmpty())
            << c.digitado << " gave " << erro.toStdString();
    }
}

class MontagemNFCeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        criaCadastros(conn);
    }

    // Sale 1 numbered: 2 × PIZZA (20,00) and a REFRIGERANTE (7,00), 5,00 of delivery fee,
    // discount 3,00 and surcharge 1,00: the receipt's TOTAL is 25,00 and vNF 30,00.
    int numerada(int empresa = 1)
    {
        criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}}, "3,00", "1,00", "5,00", empresa);
        return NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, 1, QStringLiteral("CAIXA01"))).codigo;
    }

    TEntradaMontagem entrada(int nfce)
    {
        TEntradaMontagem e;
        e.nfce = nfce;
        e.destinatario = {"529.982.247-25", "JOAO DA SILVA", "(11) 97777-6666", "01310-100", "RUA AUGUSTA", "500",
                          "CONSOLACAO", 3550308, "SAO PAULO", "sp"};
        e.pagamento.venda = 1;
        e.pagamento.formas = {{1, "CARTAO CREDITO", Texto(TipoPagamento::CartaoCredito), money("10,00")},
                              {2, "DINHEIRO", Texto(TipoPagamento::Dinheiro), money("20,00")}};
        e.pagamento.troco = money("30,00");
        e.aliquotaIcms = [](const QString &, const QString &) { return money("18"); };
        return e;
    }
};

QString pagamentos(const nfe::NotaFiscal &n)
{
    QStringList t;
    for (const nfe::Pagamento &p : n.pag)
        t << QStringLiteral("%1 %2%3%4").arg(p.tPag, p.vPag.format(2), p.card ? QStringLiteral(" cartão") : QString(),
                                             p.xPag.isEmpty() ? QString() : QLatin1Char(' ') + p.xPag);
    return t.join(QStringLiteral(" | ")) + (n.vTroco ? QStringLiteral(" troco ") + n.vTroco->format(2) : QString());
}

// Simples Nacional and the normal regime: the real engine makes, signs and validates; the
// signature verifies with the test authority's certificate.
TEST_F(MontagemNFCeTest, DocumentoAssinadoValidaNosSchemasNosDoisRegimes)
{
    nfe::NfeEngineImpl motor;
    motor.configura(nfe::teste::configuracaoTeste());
    for (int empresa : {1, 2}) {
        SCOPED_TRACE(empresa);
        sql("delete from NFCE_DETALHE");
        sql("delete from NFCE_MASTER");
        sql("delete from VENDAS_DETALHE");
        sql("delete from VENDAS_MASTER");
        TNFCeMontada m = MontarNFCe(conn, entrada(numerada(empresa)));
        const nfe::DocumentoAssinado d = GerarNFCe(motor, m);
        EXPECT_TRUE(motor.valida(d.xml).isEmpty()) << motor.valida(d.xml).join('\n').toStdString();
        QByteArray saida;
        EXPECT_TRUE(nfe::teste::xmlsecVerifica(d.xml, &saida)) << saida.toStdString();
        EXPECT_EQ(nfe::teste::valorXml(d.xml, "vNF"), "30.00");
        EXPECT_EQ(nfe::teste::valorXml(d.xml, "CPF"), "52998224725");
        EXPECT_EQ(nfe::teste::valorXml(d.xml, "nNF"), "100");
        EXPECT_EQ(nfe::teste::valorXml(d.xml, "vTroco"), "30.00");
        EXPECT_EQ(nfe::teste::contaXml(d.xml, empresa == 1 ? "ICMSSN102" : "ICMS00"), 1);
        EXPECT_EQ(nfe::teste::contaXml(d.xml, empresa == 1 ? "ICMSSN500" : "ICMS60"), 1);
        EXPECT_EQ(m.nota.emitente.CRT, empresa == 1 ? 1 : 3);
    }
}

TEST_F(MontagemNFCeTest, ItensTotaisFreteEInformacoes)
{
    sql("update PRODUTO set COD_BENEFICIO = 'SP000001', MOTIVO_DESONERACAO = 9, CSTICMS = '040', CFOP = '5102' "
        "where CODIGO = 2");
    sql("update EMPRESA set CRT = 3 where CODIGO = 1");
    const TNFCeMontada m = MontarNFCe(conn, entrada(numerada()));
    const nfe::NotaFiscal &n = m.nota;

    EXPECT_EQ(n.ide.nNF, 100);
    EXPECT_EQ(n.ide.serie, 1);
    EXPECT_EQ(n.ide.cNF.size(), 8);
    EXPECT_EQ(n.ide.indPres, 1) << "an order without a delivery address is a sale in person";
    EXPECT_EQ(n.ide.tpAmb, nfe::Ambiente::Homologacao);
    EXPECT_EQ(n.emitente.CNPJ, "12345678000195");
    EXPECT_EQ(n.emitente.enderEmit.fone, "1133334444");
    ASSERT_EQ(n.det.size(), 2);
    const nfe::Produto &pizza = n.det[0].prod, &refri = n.det[1].prod;
    EXPECT_EQ(pizza.cEAN, "7891000100103");
    EXPECT_EQ(refri.cEAN, "SEM GTIN");
    EXPECT_EQ(pizza.vDesc + refri.vDesc, n.total.vDesc);
    EXPECT_EQ(pizza.vOutro + refri.vOutro, n.total.vOutro);
    EXPECT_EQ(n.total.vNF, money("30,00"));
    EXPECT_EQ(n.total.vNF, n.total.vProd - n.total.vDesc + n.total.vFrete + n.total.vOutro);
    EXPECT_EQ(pizza.CEST, "1703600");
    EXPECT_EQ(n.det[1].icms.orig, 2);
    EXPECT_EQ(n.det[1].icms.cst, "40");
    // TOTAL 7,00 − 0,78 + 0,26 = 6,48; 18 % waived: 6,48 × 18 ÷ 82.
    EXPECT_EQ(n.det[1].icms.vICMSDeson, money("1,42"));
    EXPECT_EQ(n.det[1].icms.motDesICMS, 9);
    EXPECT_EQ(n.total.vICMSDeson, money("1,42"));
    EXPECT_EQ(n.det[1].pis.cst, "04");
    EXPECT_EQ(n.infAdic.infCpl, "Sem cebola\r\nVolte sempre");
    ASSERT_TRUE(n.infRespTec);
    EXPECT_EQ(n.infRespTec->CNPJ, "99888777000100");
    EXPECT_EQ(n.infRespTec->fone, "11988887777");
    EXPECT_EQ(m.tributosFederais, money("3,95"));  // TRIB_FED 0,78 + 0,68 and TRIB_IMP 2,49, on the lines' TOTAL
    ASSERT_TRUE(n.dest && n.dest->enderDest);
    EXPECT_EQ(n.dest->enderDest->UF, "SP");
    EXPECT_EQ(n.dest->enderDest->fone, "11977776666");
}

TEST_F(MontagemNFCeTest, PagamentosComTrocoSomamOTotal)
{
    const int nfce = numerada();  // vNF 30,00
    struct Caso
    {
        QList<TPagamentoNFCe::Forma> formas;
        const char *troco;
        const char *esperado;
    };
    const QString dinheiro = Texto(TipoPagamento::Dinheiro);
    const Caso casos[] = {
        {{{1, "DINHEIRO", dinheiro, money("30,00")}}, "20,00", "01 50,00 troco 20,00"},
        {{{1, "CREDITO", Texto(TipoPagamento::CartaoCredito), money("18,00")},
          {2, "DINHEIRO", dinheiro, money("12,00")}},
         "3,00", "03 18,00 cartão | 01 15,00 troco 3,00"},
        // The stored letter in lower case is read as its kind.
        {{{1, "DEBITO", Texto(TipoPagamento::CartaoDebito).toLower(), money("30,00")},
          {2, "DINHEIRO", dinheiro, money("0,00")}},
         "0", "04 30,00 cartão"},
        {{{1, "PIX", Texto(TipoPagamento::Pix), money("25,00")},
          {2, "VALE", Texto(TipoPagamento::ValeRefeicao), money("5,00")}},
         "0", "17 25,00 cartão | 11 5,00"},
        // A letter that is no kind pays nothing.
        {{{1, "CONVENIO", Texto(TipoPagamento::Outro), money("30,00")}, {2, "???", "Z", money("9,00")}},
         "0", "99 30,00 CONVENIO"},
        // Forms that do not add up to the document: one cash entry of the total.
        {{{1, "DINHEIRO", dinheiro, money("10,00")}}, "0", "01 30,00"},
    };
    for (const Caso &c : casos) {
        TEntradaMontagem e = entrada(nfce);
        e.pagamento.formas.assign(c.formas.begin(), c.formas.end());
        e.pagamento.troco = money(c.troco);
        const nfe::NotaFiscal n = MontarNFCe(conn, e).nota;
        EXPECT_EQ(pagamentos(n), QString::fromUtf8(c.esperado));
        Currency soma;
        for (const nfe::Pagamento &p : n.pag)
            soma += p.vPag;
        EXPECT_EQ(soma - n.vTroco.value_or(Currency()), n.total.vNF) << c.esperado;
    }
}

// The delivery fee the shop charges, in the normal regime: on a home delivery it is freight,
// carried by the shop (modFrete 1, the shop as carrier, indIntermed 0); at the counter nothing
// is transported (modFrete 9, no carrier, no indIntermed) and the fee is another charge beside
// the surcharge. Either way the taxed line's ICMS base holds its share of the fee, vNF is the
// same, and the fake authority's rules take the signed document.
TEST_F(MontagemNFCeTest, TaxaDeEntregaFreteNaEntregaOutraDespesaNoBalcao)
{
    nfe::NfeEngineImpl motor;
    motor.configura(nfe::teste::configuracaoTeste());
    sql("update EMPRESA set CRT = 3 where CODIGO = 1");
    sql("insert into ENDERECO (CODIGO, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CEP) values (31, "
        "'RUA DOS PINHEIROS', '870', 'PINHEIROS', 3550308, 'SAO PAULO', 'SP', '05422-001')");
    const int nfce = numerada();
    // The pizza: TOTAL 20,00 − 2,22 + 0,74 = 18,52 and 5,00 × 20 ÷ 27 = 3,70 of the fee; 18 %.
    EXPECT_EQ(coluna(QStringLiteral("select BASE_ICMS || ' ' || VALOR_ICMS from NFCE_DETALHE where FKVENDA = %1 "
                                    "and ID_PRODUTO = 1").arg(nfce)),
              QStringList{"22.22 4.00"});
    for (const bool entrega : {false, true}) {
        SCOPED_TRACE(entrega ? "entrega" : "balcão");
        sql(QStringLiteral("update VENDAS_MASTER set ID_ENDERECO = %1 where CODIGO = 1").arg(entrega ? 31 : 0));
        TNFCeMontada m = MontarNFCe(conn, entrada(nfce));
        const nfe::NotaFiscal &n = m.nota;
        const nfe::Produto &pizza = n.det[0].prod, &refri = n.det[1].prod;
        EXPECT_EQ(n.ide.indPres, entrega ? 4 : 1);
        EXPECT_EQ(n.ide.indIntermed, entrega ? std::optional<int>(0) : std::nullopt);
        EXPECT_EQ(n.transp.modFrete, entrega ? 1 : 9);
        EXPECT_EQ(n.transp.transporta.has_value(), entrega);
        const Currency frete = entrega ? money("3,70") : Currency(), outro = entrega ? Currency() : money("3,70");
        EXPECT_EQ(pizza.vFrete, frete);
        EXPECT_EQ(pizza.vOutro, money("0,74") + outro);
        EXPECT_EQ(pizza.vFrete + refri.vFrete, n.total.vFrete);
        EXPECT_EQ(pizza.vOutro + refri.vOutro, n.total.vOutro);
        EXPECT_EQ(n.total.vFrete, entrega ? money("5,00") : Currency());
        EXPECT_EQ(n.total.vOutro, entrega ? money("1,00") : money("6,00"));
        EXPECT_EQ(n.total.vNF, money("30,00"));
        EXPECT_EQ(n.det[0].icms.vBC, money("22,22"));
        EXPECT_EQ(n.total.vBC, money("22,22"));
        EXPECT_EQ(n.total.vICMS, money("4,00"));
        const QByteArray xml = GerarNFCe(motor, m).xml;
        EXPECT_TRUE(motor.valida(xml).isEmpty()) << motor.valida(xml).join('\n').toStdString();
        EXPECT_EQ(FakeSefaz::regraNFCe(xml), 0);
        EXPECT_EQ(xml.contains("<transp><modFrete>9</modFrete></transp>"), !entrega) << xml.toStdString();
    }
}

// What the item takes from the product row, case by case on the same receipt.
TEST_F(MontagemNFCeTest, CodigoDeBarrasOrigemCombustivelERegime)
{
    const TEntradaMontagem e = entrada(numerada());
    auto item = [&] { return MontarNFCe(conn, e).nota.det[0]; };

    const std::pair<const char *, const char *> barras[] = {
        {"7891000100103", "7891000100103"}, {"012345678905", "0012345678905"}, {"96385074", "0000096385074"},
        {"777", "SEM GTIN"}, {"SEM GTIN", "SEM GTIN"}, {"", "SEM GTIN"}, {"ABC123", "SEM GTIN"}, {"0000", "SEM GTIN"},
    };
    for (const auto &[codigo, cEAN] : barras) {
        sql(QStringLiteral("update NFCE_DETALHE set COD_BARRA = '%1' where ID_PRODUTO = 1").arg(QLatin1String(codigo)));
        const nfe::Item it = item();
        EXPECT_EQ(it.prod.cEAN, QLatin1String(cEAN)) << codigo;
        EXPECT_EQ(it.prod.cEANTrib, QLatin1String(cEAN)) << codigo;
    }
    sql("update EMPRESA set INFORMAR_GTIN = 'N' where CODIGO = 1");
    EXPECT_EQ(item().prod.cEAN, "SEM GTIN") << "the company does not declare GTINs";

    const std::pair<const char *, int> origens[] = {{"NULL", 0}, {"0", 0}, {"1", 1}, {"6", 6}, {"7", 8}, {"8", 0}, {"9", 0}};
    for (const auto &[origem, orig] : origens) {
        sql(QStringLiteral("update PRODUTO set ORIGEM = %1 where CODIGO = 1").arg(QLatin1String(origem)));
        EXPECT_EQ(item().icms.orig, orig) << origem;
    }

    EXPECT_FALSE(item().prod.comb);
    sql("update PRODUTO set COMBUSTIVEL = 'S', ANP = '210203001', GLP = 50, PESO_LIQ = 13 where CODIGO = 1");
    const nfe::Item combustivel = item();
    ASSERT_TRUE(combustivel.prod.comb);
    EXPECT_EQ(combustivel.prod.comb->cProdANP, "210203001");
    EXPECT_EQ(combustivel.prod.comb->UFCons, "SP");
    EXPECT_EQ(combustivel.prod.comb->pGLP, money("50"));
    EXPECT_FALSE(combustivel.prod.comb->pGNn);

    sql("update EMPRESA set RESPONSAVEL_TECNICO = 'N', CRT = 2 where CODIGO = 1");
    const nfe::NotaFiscal n = MontarNFCe(conn, e).nota;
    EXPECT_FALSE(n.infRespTec);
    EXPECT_EQ(n.emitente.CRT, 2);
    EXPECT_EQ(n.det[0].icms.cst, "00") << "CRT 2 is not Simples Nacional";
    sql("update EMPRESA set CRT = 0 where CODIGO = 1");
    EXPECT_EQ(erroDe([&] { MontarNFCe(conn, e); }),
              "Erro:Regime tributário (CRT) da empresa inválido: 0. Corrija o cadastro da empresa.");
}

// The offline contingency form, for a receipt the authority could not be reached for.
TEST_F(MontagemNFCeTest, FormaDeContingenciaOffline)
{
    TEntradaMontagem e = entrada(numerada());
    e.contingencia = QDateTime::currentDateTime().addSecs(-60);
    TNFCeMontada m = MontarNFCe(conn, e);
    EXPECT_EQ(m.nota.ide.tpEmis, nfe::TipoEmissao::ContingenciaOffline);
    EXPECT_EQ(m.nota.ide.xJust, "Problema de conexão Internet");
    EXPECT_EQ(m.nota.infAdic.infCpl, "NFCe EMITIDA EM MODO DE CONTINGÊNCIA - MOTIVO:SEM INTERNET\r\nSem cebola");
    nfe::NfeEngineImpl motor;
    motor.configura(nfe::teste::configuracaoTeste());
    const nfe::DocumentoAssinado d = GerarNFCe(motor, m);
    EXPECT_EQ(d.chave.mid(34, 1), "9") << "the key carries the emission type";
    EXPECT_EQ(nfe::teste::valorXml(d.xml, "tpEmis"), "9");
    EXPECT_TRUE(motor.valida(d.xml).isEmpty());
}

// Without the payment screen the sale's own payment rows are the payments.
TEST_F(MontagemNFCeTest, PagamentoLidoDaVenda)
{
    const int nfce = numerada();
    sql("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) values (1, 'DINHEIRO', 'D')");
    sql("insert into FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) values (2, 'PIX', 'B')");
    sql("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) values (12, 1, 2, 12.50)");
    sql("insert into VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR) values (11, 1, 1, 17.50)");
    sql("update VENDAS_MASTER set TROCO = 2.50 where CODIGO = 1");
    TEntradaMontagem e = entrada(nfce);
    e.pagamento = pagamentoDaVenda(conn, 1);
    EXPECT_EQ(pagamentos(MontarNFCe(conn, e).nota), "01 20,00 | 17 12,50 cartão troco 2,50");
}

TEST_F(MontagemNFCeTest, DestinatarioAmbienteERecusas)
{
    const int nfce = numerada();
    TEntradaMontagem e = entrada(nfce);

    e.destinatario.CNPJ_CPF = "000.000.000-00";
    EXPECT_FALSE(MontarNFCe(conn, e).nota.dest) << "no document: an unidentified consumer";
    e.destinatario.CNPJ_CPF = "11.222.333/0001-81";
    e.destinatario.ENDERECO.clear();
    const nfe::NotaFiscal n = MontarNFCe(conn, e).nota;
    ASSERT_TRUE(n.dest);
    EXPECT_EQ(n.dest->CNPJ, "11222333000181");
    EXPECT_FALSE(n.dest->enderDest) << "half an address is left out";
    e.destinatario.CNPJ_CPF = "1122233300018";
    EXPECT_TRUE(erroDe([&] { MontarNFCe(conn, e); }).startsWith("Erro:O CNPJ do destinatário (1122233300018) está incompleto"));
    e = entrada(nfce);

    sql("update VENDAS_PARAMETROS set AMBIENTE = 0 where EMPRESA = 1");
    EXPECT_EQ(MontarNFCe(conn, e).nota.ide.tpAmb, nfe::Ambiente::Producao);
    sql("update VENDAS_PARAMETROS set AMBIENTE = 2 where EMPRESA = 1");
    EXPECT_EQ(erroDe([&] { MontarNFCe(conn, e); }),
              "Erro:Ambiente de emissão da NFC-e inválido (2): informe 0 para produção ou 1 para homologação nos "
              "parâmetros fiscais.\nDefina na retaguarda, nos parâmetros fiscais da empresa (VENDAS_PARAMETROS: AMBIENTE).");
    sql("update VENDAS_PARAMETROS set AMBIENTE = 1 where EMPRESA = 1");

    // Unknown tax codes name the product and the code.
    sql("update NFCE_DETALHE set CST_PIS = '03' where ID_PRODUTO = 2");
    EXPECT_EQ(erroDe([&] { MontarNFCe(conn, e); }),
              "Erro:Produto 2 - REFRIGERANTE 2L: CST de PIS \"03\" não aceito na NFC-e. Corrija o cadastro do produto.");
    sql("update NFCE_DETALHE set CST_PIS = '04', CST = '045' where ID_PRODUTO = 2");
    sql("update EMPRESA set CRT = 3 where CODIGO = 1");
    EXPECT_EQ(erroDe([&] { MontarNFCe(conn, e); }),
              "Erro:Produto 2 - REFRIGERANTE 2L: CST de ICMS \"045\" não aceito na NFC-e. Corrija o cadastro do produto.");
    // Under Simples Nacional an unknown CSOSN is 102; CST 20 puts the fiscal note.
    sql("update NFCE_DETALHE set CST = '020', CSOSN = '999' where ID_PRODUTO = 2");
    EXPECT_EQ(MontarNFCe(conn, e).nota.infAdic.infAdFisco.left(36), "Credito presumido na base de calculo");
    sql("update EMPRESA set CRT = 1 where CODIGO = 1");
    EXPECT_EQ(MontarNFCe(conn, e).nota.det[1].icms.cst, "102");

    // The technical responsible's CNPJ is checked where it is read (rule 973), its setting named.
    sql("update CONFIG set CNPJ = '99.888.777/0001-61'");
    EXPECT_EQ(erroDe([&] { MontarNFCe(conn, e); }),
              "Erro:O CNPJ do responsável técnico (\"99.888.777/0001-61\") é inválido: CNPJ INVÁLIDO!\nCorrija-o nos dados "
              "do suporte (tabela CONFIG, coluna CNPJ) ou desligue o responsável técnico no cadastro da empresa "
              "(EMPRESA.RESPONSAVEL_TECNICO).");
    sql("update CONFIG set CNPJ = ''");
    EXPECT_TRUE(erroDe([&] { MontarNFCe(conn, e); }).contains("é inválido: CNPJ NÃO INFORMADO!"));
    sql("update EMPRESA set RESPONSAVEL_TECNICO = 'N' where CODIGO = 1");
    EXPECT_FALSE(MontarNFCe(conn, e).nota.infRespTec) << "not read when the company does not send it";
    sql("update CONFIG set CNPJ = '99.888.777/0001-00'");

    // The engine's refusal comes back with the same prefix.
    nfe::NfeEngineImpl motor;
    nfe::ConfiguracaoNFe cfg = nfe::teste::configuracaoTeste();
    cfg.certificado.clear();
    motor.configura(cfg);
    TNFCeMontada m = MontarNFCe(conn, e);
    EXPECT_EQ(erroDe([&] { GerarNFCe(motor, m); }), "Erro:Configure o certificado digital.");
}

} // namespace
} // namespace tavo::test
