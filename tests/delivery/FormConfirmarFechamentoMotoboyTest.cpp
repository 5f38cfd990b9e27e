#include "FormConfirmarFechamentoMotoboy.h"

#include "MotoboyNoBanco.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace tavo::test {
namespace {

class FormConfirmarFechamentoMotoboyTest : public MotoboyNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        MotoboyNoBanco::TearDown();
    }

    TFormConfirmarFechamentoMotoboy &abre(int venda)
    {
        janela = std::make_unique<TFormConfirmarFechamentoMotoboy>(*dados);
        janela->CarregaPedido(venda);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // Chooses the card with that key as the attendant does: Tab into the list (which stands
    // on its first card), then the arrow keys (0: none).
    static void escolhe(QListWidget *lista, int codigo)
    {
        if (codigo == 0)
            return;
        lista->setFocus(Qt::TabFocusReason);
        QTest::keyClick(lista, Qt::Key_Home);
        const auto atual = [lista] { return lista->currentItem() ? lista->currentItem()->data(Qt::UserRole).toInt() : 0; };
        for (int i = 0; i < lista->count() && atual() != codigo; ++i)
            QTest::keyClick(lista, Qt::Key_Down);
        ASSERT_EQ(atual(), codigo);
        ASSERT_EQ(lista->selectedItems(), QList<QListWidgetItem *>{lista->currentItem()});
    }

    static QStringList textos(const QListWidget *lista)
    {
        QStringList out;
        for (int i = 0; i < lista->count(); ++i)
            out << lista->item(i)->text();
        return out;
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormConfirmarFechamentoMotoboy> janela;
};

TEST_F(FormConfirmarFechamentoMotoboyTest, ShowsTheOrderTheOpenRidersAndTheActiveForms)
{
    pedido(100);
    TFormConfirmarFechamentoMotoboy &w = abre(100);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("CONFIRMAR FECHAMENTO MOTOBOY"));
    EXPECT_EQ(w.LabelValorLancar->text(), QStringLiteral("R$ 45,00"));
    EXPECT_EQ(w.LabelNomeCliente->text(), QStringLiteral("00001 - JOÃO"));
    EXPECT_EQ(w.LabelEndereco->text(), QStringLiteral("RUA DAS FLORES, 12B - CENTRO"));
    EXPECT_EQ(w.LabelReferencia->text(), QStringLiteral("PERTO DA PRAÇA"));
    EXPECT_EQ(textos(w.ControlListMotoboy), (QStringList{"RAFAEL", "DIEGO"}));  // not the closed one
    EXPECT_EQ(w.ControlListFormaPgto->count(), 9);                            // not the inactive one
    EXPECT_FALSE(textos(w.ControlListFormaPgto).contains(QStringLiteral("INATIVA")));
    // Nothing chosen until the attendant moves into a list; Tab enters the riders on the first.
    EXPECT_EQ(QApplication::focusWidget(), w.BitBtnConfirmar);
    EXPECT_TRUE(w.ControlListMotoboy->selectedItems().isEmpty());
    EXPECT_TRUE(w.ControlListFormaPgto->selectedItems().isEmpty());
    EXPECT_EQ(w.FechamentoEscolhido(), 0);
    EXPECT_EQ(w.FormaEscolhida(), 0);
    QTest::keyClick(w.BitBtnConfirmar, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w.ControlListMotoboy);
    EXPECT_EQ(w.FechamentoEscolhido(), 1);
    EXPECT_EQ(w.DBTextNomeMotoboy->text(), QStringLiteral("RAFAEL"));

    escolhe(w.ControlListMotoboy, 2);
    escolhe(w.ControlListFormaPgto, 4);
    EXPECT_EQ(w.DBTextNomeMotoboy->text(), QStringLiteral("DIEGO"));
    EXPECT_EQ(w.DBTextFormaPgto->text(), QStringLiteral("CARTÃO DE DÉBITO"));
}

// Each form of payment's total, an order of 45,00 handed (F5) to the settlement opened with
// DINHEIRO 20,00 and DESPESAS 5,00.
TEST_F(FormConfirmarFechamentoMotoboyTest, HandoverAddsTheOrderToTheTotalOfTheFormsKind)
{
    struct Caso {
        int forma;
        const char *descricao;
        const char *totais;  // ENTREGAS|DINHEIRO|FIADO|CARTAO|PIX|DESPESAS|GERAL|SITUACAO
    };
    const Caso casos[] = {
        {1, "DINHEIRO", "45,00|65,00|0,00|0,00|0,00|5,00|60,00|A"},
        {2, "À PRAZO", "45,00|20,00|45,00|0,00|0,00|5,00|15,00|A"},
        {3, "CARTÃO DE CRÉDITO", "45,00|20,00|0,00|45,00|0,00|5,00|15,00|A"},
        {4, "CARTÃO DE DÉBITO", "45,00|20,00|0,00|45,00|0,00|5,00|15,00|A"},
        {5, "PIX", "45,00|20,00|0,00|0,00|45,00|5,00|15,00|A"},
        {6, "VALE REFEIÇÃO", "45,00|20,00|0,00|0,00|0,00|5,00|15,00|A"},      // a delivery only
        {7, "Dinheiro", "45,00|65,00|0,00|0,00|0,00|5,00|60,00|A"},           // by its kind
        {8, "PIX", "45,00|20,00|0,00|0,00|45,00|5,00|15,00|A"},               // no kind: the text
        {9, "CARTAO CREDITO", "45,00|20,00|0,00|0,00|0,00|5,00|15,00|A"},     // neither
    };
    int venda = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.forma);
        sql(QStringLiteral("UPDATE FECHAMENTO_MOTOBOY SET ENTREGAS = 0, DINHEIRO = 20, FIADO = 0, "
                           "CARTAO = 0, PIX = 0, DESPESAS = 5, GERAL = 15 WHERE CODIGO = 1"));
        pedido(++venda);
        TFormConfirmarFechamentoMotoboy &w = abre(venda);
        escolhe(w.ControlListMotoboy, 1);
        escolhe(w.ControlListFormaPgto, c.forma);
        QTest::keyClick(w.ControlListFormaPgto, Qt::Key_F5);
        EXPECT_TRUE(w.Gravou);
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(dialogos.texts().isEmpty());
        EXPECT_EQ(fechamento(1), c.totais);
        EXPECT_EQ(linha(QStringLiteral("SELECT CODIGO_FECHAMENTO_MOTOBOY, NOME_MOTOBOY, FORMA_PAGAMENTO, "
                                       "VALOR_ENTREGA, DESCONTO, TOTAL FROM FECHAMENTO_MOTOBOY_ITEM "
                                       "WHERE CODIGO_VENDA = %1").arg(venda)),
                  "1|RAFAEL|" + std::string(c.descricao) + "|45,00|0,00|45,00");
        EXPECT_EQ(fecharMotoboy(venda), FecharMotoboy::ForaDoQuadro);
        EXPECT_EQ(linha(QStringLiteral("SELECT TOTAL FROM VENDAS_MASTER WHERE CODIGO = %1").arg(venda)),
                  "45,00");
    }
    // Every item has a key of its own, from the numbering routine.
    EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(DISTINCT CODIGO) FROM FECHAMENTO_MOTOBOY_ITEM")),
              std::int64_t(std::size(casos)));
}

// An order paid over several forms: each payment row goes to its kind's total (the amount
// less its change; rows of 0 left out), the item names the order's forms, and no form is
// chosen in the window (a form chosen before the list was locked counts for nothing).
TEST_F(FormConfirmarFechamentoMotoboyTest, APaidOrderGoesToTheTotalsOfItsOwnPayments)
{
    struct Caso {
        const char *nome;
        // VENDAS_FPG rows: "ID_FORMA, VALOR, TIPO, TROCO, FORMA"
        std::vector<const char *> pagamentos;
        const char *total;
        std::string totais;  // ENTREGAS|DINHEIRO|FIADO|CARTAO|PIX|DESPESAS|GERAL|SITUACAO
        const char *formas;
    };
    const Caso casos[] = {
        {"Pix, card and cash",
         {"5, 50, 'B', 0, 'PIX'", "3, 50, 'C', 0, 'CARTÃO DE CRÉDITO'", "1, 69.59, 'D', 0, 'DINHEIRO'",
          "6, 0, 'V', 0, 'VALE REFEIÇÃO'"},
         "169.59", "169,59|89,59|0,00|50,00|50,00|5,00|84,59|A", "PIX + CARTÃO DE CRÉDITO + DINHEIRO"},
        {"on account and debit, cash with change kept on the row",
         {"2, 30, 'F', 0, 'À PRAZO'", "4, 10, NULL, 0, 'CARTÃO DE DÉBITO'", "1, 10, 'D', 5, 'DINHEIRO'"},
         "45", "45,00|25,00|30,00|10,00|0,00|5,00|20,00|A", "À PRAZO + CARTÃO DE DÉBITO + DINHEI"},  // 35
    };
    int venda = 200, fpg = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("UPDATE FECHAMENTO_MOTOBOY SET ENTREGAS = 0, DINHEIRO = 20, FIADO = 0, "
                           "CARTAO = 0, PIX = 0, DESPESAS = 5, GERAL = 15 WHERE CODIGO = 1"));
        pedido(++venda);
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET TOTAL = %1, SUBTOTAL = %1 - 5 WHERE CODIGO = %2")
                .arg(QLatin1String(c.total)).arg(venda));
        for (const char *p : c.pagamentos)
            sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, TIPO, TROCO, FORMA, "
                               "SITUACAO) VALUES (%1, %2, %3, 'F')")
                    .arg(++fpg).arg(venda).arg(QString::fromUtf8(p)));
        TFormConfirmarFechamentoMotoboy &w = abre(venda);
        EXPECT_EQ(w.DBTextFormaPgto->text(), QString::fromUtf8(c.formas));
        EXPECT_FALSE(w.ControlListFormaPgto->isEnabled());
        escolhe(w.ControlListMotoboy, 1);
        QTest::keyClick(w.ControlListMotoboy, Qt::Key_F5);
        EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(w.Gravou);
        EXPECT_EQ(fechamento(1), c.totais);
        EXPECT_EQ(linha(QStringLiteral("SELECT FORMA_PAGAMENTO, VALOR_ENTREGA FROM FECHAMENTO_MOTOBOY_ITEM "
                                       "WHERE CODIGO_VENDA = %1").arg(venda)),
                  c.formas + std::string("|") + c.totais.substr(0, c.totais.find('|')));
        EXPECT_EQ(fecharMotoboy(venda), FecharMotoboy::ForaDoQuadro);
    }
}

// The item's forms are cut to the column's width.
TEST_F(FormConfirmarFechamentoMotoboyTest, TheItemsFormsFitTheirColumn)
{
    pedido(300);
    int fpg = 0;
    for (const char *forma : {"'PIX', 'B'", "'CARTÃO DE CRÉDITO', 'C'", "'CARTÃO DE DÉBITO', 'E'"})
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, VALOR, FORMA, TIPO, SITUACAO) "
                           "VALUES (%1, 300, 1, 15, %2, 'F')").arg(++fpg).arg(QString::fromUtf8(forma)));
    TFechamentoMotoboy f(conn);
    const PagamentosDaEntrega p = f.PagamentosDoPedido(300);
    EXPECT_EQ(p.formas, QStringLiteral("PIX + CARTÃO DE CRÉDITO + CARTÃO DE"));
    EXPECT_EQ(p.formas.size(), 35);
    EXPECT_FALSE(f.Entrega(300, 2, 0));
    EXPECT_EQ(fechamento(2), "45,00|0,00|0,00|30,00|15,00|<nulo>|<nulo>|A");
}

TEST_F(FormConfirmarFechamentoMotoboyTest, EmptyTotalsCountAsZero)
{
    pedido(100);
    TFormConfirmarFechamentoMotoboy &w = abre(100);
    escolhe(w.ControlListMotoboy, 2);
    escolhe(w.ControlListFormaPgto, 1);
    QTest::mouseClick(w.BitBtnConfirmar, Qt::LeftButton);
    EXPECT_TRUE(w.Gravou);
    EXPECT_EQ(fechamento(2), "45,00|45,00|0,00|0,00|0,00|<nulo>|45,00|A");
}

// Nothing is written and the order stays on the board unless the rider, the form and the
// order are all there; Esc writes nothing either.
TEST_F(FormConfirmarFechamentoMotoboyTest, RefusesWithoutRiderFormOrAnOrderStillWaiting)
{
    pedido(100);
    pedido(101, SituacaoPedido::Pago, FecharMotoboy::ForaDoQuadro);  // handed over already
    pedido(102, SituacaoPedido::Aberto);       // not paid
    struct Caso {
        const char *nome;
        int venda, motoboy, forma;
        Qt::Key tecla;
        QString mensagem;
        bool continuaAberta;
    };
    const Caso casos[] = {
        {"nothing chosen", 100, 0, 0, Qt::Key_F5, TFechamentoMotoboy::MsgSelecioneMotoboy(), true},
        {"no rider", 100, 0, 1, Qt::Key_F5, TFechamentoMotoboy::MsgSelecioneMotoboy(), true},
        {"no form", 100, 1, 0, Qt::Key_F5, TFechamentoMotoboy::MsgSelecioneForma(), true},
        {"handed over already", 101, 1, 1, Qt::Key_F5, TFechamentoMotoboy::MsgPedidoIndisponivel(), false},
        {"not paid", 102, 1, 1, Qt::Key_F5, TFechamentoMotoboy::MsgPedidoIndisponivel(), false},
        {"Esc", 100, 1, 1, Qt::Key_Escape, QString(), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        TFormConfirmarFechamentoMotoboy &w = abre(c.venda);
        escolhe(w.ControlListMotoboy, c.motoboy);
        escolhe(w.ControlListFormaPgto, c.forma);
        QTest::keyClick(&w, c.tecla);
        EXPECT_EQ(dialogos.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(w.isVisible(), c.continuaAberta);
        EXPECT_FALSE(w.Gravou);
        EXPECT_EQ(itens(), 0);
        EXPECT_EQ(fechamento(1), "0,00|20,00|0,00|0,00|0,00|5,00|15,00|A");
        EXPECT_EQ(fecharMotoboy(100), FecharMotoboy::NoQuadro);
    }
}

// With no settlement open the rider list is empty: showing the window asks nothing, and
// confirming says no rider was chosen; nothing is written and the window stays.
TEST_F(FormConfirmarFechamentoMotoboyTest, WithoutAnOpenSettlementTheRiderListIsEmpty)
{
    pedido(100);
    sql(QStringLiteral("UPDATE FECHAMENTO_MOTOBOY SET SITUACAO = 'F'"));
    TFormConfirmarFechamentoMotoboy &w = abre(100);
    QTest::qWait(0);
    EXPECT_EQ(w.ControlListMotoboy->count(), 0);
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(" | ").toStdString();
    escolhe(w.ControlListFormaPgto, 1);
    for (const auto confirma : {+[](TFormConfirmarFechamentoMotoboy &j) { QTest::keyClick(&j, Qt::Key_F5); },
                                +[](TFormConfirmarFechamentoMotoboy &j) { j.BitBtnConfirmar->click(); }}) {
        dialogos.clear();
        confirma(w);
        EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral(
                                        "ERRO AO GRAVAR DADAOS! NÃO É POSIVEL GRAVAR DADOS SELECIONE O MOTOBOY PRIMEIRO")});
        EXPECT_TRUE(dialogos.windowsShown().isEmpty());
        EXPECT_TRUE(w.isVisible());
    }
    EXPECT_FALSE(w.Gravou);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(fecharMotoboy(100), FecharMotoboy::NoQuadro);
}

// A settlement closed on another terminal after the window listed it takes no more orders.
TEST_F(FormConfirmarFechamentoMotoboyTest, ASettlementClosedMeanwhileIsRefused)
{
    pedido(100);
    TFormConfirmarFechamentoMotoboy &w = abre(100);
    escolhe(w.ControlListMotoboy, 1);
    escolhe(w.ControlListFormaPgto, 1);
    sql(QStringLiteral("UPDATE FECHAMENTO_MOTOBOY SET SITUACAO = 'F' WHERE CODIGO = 1"));
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{TFechamentoMotoboy::MsgSelecioneMotoboy()});
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(fechamento(1), "0,00|20,00|0,00|0,00|0,00|5,00|15,00|F");
    EXPECT_EQ(fecharMotoboy(100), FecharMotoboy::NoQuadro);
}

// The item is written last: when the database refuses it, the settlement's totals and the
// order's flag written before it are undone too.
TEST_F(FormConfirmarFechamentoMotoboyTest, AFailedHandoverLeavesNothingWritten)
{
    pedido(100);
    falhaEm("FECHAMENTO_MOTOBOY_ITEM", "BEFORE INSERT");
    TFormConfirmarFechamentoMotoboy &w = abre(100);
    escolhe(w.ControlListMotoboy, 1);
    escolhe(w.ControlListFormaPgto, 1);
    QTest::keyClick(&w, Qt::Key_F5);
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts().first().contains(QStringLiteral("falha provocada pelo teste"))) << dialogos.texts().first().toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.Gravou);
    EXPECT_EQ(itens(), 0);
    EXPECT_EQ(fechamento(1), "0,00|20,00|0,00|0,00|0,00|5,00|15,00|A");
    EXPECT_EQ(fecharMotoboy(100), FecharMotoboy::NoQuadro);
}

} // namespace
} // namespace tavo::test
