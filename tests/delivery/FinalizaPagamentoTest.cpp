#include "FinalizaPagamento.h"

#include "PagamentosNoBanco.h"
#include "constantes/SituacaoPedido.h"
#include "constantes/TipoPagamento.h"
#include "dialog/FakeMessages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace tavo::test {
namespace {

class FinalizaPagamentoTest : public PagamentosNoBanco
{
protected:
    using PagamentosNoBanco::PagamentosNoBanco;
    ui::FakeMessages mensagens;
};

TEST_F(FinalizaPagamentoTest, EachFormWritesItsRecords)
{
    struct Caso {
        const char *nome;
        std::vector<std::pair<const char *, const char *>> pagos;
        const char *empresa;  // extra settings, as an UPDATE's SET list
        QStringList caixa;
        QStringList fpg;
    };
    const QString h = QStringLiteral("|19:05:06.0000");
    const Caso casos[] = {
        {"cash with change", {{"A", "100"}}, "LANCAR_CARTAO_CR = 'S'",
         {QStringLiteral("VA|2026-03-04|100|VENDA Nº100 - DINHEIRO|50.00|0.00|5|1|-|4|1|-|100|0|2026-03-04") + h},
         {QStringLiteral("100|1|50.00|4|F|D|0.0000|N|DINHEIRO")}},
        {"debit with its fee", {{"D", "50"}}, "LANCAR_CARTAO_CR = 'S'",
         {QStringLiteral("CD|2026-03-05|100|VENDA Nº100 - CARTÃO DE DÉBITO|50.00|0.00|5|1|D|4|4|-|100|0|2026-03-04") + h,
          QStringLiteral("TD|2026-03-05|100|VENDA Nº100 - TAXA CARTÃO|0.00|0.75|6|1|D|4|4|-|100|0|2026-03-04") + h},
         {QStringLiteral("100|4|50.00|4|F|E|0.0000|N|CARTÃO DE DÉBITO")}},
        {"debit without card ledger", {{"D", "50"}}, "LANCAR_CARTAO_CR = 'N'", {},
         {QStringLiteral("100|4|50.00|4|F|E|0.0000|N|CARTÃO DE DÉBITO")}},
        {"credit in three, the last takes the remainder", {{"C", "50"}}, "LANCAR_CARTAO_CR = 'S'",
         {QStringLiteral("CC|2026-04-03|100/1|REF.VENDA Nº100 - CARTÃO DE CRÉDITO|16.67|0.00|5|9|C|4|3|3|100|0|2026-03-04") + h,
          QStringLiteral("CC|2026-05-03|100/2|REF.VENDA Nº100 - CARTÃO DE CRÉDITO|16.67|0.00|5|9|C|4|3|3|100|0|2026-03-04") + h,
          QStringLiteral("CC|2026-06-02|100/3|REF.VENDA Nº100 - CARTÃO DE CRÉDITO|16.66|0.00|5|9|C|4|3|3|100|0|2026-03-04") + h,
          QStringLiteral("TD|2026-04-03|100|VENDA Nº100 - TAXA CARTÃO|0.00|1.50|6|9|D|4|3|-|100|0|2026-03-04") + h},
         {QStringLiteral("100|3|50.00|4|F|C|0.0000|N|CARTÃO DE CRÉDITO")}},
        {"credit without card ledger", {{"C", "50"}}, "LANCAR_CARTAO_CR = NULL", {},
         {QStringLiteral("100|3|50.00|4|F|C|0.0000|N|CARTÃO DE CRÉDITO")}},
        {"Pix with its fee", {{"E", "50"}}, "LANCA_PIX_CR = 'S'",
         {QStringLiteral("PX|2026-03-04|100|VENDA Nº100 - PIX|50.00|0.00|5|1|-|4|5|-|100|0|2026-03-04") + h,
          QStringLiteral("PX|2026-03-04|100|VENDA Nº100 - TAXA PIX|0.00|0.50|6|1|-|4|5|-|100|0|2026-03-04") + h},
         {QStringLiteral("100|5|50.00|4|F|B|0.0000|N|PIX")}},
        {"Pix without its ledger", {{"E", "50"}}, "LANCA_PIX_CR = 'N'", {},
         {QStringLiteral("100|5|50.00|4|F|B|0.0000|N|PIX")}},
        {"the same form twice is one payment row", {{"A", "20"}, {"D", "10"}, {"A", "30"}}, "LANCAR_CARTAO_CR = 'N'",
         {QStringLiteral("VA|2026-03-04|100|VENDA Nº100 - DINHEIRO|40.00|0.00|5|1|-|4|1|-|100|0|2026-03-04") + h},
         {QStringLiteral("100|1|40.00|4|F|D|0.0000|N|DINHEIRO"), QStringLiteral("100|4|10.00|4|F|E|0.0000|N|CARTÃO DE DÉBITO")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM CAIXA"));
        sql(QStringLiteral("DELETE FROM VENDAS_FPG"));
        sql(QStringLiteral("DELETE FROM CONTAS_MOVIMENTO"));
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 100"));
        sql(QStringLiteral("UPDATE EMPRESA SET %1").arg(QLatin1String(c.empresa)));
        ASSERT_TRUE(finaliza(c.pagos));
        EXPECT_EQ(fin(caixa()), fin(c.caixa));
        EXPECT_EQ(fin(fpg()), fin(c.fpg));
        EXPECT_EQ(fin(receber()), "");
    }
    EXPECT_EQ(fin(mensagens.texts()), "");
}

// The card fee is the exact product rounded once: 223,38 at 1,39 % is 3,104982, so 3,10 (a
// rounding to four decimals first would carry 3,1050 to 3,11).
TEST_F(FinalizaPagamentoTest, TheCardFeeIsTheExactProductRoundedOnce)
{
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET SUBTOTAL = 218.38, TOTAL = 223.38 WHERE CODIGO = 100"));
    sql(QStringLiteral("UPDATE FORMA_PAGAMENTO SET TAXA = 1.39 WHERE TECLA = 'D'"));
    sql(QStringLiteral("UPDATE EMPRESA SET LANCAR_CARTAO_CR = 'S'"));
    formas = FormasPagamentoAtivas(*dados);
    ASSERT_TRUE(finaliza({{"D", "223,38"}}));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SAIDA || '' FROM CAIXA WHERE TIPO_MOVIMENTO = 'TD'")),
              QStringList{QStringLiteral("3.10")});
}

TEST_F(FinalizaPagamentoTest, CashWithChangeClosesTheOrderWithItsMovementAndText)
{
    ASSERT_TRUE(finaliza({{"A", "30"}, {"E", "15"}, {"A", "25"}}));
    // TROCO 20 (70 typed for 50), paid, batch 12, no NFC-e, the payment text per form, the
    // customer's document without its punctuation.
    EXPECT_EQ(vendaGravada().toStdString(),
              "F|N|V|12|0|20.00|50.00|DINHEIRO - 35,00 - PIX - 15,00|12345678909|PAYLOAD-100");
    EXPECT_EQ(fin(movimento()), "6|4|REF.VENDA Nº100|2026-03-04|19:05:06.0000|50.00|20.00|0.00|100|12");
    EXPECT_EQ(fin(efeitos.chamadas), "pix CHAVE 100 15,00\nimpressora\ngaveta");
}

TEST_F(FinalizaPagamentoTest, OnAccountAndChequeWriteAReceivableAndTheCreditUsed)
{
    ASSERT_TRUE(finaliza({{"B", "30"}, {"F", "20"}}));
    EXPECT_EQ(fin(receber()),
              "2026-03-04|8|100/1|30.00|2026-04-03|REF.VENDA Nº100|0.00|0.00|0.00|30.00|A|1|100|T|3|2|N|S|-\n"
              "2026-03-04|8|100/1|20.00|2026-04-03|REF.VENDA Nº100 RECEBIDO C/ CHEQUE|0.00|0.00|0.00|20.00|A|1|100|T|3|6|N|S|-");
    EXPECT_EQ(credito().toStdString(), "60.00");
    EXPECT_EQ(fin(caixa()), "");
}

TEST_F(FinalizaPagamentoTest, OnAccountAndChequeAreRefusedForTheDefaultCustomers)
{
    for (int cliente : {1, 7}) {
        SCOPED_TRACE(cliente);
        mensagens.clear();
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = %1 WHERE CODIGO = 100").arg(cliente));
        for (const char *tecla : {"B", "F"}) {
            EXPECT_FALSE(finaliza({{"A", "10"}, {tecla, "40"}}));
            EXPECT_EQ(contagens().toStdString(), "0 0 0 0");
        }
        EXPECT_EQ(fin(mensagens.texts()), "SELECIONE UM CLIENTE VALIDO!\nSELECIONE UM CLIENTE VALIDO!");
    }
    EXPECT_EQ(SituacaoPedidoDe(vendaGravada().section(QLatin1Char('|'), 0, 0)), SituacaoPedido::Aberto);
}

TEST_F(FinalizaPagamentoTest, TheCreditLimitAsksTheSupervisor)
{
    // Customer 8: limit 100; open receivables as given; this sale puts 50 on account.
    struct Caso {
        const char *checa;
        const char *limite;
        const char *abertas;  // VL_RESTANTE of an open ('A') and a partly paid ('P') receivable
        bool supervisor;
        bool perguntou;
        bool finalizou;
    };
    const Caso casos[] = {
        {"S", "100", "0", false, false, true},     // 50 < 100
        {"S", "100", "30", false, false, true},    // 80 < 100
        {"S", "100", "50", false, true, false},    // 100 ≥ 100: refused
        {"S", "100", "50", true, true, true},      // authorised
        {"S", "0", "0", false, true, false},       // a limit of 0 always asks
        {"N", "0", "500", false, false, true},     // not checked
    };
    int venda = 200;
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4").arg(QLatin1String(c.checa), QLatin1String(c.limite),
                                                       QLatin1String(c.abertas)).arg(c.supervisor).toStdString());
        sql(QStringLiteral("DELETE FROM CRECEBER"));
        sql(QStringLiteral("UPDATE EMPRESA SET CHECA_LIMITE = '%1'").arg(QLatin1String(c.checa)));
        sql(QStringLiteral("UPDATE PESSOA SET LIMITE = %1 WHERE CODIGO = 8").arg(QLatin1String(c.limite)));
        // Half open, half partly paid; a paid one ('Q') and another customer's do not count.
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, VL_RESTANTE, SITUACAO) VALUES (1, 8, 999, %1 / 2, 'A')").arg(QLatin1String(c.abertas)));
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, VL_RESTANTE, SITUACAO) VALUES (2, 8, 999, %1 / 2, 'P')").arg(QLatin1String(c.abertas)));
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, VL_RESTANTE, SITUACAO) VALUES (3, 8, 999, 900, 'Q')"));
        sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FKCLIENTE, VALOR, VL_RESTANTE, SITUACAO) VALUES (4, 7, 999, 900, 'A')"));
        pedido(++venda, 8);
        efeitos.chamadas.clear();
        efeitos.supervisor = c.supervisor;
        EXPECT_EQ(finaliza({{"B", "50"}}, TTeclaFinalizar::Finalizar, venda), c.finalizou);
        EXPECT_EQ(efeitos.chamadas.contains(QStringLiteral("supervisor: ") + TFinalizaPagamento::MsgClienteBloqueado()),
                  c.perguntou);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = %1").arg(venda)).value(0),
                  c.finalizou ? QStringLiteral("1") : QStringLiteral("0"));
    }
    EXPECT_EQ(fin(mensagens.texts()), "");
}

TEST_F(FinalizaPagamentoTest, PixNeedsAnActiveAccountAndItsConfirmation)
{
    efeitos.temPix = false;
    EXPECT_FALSE(finaliza({{"A", "10"}, {"E", "40"}}));
    EXPECT_EQ(fin(mensagens.texts()), fin({TFinalizaPagamento::MsgSemPix()}));
    EXPECT_EQ(fin(efeitos.chamadas), "");

    // Not confirmed: nothing is recorded but the code that was shown.
    efeitos.temPix = true;
    efeitos.pixConfirmado = false;
    EXPECT_FALSE(finaliza({{"A", "10"}, {"E", "40"}}));
    EXPECT_EQ(fin(efeitos.chamadas), "pix CHAVE 100 40,00");
    EXPECT_EQ(contagens().toStdString(), "0 0 0 0");
    EXPECT_EQ(vendaGravada().toStdString(), "X|-|R|-|-|0.00|50.00|-||PAYLOAD-100");
}

TEST_F(FinalizaPagamentoTest, AnOrderNoLongerOpenIsNotPaidAgain)
{
    ASSERT_TRUE(finaliza({{"A", "50"}}));
    mensagens.clear();
    EXPECT_FALSE(finaliza({{"A", "50"}}));
    EXPECT_EQ(fin(mensagens.texts()), fin({TFinalizaPagamento::MsgPedidoFechado()}));
    EXPECT_EQ(contagens().toStdString(), "1 1 0 1");
}

TEST_F(FinalizaPagamentoTest, AFailureHalfWayWritesNothingAndARetryWritesEachRecordOnce)
{
    // The till movement, written after every other record, is refused by the database.
    sql(QStringLiteral("CREATE EXCEPTION E_TESTE 'movimento recusado'"));
    sql(QStringLiteral("CREATE TRIGGER T_RECUSA FOR CONTAS_MOVIMENTO BEFORE INSERT AS BEGIN EXCEPTION E_TESTE; END"));
    EXPECT_FALSE(finaliza({{"A", "20"}, {"B", "10"}, {"C", "20"}}));
    ASSERT_EQ(mensagens.texts().size(), 1);
    EXPECT_TRUE(mensagens.texts().value(0).startsWith(TFinalizaPagamento::MsgNaoGravado())) << fin(mensagens.texts());
    EXPECT_EQ(contagens().toStdString(), "0 0 0 0");
    EXPECT_EQ(vendaGravada().toStdString(), "X|-|R|-|-|0.00|50.00|-||-");
    EXPECT_EQ(credito().toStdString(), "10.00");
    EXPECT_EQ(fin(efeitos.chamadas), "");

    sql(QStringLiteral("DROP TRIGGER T_RECUSA"));
    mensagens.clear();
    ASSERT_TRUE(finaliza({{"A", "20"}, {"B", "10"}, {"C", "20"}}));
    EXPECT_EQ(fin(mensagens.texts()), "");
    // 3 payment rows; cash 1 + credit 3 + its fee 1; one receivable; one movement.
    EXPECT_EQ(contagens().toStdString(), "3 5 1 1");
    EXPECT_EQ(credito().toStdString(), "20.00");
}

TEST_F(FinalizaPagamentoTest, EachKeyRunsItsStepsInOrder)
{
    struct Caso {
        const char *nome;
        TTeclaFinalizar tecla;
        bool impressora;
        bool gavetaDoLote;
        const char *chamadas;
        const char *passos;
        const char *gaveta;  // QTD_ABERTO of the batch's row
    };
    const Caso casos[] = {
        {"F6", TTeclaFinalizar::Finalizar, true, true, "impressora|gaveta", "gaveta|whatsapp", "4"},
        {"F6 with the printer inactive", TTeclaFinalizar::Finalizar, false, true, "impressora", "gaveta|whatsapp", "3"},
        {"F6 without the batch's row", TTeclaFinalizar::Finalizar, true, false, "impressora|gaveta", "gaveta|whatsapp", "-"},
        {"F5", TTeclaFinalizar::Dav, true, true, "impressora|gaveta|pedido 100 x2", "gaveta|pedido|whatsapp", "4"},
        {"F4: the drawer is the fiscal receipt's", TTeclaFinalizar::NFCe, true, true, "pedido 100 x2|nfce 100",
         "pedido|nfce|whatsapp", "3"},
    };
    sql(QStringLiteral("UPDATE EMPRESA SET ENVIAR_WHATSAPP = 'S'"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM GAVETA"));
        if (c.gavetaDoLote)
            sql(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (1, 12, 3)"));
        sql(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (2, 11, 0)"));
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 100"));
        efeitos.chamadas.clear();
        efeitos.impressoraAtiva = c.impressora;
        mensagens.clear();
        ASSERT_TRUE(finaliza({{"A", "50"}}, c.tecla));
        QStringList esperadas = QString::fromUtf8(c.chamadas).split(QLatin1Char('|'));
        esperadas << QStringLiteral("whatsapp 91987654321 MARIA ") + TFinalizaPagamento::TextoMensagem(100, finDin("50"), QStringLiteral("DINHEIRO - 50,00"));
        EXPECT_EQ(fin(efeitos.chamadas), fin(esperadas));
        EXPECT_EQ(passos.join(QLatin1Char('|')).toStdString(), c.passos);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COALESCE((SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 12), '-') || '/' || "
                                        "(SELECT QTD_ABERTO FROM GAVETA WHERE FLAG = 11) FROM RDB$DATABASE")).value(0).toStdString(),
                  std::string(c.gaveta) + "/0");
        EXPECT_EQ(fin(mensagens.texts()), "");
    }
    // Paid five times over (the test opened it again each time): the payment row and the till
    // movement found and rewritten, one cash row each time.
    EXPECT_EQ(contagens().toStdString(), "1 5 0 1");
}

TEST_F(FinalizaPagamentoTest, AStepThatFailsIsToldAndTheOthersStillRun)
{
    efeitos.aoImprimir = [] { throw std::runtime_error("IMPRESSORA SEM PAPEL"); };
    ASSERT_TRUE(finaliza({{"A", "50"}}, TTeclaFinalizar::Dav));
    EXPECT_EQ(fin(mensagens.texts()), "IMPRESSORA SEM PAPEL");
    EXPECT_EQ(passos.join(QLatin1Char('|')).toStdString(), "gaveta|pedido|whatsapp");
    EXPECT_EQ(SituacaoPedidoDe(vendaGravada().section(QLatin1Char('|'), 0, 0)), SituacaoPedido::Pago);
}

TEST_F(FinalizaPagamentoTest, TheOrderNoteCopies)
{
    struct Caso {
        const char *controlar;
        QTime hora;
        const char *nvias;
        std::vector<std::pair<const char *, const char *>> pagos;
        const char *impresso;
    };
    const Caso casos[] = {
        {"Sim", QTime(6, 59, 59), "2", {{"A", "50"}}, "pedido x2"},
        {"Sim", QTime(7, 0, 0), "2", {{"A", "50"}}, "pedido x1"},
        {"Sim", QTime(17, 0, 0), "2", {{"A", "50"}}, "pedido x1"},
        {"Sim", QTime(17, 0, 1), "2", {{"A", "50"}}, "pedido x2"},
        {"Não", QTime(12, 0), "3", {{"A", "50"}}, "pedido x3"},
        {"Não", QTime(12, 0), "0", {{"A", "50"}}, ""},
        {"Não", QTime(12, 0), "NULL", {{"A", "50"}}, ""},
        {"Não", QTime(12, 0), "3", {{"A", "10"}, {"B", "40"}}, "pedido x1"},  // on account: one
    };
    int venda = 300;
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(QLatin1String(c.controlar), c.hora.toString(), QLatin1String(c.nvias)).toStdString());
        Clock::setFixed(QDateTime(FinAgora.date(), c.hora));
        sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET NVIAS = %1").arg(QLatin1String(c.nvias)));
        controlarVias = QString::fromUtf8(c.controlar);
        pedido(++venda, 8);
        efeitos.impressoraAtiva = false;
        efeitos.chamadas.clear();
        ASSERT_TRUE(finaliza(c.pagos, TTeclaFinalizar::Dav, venda));
        efeitos.chamadas.removeAll(QStringLiteral("impressora"));
        EXPECT_EQ(fin(efeitos.chamadas), QString::fromUtf8(c.impresso).replace(QStringLiteral("pedido"), QStringLiteral("pedido %1").arg(venda)).toStdString());
    }
}

TEST_F(FinalizaPagamentoTest, TheClosingMessageGoesOnlyToAWholeNumber)
{
    // Off: nothing asked.
    ASSERT_TRUE(finaliza({{"A", "50"}}));
    EXPECT_FALSE(efeitos.chamadas.join(QLatin1Char('\n')).contains(QStringLiteral("whatsapp")));

    sql(QStringLiteral("UPDATE EMPRESA SET ENVIAR_WHATSAPP = 'S'"));
    struct Caso {
        const char *whatsapp;
        const char *enviado;  // the number handed to the gateway, or nothing (and the warning)
    };
    const Caso casos[] = {
        {"(91)98765-4321", "91987654321"},
        {"91.3222/1111", "9132221111"},
        {"98765-4321", nullptr},
        {"", nullptr},
    };
    int venda = 400;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.whatsapp);
        sql(QStringLiteral("UPDATE PESSOA SET WHATSAPP = '%1' WHERE CODIGO = 8").arg(QLatin1String(c.whatsapp)));
        pedido(++venda, 8);
        efeitos.chamadas.clear();
        mensagens.clear();
        ASSERT_TRUE(finaliza({{"A", "20"}, {"E", "30"}}, TTeclaFinalizar::Finalizar, venda));
        const QString ultima = efeitos.chamadas.value(efeitos.chamadas.size() - 1);
        if (c.enviado) {
            EXPECT_EQ(ultima.toStdString(),
                      (QStringLiteral("whatsapp %1 MARIA ").arg(QLatin1String(c.enviado))
                       + QStringLiteral("\\n*DADOS DO SEU PEDIDO* \\n*N° Pedido:* 000%1\\n*Vlr. Total:* 50,00"
                                        "\\n*Formas Pgto:* DINHEIRO - 20,00 - PIX - 30,00").arg(venda)).toStdString());
            EXPECT_EQ(fin(mensagens.texts()), "");
        } else {
            EXPECT_FALSE(ultima.startsWith(QStringLiteral("whatsapp")));
            EXPECT_EQ(fin(mensagens.texts()), fin({TFinalizaPagamento::MsgWhatsApp()}));
        }
    }
}

TEST_F(FinalizaPagamentoTest, ThePaymentTextIsAssignedAndCut)
{
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET FORMA_PAGAMENTO = 'ANTIGO' WHERE CODIGO = 100"));
    ASSERT_TRUE(finaliza({{"A", "50"}}));
    EXPECT_TRUE(vendaGravada().contains(QStringLiteral("|DINHEIRO - 50,00|")));

    TPagamentosEscolhidos p;
    p.defineFatura(finDin("600"));
    TFormaPagamento longa = forma("D");
    for (int i = 0; i < 10; ++i) {
        longa.codigo = 50 + i;
        longa.descricao = QStringLiteral("FORMA DE PAGAMENTO NUMERO %1").arg(i);
        ASSERT_FALSE(p.adiciona(longa, finDin("10")));
    }
    EXPECT_EQ(TFinalizaPagamento::TextoFormas(p).size(), 250);
}

TEST_F(FinalizaPagamentoTest, TheNFCeWindowGetsTheFormsAndTheChange)
{
    ASSERT_TRUE(finaliza({{"A", "20"}, {"D", "10"}, {"A", "30"}}, TTeclaFinalizar::NFCe));
    EXPECT_EQ(efeitos.nfce.venda, 100);
    EXPECT_EQ(efeitos.nfce.troco, finDin("10"));
    ASSERT_EQ(efeitos.nfce.formas.size(), 2u);
    EXPECT_EQ(efeitos.nfce.formas[0].valor, finDin("40"));
    EXPECT_EQ(TipoPagamentoDe(efeitos.nfce.formas[1].tipo), TipoPagamento::CartaoDebito);
    EXPECT_EQ(fin(passos), "pedido\nnfce\nwhatsapp");
    EXPECT_EQ(fin(mensagens.texts()), "");
}

// Two terminals on the private server, each finishing its own order while the other's records
// are written and not yet committed: every key taken once, every record there.
class FinalizaPagamentoServidorTest : public FinalizaPagamentoTest
{
protected:
    FinalizaPagamentoServidorTest() : FinalizaPagamentoTest(DbMode::Server) {}
    void SetUp() override
    {
        if (!serverAvailable())
            GTEST_SKIP() << "no private server";
        FinalizaPagamentoTest::SetUp();
    }
};

TEST_F(FinalizaPagamentoServidorTest, TwoTerminalsFinishingAtOnceTakeEveryKeyOnce)
{
    sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, LIMITE) VALUES (9, 'JOSE', 1000)"));
    pedido(101, 9);
    QTemporaryDir pasta2;
    ASSERT_TRUE(pasta2.isValid());
    std::unique_ptr<TDados> dados2 = moduloNoBanco(pasta2.path(), database->params());
    Dados = dados.get();
    dados2->idUsuario = 5;
    dados2->idCaixa = 7;
    dados2->Lote = 13;
    dados2->qryEmpresa.open();
    FakeEfeitosPagamento efeitos2;

    const TVendaPagamento v1 = venda(100);
    const TVendaPagamento v2 = *LeVendaPagamento(*dados2, 101);
    const TPagamentosEscolhidos p1 = escolhe(v1, {{"A", "10"}, {"B", "20"}, {"C", "20"}});
    const TPagamentosEscolhidos p2 = escolhe(v2, {{"A", "15"}, {"F", "15"}, {"C", "20"}});
    TFinalizaPagamento f1(*dados, efeitos);
    TFinalizaPagamento f2(*dados2, efeitos2);

    // Terminal 1 writes all its records; before its commit, terminal 2 finishes whole.
    {
        db::TransactionScope primeiro(dados->Conexao);
        f1.GravaRegistros(v1, p1, QString());
        ASSERT_TRUE(f2.Finaliza(TTeclaFinalizar::Finalizar, v2, p2));
        primeiro.commit();
    }
    EXPECT_EQ(fin(mensagens.texts()), "");
    EXPECT_EQ(contagens().toStdString(), "6 10 2 2");
    for (const char *tabela : {"VENDAS_FPG", "CAIXA", "CRECEBER", "CONTAS_MOVIMENTO"})
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(DISTINCT CODIGO) - COUNT(*) FROM %1").arg(QLatin1String(tabela))).value(0), QStringLiteral("0")) << tabela;
    EXPECT_EQ(coluna(QStringLiteral("SELECT CODIGO || SITUACAO || LOTE FROM VENDAS_MASTER WHERE CODIGO IN (100, 101) ORDER BY CODIGO")),
              (QStringList{QStringLiteral("100F12"), QStringLiteral("101F13")}));
    EXPECT_EQ(credito().toStdString(), "30.00");
}

TEST_F(FinalizaPagamentoTest, NoInstalmentsCountsAsOne)
{
    for (const char *parcelas : {"0", "-2", "NULL"}) {
        SCOPED_TRACE(parcelas);
        sql(QStringLiteral("DELETE FROM CAIXA"));
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'X' WHERE CODIGO = 100"));
        sql(QStringLiteral("UPDATE FORMA_PAGAMENTO SET PARCELAS = %1 WHERE CODIGO = 3").arg(QLatin1String(parcelas)));
        formas = FormasPagamentoAtivas(*dados);
        ASSERT_TRUE(finaliza({{"C", "50"}}));
        EXPECT_EQ(coluna(QStringLiteral("SELECT TIPO_MOVIMENTO || ' ' || EMISSAO || ' ' || DOC || ' ' || ENTRADA || ' ' || SAIDA "
                                        "FROM CAIXA ORDER BY CODIGO")).join(QLatin1Char('|')).toStdString(),
                  "CC 2026-04-03 100/1 50.00 0.00|TD 2026-04-03 100 0.00 1.50");
    }
}

// Two terminals on the private server finishing the same order: the second passed its gates
// while the order was open; when it writes, the first has paid it, and it writes nothing.
TEST_F(FinalizaPagamentoServidorTest, TheSameOrderFinishedOnTwoTerminalsIsPaidOnce)
{
    QTemporaryDir pasta2;
    ASSERT_TRUE(pasta2.isValid());
    std::unique_ptr<TDados> dados2 = moduloNoBanco(pasta2.path(), database->params());
    Dados = dados.get();
    dados2->qryEmpresa.open();
    FakeEfeitosPagamento efeitos2;
    const TVendaPagamento v = venda(100);
    const TPagamentosEscolhidos p1 = escolhe(v, {{"A", "50"}});
    const TPagamentosEscolhidos p2 = escolhe(v, {{"C", "50"}});
    TFinalizaPagamento f2(*dados2, efeitos2);

    QString qrcode;
    ASSERT_TRUE(f2.Portoes(v, p2, qrcode));
    bool segundo = true;
    {
        db::TransactionScope primeiro(dados->Conexao);
        TFinalizaPagamento f1(*dados, efeitos);
        f1.GravaRegistros(v, p1, QString());
        primeiro.commit();
    }
    try {
        f2.GravaRegistros(v, p2, QString());
    } catch (const std::exception &e) {
        segundo = false;
        EXPECT_EQ(QString::fromUtf8(e.what()).toStdString(), TFinalizaPagamento::MsgPedidoFechado().toStdString());
    }
    EXPECT_FALSE(segundo);
    EXPECT_EQ(contagens().toStdString(), "1 1 0 1");
    EXPECT_EQ(fin(fpg()), "100|1|50.00|0|F|D|0.0000|N|DINHEIRO");
}

} // namespace
} // namespace tavo::test
