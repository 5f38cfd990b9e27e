// The documents of a period staged for the bookkeeping file, on a real database: each
// importer's headers and lines column by column, the summaries, and a run that fails half-way.

#include "SpedDocumentosNoBanco.h"

#include "DadosSped.h"
#include "MontagemNFCe.h"
#include "NFCeFixture.h"
#include "NumeracaoNFCe.h"

#include "../platform/nfe/Fixtures.h"

#include "constantes/TipoPagamento.h"
#include "nfe/NfeEngineImpl.h"

using namespace tavo;
using namespace tavo::test;

namespace {

const char CabecalhoDe[] = "select * from SPED_C100 where FK_SPED = 7 and NUM_DOC = %1 and COD_MOD = '%2'";
const char LinhaDe[] = "select l.* from SPED_C170 l join SPED_C100 c on c.CODIGO = l.FK_C100 "
                       "where c.FK_SPED = 7 and c.NUM_DOC = %1 and c.COD_MOD = '%2' and l.FK_PRODUTO = %3";

} // namespace

TEST(SpedDocumentosRegras, SituacoesPisCofinsPorTabela)
{
    const struct
    {
        const char *pis, *cofins, *cstPis, *cstCofins;
    } casos[] = {
        {"01", "01", "50", "50"}, {"04", "73", "50", "50"}, {"06", "06", "50", "50"}, {"07", "07", "71", "71"},
        {"08", "04", "74", "74"}, {"09", "09", "72", "72"}, {"49", "49", "99", "99"},
        // outside the table: CST_PIS keeps the COFINS situation, CST_COFINS stays empty
        {"70", "73", "73", ""}, {"", "01", "01", ""}, {"50", "", "", ""},
    };
    for (const auto &c : casos) {
        const auto [pis, cofins] = TDadosSpedDocumentos::SituacoesPisCofins(c.pis, c.cofins);
        EXPECT_EQ(pis, QString::fromLatin1(c.cstPis)) << c.pis << "/" << c.cofins;
        EXPECT_EQ(cofins, QString::fromLatin1(c.cstCofins)) << c.pis << "/" << c.cofins;
    }
}

TEST(SpedDocumentosRegras, ProporcaoArredondaUmaVezMeioParaLonge)
{
    const struct
    {
        const char *valor, *parte, *todo, *esperado;
    } casos[] = {
        {"600,00", "7,00", "1.000,00", "4,20"},
        {"50,00", "18,00", "100,00", "9,00"},
        {"10,00", "1,00", "3,00", "3,33"},
        {"1,00", "1,00", "8,00", "0,13"},    // 0,125 away from zero
        {"-1,00", "1,00", "8,00", "-0,13"},
        {"0,99", "0,01", "2,00", "0,00"},    // 0,00495: rounding to four places first would give 0,01
        {"100,00", "12,00", "0,00", "0,00"}, // no ICMS base: no share, no division
    };
    for (const auto &c : casos)
        EXPECT_EQ(TDadosSpedDocumentos::Proporcao(money(c.valor), money(c.parte), money(c.todo)), money(c.esperado))
            << c.valor << " x " << c.parte << " / " << c.todo;
}

TEST(SpedDocumentosRegras, CodigoParticipante)
{
    EXPECT_EQ(TDadosSpedDocumentos::CodigoParticipante('1', 25), 125);
    EXPECT_EQ(TDadosSpedDocumentos::CodigoParticipante('2', 25), 225);
    EXPECT_EQ(TDadosSpedDocumentos::CodigoParticipante('2', 0), 0);            // no customer: no participant
    EXPECT_EQ(TDadosSpedDocumentos::CodigoParticipante('2', 999999999), 0);    // "2999999999" passes the column
    EXPECT_EQ(TDadosSpedDocumentos::CodigoParticipante('1', 99999999), 199999999);
}

TEST_F(SpedDocumentosNoBanco, ComprasDoPeriodoComDiferencaERateioDoSt)
{
    EXPECT_EQ(sped.ImportaEntradaCompra(inicio(), fim(), 1), 4);
    // by note number as text; another company's, February's, model 59 and open purchases stay out
    EXPECT_EQ(coluna("select NUM_DOC from SPED_C100 order by CODIGO"), (QStringList{"123", "124", "125", "0"}));

    confere(registro(QString::fromLatin1(CabecalhoDe).arg(123).arg("55")),
            {{"IND_OPER", "0"}, {"IND_EMIT", "1"}, {"COD_MOD", "55"}, {"COD_SIT", "00"}, {"SER", "1"},
             {"CHV_NFE", "35250111222333000181550010000001231000001230"}, {"DT_DOC", "09/01/2025"},
             {"DT_E_S", "10/01/2025"}, {"VL_DOC", "1.110,00"}, {"IND_PGTO", "9"}, {"VL_DESC", "20,00"},
             {"VL_ABAT_NT", "<nulo>"}, {"VL_MERC", "1.000,00"}, {"IND_FRT", "2,00"}, {"VL_SEGURO", "10,00"},
             // DESPESAS 5 + the difference 1.110 - (1.000 + 50 + 10 + 5 - 20 + 40 + 18) = 7
             {"VL_OUT_DA", "12,00"}, {"VL_BC_ICMS", "1.000,00"}, {"VL_ICMS", "180,00"}, {"VL_BC_ICMS_ST", "100,00"},
             {"VL_ICMS_ST", "18,00"}, {"VL_IPI", "40,00"}, {"VL_PIS", "6,50"}, {"VL_COFINS", "30,00"},
             {"VL_PIS_ST", "<nulo>"}, {"VL_COFINS_ST", "<nulo>"}, {"VL_FRETE", "50,00"}, {"FK_PARTICIPANTES", "125"},
             {"FK_SPED", "7"}, {"FK_EMPRESA", "1"}, {"FK_USUARIO", "<nulo>"}, {"TABELA", "<nulo>"},
             {"TABELA_CODIGO", "<nulo>"}},
            "finished purchase");
    confere(registro(QString::fromLatin1(LinhaDe).arg(123).arg("55").arg(10)),
            {{"DESCRICAO", "PIZZA GRANDE"}, {"QTD", "2,0000"}, {"VL_ITEM", "600,00"}, {"VL_DESC", "10,00"},
             {"IND_MOV", "0"}, {"CFOP", "1102"}, {"CST_ICMS", "000"}, {"COD_NAT", "<nulo>"}, {"VL_BC_ICMS", "600,00"},
             {"ALIQ_ICM", "18,00"}, {"VL_ICMS", "108,00"}, {"VL_BC_ICMS_ST", "50,00"}, {"ALIQ_ST", "18,00"},
             {"VL_ICMS_ST", "9,00"},  // no ST of its own: 50 x 18 / 100
             {"IND_APUR", "<nulo>"}, {"CST_IPI", "50"}, {"COD_ENQ", "<nulo>"}, {"VL_BC_IPI", "600,00"},
             {"ALIQ_IPI", "5,00"}, {"VL_IPI", "30,00"}, {"CST_PIS", "74"}, {"VL_BC_PIS", "600,00"},
             {"ALIQ_PIS_PERC", "0,6500"}, {"QUANT_BC_PIS", "<nulo>"}, {"ALIQ_PIS_R", "<nulo>"}, {"VL_PIS", "3,90"},
             {"CST_COFINS", "74"}, {"VL_BC_COFINS", "600,00"}, {"ALIQ_COFINS_PERC", "3,0000"},
             {"QUANT_BC_COFINS", "<nulo>"}, {"ALIQ_COFINS_R", "<nulo>"}, {"VL_COFINS", "18,00"},
             {"COD_CTA", "<nulo>"},
             // 600 + 30 + 6 + 3 + 30 + 0 - 10, plus its share 600 x 7 / 1.000
             {"VL_OPR", "663,20"}, {"FK_PRODUTO", "10"}, {"FK_UNIDADE", "1"}, {"FK_EMPRESA", "1"},
             {"FK_USUARIO", "<nulo>"}},
            "line with an ST base");
    confere(registro(QString::fromLatin1(LinhaDe).arg(123).arg("55").arg(11)),
            {{"QTD", "1,5000"}, {"CST_ICMS", "060"}, {"VL_BC_ICMS_ST", "0,00"}, {"ALIQ_ST", "0,00"},
             {"VL_ICMS_ST", "0,00"}, {"CST_IPI", "<nulo>"}, {"CST_PIS", "73"}, {"CST_COFINS", "<nulo>"},
             {"VL_OPR", "426,00"},    // no ST base: no share
             {"FK_UNIDADE", "3"}},    // LT is not among the batch's units: the unit staged for the product
            "line without an ST base, PIS situation outside the table");

    confere(registro(QString::fromLatin1(CabecalhoDe).arg(0).arg("01")),
            {{"COD_SIT", "02"}, {"SER", "00"}, {"FK_PARTICIPANTES", "126"}, {"VL_OUT_DA", "0,00"}},
            "cancelled purchase: number A-77 and series 001 cut to the column");
    EXPECT_EQ(coluna("select count(*) from SPED_C170 l join SPED_C100 c on c.CODIGO = l.FK_C100 where c.COD_SIT = '02'"),
              QStringList{"0"});

    // ST base without an ICMS base: the ICMS ratio is 0, the ST ratio still applies
    confere(registro(QString::fromLatin1(CabecalhoDe).arg(125).arg("55")), {{"VL_OUT_DA", "12,00"}}, "no ICMS base");
    confere(registro(QString::fromLatin1(LinhaDe).arg(125).arg("55").arg(12)),
            {{"VL_ICMS_ST", "18,00"}, {"VL_OPR", "100,00"}, {"FK_UNIDADE", "1"}},  // no unit of its own: the first
            "line of a purchase without an ICMS base");
    // parts adding up to the total: difference 0, no share; the line's own ST counts
    confere(registro(QString::fromLatin1(CabecalhoDe).arg(124).arg("1B")), {{"VL_OUT_DA", "5,00"}}, "difference 0");
    confere(registro(QString::fromLatin1(LinhaDe).arg(124).arg("1B").arg(10)),
            {{"VL_ICMS_ST", "18,00"}, {"VL_OPR", "118,00"}}, "line of a purchase with difference 0");
}

TEST_F(SpedDocumentosNoBanco, NotasDeEntradaEmitidasPelaEmpresa)
{
    EXPECT_EQ(sped.ImportaEntradaNFe(inicio(), fim(), 1), 2);
    EXPECT_EQ(coluna("select NUM_DOC || '/' || COD_SIT from SPED_C100 order by CODIGO"),
              (QStringList{"499/04", "500/00"}));  // by number; the invoice of an outgoing CFOP stays out
    confere(registro(QString::fromLatin1(CabecalhoDe).arg(500).arg("55")),
            {{"IND_OPER", "0"}, {"IND_EMIT", "0"}, {"COD_MOD", "55"}, {"COD_SIT", "00"}, {"SER", "1"},
             {"CHV_NFE", "35250111222333000181550010000005001000005001"}, {"DT_DOC", "05/01/2025"},
             {"DT_E_S", "05/01/2025"}, {"VL_DOC", "312,00"}, {"IND_PGTO", "9"}, {"VL_DESC", "3,00"},
             {"VL_MERC", "300,00"}, {"IND_FRT", "9,00"}, {"VL_SEGURO", "6,00"}, {"VL_OUT_DA", "4,00"},
             {"VL_FRETE", "5,00"}, {"VL_BC_ICMS", "300,00"}, {"VL_ICMS", "54,00"}, {"VL_BC_ICMS_ST", "0,00"},
             {"VL_ICMS_ST", "0,00"}, {"VL_IPI", "0,00"}, {"VL_PIS", "1,95"}, {"VL_COFINS", "9,00"},
             {"FK_PARTICIPANTES", "125"}, {"FK_SPED", "7"}},
            "invoice in");
    confere(registro(QString::fromLatin1(LinhaDe).arg(500).arg("55").arg(10)),
            {{"DESCRICAO", "PIZZA GRANDE"}, {"QTD", "3,0000"}, {"VL_ITEM", "200,00"}, {"VL_DESC", "2,00"},
             {"IND_MOV", "0"}, {"CST_ICMS", "000"}, {"CFOP", "1102"}, {"VL_BC_ICMS", "200,00"}, {"ALIQ_ICM", "18,00"},
             {"VL_ICMS", "36,00"}, {"VL_BC_ICMS_ST", "10,00"}, {"ALIQ_ST", "12,00"}, {"VL_ICMS_ST", "1,20"},
             {"CST_IPI", "49"}, {"VL_BC_IPI", "200,00"}, {"ALIQ_IPI", "1,00"}, {"VL_IPI", "2,00"},
             {"CST_PIS", "50"}, {"CST_COFINS", "50"}, {"VL_BC_PIS", "200,00"}, {"ALIQ_PIS_PERC", "0,6500"},
             {"VL_PIS", "1,30"}, {"VL_BC_COFINS", "200,00"}, {"ALIQ_COFINS_PERC", "3,0000"}, {"VL_COFINS", "6,00"},
             {"VL_OPR", "211,20"},  // 200 + 2 + 4 + 3 + 3 + 1,20 - 2
             {"FK_UNIDADE", "1"}},  // the product's unit (UN), not the line's
            "invoice line in");
    confere(registro(QString::fromLatin1(LinhaDe).arg(500).arg("55").arg(11)),
            {{"CST_PIS", "99"}, {"CST_COFINS", "99"}, {"VL_OPR", "99,00"}, {"FK_UNIDADE", "3"}}, "second line");
    EXPECT_EQ(coluna("select count(*) from SPED_C170"), QStringList{"3"});  // the denied invoice's line too
}

TEST_F(SpedDocumentosNoBanco, NotasDeSaidaDaEmpresa)
{
    EXPECT_EQ(sped.ImportaSaidaNFe(inicio(), fim(), 1), 3);
    EXPECT_EQ(coluna("select NUM_DOC || '/' || coalesce(COD_SIT, '<nulo>') from SPED_C100 order by CODIGO"),
              (QStringList{"800/00", "801/<nulo>", "802/02"}));
    confere(registro(QString::fromLatin1(CabecalhoDe).arg(800).arg("55")),
            {{"IND_OPER", "1"}, {"IND_EMIT", "0"}, {"COD_MOD", "55"}, {"SER", "2"}, {"DT_DOC", "07/01/2025"},
             {"DT_E_S", "07/01/2025"}, {"VL_DOC", "156,00"}, {"VL_MERC", "150,00"}, {"IND_FRT", "9,00"},
             {"VL_SEGURO", "3,00"}, {"VL_OUT_DA", "1,00"}, {"VL_FRETE", "2,00"}, {"VL_BC_ICMS", "150,00"},
             {"VL_ICMS", "27,00"}, {"VL_PIS", "0,98"}, {"VL_COFINS", "4,50"}, {"FK_PARTICIPANTES", "240"}},
            "invoice out");
    confere(registro(QString::fromLatin1(LinhaDe).arg(800).arg("55").arg(10)),
            {{"QTD", "2,5000"}, {"VL_ITEM", "150,00"}, {"CST_IPI", "53"}, {"VL_BC_ICMS_ST", "0,00"},
             {"CST_PIS", "49"}, {"CST_COFINS", "49"},  // whatever the line says
             {"VL_OPR", "156,00"}, {"FK_UNIDADE", "2"}},  // the line's unit (KG)
            "invoice line out");
    EXPECT_EQ(coluna("select count(*) from SPED_C170"), QStringList{"1"});  // only the authorised one's
}

TEST_F(SpedDocumentosNoBanco, CuponsFiscaisDaEmpresa)
{
    EXPECT_EQ(sped.ImportaSaidaNCFe(inicio(), fim(), 1), 2);
    EXPECT_EQ(coluna("select NUM_DOC || '/' || COD_SIT from SPED_C100 order by CODIGO"),
              (QStringList{"9/00", "10/02"}));  // open, February's and another company's stay out
    confere(registro(QString::fromLatin1(CabecalhoDe).arg(9).arg("65")),
            {{"IND_OPER", "1"}, {"IND_EMIT", "0"}, {"COD_MOD", "65"}, {"SER", "1"}, {"DT_DOC", "03/01/2025"},
             {"DT_E_S", "03/01/2025"}, {"VL_DOC", "126,00"}, {"IND_PGTO", "9"}, {"VL_DESC", "5,00"},
             {"VL_MERC", "131,00"}, {"IND_FRT", "9,00"}, {"VL_SEGURO", "0,00"}, {"VL_OUT_DA", "0,00"},
             {"VL_FRETE", "0,00"}, {"VL_BC_ICMS", "126,00"}, {"VL_ICMS", "22,68"}, {"VL_BC_ICMS_ST", "0,00"},
             {"VL_ICMS_ST", "0,00"}, {"VL_IPI", "0,00"}, {"VL_PIS", "0,82"}, {"VL_COFINS", "3,78"},
             {"FK_PARTICIPANTES", "230"}},
            "receipt");
    confere(registro(QString::fromLatin1(LinhaDe).arg(9).arg("65").arg(10)),
            {{"DESCRICAO", "PIZZA GRANDE"}, {"QTD", "2,0000"},
             {"VL_ITEM", "100,00"},  // VALOR_ITEM, the gross value; without TOTAL the operation is 100 − 5
             {"VL_DESC", "5,00"}, {"IND_MOV", "0"}, {"CST_ICMS", "102"}, {"CFOP", "5102"}, {"VL_BC_ICMS", "95,00"},
             {"ALIQ_ICM", "18,00"}, {"VL_ICMS", "17,10"}, {"VL_BC_ICMS_ST", "0,00"}, {"ALIQ_ST", "0,00"},
             {"VL_ICMS_ST", "0,00"}, {"CST_IPI", "99"}, {"VL_BC_IPI", "0,00"}, {"ALIQ_IPI", "0,00"},
             {"VL_IPI", "0,00"}, {"CST_PIS", "50"}, {"CST_COFINS", "50"}, {"VL_BC_PIS", "95,00"},
             {"ALIQ_PIS_PERC", "0,6500"}, {"VL_PIS", "0,62"}, {"VL_BC_COFINS", "95,00"},
             {"ALIQ_COFINS_PERC", "3,0000"}, {"VL_COFINS", "2,85"}, {"VL_OPR", "95,00"}, {"FK_UNIDADE", "1"}},
            "receipt line");
    confere(registro(QString::fromLatin1(LinhaDe).arg(9).arg("65").arg(11)),
            {{"VL_ITEM", "31,00"}, {"VL_DESC", "0,00"}, {"VL_OPR", "30,00"}, {"CST_PIS", "71"},
             {"FK_UNIDADE", "3"}},  // VALOR_ITEM, and TOTAL the operation's value; LT unstaged: the product's unit
            "receipt line with TOTAL");
    confere(registro(QString::fromLatin1(LinhaDe).arg(9).arg("65").arg(12)),
            {{"CST_PIS", "99"}, {"FK_UNIDADE", "1"}}, "receipt line of a product without a staged unit");
    // the cancelled receipt: its line, and no participant without a customer
    confere(registro(QString::fromLatin1(CabecalhoDe).arg(10).arg("65")), {{"FK_PARTICIPANTES", "<nulo>"}},
            "cancelled receipt");
    confere(registro(QString::fromLatin1(LinhaDe).arg(10).arg("65").arg(10)), {{"VL_ITEM", "40,00"}},
            "cancelled receipt's line");
}

// The staging module runs the documents' importers on its own batch, and refuses without one.
TEST_F(SpedDocumentosNoBanco, OModuloImportaOsDocumentosDoSeuLote)
{
    TDadosSped modulo;
    modulo.setConexao(&conn);
    EXPECT_THROW(modulo.ImportaSaidaNCFe(inicio(), fim(), 1), std::runtime_error);
    modulo.CodSped = Lote;
    EXPECT_EQ(modulo.ImportaSaidaNCFe(inicio(), fim(), 1), 2);
    EXPECT_EQ(coluna("select count(*) from SPED_C100 where FK_SPED = 7"), QStringList{"2"});
    EXPECT_GT(modulo.REGC190(), 0);
}

TEST_F(SpedDocumentosNoBanco, ResumosPorSituacaoCfopEAliquota)
{
    sped.ImportaEntradaCompra(inicio(), fim(), 1);
    sped.ImportaEntradaNFe(inicio(), fim(), 1);
    sped.ImportaSaidaNCFe(inicio(), fim(), 1);
    sped.ImportaSaidaNFe(inicio(), fim(), 1);
    EXPECT_EQ(sped.REGC190(), 7);
    // models 01 and 1B, cancelled, denied and '5' invoices and the cancelled receipt get none;
    // lines of one situation, CFOP and rate are added up
    EXPECT_EQ(coluna("select c.NUM_DOC || ' ' || g.CST_ICMS || ' ' || g.CFOP || ' ' || g.ALIQ_ICMS || ' ' || "
                     "g.VL_OPR || ' ' || g.VL_BC_ICMS || ' ' || g.VL_ICMS || ' ' || g.VL_BC_ICMS_ST || ' ' || "
                     "g.VL_ICMS_ST || ' ' || g.VL_IPI || ' ' || coalesce(cast(g.VL_RED_BC as varchar(20)), '-') || ' ' || "
                     "coalesce(g.COD_OBS, '-') || ' ' || g.FK_EMPRESA "
                     "from SPED_C190 g join SPED_C100 c on c.CODIGO = g.FK_C100 order by g.CODIGO")
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              QStringList({
                  "123 000 1102 18.00 663.20 600.00 108.00 50.00 9.00 30.00 - - 1",
                  "123 060 1102 0.00 426.00 0.00 0.00 0.00 0.00 10.00 - - 1",
                  "125 010 1102 18.00 100.00 100.00 0.00 100.00 18.00 0.00 - - 1",
                  "500 000 1102 18.00 310.20 300.00 54.00 10.00 1.20 2.00 - - 1",
                  "9 040 5102 0.00 1.00 0.00 0.00 0.00 0.00 0.00 - - 1",
                  "9 102 5102 18.00 125.00 125.00 22.50 0.00 0.00 0.00 - - 1",
                  "800 000 5102 18.00 156.00 150.00 27.00 0.00 0.00 0.00 - - 1",
              })
                  .join(QLatin1Char('\n'))
                  .toStdString());
}

TEST_F(SpedDocumentosNoBanco, UmaFalhaNoMeioNaoDeixaNadaDaquelaImportacao)
{
    sped.ImportaEntradaNFe(inicio(), fim(), 1);
    // the third line of the first receipt is refused, after its header and two lines
    sql(QStringLiteral("create exception E_TESTE_FALHA 'linha recusada'"));
    sql(QStringLiteral("create trigger TR_TESTE_FALHA for SPED_C170 active before insert as begin "
                       "if (new.DESCRICAO = 'GUARDANAPO') then exception E_TESTE_FALHA; end"));
    EXPECT_THROW(sped.ImportaSaidaNCFe(inicio(), fim(), 1), db::DbError);
    EXPECT_EQ(coluna("select COD_MOD || ' ' || count(*) from SPED_C100 group by COD_MOD"), QStringList{"55 2"});
    EXPECT_EQ(coluna("select count(*) from SPED_C170"), QStringList{"3"});  // the invoices' lines only

    sql(QStringLiteral("drop trigger TR_TESTE_FALHA"));
    EXPECT_EQ(sped.ImportaSaidaNCFe(inicio(), fim(), 1), 2);
    EXPECT_EQ(coluna("select count(*) from SPED_C170"), QStringList{"7"});
}

TEST_F(SpedDocumentosNoBanco, CuponsDoPeriodoLidosPeloIndiceDaEmpresaEData)
{
    db::Query q(conn);
    q.setSql(TDadosSpedDocumentos::SqlCabecalhosNFCe());
    EXPECT_TRUE(q.plan().contains(QLatin1String("IDX_NFCE_MASTER_EMPRESA_EMISSAO"))) << q.plan().toStdString();
}

namespace {

// A numbered receipt of a sale with a delivery fee, made by the montagem and signed by the
// real engine, stored authorised as issued.
class CupomComTaxaNoBanco : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        nfce::criaCadastros(conn);
        motor.configura(nfe::teste::configuracaoTeste());
    }

    // Sale 1: 2 × PIZZA (20,00) and a REFRIGERANTE (7,00), discount 3,00, surcharge 1,00 and
    // 5,00 of delivery fee; delivered to the customer's address or taken at the counter.
    QByteArray emitido(bool entregue)
    {
        nfce::criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}}, "3,00", "1,00", "5,00");
        if (entregue) {
            sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, "
                               "CEP) VALUES (1, 7, 'RUA AUGUSTA', '500', 'CONSOLACAO', 3550308, 'SAO PAULO', 'SP', "
                               "'01310100')"));
            sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_ENDERECO = 1 WHERE CODIGO = 1"));
        }
        const int codigo =
            NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, 1, QStringLiteral("CAIXA01"))).codigo;
        TEntradaMontagem e;
        e.nfce = codigo;
        e.destinatario = {"529.982.247-25", "JOAO DA SILVA", "(11) 97777-6666", "01310-100", "RUA AUGUSTA", "500",
                          "CONSOLACAO", 3550308, "SAO PAULO", "sp"};
        e.pagamento.venda = 1;
        e.pagamento.formas = {{1, "DINHEIRO", Texto(TipoPagamento::Dinheiro), money("30,00")}};
        e.aliquotaIcms = [](const QString &, const QString &) { return money("18"); };
        TNFCeMontada m = MontarNFCe(conn, e);
        const nfe::DocumentoAssinado d = GerarNFCe(motor, m);
        db::Query q(conn);
        q.setSql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T', CHAVE = :CHAVE, XML = :XML, "
                                "DATA_EMISSAO = '2025-01-10' WHERE CODIGO = :CODIGO"));
        q.paramByName(QStringLiteral("CHAVE")).setAsString(d.chave);
        q.paramByName(QStringLiteral("XML")).setValue(QString::fromUtf8(d.xml));
        q.paramByName(QStringLiteral("CODIGO")).setAsInteger(codigo);
        q.execSql();
        conn.commit();
        return d.xml;
    }

    // A value of the document's totals (ICMSTot), as the staging shows money ("30,00").
    static QString total(const QByteArray &xml, const char *campo)
    {
        const qsizetype ini = xml.indexOf("<ICMSTot>");
        const QString v = nfe::teste::valorXml(xml.mid(ini, xml.indexOf("</ICMSTot>") - ini + 10), QLatin1String(campo));
        return v.isEmpty() ? QStringLiteral("0,00") : QString(v).replace(QLatin1Char('.'), QLatin1Char(','));
    }

    nfe::NfeEngineImpl motor;
};

} // namespace

// The staged receipt is the document the authority holds: VL_DOC its vNF, the fee in the field
// that carries it in the document, and the lines and their summaries adding up to VL_DOC.
TEST_F(CupomComTaxaNoBanco, OCupomComTaxaEntraComoFoiEmitido)
{
    for (const bool entregue : {true, false}) {
        SCOPED_TRACE(entregue ? "delivered" : "at the counter");
        for (const char *tabela : {"SPED_C190", "SPED_C170", "SPED_C100", "NFCE_DETALHE", "NFCE_MASTER", "VENDAS_DETALHE",
                                   "VENDAS_MASTER", "ENDERECO"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        const QByteArray xml = emitido(entregue);
        ASSERT_EQ(total(xml, "vNF"), "30,00");

        TDadosSpedDocumentos sped(conn, 7);
        ASSERT_EQ(sped.ImportaSaidaNCFe({2025, 1, 1}, {2025, 1, 31}, 1), 1);
        sped.REGC190();
        EXPECT_EQ(coluna(QStringLiteral("SELECT VL_DOC || ' ' || VL_FRETE || ' ' || VL_SEGURO || ' ' || VL_OUT_DA || ' ' "
                                        "|| VL_DESC || ' ' || VL_MERC FROM SPED_C100"))
                      .value(0)
                      .replace(QLatin1Char('.'), QLatin1Char(','))
                      .toStdString(),
                  QStringList({total(xml, "vNF"), total(xml, "vFrete"), total(xml, "vSeg"), total(xml, "vOutro"),
                               total(xml, "vDesc"), total(xml, "vProd")})
                      .join(QLatin1Char(' '))
                      .toStdString());
        EXPECT_EQ(coluna(QStringLiteral("SELECT CAST(IND_FRT AS INTEGER) || '' FROM SPED_C100")),
                  QStringList{nfe::teste::valorXml(xml, QStringLiteral("modFrete"))});
        EXPECT_EQ(coluna(QStringLiteral("SELECT SUM(VL_OPR) || '' FROM SPED_C170")), QStringList{QStringLiteral("30.00")});
        EXPECT_EQ(coluna(QStringLiteral("SELECT SUM(VL_OPR) || '' FROM SPED_C190")), QStringList{QStringLiteral("30.00")});

        // Without its document, from its row and its sale: the same value, the lines adding up.
        for (const char *tabela : {"SPED_C190", "SPED_C170", "SPED_C100"})
            sql(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabela)));
        sql(QStringLiteral("UPDATE NFCE_MASTER SET XML = NULL"));
        ASSERT_EQ(sped.ImportaSaidaNCFe({2025, 1, 1}, {2025, 1, 31}, 1), 1);
        sped.REGC190();
        EXPECT_EQ(coluna(QStringLiteral("SELECT VL_DOC || '' FROM SPED_C100")), QStringList{QStringLiteral("30.00")});
        EXPECT_EQ(coluna(QStringLiteral("SELECT SUM(VL_OPR) || '' FROM SPED_C170")), QStringList{QStringLiteral("30.00")});
        EXPECT_EQ(coluna(QStringLiteral("SELECT SUM(VL_OPR) || '' FROM SPED_C190")), QStringList{QStringLiteral("30.00")});
    }
}
