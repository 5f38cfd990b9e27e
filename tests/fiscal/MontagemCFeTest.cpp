// The CF-e of a numbered receipt on a real database: the fields of a sale with discount,
// delivery fee, several payments and a recipient; the recipient, payment and tax-code tables.

#include "MontagemCFe.h"

#include "ErroNFCe.h"
#include "NFCeFixture.h"
#include "NumeracaoNFCe.h"
#include "TestDatabase.h"
#include "constantes/TipoPagamento.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using namespace nfce;

Currency v(const char *t) { return money(t); }

sat::IdentificacaoCFe identificacao(sat::RegimeTributario regime)
{
    sat::IdentificacaoCFe id;
    id.cnpjSoftwareHouse = QStringLiteral("16716114000172");
    id.signAC = QStringLiteral("ASSINATURA");
    id.cnpjEmitente = QStringLiteral("12345678000195");
    id.ieEmitente = QStringLiteral("111222333444");
    id.regime = regime;
    return id;
}

class MontagemCFeTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        criaCadastros(conn);
        conn.executeScript(QStringLiteral(R"(
INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (7, 'JOANA PEREIRA');
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (1, 'DINHEIRO', 'D');
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CREDITO', 'C');
INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (3, 'PIX', 'B');
)"));
        conn.commit();
    }

    // Sale 1: 2 × PIZZA (20,00) and a REFRIGERANTE (7,00), discount 3,00, surcharge 1,00,
    // delivery fee 5,00: the receipt's TOTAL is 25,00 and the sale's 30,00; paid 20,00 in
    // cash, 10,00 by credit card and a zero row.
    int numerada(int empresa = 1)
    {
        criaVenda(conn, 1, {{1, "2", "10,00", "20,00"}, {2, "1", "7,00", "7,00"}}, "3,00", "1,00", "5,00", empresa);
        paga({{1, "20"}, {2, "10"}, {3, "0"}});
        return NumerarNFCe(conn, TEntradaNumeracao::doTerminal(conn, 1, QStringLiteral("CAIXA01"))).codigo;
    }

    void paga(const QList<std::pair<int, const char *>> &formas)
    {
        sql(QStringLiteral("DELETE FROM VENDAS_FPG"));
        int n = 0;
        for (const auto &[forma, valor] : formas)
            sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FEZ_TEF) "
                               "VALUES (%1, 1, %2, %3, 'N')").arg(++n).arg(forma).arg(QLatin1String(valor)));
    }

    TCFeMontado monta(int nfce, sat::RegimeTributario regime = sat::RegimeTributario::SimplesNacional,
                      int caixa = 3)
    {
        return MontarCFe(conn, {nfce, caixa, identificacao(regime)});
    }
};

TEST_F(MontagemCFeTest, VendaComDescontoTaxaPagamentosEDestinatario)
{
    const int nfce = numerada();
    sql(QStringLiteral("UPDATE NFCE_MASTER SET CPF_NOTA = '529.982.247-25'"));
    const TCFeMontado m = monta(nfce);
    const sat::CupomCFe &c = m.cupom;

    EXPECT_EQ(m.identificacao.numeroCaixa, 3);
    EXPECT_EQ(c.destCpf, "52998224725");
    EXPECT_EQ(c.destNome, "JOANA PEREIRA");
    ASSERT_EQ(c.itens.size(), 2);
    const sat::ItemCFe &pizza = c.itens[0];
    EXPECT_EQ(pizza.cProd, "1");
    EXPECT_EQ(pizza.cEAN, "7891000100103");
    EXPECT_EQ(pizza.xProd, "PIZZA MUSSARELA");
    EXPECT_EQ(pizza.NCM, "21069090");
    EXPECT_EQ(pizza.CFOP, "5102");
    EXPECT_EQ(pizza.qCom, v("2"));
    EXPECT_EQ(pizza.vUnCom, v("10"));
    EXPECT_EQ(pizza.orig, "0");
    EXPECT_EQ(pizza.csosn, "102");
    EXPECT_EQ(pizza.cstPis, "49");  // Simples Nacional
    EXPECT_EQ(c.itens[1].cEAN, "");  // "SEM GTIN"
    EXPECT_EQ(c.itens[1].csosn, "500");
    EXPECT_GT(pizza.vItem12741, Currency());

    // The discount only on the items, the surcharge on their vOutro, the fee on the subtotal:
    // the CF-e comes to what the sale charged.
    Currency itens;
    Currency desconto;
    for (const sat::ItemCFe &i : c.itens) {
        itens += i.qCom * i.vUnCom - i.vDesc + i.vOutro;
        desconto += i.vDesc;
    }
    EXPECT_EQ(desconto, v("3"));
    EXPECT_EQ(c.vDescSubtot, Currency());
    EXPECT_EQ(c.vAcresSubtot, v("5"));
    EXPECT_EQ(itens + c.vAcresSubtot, v("30"));

    ASSERT_EQ(c.pagamentos.size(), 2);  // the zero row declares nothing
    EXPECT_EQ(c.pagamentos[0].cMP, "01");
    EXPECT_EQ(c.pagamentos[0].vMP, v("20"));  // the row's value, never the sale's DINHEIRO
    EXPECT_EQ(c.pagamentos[1].cMP, "03");
    EXPECT_EQ(c.pagamentos[1].vMP, v("10"));
}

TEST_F(MontagemCFeTest, RegimeNormal)
{
    const int nfce = numerada(2);
    const TCFeMontado m = monta(nfce, sat::RegimeTributario::RegimeNormal);
    const sat::ItemCFe &pizza = m.cupom.itens[0];
    EXPECT_EQ(pizza.cst, "00");
    EXPECT_EQ(pizza.pICMS, v("18"));
    EXPECT_EQ(pizza.cstPis, "01");
    EXPECT_EQ(pizza.pPis, v("0,0065"));
    EXPECT_EQ(pizza.cstCofins, "01");
    EXPECT_EQ(pizza.pCofins, v("0,03"));
    EXPECT_EQ(pizza.vBcPis, v("18,52"));  // the line's value net of its discount, with its surcharge
    // CSOSN 500 takes PIS and COFINS 49 in the normal regime too.
    EXPECT_EQ(m.cupom.itens[1].cst, "60");
    EXPECT_EQ(m.cupom.itens[1].cstPis, "49");
    EXPECT_EQ(m.cupom.itens[1].cstCofins, "49");
}

TEST_F(MontagemCFeTest, ErrosNomeiamProdutoECodigo)
{
    struct Caso
    {
        const char *ajuste;
        sat::RegimeTributario regime;
        int caixa;
        const char *erro;  // the start of the message
    };
    const auto normal = sat::RegimeTributario::RegimeNormal;
    const auto simples = sat::RegimeTributario::SimplesNacional;
    const Caso casos[] = {
        {"UPDATE NFCE_DETALHE SET CST = '0XX' WHERE ID_PRODUTO = 1", normal, 3,
         "Código do CST \"XX\" inválido para o item \"1 - PIZZA MUSSARELA\""},
        {"UPDATE NFCE_DETALHE SET CSOSN = '999' WHERE ID_PRODUTO = 1", simples, 3,
         "Código do VSOSN \"999\" inválido para o item \"1 - PIZZA MUSSARELA\""},
        {"UPDATE NFCE_DETALHE SET CST = '900' WHERE ID_PRODUTO = 2", simples, 3,
         "Origem \"9\" inválida para o item \"2 - REFRIGERANTE 2L\""},
        {"UPDATE NFCE_DETALHE SET CST_PIS = '03' WHERE ID_PRODUTO = 1", normal, 3,
         "Código do CST de PIS \"03\" inválido para o item \"1 - PIZZA MUSSARELA\""},
        {"UPDATE NFCE_DETALHE SET COD_BARRA = '7891000100104' WHERE ID_PRODUTO = 1", simples, 3,
         "GTIN inválido: o dígito verificador do código \"7891000100104\" deveria ser 3. (item \"1 - PIZZA"},
        {"UPDATE NFCE_DETALHE SET COD_BARRA = '7891000100103'", simples, 1000,
         "O número do caixa aberto (1000) não cabe no CF-e"},
        {"DELETE FROM NFCE_DETALHE", simples, 3, "Não Existe Produto Cadastrado Para Venda!"},
    };
    const int nfce = numerada();
    for (const Caso &c : casos) {
        sql(QStringLiteral("UPDATE NFCE_DETALHE SET CST = '000', CSOSN = '102', CST_PIS = '01', COD_BARRA = NULL "
                           "WHERE ID_PRODUTO = 1"));
        sql(QString::fromUtf8(c.ajuste));
        const QString erro = nfce::erroDe([&] { monta(nfce, c.regime, c.caixa); });
        EXPECT_TRUE(erro.startsWith(QString::fromUtf8(c.erro))) << c.ajuste << " gave " << erro.toStdString();
    }
}

TEST_F(MontagemCFeTest, DestinatarioDoClientePadrao)
{
    struct Caso
    {
        const char *cliente;     // VENDAS_MASTER.ID_CLIENTE
        const char *cpfVenda;    // VENDAS_MASTER.CPF_NOTA
        const char *cpfNota;     // NFCE_MASTER.CPF_NOTA
        const char *cpf, *cnpj, *nome;
    };
    const Caso casos[] = {
        {"9", "12345678", "", "", "", "CONSUMIDOR FINAL"},
        {"9", "529.982.247", "", "", "", "CONSUMIDOR FINAL"},  // 9 digits: no document
        {"9", "529.982.247-25", "", "52998224725", "", "CONSUMIDOR FINAL"},
        {"9", "11.222.333/0001-81", "", "", "11222333000181", "CONSUMIDOR FINAL"},
        {"9", "000.000.000-00", "", "", "", "CONSUMIDOR FINAL"},
        {"7", "529.982.247-25", "11.222.333/0001-81", "", "11222333000181", "JOANA PEREIRA"},
        {"7", "", "", "", "", "JOANA PEREIRA"},
    };
    const int nfce = numerada();
    sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = 9"));
    for (const Caso &c : casos) {
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = %1, CPF_NOTA = '%2'")
                .arg(QLatin1String(c.cliente), QLatin1String(c.cpfVenda)));
        sql(QStringLiteral("UPDATE NFCE_MASTER SET ID_CLIENTE = %1, CPF_NOTA = '%2'")
                .arg(QLatin1String(c.cliente), QLatin1String(c.cpfNota)));
        const sat::CupomCFe cupom = monta(nfce).cupom;
        EXPECT_EQ(cupom.destCpf, QLatin1String(c.cpf)) << c.cpfVenda;
        EXPECT_EQ(cupom.destCnpj, QLatin1String(c.cnpj)) << c.cpfVenda;
        EXPECT_EQ(cupom.destNome, QLatin1String(c.nome)) << c.cpfVenda;
    }
}

TEST_F(MontagemCFeTest, PagamentosPorTipo)
{
    using T = TipoPagamento;
    const std::pair<QString, const char *> tipos[] = {
        {Texto(T::Dinheiro), "01"},      {Texto(T::Cheque), "02"},       {Texto(T::CartaoCredito), "03"},
        {Texto(T::CartaoDebito), "04"},  {Texto(T::Prazo), "05"},        {Texto(T::CreditoLojaN), "05"},
        {Texto(T::CreditoLojaX), "05"},  {Texto(T::Outro), "99"},        {Texto(T::Pix), "99"},
        {Texto(T::ValeRefeicao), "11"},  {Texto(T::ValePresente), "12"}, {Texto(T::OutroV), "99"},
        {Texto(T::Dinheiro).toLower(), "01"},  // the stored letter in lower case
        {QStringLiteral("Z"), ""},             // a letter that is no kind
    };
    for (const auto &[tipo, codigo] : tipos)
        EXPECT_EQ(codigoPagamentoCFe(tipo), QLatin1String(codigo)) << tipo.toStdString();

    const int nfce = numerada();
    // Pix alone: declared, so the device sees the sale paid.
    paga({{3, "30"}});
    sat::CupomCFe c = monta(nfce).cupom;
    ASSERT_EQ(c.pagamentos.size(), 1);
    EXPECT_EQ(c.pagamentos[0].cMP, "99");
    EXPECT_EQ(c.pagamentos[0].vMP, v("30"));

    // The sale changed after payment: one cash entry of the CF-e's total (fee included).
    paga({{1, "20"}, {2, "10"}});
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET TOTAL = 31"));
    c = monta(nfce).cupom;
    ASSERT_EQ(c.pagamentos.size(), 1);
    EXPECT_EQ(c.pagamentos[0].cMP, "01");
    EXPECT_EQ(c.pagamentos[0].vMP, v("30"));
}

} // namespace
} // namespace tavo::test
