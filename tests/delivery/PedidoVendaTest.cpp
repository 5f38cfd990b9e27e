#include "PedidoVenda.h"

#include "PedidoCarregado.h"
#include "PedidosNoBanco.h"
#include "constantes/FecharMotoboy.h"
#include "constantes/SituacaoPedido.h"
#include "constantes/TipoPedido.h"
#include "sys/Clock.h"

#include <gtest/gtest.h>

#include <functional>

namespace tavo::test {
namespace {

const QDateTime Agora(QDate(2026, 3, 4), QTime(19, 5, 6));

// A delivery terminal's session over a company whose default customer is 7 ("CONSUMIDOR")
// and default seller 3; customer 8 has an address in a taxed neighbourhood (20), one in a
// neighbourhood BAIRRO lacks (21) and one whose name is taxed only in another town (22);
// customer 9 has no address.
class PedidoVendaTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(Agora);
        const char *dados_[] = {
            "INSERT INTO EMPRESA (CODIGO, FANTASIA) VALUES (1, 'PIZZARIA')",
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 7, 3)",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (1, 'SEM CLIENTE')",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (7, 'CONSUMIDOR')",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (8, 'MARIA D''ÁVILA')",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (9, 'SEM ENDEREÇO')",
            "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, BAIRRO, MUNICIPIO) VALUES (20, 8, 'CENTRO', 'BELÉM')",
            "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, BAIRRO, MUNICIPIO) VALUES (21, 8, 'NOVO', 'BELÉM')",
            "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, BAIRRO, MUNICIPIO) VALUES (22, 8, 'MARCO', 'BELÉM')",
            "INSERT INTO BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) VALUES (1, 'CENTRO', 'BELÉM', 5)",
            "INSERT INTO BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) VALUES (2, 'MARCO', 'ANANINDEUA', 9)",
        };
        for (const char *s : dados_)
            sql(QString::fromUtf8(s));
        dados->FTIpoPDV = QStringLiteral("DELIVERY");
        dados->idUsuario = 4;
        dados->idCaixa = 6;
        dados->Lote = 12;
        dados->qryEmpresa.open();
    }

    void TearDown() override
    {
        Clock::setFixed({});
        ModuloTest::TearDown();
    }

    // A line as order entry writes it, VALOR_ITEM given.
    void linha(int venda, int seq, const char *valor)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, "
                           "PRECO, VALOR_ITEM, TOTAL) VALUES (%1, %2, %3, 'PIZZA', 1, %4, %4, %4)")
                .arg(venda * 100 + seq).arg(venda).arg(seq).arg(QLatin1String(valor)));
    }

    // One column of the order as committed, as text.
    QString gravado(int codigo, const char *coluna_)
    {
        return coluna(QStringLiteral("SELECT COALESCE(CAST(%1 AS VARCHAR(100)), '<null>') FROM "
                                     "VENDAS_MASTER WHERE CODIGO = %2")
                          .arg(QLatin1String(coluna_)).arg(codigo))
            .value(0);
    }

    // SUBTOTAL|TAXA_ENTREGA|TOTAL as committed.
    QString totais(int codigo)
    {
        return coluna(QStringLiteral("SELECT SUBTOTAL || '|' || TAXA_ENTREGA || '|' || TOTAL "
                                     "FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo))
            .value(0);
    }
};

TEST_F(PedidoVendaTest, ANewOrderIsWrittenWithItsDefaultsAndCommitted)
{
    // The shared person dataset stands on another customer: the new order's name must still
    // be the default customer's.
    dados->qryPessoas.setSql(QStringLiteral("SELECT * FROM PESSOA WHERE CODIGO = 8"));
    dados->qryPessoas.open();

    TPedidoVenda pedido(*dados);
    const int codigo = pedido.InsereVenda();
    ASSERT_GT(codigo, 0);
    EXPECT_EQ(pedido.codigo(), codigo);
    EXPECT_TRUE(pedido.cTaxaEntrega.isZero());

    const std::pair<const char *, QString> colunas[] = {
        {"FKEMPRESA", "1"}, {"TELA", "DELIVERY"}, {"SITUACAO", Texto(SituacaoPedido::Aberto)},
        {"FECHAR_MOTOBOY", Texto(FecharMotoboy::NoQuadro)}, {"TIPO", Texto(TipoPedido::Aberto)},
        {"FLAG_NFCE", "<null>"}, {"LOTE", "12"}, {"FK_CAIXA", "6"},
        {"FK_USUARIO", "4"}, {"FK_VENDEDOR", "3"}, {"ID_CLIENTE", "7"}, {"NOME", "CONSUMIDOR"},
        {"ID_ENDERECO", "0"}, {"DATA_EMISSAO", "2026-03-04"}, {"HORA_EMISSAO", "19:05:06.0000"},
        {"DATA_SAIDA", "2026-03-04"}, {"FK_TABELA", "1"}, {"FK_MESA", "0"}, {"CPF_NOTA", ""},
        {"SUBTOTAL", "0.00"}, {"TAXA_ENTREGA", "0.00"}, {"DESCONTO", "0.00"},
        {"ACRESCIMO", "0.00"}, {"TOTAL", "0.00"}, {"PERCENTUAL", "0.00"}, {"TROCO", "0.00"},
        {"DINHEIRO", "0.00"}, {"TIPO_DESCONTO", "D"}, {"IMPRIMIR_ITENS", "N"},
    };
    for (const auto &[coluna_, esperado] : colunas)
        EXPECT_EQ(gravado(codigo, coluna_).toStdString(), esperado.toStdString()) << coluna_;
}

TEST_F(PedidoVendaTest, TheSellerIsTheUserWhenTheUserTableHasIt)
{
    struct Caso {
        const char *quem;
        bool usuarioCadastrado;
        const char *vendedor;
    };
    const Caso casos[] = {
        {"user in UCTABUSERS", true, "4"},
        {"user not in UCTABUSERS: the default seller", false, "3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quem);
        sql(QStringLiteral("DELETE FROM UCTABUSERS"));
        if (c.usuarioCadastrado)
            sql(QStringLiteral("INSERT INTO UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCTYPEREC) "
                               "VALUES (4, 'ANA', 'ANA', 'U')"));
        TPedidoVenda pedido(*dados);
        EXPECT_EQ(gravado(pedido.InsereVenda(), "FK_VENDEDOR").toStdString(), c.vendedor);
    }
}

TEST_F(PedidoVendaTest, ATerminalOfAnotherRoleIsRefused)
{
    for (const char *papel : {"PDV", "RESTAURANTE", ""}) {
        SCOPED_TRACE(papel);
        dados->FTIpoPDV = QLatin1String(papel);
        TPedidoVenda pedido(*dados);
        ASSERT_TRUE(pedido.podeVender());
        EXPECT_EQ(*pedido.podeVender(), TPedidoVenda::MsgTerminalNaoDelivery());
        EXPECT_THROW(pedido.InsereVenda(), std::runtime_error);
        EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), QStringList{"0"});
    }
    dados->FTIpoPDV = QStringLiteral("DELIVERY");
    EXPECT_FALSE(TPedidoVenda(*dados).podeVender());
}

TEST_F(PedidoVendaTest, ClosingCancelsOnlyAnOrderWithoutLines)
{
    struct Caso {
        const char *quando;
        bool comLinha;
        SituacaoPedido situacao;
        FecharMotoboy fecharMotoboy;
        const char *totais;
    };
    const Caso casos[] = {
        {"closed at once", false, SituacaoPedido::Cancelado, FecharMotoboy::ForaDoQuadro, "0.00|0.00|0.00"},
        {"closed with a line", true, SituacaoPedido::Aberto, FecharMotoboy::NoQuadro, "10.00|5.00|15.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quando);
        TPedidoVenda pedido(*dados);
        const int codigo = pedido.InsereVenda();
        ASSERT_FALSE(pedido.SelecionaCliente(8, 20));
        if (c.comLinha) {
            linha(codigo, 1, "10");
            pedido.AtualizaTotais();
        }
        pedido.Fecha();
        EXPECT_EQ(SituacaoPedidoDe(gravado(codigo, "SITUACAO")), c.situacao);
        EXPECT_EQ(FecharMotoboyDe(gravado(codigo, "FECHAR_MOTOBOY")), c.fecharMotoboy);
        EXPECT_EQ(totais(codigo).toStdString(), c.totais);
    }
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), QStringList{"2"});
}

TEST_F(PedidoVendaTest, TheCustomerIsTakenOnlyWithATaxedNeighbourhood)
{
    struct Caso {
        const char *quando;
        int cliente, endereco;
        QString recusa;  // empty: taken
        const char *idCliente, *idEndereco, *nome, *taxa;
    };
    // Whatever keeps the address from giving a fee, the one message.
    const QString naoTaxado = QStringLiteral("NÃO FOI POSIVEL COBRAR A TAXA DE ENTREGA, BAIRRO NÃO TAXADO!");
    const Caso casos[] = {
        {"no address", 9, 0, naoTaxado, "7", "0", "CONSUMIDOR", "0"},
        {"another person's address", 9, 20, naoTaxado, "7", "0", "CONSUMIDOR", "0"},
        {"none of its addresses", 8, 0, naoTaxado, "7", "0", "CONSUMIDOR", "0"},
        {"neighbourhood missing", 8, 21, naoTaxado, "7", "0", "CONSUMIDOR", "0"},
        {"neighbourhood taxed in another town only", 8, 22, naoTaxado, "7", "0", "CONSUMIDOR", "0"},
        {"found", 8, 20, QString(), "8", "20", "MARIA D'ÁVILA", "5"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quando);
        TPedidoVenda pedido(*dados);
        const int codigo = pedido.InsereVenda();
        const std::optional<QString> msg = pedido.SelecionaCliente(c.cliente, c.endereco);
        EXPECT_EQ(msg.value_or(QString()), c.recusa);
        EXPECT_EQ(gravado(codigo, "ID_CLIENTE").toStdString(), c.idCliente);
        EXPECT_EQ(gravado(codigo, "ID_ENDERECO").toStdString(), c.idEndereco);
        EXPECT_EQ(gravado(codigo, "NOME"), QString::fromUtf8(c.nome));
        EXPECT_EQ(pedido.cTaxaEntrega, din(c.taxa));
        EXPECT_EQ(pedido.qryVenda.fieldByName(QStringLiteral("ID_CLIENTE")).asString().toStdString(),
                  c.idCliente);
    }
}

TEST_F(PedidoVendaTest, TheTotalsFollowTheLinesAndTheFee)
{
    TPedidoVenda pedido(*dados);
    const int codigo = pedido.InsereVenda();
    struct Passo {
        const char *passo;
        std::function<void()> faz;
        const char *totais;
    };
    const Passo passos[] = {
        {"customer before lines", [&] { ASSERT_FALSE(pedido.SelecionaCliente(8, 20)); },
         "0.00|0.00|0.00"},
        {"first line of 10.00 with a fee of 5.00",
         [&] { linha(codigo, 1, "10"); pedido.AtualizaTotais(); }, "10.00|5.00|15.00"},
        {"deleting the last line",
         [&] { sql(QStringLiteral("DELETE FROM VENDAS_DETALHE")); pedido.AtualizaTotais(); },
         "0.00|0.00|0.00"},
        {"a line again restores the fee",
         [&] { linha(codigo, 1, "12.5"); pedido.AtualizaTotais(); }, "12.50|5.00|17.50"},
        {"the order opened again keeps its fee",
         [&] {
             TPedidoVenda outra(*dados);
             outra.AbreVenda(codigo);
             EXPECT_EQ(outra.cTaxaEntrega, din("5"));
             linha(codigo, 2, "2");
             outra.AtualizaTotais();
         },
         "14.50|5.00|19.50"},
    };
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.passo);
        p.faz();
        EXPECT_EQ(totais(codigo).toStdString(), p.totais);
    }
    pedido.qryVenda.refresh();
    EXPECT_EQ(pedido.qryVenda.fieldByName(QStringLiteral("TOTAL")).asCurrency(), din("19,5"));
}

TEST_F(PedidoVendaTest, SavingNeedsACustomerAndClosesOnlyWithLines)
{
    struct Caso {
        const char *quando;
        int cliente;  // 0: the one the order was created with
        bool comLinha;
        bool recusado;
        int fecharTela;
    };
    const Caso casos[] = {
        {"the default customer", 0, true, false, 1},
        {"customer 1", 1, true, true, 0},
        {"a customer, no lines", 8, false, false, 0},
        {"a customer and a line", 8, true, false, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quando);
        TPedidoVenda pedido(*dados);
        const int codigo = pedido.InsereVenda();
        if (c.cliente) {
            pedido.qryVenda.edit();
            pedido.qryVenda.fieldByName(QStringLiteral("ID_CLIENTE")).setAsInteger(c.cliente);
        }
        if (c.comLinha)
            linha(codigo, 1, "10");
        int fecharTela = -1;
        const std::optional<QString> msg = pedido.Salva(fecharTela);
        EXPECT_EQ(msg.value_or(QString()),
                  c.recusado ? TPedidoVenda::MsgSelecioneCliente() : QString());
        EXPECT_EQ(fecharTela, c.fecharTela);
        if (!c.recusado) {
            EXPECT_EQ(gravado(codigo, "ID_CLIENTE").toStdString(), std::to_string(c.cliente ? c.cliente : 7));
            EXPECT_EQ(SituacaoPedidoDe(gravado(codigo, "SITUACAO")), SituacaoPedido::Aberto);
        }
    }
}

// The database refuses the second write of the operation (the totals after the row's post):
// nothing of the operation stays, and the order in memory is the committed one again.
TEST_F(PedidoVendaTest, AFailureHalfWayLeavesTheOrderAsItWas)
{
    sql(QStringLiteral("CREATE EXCEPTION E_FALHA_TESTE 'falha no meio'"));
    sql(QStringLiteral("CREATE TRIGGER FALHA_TESTE FOR VENDAS_MASTER BEFORE UPDATE AS BEGIN "
                       "IF (OLD.SITUACAO = 'C' OR OLD.ID_CLIENTE = 8) THEN "
                       "EXCEPTION E_FALHA_TESTE; END"));
    struct Caso {
        const char *operacao;
        std::function<void(TPedidoVenda &)> faz;
    };
    const Caso casos[] = {
        {"closing without lines", [](TPedidoVenda &p) { p.Fecha(); }},
        {"taking the customer", [](TPedidoVenda &p) { (void)p.SelecionaCliente(8, 20); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.operacao);
        TPedidoVenda pedido(*dados);
        const int codigo = pedido.InsereVenda();
        EXPECT_THROW(c.faz(pedido), db::DbError);
        EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO || FECHAR_MOTOBOY || ID_CLIENTE FROM "
                                        "VENDAS_MASTER WHERE CODIGO = %1").arg(codigo)),
                  QStringList{"XA7"});
        EXPECT_FALSE(pedido.qryVenda.isEditing());
        EXPECT_EQ(SituacaoPedidoDe(pedido.qryVenda.fieldByName(QStringLiteral("SITUACAO")).asString()),
                  SituacaoPedido::Aberto);
        EXPECT_EQ(pedido.qryVenda.fieldByName(QStringLiteral("ID_CLIENTE")).asInteger(), 7);
        EXPECT_TRUE(pedido.cTaxaEntrega.isZero());
    }
}

TEST_F(PedidoVendaTest, TheBoardGoesOnToPaymentOnlyWithTheSavedOpenOrderAndItsLines)
{
    TPedidoVenda pedido(*dados);
    const int comLinhas = pedido.InsereVenda();
    linha(comLinhas, 1, "10");
    const int semLinhas = TPedidoVenda(*dados).InsereVenda();
    TPedidoVenda cancelada(*dados);
    const int cancelado = cancelada.InsereVenda();
    cancelada.Fecha();
    linha(cancelado, 1, "10");  // lines, but cancelled

    struct Caso {
        const char *quando;
        int carregado, salvo;
        bool segue;
    };
    const Caso casos[] = {
        {"open with lines", comLinhas, comLinhas, true},
        {"open without lines", semLinhas, semLinhas, false},
        {"cancelled", cancelado, cancelado, false},
        {"another order loaded", semLinhas, comLinhas, false},
        {"nothing saved", comLinhas, 0, false},
    };
    TPedidoCarregado quadro(dados->Conexao);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quando);
        quadro.Carrega(c.carregado, 0, QStringLiteral("DELIVERY"));
        EXPECT_EQ(SeguePagamento(quadro, c.salvo), c.segue);
    }
    quadro.Limpa();
    EXPECT_FALSE(SeguePagamento(quadro, comLinhas));
}

} // namespace
} // namespace tavo::test
