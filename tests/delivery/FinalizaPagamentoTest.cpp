#include "FinalizaPagamento.h"

#include "ModuloTest.h"
#include "sys/Clock.h"
#include "dialog/ScriptedMessages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <functional>

namespace tavo::test {
namespace {

std::string fin(const QStringList &l)
{
    return l.join(QLatin1Char('\n')).toStdString();
}

Currency finDin(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

// Everything finishing asks outside the database, written down in order; the answers are set
// by the test.
class EfeitosGravados : public IEfeitosPagamento
{
public:
    QStringList chamadas;
    bool supervisor = true;
    bool pixConfirmado = true;
    bool temPix = true;
    bool impressoraAtiva = true;
    bool temNfce = false;
    std::function<void()> aoImprimir;
    TPagamentoNfce nfce;

    bool supervisorAutoriza(const QString &titulo) override
    {
        chamadas << QStringLiteral("supervisor: ") + titulo;
        return supervisor;
    }
    bool cobraPix(const TConfiguraPix &pix, int venda, Currency valor, QString &payload) override
    {
        chamadas << QStringLiteral("pix %1 %2 %3").arg(pix.chave).arg(venda).arg(valor.format(2));
        payload = QStringLiteral("PAYLOAD-%1").arg(venda);
        return pixConfirmado;
    }
    std::optional<TConfiguraPix> pixAtivo() override
    {
        if (!temPix)
            return std::nullopt;
        TConfiguraPix p;
        p.chave = QStringLiteral("CHAVE");
        return p;
    }
    bool impressoraBobina() override
    {
        chamadas << QStringLiteral("impressora");
        return impressoraAtiva;
    }
    void abreGaveta() override { chamadas << QStringLiteral("gaveta"); }
    void imprimePedido(int venda, int vias) override
    {
        chamadas << QStringLiteral("pedido %1 x%2").arg(venda).arg(vias);
        if (aoImprimir)
            aoImprimir();
    }
    bool janelaNfce(const TPagamentoNfce &p) override
    {
        nfce = p;
        chamadas << QStringLiteral("nfce %1").arg(p.venda);
        return temNfce;
    }
    void enviaMensagem(const QString &texto, const QString &nome, const QString &telefone) override
    {
        chamadas << QStringLiteral("whatsapp %1 %2 %3").arg(telefone, nome, texto);
    }
};

const QDateTime FinAgora(QDate(2026, 3, 4), QTime(19, 5, 6));

// A shop with every form of payment (A cash, B on account, C credit in 3 after 30 days with a 3 %
// fee into account 9, D debit with 1,5 % next day, E Pix with 1 %, F cheque), the default
// customer 7, customer 8 with a WhatsApp and a limit of 100, and order 100 of 45 plus a fee of 5
// for customer 8, open.
class FinalizaPagamentoTest : public ModuloTest
{
protected:
    using ModuloTest::ModuloTest;

    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(FinAgora);
        const char *linhas[] = {
            "INSERT INTO EMPRESA (CODIGO, FANTASIA, ID_CAIXA_GERAL, ID_PLANO_VENDA, ID_PLANO_TAXA_CARTAO, "
            "LANCAR_CARTAO_CR, LANCA_PIX_CR, CHECA_LIMITE, ENVIAR_WHATSAPP) VALUES (1, 'PIZZARIA', 1, 5, 6, 'S', 'S', 'N', 'N')",
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO) VALUES (1, 7)",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, 'SEM CLIENTE')",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (7, 'CONSUMIDOR')",
            "INSERT INTO PESSOA (CODIGO, RAZAO, FANTASIA, CNPJ, WHATSAPP, LIMITE, CREDITO_USADO) "
            "VALUES (8, 'MARIA SOUZA', 'MARIA', '123.456.789-09', '(91)98765-4321', 100, 10)",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (1, 'DINHEIRO', 'A', 'D', 0, 0, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (2, 'À PRAZO', 'B', 'F', 0, 30, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (3, 'CARTÃO DE CRÉDITO', 'C', 'C', 3, 30, 3, 9, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (4, 'CARTÃO DE DÉBITO', 'D', 'E', 1.5, 1, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (5, 'PIX', 'E', 'B', 1, 0, 1, 0, 'S')",
            "INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TECLA, TIPO, TAXA, DIAS, PARCELAS, FKCONTADESTINO, ATIVO) "
            "VALUES (6, 'CHEQUE', 'F', 'Q', 0, 30, 1, 0, 'S')",
            "INSERT INTO VENDAS_TERMINAIS (NOME, NVIAS) VALUES ('CAIXA1', 2)",
        };
        for (const char *s : linhas)
            sql(QString::fromUtf8(s));
        pedido(100, 8);
        dados->idUsuario = 4;
        dados->idCaixa = 6;
        dados->Lote = 12;
        dados->nometerminal = QStringLiteral("CAIXA1");
        dados->qryEmpresa.open();
        formas = FormasPagamentoAtivas(*dados);
    }

    void TearDown() override
    {
        Clock::setFixed({});
        ModuloTest::TearDown();
    }

    void pedido(int codigo, int cliente)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, TELA, TIPO, ID_CLIENTE, NOME, "
                           "FK_VENDEDOR, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO, CPF_NOTA) VALUES "
                           "(%1, 1, 'X', 'DELIVERY', 'R', %2, 'MARIA SOUZA', 3, 45, 5, 0, 0, 50, 0, '')")
                .arg(codigo).arg(cliente));
    }

    const TFormaPagamento &forma(const char *tecla) const
    {
        for (const TFormaPagamento &f : formas)
            if (f.tecla == QLatin1String(tecla))
                return f;
        throw std::runtime_error("no such form");
    }

    // The payments typed, as "A 100,00" pieces.
    TPagamentosEscolhidos escolhe(const TVendaPagamento &venda, const std::vector<std::pair<const char *, const char *>> & lista)
    {
        TPagamentosEscolhidos p;
        p.defineFatura(venda.devido());
        for (const auto &[tecla, valor] : lista)
            EXPECT_FALSE(p.adiciona(forma(tecla), finDin(valor)).has_value()) << tecla << " " << valor;
        return p;
    }

    TVendaPagamento venda(int codigo = 100)
    {
        return *LeVendaPagamento(*dados, codigo);
    }

    // Finishes order `codigo` with the payments, by key.
    bool finaliza(const std::vector<std::pair<const char *, const char *>> & lista,
                  TTeclaFinalizar tecla = TTeclaFinalizar::Finalizar, int codigo = 100)
    {
        const TVendaPagamento v = venda(codigo);
        const TPagamentosEscolhidos p = escolhe(v, lista);
        TFinalizaPagamento f(*dados, efeitos);
        f.FID_Usuario = 4;
        f.sControlarVias = controlarVias;
        const bool ok = f.Finaliza(tecla, v, p);
        passos = f.passos;
        return ok;
    }

    QStringList caixa()
    {
        return coluna(QStringLiteral(
            "SELECT TIPO_MOVIMENTO || '|' || EMISSAO || '|' || DOC || '|' || HISTORICO || '|' || ENTRADA || '|' || "
            "SAIDA || '|' || COALESCE(FKPLANO, '-') || '|' || COALESCE(FKCONTA, '-') || '|' || COALESCE(ECARTAO, '-') "
            "|| '|' || ID_USUARIO || '|' || FPG || '|' || COALESCE(FK_CARTAO, '-') || '|' || FKVENDA || '|' || "
            "TRANSFERENCIA || '|' || DT_CADASTRO || '|' || HORA_EMISSAO FROM CAIXA ORDER BY CODIGO"));
    }

    QStringList fpg()
    {
        return coluna(QStringLiteral(
            "SELECT VENDAS_MASTER || '|' || ID_FORMA || '|' || VALOR || '|' || FK_USUARIO || '|' || SITUACAO || '|' "
            "|| TIPO || '|' || TROCO || '|' || FEZ_TEF || '|' || FORMA FROM VENDAS_FPG ORDER BY CODIGO"));
    }

    QStringList receber()
    {
        return coluna(QStringLiteral(
            "SELECT DATA || '|' || FKCLIENTE || '|' || DOC || '|' || VALOR || '|' || DTVENCIMENTO || '|' || HISTORICO "
            "|| '|' || DESCONTO || '|' || JUROS || '|' || VRECEBIDO || '|' || VL_RESTANTE || '|' || SITUACAO || '|' || "
            "FKEMPRESA || '|' || FK_VENDA || '|' || TIPO || '|' || ID_VENDEDOR || '|' || FPG_VENDA || '|' || REMESSA "
            "|| '|' || REMESSA_REENVIAR || '|' || COALESCE(DATA_RECEBIMENTO, '-') FROM CRECEBER ORDER BY CODIGO"));
    }

    QString vendaGravada(int codigo = 100)
    {
        return coluna(QStringLiteral(
                          "SELECT SITUACAO || '|' || COALESCE(FLAG_NFCE, '-') || '|' || TIPO || '|' || COALESCE(LOTE, '-') "
                          "|| '|' || COALESCE(NECF, '-') || '|' || TROCO || '|' || TOTAL || '|' || COALESCE(FORMA_PAGAMENTO, '-') "
                          "|| '|' || CPF_NOTA || '|' || COALESCE(QRCODE_PIX, '-') FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo))
            .value(0);
    }

    QStringList movimento()
    {
        return coluna(QStringLiteral(
            "SELECT ID_CONTA_CAIXA || '|' || ID_USUARIO || '|' || HISTORICO || '|' || DATA || '|' || HORA || '|' || "
            "ENTRADA || '|' || TROCA || '|' || SAIDA || '|' || FKVENDA || '|' || LOTE FROM CONTAS_MOVIMENTO ORDER BY CODIGO"));
    }

    QString credito()
    {
        return coluna(QStringLiteral("SELECT CAST(CREDITO_USADO AS VARCHAR(20)) FROM PESSOA WHERE CODIGO = 8")).value(0);
    }

    // How many rows each record table holds: "VENDAS_FPG CAIXA CRECEBER CONTAS_MOVIMENTO".
    QString contagens()
    {
        return coluna(QStringLiteral(
                          "SELECT (SELECT COUNT(*) FROM VENDAS_FPG) || ' ' || (SELECT COUNT(*) FROM CAIXA) || ' ' || "
                          "(SELECT COUNT(*) FROM CRECEBER) || ' ' || (SELECT COUNT(*) FROM CONTAS_MOVIMENTO) FROM RDB$DATABASE"))
            .value(0);
    }

    ui::ScriptedMessages mensagens;
    EfeitosGravados efeitos;
    std::vector<TFormaPagamento> formas;
    QString controlarVias = QStringLiteral("Não");
    QStringList passos;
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
    EXPECT_EQ(vendaGravada().left(2).toStdString(), "X|");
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
        {"F4 without the fiscal window", TTeclaFinalizar::NFCe, true, true, "pedido 100 x2|nfce 100|impressora|gaveta",
         "pedido|nfce|gaveta|whatsapp", "4"},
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
        EXPECT_EQ(fin(mensagens.texts()),
                  c.tecla == TTeclaFinalizar::NFCe ? fin({TFinalizaPagamento::MsgNfceIndisponivel()}) : "");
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
    EXPECT_EQ(vendaGravada().left(1).toStdString(), "F");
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

TEST_F(FinalizaPagamentoTest, TheNfceWindowGetsTheFormsAndTheChange)
{
    efeitos.temNfce = true;
    ASSERT_TRUE(finaliza({{"A", "20"}, {"D", "10"}, {"A", "30"}}, TTeclaFinalizar::NFCe));
    EXPECT_EQ(efeitos.nfce.venda, 100);
    EXPECT_EQ(efeitos.nfce.troco, finDin("10"));
    ASSERT_EQ(efeitos.nfce.formas.size(), 2u);
    EXPECT_EQ(efeitos.nfce.formas[0].valor, finDin("40"));
    EXPECT_EQ(efeitos.nfce.formas[1].tipo, QStringLiteral("E"));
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
    EfeitosGravados efeitos2;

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

} // namespace
} // namespace tavo::test
