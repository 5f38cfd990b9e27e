#include "FormReceberPagamento.h"

#include "PagamentosNoBanco.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// The payment screen on order 100 (45 + a fee of 5), driven by keys.
class FormReceberPagamentoTest : public PagamentosNoBanco
{
protected:
    void SetUp() override
    {
        PagamentosNoBanco::SetUp();
        sql(QStringLiteral("UPDATE PESSOA SET CLI = 'S'"));
    }

    void TearDown() override
    {
        tela.reset();
        PagamentosNoBanco::TearDown();
    }

    Ttela_receber_pagamento &abre(int codigo = 100)
    {
        tela = std::make_unique<Ttela_receber_pagamento>(*dados, &efeitos);
        tela->FID_Usuario = 4;
        EXPECT_TRUE(tela->AbreVenda(codigo));
        tela->show();
        QApplication::setActiveWindow(tela.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(tela.get()));
        return *tela;
    }

    void tecla(Qt::Key k)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : tela.get(), k);
    }

    void digita(const char *texto)
    {
        QTest::keyClicks(QApplication::focusWidget(), QLatin1String(texto));
    }

    // A letter, the amount typed over the proposed one, Enter.
    void paga(Qt::Key letra, const char *digitos)
    {
        tecla(letra);
        ASSERT_TRUE(tela->pnl_valor->isVisible());
        tela->edt_valor_recebido->clear();
        digita(digitos);
        tecla(Qt::Key_Return);
    }

    // "rows | billed | remaining | buttons" as the screen shows them.
    std::string tela_()
    {
        QStringList linhas;
        for (int i = 0; i < tela->dbg_formas_escolhidas->rowCount(); ++i)
            linhas << tela->dbg_formas_escolhidas->item(i, 0)->text() + QLatin1Char(' ')
                          + tela->dbg_formas_escolhidas->item(i, 1)->text();
        return QStringLiteral("%1 | %2 | %3 | %4")
            .arg(linhas.join(QStringLiteral(", ")), tela->lbl_valor_faturado->text(), tela->lbl_valor_restante->text(),
                 tela->btn_finalizar->isEnabled() && tela->btn_finalizar_dav->isEnabled() && tela->btn_nfe->isEnabled()
                     ? QStringLiteral("on")
                     : QStringLiteral("off"))
            .toStdString();
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<Ttela_receber_pagamento> tela;
};

TEST_F(FormReceberPagamentoTest, TheChosenRowsFollowTheKeys)
{
    abre();
    EXPECT_EQ(tela->lbl_valor_venda->text().toStdString(), "50,00");
    EXPECT_EQ(tela_(), " | 0,00 | 50,00 | off");

    // The amount proposed is what remains; typed digits are rebuilt as money.
    tecla(Qt::Key_A);
    EXPECT_EQ(tela->edt_valor_recebido->text().toStdString(), "50,00");
    tela->edt_valor_recebido->clear();
    QStringList mostrados;
    for (const char *d : {"1", "2", "3", "4", "5", "6"}) {
        digita(d);
        mostrados << tela->edt_valor_recebido->text();
    }
    EXPECT_EQ(fin(mostrados), "1\n12\n1,23\n12,34\n123,45\n1.234,56");
    digita("x.");  // neither is taken
    EXPECT_EQ(tela->edt_valor_recebido->text().toStdString(), "1.234,56");
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(tela->pnl_valor->isVisible());
    EXPECT_EQ(tela_(), " | 0,00 | 50,00 | off");

    // Cash 30, then a card above what remains (refused), then the card for the rest.
    paga(Qt::Key_A, "3000");
    EXPECT_EQ(tela_(), "DINHEIRO 30,00 | 30,00 | 20,00 | off");
    paga(Qt::Key_C, "4000");
    EXPECT_EQ(fin(dialogos.texts()), fin({TPagamentosEscolhidos::MsgTrocoSoEmDinheiro()}));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(tela_(), "DINHEIRO 30,00 | 30,00 | 20,00 | off");
    paga(Qt::Key_C, "2000");
    EXPECT_EQ(tela_(), "DINHEIRO 30,00, CARTÃO DE CRÉDITO 20,00 | 50,00 | 0,00 | on");

    // Nothing left: a letter only says so.
    dialogos.clear();
    tecla(Qt::Key_D);
    EXPECT_FALSE(tela->pnl_valor->isVisible());
    EXPECT_EQ(fin(dialogos.texts()), fin({TPagamentosEscolhidos::MsgSemValor()}));

    // Del removes the current row (the last one chosen), then the cash: cash 100 gives change,
    // and removing it leaves nothing to finish.
    tecla(Qt::Key_Delete);
    EXPECT_EQ(tela_(), "DINHEIRO 30,00 | 30,00 | 20,00 | off");
    tecla(Qt::Key_Delete);
    EXPECT_EQ(tela_(), " | 0,00 | 50,00 | off");
    paga(Qt::Key_A, "10000");
    EXPECT_EQ(tela_(), "DINHEIRO 50,00 | 100,00 | -50,00 | on");
    tecla(Qt::Key_Delete);
    EXPECT_EQ(tela_(), " | 0,00 | 50,00 | off");
    EXPECT_EQ(contagens().toStdString(), "0 0 0 0");
}

TEST_F(FormReceberPagamentoTest, ALetterNoFormCarriesKeepsTheCurrentForm)
{
    sql(QStringLiteral("UPDATE FORMA_PAGAMENTO SET ATIVO = 'N' WHERE TECLA = 'F'"));
    abre();
    tecla(Qt::Key_D);
    tecla(Qt::Key_Escape);
    paga(Qt::Key_F, "1000");
    EXPECT_EQ(tela_(), "CARTÃO DE DÉBITO 10,00 | 10,00 | 40,00 | off");
    // Enter on the forms' grid opens the panel for its current form.
    tecla(Qt::Key_Return);
    EXPECT_TRUE(tela->pnl_valor->isVisible());
}

TEST_F(FormReceberPagamentoTest, DiscountAndSurchargeOnlyWhileNothingIsChosen)
{
    abre();
    tecla(Qt::Key_F10);
    ASSERT_EQ(QApplication::focusWidget(), tela->edtPercenutal);
    tela->edtPercenutal->clear();
    digita("10");
    tecla(Qt::Key_Return);  // to the discount's value: 10 % of 45
    EXPECT_EQ(QApplication::focusWidget(), tela->edtDesconto);
    EXPECT_EQ(tela->edtDesconto->text().toStdString(), "4,50");
    EXPECT_EQ(tela->lbl_valor_venda->text().toStdString(), "45,50");
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtPercentualAcrescimo);
    tela->edtPercentualAcrescimo->clear();
    digita("5");
    tecla(Qt::Key_Return);
    EXPECT_EQ(fin(dialogos.texts()), "VOCÊ JÁ DEU DESCONTO IMPOSSIVEL CALCULAR O ACRESCIMO!");
    EXPECT_EQ(tela->edtPercentualAcrescimo->text().toStdString(), "0,00");
    EXPECT_EQ(QApplication::focusWidget(), tela->edtAcrescimo);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->dbg_formas_pagamento);

    // With a payment chosen the keys refuse; after removing it they work again.
    dialogos.clear();
    paga(Qt::Key_A, "1000");
    tecla(Qt::Key_F10);
    tecla(Qt::Key_F11);
    EXPECT_EQ(fin(dialogos.texts()), fin({Ttela_receber_pagamento::MsgDescontoComForma(),
                                          Ttela_receber_pagamento::MsgAcrescimoComForma()}));
    tecla(Qt::Key_Delete);
    tecla(Qt::Key_F11);
    EXPECT_EQ(QApplication::focusWidget(), tela->edtPercentualAcrescimo);

    // Nothing is posted before finishing: the discount goes with the payment.
    EXPECT_EQ(vendaGravada().toStdString(), "X|-|R|-|-|0.00|50.00|-||-");
    tela->dbg_formas_pagamento->setFocus();
    paga(Qt::Key_A, "4550");
    tecla(Qt::Key_F6);
    EXPECT_EQ(vendaGravada().toStdString(), "F|N|V|12|0|0.00|45.50|DINHEIRO - 45,50|12345678909|-");
    EXPECT_EQ(coluna(QStringLiteral("SELECT DESCONTO || ' ' || PERCENTUAL FROM VENDAS_MASTER WHERE CODIGO = 100")).value(0).toStdString(),
              "4.50 10.00");
}

// The window destroyed while shown, a field typed in and not left (its caller ends with it):
// leaving the field then must not run its handler, whose window is half gone by that time
// (here it would refuse the surcharge in a message box).
TEST_F(FormReceberPagamentoTest, AWindowDestroyedWhileShownRunsNoHandlerOfTheFieldLeft)
{
    abre();
    tecla(Qt::Key_F10);
    tela->edtPercenutal->clear();
    digita("10");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(QApplication::focusWidget(), tela->edtPercentualAcrescimo);
    tela->edtPercentualAcrescimo->clear();
    digita("5");
    ASSERT_TRUE(dialogos.texts().isEmpty());
    tela.reset();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(QStringLiteral(" | ")).toStdString();
}

// F10 and F11 land on the percentage with its "0,00" selected, so the digits typed replace it
// (they went after it: "0,0010", read as no discount at all).
TEST_F(FormReceberPagamentoTest, F10AndF11SelectThePercentageSoTypingReplacesIt)
{
    struct Caso
    {
        Qt::Key tecla;
        QLineEdit *Ttela_receber_pagamento::*percentual;
        QLineEdit *Ttela_receber_pagamento::*valor;
        const char *fatura;
    };
    const Caso casos[] = {
        {Qt::Key_F10, &Ttela_receber_pagamento::edtPercenutal, &Ttela_receber_pagamento::edtDesconto, "45,50"},
        {Qt::Key_F11, &Ttela_receber_pagamento::edtPercentualAcrescimo, &Ttela_receber_pagamento::edtAcrescimo,
         "54,50"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fatura);
        abre();
        tecla(c.tecla);
        QLineEdit *percentual = (*tela).*c.percentual;
        ASSERT_EQ(QApplication::focusWidget(), percentual);
        EXPECT_EQ(percentual->selectedText(), QStringLiteral("0,00"));
        digita("10");
        EXPECT_EQ(percentual->text(), QStringLiteral("10"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(((*tela).*c.valor)->text(), QStringLiteral("4,50"));
        EXPECT_EQ(tela->lbl_valor_venda->text(), QLatin1String(c.fatura));
        EXPECT_TRUE(dialogos.texts().isEmpty());
        tela.reset();
    }
}

TEST_F(FormReceberPagamentoTest, ClosingWithChosenPaymentsIsRefused)
{
    abre();
    paga(Qt::Key_A, "1000");
    tela->close();
    EXPECT_TRUE(tela->isVisible());
    EXPECT_EQ(fin(dialogos.texts()), fin({Ttela_receber_pagamento::MsgFecharComFormas()}));
    tecla(Qt::Key_Delete);
    tela->close();
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(tela->iLiberarFecharTela, 0);
    EXPECT_EQ(contagens().toStdString(), "0 0 0 0");
    EXPECT_EQ(vendaGravada().left(2).toStdString(), "X|");
}

TEST_F(FormReceberPagamentoTest, EachFinishingKeyPaysAndCloses)
{
    struct Caso {
        Qt::Key tecla;
        const char *passos;
    };
    const Caso casos[] = {
        {Qt::Key_F6, "impressora|gaveta"},
        {Qt::Key_F5, "impressora|gaveta|pedido %1 x2"},
        {Qt::Key_F4, "pedido %1 x2|nfce %1"},
    };
    int venda = 500;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecla);
        pedido(++venda, 8);
        abre(venda);
        // Without a payment the key says what is missing.
        dialogos.clear();
        tecla(c.tecla);
        EXPECT_TRUE(dialogos.texts().value(0).endsWith(QStringLiteral("VOCÊ PRECISA ESCOLER UMA FORMA DE PAGAMENTO!")));
        efeitos.chamadas.clear();
        paga(Qt::Key_A, "6000");
        tecla(c.tecla);
        EXPECT_FALSE(tela->isVisible());
        EXPECT_EQ(tela->iLiberarFecharTela, 1);
        EXPECT_TRUE(tela->var_Finalizou);
        EXPECT_EQ(efeitos.chamadas.join(QLatin1Char('|')).toStdString(), QString::fromLatin1(c.passos).replace(QStringLiteral("%1"), QString::number(venda)).toStdString());
        EXPECT_EQ(vendaGravada(venda).toStdString(),
                  "F|N|V|12|0|10.00|50.00|DINHEIRO - 50,00|12345678909|-");
    }
}

TEST_F(FormReceberPagamentoTest, OnAccountForTheDefaultCustomerSendsToTheCustomer)
{
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 7, NOME = 'CONSUMIDOR' WHERE CODIGO = 100"));
    abre();
    paga(Qt::Key_B, "5000");
    EXPECT_EQ(fin(dialogos.texts()), fin({Ttela_receber_pagamento::MsgPrazoSemCliente()}));
    EXPECT_FALSE(tela->AcoesHabilitadas());
    ASSERT_EQ(QApplication::focusWidget(), tela->dbeNome);

    // Typing searches by name; leaving takes the customer shown first.
    tela->dbeNome->clear();
    digita("mar");
    EXPECT_TRUE(tela->DBGridPes->isVisible());
    ASSERT_EQ(tela->DBGridPes->rowCount(), 1);
    tecla(Qt::Key_Return);
    EXPECT_TRUE(tela->AcoesHabilitadas());
    EXPECT_FALSE(tela->DBGridPes->isVisible());
    EXPECT_EQ(tela->venda.idCliente, 8);
    EXPECT_EQ(tela->dbeNome->text().toStdString(), "MARIA SOUZA");
    EXPECT_EQ(QApplication::focusWidget(), tela->dbg_formas_pagamento);

    dialogos.clear();
    tecla(Qt::Key_F6);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(fin(dialogos.texts()), "");
    EXPECT_EQ(fin(receber()), "2026-03-04|8|100/1|50.00|2026-04-03|REF.VENDA Nº100|0.00|0.00|0.00|50.00|A|1|100|T|3|2|N|S|-");
}

TEST_F(FormReceberPagamentoTest, VisitingTheNameWithoutTypingChoosesNobody)
{
    abre();
    tecla(Qt::Key_F12);
    ASSERT_EQ(QApplication::focusWidget(), tela->dbeNome);
    tecla(Qt::Key_Tab);
    EXPECT_EQ(tela->venda.idCliente, 8);
    EXPECT_EQ(tela->dbeNome->text().toStdString(), "MARIA SOUZA");
    EXPECT_TRUE(tela->AcoesHabilitadas());
}

// Clearing the name and leaving it is no customer chosen: the order keeps its own, and what it
// puts on account goes to that one (not to the first customer by name, CONSUMIDOR).
TEST_F(FormReceberPagamentoTest, AClearedNameKeepsTheOrdersCustomer)
{
    abre();
    tecla(Qt::Key_F12);
    tecla(Qt::Key_Backspace);
    ASSERT_EQ(tela->dbeNome->text(), QString());
    EXPECT_FALSE(tela->DBGridPes->isVisible());
    tecla(Qt::Key_Tab);
    EXPECT_EQ(tela->venda.idCliente, 8);
    EXPECT_EQ(tela->dbeNome->text().toStdString(), "MARIA SOUZA");
    EXPECT_TRUE(tela->AcoesHabilitadas());

    tela->dbg_formas_pagamento->setFocus();
    paga(Qt::Key_B, "5000");
    EXPECT_EQ(fin(dialogos.texts()), "");
    tecla(Qt::Key_F6);
    EXPECT_FALSE(tela->isVisible());
    EXPECT_EQ(fin(receber()), "2026-03-04|8|100/1|50.00|2026-04-03|REF.VENDA Nº100|0.00|0.00|0.00|50.00|A|1|100|T|3|2|N|S|-");
}

// The amount's field: a comma typed between one or two digits stays (whole reais and their
// cents).
TEST_F(FormReceberPagamentoTest, TheAmountKeepsTheCommaOfOneOrTwoDigits)
{
    abre();
    paga(Qt::Key_A, "5,5");
    EXPECT_EQ(tela_(), "DINHEIRO 5,50 | 5,50 | 44,50 | off");
    paga(Qt::Key_A, "0,5");
    EXPECT_EQ(tela_(), "DINHEIRO 5,50, DINHEIRO 0,50 | 6,00 | 44,00 | off");
}

// In the amount a form's letter is the window's key, as anywhere else: it chooses that form and
// proposes the remainder again. No letter ever goes into the amount: one that no key takes is
// dropped.
TEST_F(FormReceberPagamentoTest, ALetterInTheAmountChoosesItsFormAndNeverJoinsTheAmount)
{
    abre();
    tecla(Qt::Key_A);
    tela->edt_valor_recebido->clear();
    digita("20");
    for (Qt::Key letra : {Qt::Key_G, Qt::Key_Z})
        tecla(letra);
    EXPECT_EQ(tela->edt_valor_recebido->text().toStdString(), "20");
    EXPECT_EQ(tela->dbg_formas_pagamento->currentRow(), 0);

    tecla(Qt::Key_D);
    EXPECT_EQ(tela->dbg_formas_pagamento->currentRow(), 3);
    EXPECT_TRUE(tela->pnl_valor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), tela->edt_valor_recebido);
    EXPECT_EQ(tela->edt_valor_recebido->text().toStdString(), "50,00");
    tela->edt_valor_recebido->clear();
    digita("2000");
    tecla(Qt::Key_Return);
    EXPECT_EQ(tela_(), "CARTÃO DE DÉBITO 20,00 | 20,00 | 30,00 | off");
}

TEST_F(FormReceberPagamentoTest, TheAmountDueIsTheOrdersOwnAndASurchargeCountsOnce)
{
    // A surcharge kept from an earlier visit, and a TOTAL that does not follow the row.
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET ACRESCIMO = 4.5, PERCENTUAL_ACRESCIMO = 10, TOTAL = 999 WHERE CODIGO = 100"));
    abre();
    EXPECT_EQ(tela->lbl_valor_venda->text().toStdString(), "54,50");
    // The same 10 % typed again and left: computed once on SUBTOTAL.
    tecla(Qt::Key_F11);
    tela->edtPercentualAcrescimo->clear();
    digita("10");
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), tela->dbg_formas_pagamento);
    EXPECT_EQ(tela->edtAcrescimo->text().toStdString(), "4,50");
    EXPECT_EQ(tela->lbl_valor_venda->text().toStdString(), "54,50");
    EXPECT_EQ(tela->lbl_valor_restante->text().toStdString(), "54,50");
}

} // namespace
} // namespace tavo::test
