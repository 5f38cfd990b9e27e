// The board's actions driven by keys and menus: the supervisor gate, the till, receive and
// hand over, cancel, the day's end, the fiscal menu, the web map, the copies and the update
// button.

#include "QuadroNoBanco.h"

#include "FormAtualizacao.h"
#include "FormSupervisor.h"
#include "constantes/FecharMotoboy.h"
#include "constantes/SituacaoCaixa.h"
#include "constantes/SituacaoPedido.h"

#include <QDesktopServices>

#include <functional>
#include <optional>

namespace tavo::test {
namespace {

class AcoesDoQuadro : public FormPrincipalTest
{
protected:
    void SetUp() override
    {
        FormPrincipalTest::SetUp();
        dialogos.setDefaultAnswer(ui::Answer::Yes);
    }

    // EMPRESA.EXCLUI_PDV, as the data module reads it.
    void exigeSupervisor(const char *valor)
    {
        sql(QStringLiteral("UPDATE EMPRESA SET EXCLUI_PDV = '%1'").arg(QLatin1String(valor)));
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
    }

    // The supervisor window authorises (a right password) or is closed.
    void supervisor(bool libera)
    {
        dialogos.onWindow(QStringLiteral("FormSupervisor"), [this, libera](QDialog &d) {
            if (libera) {
                dados->vAutorizar = true;
                d.accept();
            } else {
                static_cast<TFormSupervisor &>(d).BitBtn2->click();
            }
        });
    }

    // The board made, shown and active, as the program starts it.
    static void mostraAtiva(TFormPrincipal &w)
    {
        w.FormCreate();
        w.FormShow();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }

    FakeFormPrincipal &ativa()
    {
        FakeFormPrincipal &w = mostra();
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    void clicaCartao(TFormPrincipal &w, int linha)
    {
        QListView *lista = w.ControlListPedidos;
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualRect(lista->model()->index(linha, 0)).center());
    }

    QString valor(const QString &consulta) { return coluna(consulta).value(0); }
    QString situacao(int codigo)
    {
        return valor(QStringLiteral("SELECT SITUACAO || '|' || FECHAR_MOTOBOY FROM VENDAS_MASTER WHERE CODIGO = %1")
                         .arg(codigo));
    }

    // Every message shown was a question (no notice, no refusal).
    bool soPerguntas() const
    {
        for (const ui::MessageRequest &m : dialogos.messages())
            if (m.kind != QLatin1String("QUESTAO"))
                return false;
        return true;
    }
};

QAction *itemDeMenu(TFormPrincipal &w, const char *nome)
{
    for (QMenu *m : {w.PopupMenu, w.PopupFiscal})
        if (auto *a = m->findChild<QAction *>(QLatin1String(nome)))
            return a;
    ADD_FAILURE() << nome;
    return nullptr;
}

// With EXCLUI_PDV 'S' a supervisor must authorise the till's opening and closing, the cancel,
// the summary, the withdrawal and the supply; refused, the action stops without a word. With
// 'N' the supervisor is never asked.
TEST_F(AcoesDoQuadro, TheSupervisorGateGuardsTheTillTheCancelAndTheCashMovements)
{
    terminal("S");
    using Janela = FakeFormPrincipal;
    struct Acao
    {
        const char *nome;
        bool caixaAberto;
        std::function<void(Janela &)> executa;
        std::function<bool(Janela &)> executou;
    };
    const auto janelas = [](QStringList esperadas) { return [esperadas](Janela &w) { return w.janelas == esperadas; }; };
    const Acao acoes[] = {
        {"till opening (F2)", false, [](Janela &w) { QTest::keyClick(&w, Qt::Key_F2); }, janelas({"abertura PDV"})},
        {"till closing (F2)", true, [](Janela &w) { QTest::keyClick(&w, Qt::Key_F2); }, janelas({"resumo fechando"})},
        {"cancel (F7)", true,
         [this](Janela &w) {
             clicaCartao(w, 0);
             QTest::keyClick(&w, Qt::Key_F7);
         },
         [this](Janela &) { return situacao(7) == QLatin1String("C|F"); }},
        {"summary", true, [](Janela &w) { w.mniResumoCaixa->trigger(); }, janelas({"resumo"})},
        {"withdrawal", true, [](Janela &w) { w.mniRetiradaCaixa->trigger(); }, janelas({"movimento 1"})},
        {"supply", true, [](Janela &w) { w.mniSuprimentoCaixa->trigger(); }, janelas({"movimento 2"})},
    };
    struct Portao
    {
        const char *nome;
        const char *excluiPdv;
        std::optional<bool> libera;
        bool segue;
    };
    const Portao portoes[] = {
        {"EXCLUI_PDV N", "N", std::nullopt, true},
        {"EXCLUI_PDV S, authorised", "S", true, true},
        {"EXCLUI_PDV S, refused", "S", false, false},
    };
    for (const Acao &a : acoes) {
        for (const Portao &p : portoes) {
            SCOPED_TRACE(std::string(a.nome) + ", " + p.nome);
            sql(QStringLiteral("DELETE FROM CONTAS"));
            if (a.caixaAberto)
                caixa(Hoje);
            sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'X', FECHAR_MOTOBOY = 'A' WHERE CODIGO = 7"));
            exigeSupervisor(p.excluiPdv);
            dialogos.clear();
            if (p.libera)
                supervisor(*p.libera);
            Janela &w = ativa();
            a.executa(w);
            EXPECT_EQ(a.executou(w), p.segue);
            EXPECT_EQ(dialogos.windowsShown().count(QStringLiteral("FormSupervisor")), p.libera ? 1 : 0);
            EXPECT_TRUE(soPerguntas()) << dialogos.texts().join(u'|').toStdString();
        }
    }
}

// F2 by the till mode: opening reruns the till check, so the till the window opened sells at
// once; closing asks, and writes the till closed only when the summary allows it; a computer
// that is no till says so and runs nothing.
TEST_F(AcoesDoQuadro, F2OpensAndClosesTheTillByItsMode)
{
    exigeSupervisor("N");
    // The till is opened on the database server's day, whatever the program's clock says.
    const QString contaAberta =
        QStringLiteral("A|%1|5|41").arg(valor(QStringLiteral("SELECT CAST(CURRENT_DATE AS VARCHAR(10)) FROM RDB$DATABASE")));
    const auto conta = [this] {
        return valor(QStringLiteral(
            "SELECT SITUACAO || '|' || COALESCE(CAST(DATA_ABERTURA AS VARCHAR(10)), '') || '|' || "
            "COALESCE(ID_USUARIO, '') || '|' || LOTE FROM CONTAS WHERE CODIGO = 3"));
    };
    terminal("S");

    // Opening: the till window opens a till (here the test does), and selling comes on.
    {
        FakeFormPrincipal &w = ativa();
        ASSERT_EQ(w.Caixa.Tag, 1);
        ASSERT_FALSE(w.VendaLiberada());
        w.aoAbrir = [this](const QString &) { caixa(Hoje); };
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(w.janelas, QStringList{"abertura PDV"});
        EXPECT_EQ(w.Caixa.Tag, 2);
        EXPECT_TRUE(w.VendaLiberada());
        EXPECT_EQ(w.mniAbrirCaixa->text(), QStringLiteral("FECHAR CAIXA"));
        EXPECT_TRUE(dialogos.messages().isEmpty());
    }

    struct Caso
    {
        const char *nome;
        ui::Answer resposta;
        bool resumoPermite;
        QStringList janelas;
        QString conta;
        int tag;
    };
    const Caso casos[] = {
        {"the summary allows", ui::Answer::Yes, true, {"resumo fechando"}, QStringLiteral("F|||0"), 1},
        {"the summary does not", ui::Answer::Yes, false, {"resumo fechando"}, contaAberta, 2},
        {"No to the question", ui::Answer::No, true, {}, contaAberta, 2},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM CONTAS"));
        caixa(Hoje);
        dialogos.clear();
        dialogos.queueAnswer(c.resposta);
        FakeFormPrincipal &w = ativa();
        ASSERT_EQ(w.Caixa.Tag, 2);
        w.podeFecharCaixa = c.resumoPermite;
        QTest::keyClick(&w, Qt::Key_F2);
        EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("FECHAR O CAIXA.\nTEM CERTEZA DE QUE DESEJA FECHAR CAIXA?")});
        EXPECT_EQ(w.janelas, c.janelas);
        EXPECT_EQ(conta(), c.conta);
        EXPECT_EQ(w.Caixa.Tag, c.tag);
        EXPECT_EQ(w.VendaLiberada(), c.tag == 2);
    }

    // Not a cash terminal: one notice, no summary, no closing.
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET EH_CAIXA = 'N'"));
    sql(QStringLiteral("DELETE FROM CONTAS"));
    caixa(Hoje);
    dialogos.clear();
    FakeFormPrincipal &w = ativa();
    ASSERT_EQ(w.Caixa.Tag, 0);
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_EQ(dialogos.texts(),
              QStringList{QStringLiteral("ESTE COMPUTADOR NÃO É UM CAIXA: NÃO HÁ CAIXA PARA ABRIR OU FECHAR AQUI.")});
    EXPECT_TRUE(w.janelas.isEmpty());
    EXPECT_EQ(conta(), contaAberta);
}

// F5 and the close icon read the chosen order again: an open order goes to the payment, a paid
// one to the rider, any other state nowhere, an order without a customer is refused.
TEST_F(AcoesDoQuadro, F5GoesByTheStateOfTheOrderReadAgain)
{
    terminal("S");
    caixa(Hoje);
    const QString semCliente =
        QStringLiteral("FINALIZAR VENDA ESTA CONTA NÃO PODE SER RECEBIDA. SELECIONE UM CLIENTE PRIMEIRO!");
    struct Caso
    {
        const char *nome;
        int cartao;
        const char *depoisDeEscolher;  // changed by another terminal after the card was chosen
        QStringList janelas;
        QStringList mensagens;
    };
    const Caso casos[] = {
        {"open", 0, nullptr, {"pagamento 7"}, {}},
        {"paid", 1, nullptr, {"motoboy 8"}, {}},
        {"settled meanwhile", 1, "UPDATE VENDAS_MASTER SET SITUACAO = 'M' WHERE CODIGO = 8", {}, {}},
        {"cancelled meanwhile", 0, "UPDATE VENDAS_MASTER SET SITUACAO = 'C' WHERE CODIGO = 7", {}, {}},
        {"paid meanwhile", 0, "UPDATE VENDAS_MASTER SET SITUACAO = 'F' WHERE CODIGO = 7", {"motoboy 7"}, {}},
        {"no customer", 0, "UPDATE VENDAS_MASTER SET ID_CLIENTE = 0 WHERE CODIGO = 7", {}, {semCliente}},
    };
    for (const Caso &c : casos) {
        for (bool peloIcone : {false, true}) {
            SCOPED_TRACE(std::string(c.nome) + (peloIcone ? ", close icon" : ", F5"));
            sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'X', ID_CLIENTE = 1 WHERE CODIGO = 7"));
            sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'F', ID_CLIENTE = 2 WHERE CODIGO = 8"));
            dialogos.clear();
            FakeFormPrincipal &w = ativa();
            clicaCartao(w, c.cartao);
            if (c.depoisDeEscolher)
                sql(QString::fromLatin1(c.depoisDeEscolher));
            if (peloIcone)
                QTest::mouseClick(w.ControlListPedidos->viewport(), Qt::LeftButton, {},
                                  icone(w, c.cartao, TCartaoPedido::Icone::Fechar));
            else
                QTest::keyClick(&w, Qt::Key_F5);
            EXPECT_EQ(w.janelas, c.janelas);
            EXPECT_EQ(dialogos.texts(), c.mensagens);
        }
    }
}

// A paid order handed to a rider leaves the board and the panel, so that F7 and F3 cannot act on
// it any more; the handover window closed without a rider leaves it on both.
TEST_F(AcoesDoQuadro, AHandedOverOrderLeavesThePanel)
{
    terminal("S");
    caixa(Hoje);
    exigeSupervisor("N");
    for (bool entregue : {false, true}) {
        SCOPED_TRACE(entregue ? "handed over" : "window closed");
        dialogos.clear();
        FakeFormPrincipal &w = ativa();
        if (entregue)
            w.aoAbrir = [this](const QString &) {
                sql(QStringLiteral("UPDATE VENDAS_MASTER SET FECHAR_MOTOBOY = 'F' WHERE CODIGO = 8"));
            };
        clicaCartao(w, 1);
        QTest::keyClick(&w, Qt::Key_F5);
        ASSERT_EQ(w.janelas, QStringList{"motoboy 8"});
        EXPECT_EQ(w.Pedido.Codigo(), entregue ? 0 : 8);
        dialogos.queueAnswer(ui::Answer::No);
        QTest::keyClick(&w, Qt::Key_F7);
        EXPECT_EQ(situacao(8), Texto(SituacaoPedido::Pago) + QLatin1Char('|')
                                   + Texto(entregue ? FecharMotoboy::ForaDoQuadro : FecharMotoboy::NoQuadro));
        EXPECT_EQ(dialogos.texts(), entregue ? QStringList{} : QStringList{QStringLiteral("DESEJA CANCELAR DELIVERY?")});
    }
}

// The cancel: the question warns about an NFC-e that is not cancelled, the money records go,
// the order becomes 'C'/'F' with its totals keeping the fee, each line whose OS is not 'S'
// (null included) puts its stock back once, a kit its components; a second cancel, or "Não",
// changes nothing; the cancel icon of another card cancels that card's order.
class CancelamentoNoQuadro : public AcoesDoQuadro
{
protected:
    void SetUp() override
    {
        AcoesDoQuadro::SetUp();
        terminal("S");
        caixa(Hoje);
        exigeSupervisor("N");
        for (const char *p : {"40, 'PIZZA', 'N'", "41, 'ENTREGA', 'N'", "42, 'COMBO', 'S'", "43, 'REFRI', 'N'",
                              "44, 'CAMISA', 'N'"})
            sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, COMPOSICAO, SERVICO, QTD_ATUAL) "
                               "VALUES (%1, 'N', 100)").arg(QLatin1String(p)));
        sql(QStringLiteral("INSERT INTO PRODUTO_COMPOSICAO (FK_PRODUTO, ID_PRODUTO, QUANTIDADE) VALUES (42, 43, 2)"));
        sql(QStringLiteral("INSERT INTO PRODUTO_GRADE (CODIGO, FK_PRODUTO, DESCRICAO, QTD) VALUES (5, 44, 'G', 10)"));
        // Order 7: 4 lines worth 10, 5, 20 and 30 and a fee of 6.
        linha(701, 7, 1, 40, "2", "NULL", "0", "10");
        linha(702, 7, 2, 41, "1", "'S'", "0", "5");
        linha(703, 7, 3, 42, "3", "'N'", "0", "20");
        linha(704, 7, 4, 44, "1", "NULL", "5", "30");
        linha(801, 8, 1, 40, "5", "NULL", "0", "50");
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET TAXA_ENTREGA = 6, TROCO = 0, DESCONTO = 0, ACRESCIMO = 0"));
        for (int venda : {7, 8}) {
            sql(QStringLiteral("INSERT INTO CAIXA (CODIGO, EMPRESA, FKVENDA) VALUES (%1, 1, %1)").arg(venda));
            sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_VENDA) VALUES (%1, %1)").arg(venda));
            sql(QStringLiteral("INSERT INTO PESSOA_CONTA (CODIGO, FKVENDA) VALUES (%1, %1)").arg(venda));
            sql(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, FKVENDA) VALUES (%1, %1)").arg(venda));
        }
    }

    void linha(int codigo, int venda, int item, int produto, const char *qtd, const char *os, const char *grade,
               const char *valor)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, QTD, OS, FK_GRADE, "
                           "PRECO, VALOR_ITEM, TOTAL) VALUES (%1, %2, %3, %4, %5, %6, %7, %8, %8, %8)")
                .arg(codigo).arg(venda).arg(item).arg(produto)
                .arg(QLatin1String(qtd), QLatin1String(os), QLatin1String(grade), QLatin1String(valor)));
    }

    // Stock of 40 to 44 and of the grid variant.
    QString estoque()
    {
        return coluna(QStringLiteral("SELECT CAST(QTD_ATUAL AS INTEGER) FROM PRODUTO WHERE CODIGO BETWEEN 40 AND 44 "
                                     "ORDER BY CODIGO"))
                   .join(u' ')
               + QStringLiteral(" / ") + valor(QStringLiteral("SELECT CAST(QTD AS INTEGER) FROM PRODUTO_GRADE"));
    }

    // Money records left of the order: caixa, receivable, account, till movement.
    int financeiro(int venda)
    {
        return valor(QStringLiteral("SELECT (SELECT COUNT(*) FROM CAIXA WHERE FKVENDA = %1) + "
                                    "(SELECT COUNT(*) FROM CRECEBER WHERE FK_VENDA = %1) + "
                                    "(SELECT COUNT(*) FROM PESSOA_CONTA WHERE FKVENDA = %1) + "
                                    "(SELECT COUNT(*) FROM CONTAS_MOVIMENTO WHERE FKVENDA = %1) FROM RDB$DATABASE")
                         .arg(venda))
            .toInt();
    }

    QString totais(int venda)
    {
        return valor(QStringLiteral("SELECT SUBTOTAL || '|' || TAXA_ENTREGA || '|' || TOTAL FROM VENDAS_MASTER "
                                    "WHERE CODIGO = %1").arg(venda));
    }
};

TEST_F(CancelamentoNoQuadro, F7CancelsTheLoadedOrderOnceWithItsMoneyAndStock)
{
    const QString antes = QStringLiteral("100 100 100 100 100 / 10");
    ASSERT_EQ(estoque(), antes);
    FakeFormPrincipal &w = ativa();
    clicaCartao(w, 0);
    ASSERT_EQ(w.Pedido.Codigo(), 7);

    // "Não": nothing.
    dialogos.queueAnswer(ui::Answer::No);
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("DESEJA CANCELAR DELIVERY?")});
    EXPECT_EQ(situacao(7), QStringLiteral("X|A"));
    EXPECT_EQ(estoque(), antes);
    EXPECT_EQ(financeiro(7), 4);

    // "Sim": the pizza (OS null) 2, not the delivery (OS 'S'), the kit 3 and its component 2 x 3,
    // the shirt 1 and its grid variant 1.
    const QString depois = QStringLiteral("102 100 103 106 101 / 11");
    dialogos.clear();
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("DESEJA CANCELAR DELIVERY?")});
    EXPECT_EQ(situacao(7), QStringLiteral("C|F"));
    EXPECT_EQ(estoque(), depois);
    EXPECT_EQ(financeiro(7), 0);
    EXPECT_EQ(totais(7), QStringLiteral("65.00|6.00|71.00"));
    EXPECT_EQ(financeiro(8), 4);
    EXPECT_EQ(situacao(8), QStringLiteral("F|A"));
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 1);  // off the board
    EXPECT_EQ(w.Pedido.Codigo(), 7);                     // still shown, as cancelled
    EXPECT_EQ(w.Pedido.Situacao(), SituacaoPedido::Cancelado);

    // Again: neither a question nor a move.
    dialogos.clear();
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_EQ(estoque(), depois);

    // The menu item cancels the paid order too.
    clicaCartao(w, 0);
    ASSERT_EQ(w.Pedido.Codigo(), 8);
    w.mniCancelarVenda->trigger();
    EXPECT_EQ(situacao(8), QStringLiteral("C|F"));
    EXPECT_EQ(estoque(), QStringLiteral("107 100 103 106 101 / 11"));
    EXPECT_EQ(financeiro(8), 0);
}

TEST_F(CancelamentoNoQuadro, TheCancelIconCancelsItsOwnCardNotTheOneShown)
{
    FakeFormPrincipal &w = ativa();
    clicaCartao(w, 0);
    ASSERT_EQ(w.Pedido.Codigo(), 7);
    QTest::mouseClick(w.ControlListPedidos->viewport(), Qt::LeftButton, {},
                      icone(w, 1, TCartaoPedido::Icone::Cancelar));
    EXPECT_EQ(situacao(8), QStringLiteral("C|F"));
    EXPECT_EQ(situacao(7), QStringLiteral("X|A"));
    EXPECT_EQ(estoque(), QStringLiteral("105 100 100 100 100 / 10"));
    EXPECT_EQ(financeiro(7), 4);
}

TEST_F(CancelamentoNoQuadro, TheQuestionWarnsOfAnNFCeThatIsNotCancelled)
{
    const QString pergunta = QStringLiteral("DESEJA CANCELAR DELIVERY?");
    const QString aviso = pergunta + QStringLiteral("\nExiste NFC-e emitida para esta venda!\nNúmero NFCe...:321");
    struct Caso
    {
        const char *nome;
        const char *situacao;  // nullptr: no NFC-e
        QString texto;
    };
    const Caso casos[] = {
        {"authorised", "'T'", aviso},
        {"cancelled", "'C'", pergunta},
        {"no state", "NULL", pergunta},
        {"none", nullptr, pergunta},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM NFCE_MASTER"));
        if (c.situacao)
            sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (1, 7, 321, %1)")
                    .arg(QLatin1String(c.situacao)));
        dialogos.clear();
        dialogos.queueAnswer(ui::Answer::No);
        FakeFormPrincipal &w = ativa();
        clicaCartao(w, 0);
        QTest::keyClick(&w, Qt::Key_F7);
        EXPECT_EQ(dialogos.texts(), QStringList{c.texto});
        EXPECT_EQ(situacao(7), QStringLiteral("X|A"));
    }
    // "Sim" still cancels the order: the fiscal cancel is the tax authority's own operation.
    dialogos.clear();
    sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, FK_VENDA, NUMERO, SITUACAO) VALUES (2, 7, 321, 'T')"));
    FakeFormPrincipal &w = ativa();
    clicaCartao(w, 0);
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(situacao(7), QStringLiteral("C|F"));
}

// "FECHAR MOVIMENTO DELIVERY" takes the paid orders the board lists off it, leaves the open
// ones and says how many stay; a search limits it to what it shows.
TEST_F(AcoesDoQuadro, ClosingTheDayTakesOnlyTheListedPaidOrdersOffTheBoard)
{
    terminal("N");
    pedido(9, 1, "ANA MARIA", SituacaoPedido::Pago);
    pedido(10, 2, "BRUNO FILHO", SituacaoPedido::Pago);
    const auto motoboy = [this] {
        return coluna(QStringLiteral("SELECT CODIGO || FECHAR_MOTOBOY FROM VENDAS_MASTER ORDER BY CODIGO")).join(u' ');
    };
    FakeFormPrincipal &w = ativa();
    QTest::keyClick(&w, Qt::Key_F2, Qt::AltModifier);
    QTest::keyClicks(w.SearchBoxPesquisa, QStringLiteral("ANA"));
    ASSERT_EQ(w.Quadro.qryVendaGrid.recordCount(), 2);  // 7 open, 9 paid

    dialogos.queueAnswer(ui::Answer::No);
    itemDeMenu(w, "mniFecharMovimento")->trigger();
    EXPECT_EQ(motoboy(), QStringLiteral("7A 8A 9A 10A"));

    dialogos.clear();
    itemDeMenu(w, "mniFecharMovimento")->trigger();
    EXPECT_EQ(motoboy(), QStringLiteral("7A 8A 9F 10A"));
    EXPECT_EQ(dialogos.texts(),
              (QStringList{QStringLiteral("FECHAR MOVIMENTO DO DELIFERY.\nTEM CERTEZA QUE DESEJA FECHAR O MOVIMENTO DO DELIVERY?"),
                           QStringLiteral("MOVIMENTO DO DELIVERY FECHADO: 1 PEDIDO(S) PAGO(S) SAÍRAM DO QUADRO; "
                                          "1 PEDIDO(S) EM ABERTO CONTINUAM NELE.")}));
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 1);
    w.SearchBoxPesquisa->clear();
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 3);  // 7, 8 and 10
}

// The map button opens the loaded order's address in the web map through the desktop's URL
// opener, with the query percent-encoded: accents, "&" and "#" stay part of it.
TEST_F(AcoesDoQuadro, TheMapOpensTheAddressEncoded)
{
    terminal("N");
    sql(QStringLiteral("INSERT INTO ENDERECO (CODIGO, FK_PESSOA, MUNICIPIO, UF, ENDERECO, NUMERO, BAIRRO) VALUES "
                       "(30, 1, 'SÃO JOÃO', 'PA', 'TRAVESSA PAI & FILHO', '12 #3', 'CONCEIÇÃO')"));
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_ENDERECO = 30 WHERE CODIGO = 7"));
    AbridorDeUrl abridor;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &abridor, "abre");
    FakeFormPrincipal &w = ativa();
    clicaCartao(w, 0);
    QTest::mouseClick(w.PainelPedido->BotaoMapa(), Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    ASSERT_EQ(abridor.urls.size(), 1);
    const QUrl &url = abridor.urls.first();
    EXPECT_EQ(url.toString(QUrl::FullyDecoded).section(u'?', 0, 0), QStringLiteral("https://www.google.com/maps"));
    EXPECT_EQ(url.query(QUrl::FullyDecoded), QStringLiteral("q=SÃO JOÃO PA TRAVESSA PAI & FILHO 12 #3 CONCEIÇÃO"));
    EXPECT_EQ(url.toEncoded(),
              QByteArrayLiteral("https://www.google.com/maps?q=S%C3%83O%20JO%C3%83O%20PA%20TRAVESSA%20PAI%20%26%20"
                                "FILHO%2012%20%233%20CONCEI%C3%87%C3%83O"));
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

// "Qtde. Vias" shows NVIAS of this computer's terminal; a choice there is written by "ALTERAR".
TEST_F(AcoesDoQuadro, TheCopiesAreThisTerminalsAndAlterarWritesThem)
{
    terminal("S");
    sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET NVIAS = 1"));
    FakeFormPrincipal &w = ativa();
    EXPECT_EQ(w.ComboBoxVias->currentText(), QStringLiteral("1"));
    w.ComboBoxVias->setFocus();
    QTest::keyClick(w.ComboBoxVias, Qt::Key_Down);
    EXPECT_EQ(w.ComboBoxVias->currentText(), QStringLiteral("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT NVIAS FROM VENDAS_TERMINAIS")), QStringLiteral("1"));
    QTest::mouseClick(w.BtnAlterarVias, Qt::LeftButton);
    EXPECT_EQ(valor(QStringLiteral("SELECT NVIAS FROM VENDAS_TERMINAIS")), QStringLiteral("2"));
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

// The riders' list, the settlements, the fiscal menu and the NFC-e reprint open their windows
// (F11 rebuilds the board afterwards); the identification box names the program and version.
TEST_F(AcoesDoQuadro, RiderAndFiscalMenuOpenTheirWindows)
{
    terminal("N");
    FakeFormPrincipal &w = ativa();
    dados->vAutorizar = true;
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET SITUACAO = 'M' WHERE CODIGO = 8"));
    QTest::keyClick(&w, Qt::Key_F11);
    EXPECT_FALSE(dados->vAutorizar);
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 1);
    QTest::keyClick(&w, Qt::Key_F5, Qt::AltModifier);
    for (const char *item : {"mniFechamentoMotoboy", "mniEstoqueTotal", "mniEstoqueParcial", "mniVendasCpf",
                             "mniImprimirNFCe", "mniImprimirNFCeFiscal"})
        itemDeMenu(w, item)->trigger();
    EXPECT_EQ(w.janelas, (QStringList{"lista motoboy", "reimpressao nfce", "fechamento motoboy", "estoque fiscal",
                                      "estoque fiscal", "parametros 4", "reimpressao nfce", "reimpressao nfce"}));

    itemDeMenu(w, "mniIdentificacaoPaf")->trigger();
    ASSERT_EQ(dialogos.messages().size(), 1);
    const ui::MessageRequest &m = dialogos.messages().first();
    EXPECT_EQ(m.caption, QStringLiteral("IDENTIFICAÇÃO PAF - NFC-e"));
    EXPECT_EQ(m.kind, QStringLiteral("AVISO"));
    const QStringList linhas = m.text.split(u'\n');
    ASSERT_EQ(linhas.size(), 8);
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("CNPJ: ")));
    EXPECT_EQ(linhas[6], QStringLiteral("NOME DA APLICAÇÃO: TAVO"));
    EXPECT_EQ(linhas[7], QStringLiteral("VERSÃO: 2.0.25.52"));
}

// Until the windows of the till, payment and riders are in the program, each action that opens
// one says so in one line and changes nothing.
// Each action opens its window (the real one, closed at once by the script); the windows not in
// the program yet say so in one line.
TEST_F(AcoesDoQuadro, EachActionOpensItsWindowOrSaysItIsNotThereYet)
{
    terminal("S");
    caixa(Hoje);
    exigeSupervisor("N");
    TFormPrincipal w;
    mostraAtiva(w);
    const QString falta = QStringLiteral(" AINDA NÃO ESTÁ DISPONÍVEL NESTA VERSÃO.");
    struct Caso
    {
        const char *nome;
        std::function<void()> executa;
        QString janela;  // the window's object name, or the text of the one-line notice
        bool aviso = false;
    };
    const Caso casos[] = {
        {"F5 on an open order", [&] { clicaCartao(w, 0); QTest::keyClick(&w, Qt::Key_F5); }, QStringLiteral("tela_receber_pagamento")},
        {"F5 on a paid order", [&] { clicaCartao(w, 1); QTest::keyClick(&w, Qt::Key_F5); }, QStringLiteral("FormConfirmarFechamentoMotoboy")},
        {"F11", [&] { QTest::keyClick(&w, Qt::Key_F11); }, QStringLiteral("FormFecharMotoboy")},
        {"Alt+F5", [&] { QTest::keyClick(&w, Qt::Key_F5, Qt::AltModifier); }, QStringLiteral("FormReimprimir")},
        {"summary", [&] { w.mniResumoCaixa->trigger(); }, QStringLiteral("FormResumoCaixa")},
        {"withdrawal", [&] { w.mniRetiradaCaixa->trigger(); }, QStringLiteral("FormSuprimentoSangria")},
        {"supply", [&] { w.mniSuprimentoCaixa->trigger(); }, QStringLiteral("FormSuprimentoSangria")},
        {"settlements", [&] { itemDeMenu(w, "mniFechamentoMotoboy")->trigger(); }, QStringLiteral("FormFechamentoMotoboy")},
        {"fiscal stock", [&] { itemDeMenu(w, "mniEstoqueTotal")->trigger(); }, QStringLiteral("FormParametroEstoqueFiscal")},
        {"partial fiscal stock", [&] { itemDeMenu(w, "mniEstoqueParcial")->trigger(); }, QStringLiteral("FormParametroEstoqueFiscal")},
        {"sales by CPF", [&] { itemDeMenu(w, "mniVendasCpf")->trigger(); }, QStringLiteral("FormParametros")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        if (!c.aviso)
            dialogos.onWindow(c.janela, [](QDialog &d) { d.reject(); });
        c.executa();
        if (c.aviso)
            EXPECT_EQ(dialogos.texts(), QStringList{c.janela + falta});
        else
            EXPECT_TRUE(dialogos.windowsShown().contains(c.janela)) << dialogos.windowsShown().join(QLatin1Char(' ')).toStdString();
    }
    // Closing the till: the summary closed without a count leaves the till open.
    dialogos.clear();
    dialogos.setDefaultAnswer(ui::Answer::Yes);
    dialogos.onWindow(QStringLiteral("FormResumoCaixa"), [](QDialog &d) { d.reject(); });
    QTest::keyClick(&w, Qt::Key_F2);
    EXPECT_TRUE(dialogos.windowsShown().contains(QStringLiteral("FormResumoCaixa")));
    EXPECT_EQ(SituacaoCaixaDe(valor(QStringLiteral("SELECT SITUACAO FROM CONTAS"))), SituacaoCaixa::Aberto);
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER ORDER BY CODIGO")),
              (QStringList{Texto(SituacaoPedido::Aberto), Texto(SituacaoPedido::Pago)}));
}

// F8, F9, F10 and Alt+F3 are only shown beside their menu entries: with the till open and the
// entries enabled, F9, F10 and Alt+F3 open nothing, and F8 is the price lookup, not the till's
// summary.
TEST_F(AcoesDoQuadro, TheKeysTheMenuShowsDoNotRunItsEntries)
{
    terminal("S");
    exigeSupervisor("N");
    caixa(Hoje);
    TFormPrincipal w;
    mostraAtiva(w);
    ASSERT_TRUE(w.mniRetiradaCaixa->isEnabled());
    ASSERT_TRUE(w.mniSuprimentoCaixa->isEnabled());
    struct Caso
    {
        const char *nome;
        QKeyCombination tecla;
        QStringList janelas;
    };
    const Caso casos[] = {
        {"F8", QKeyCombination(Qt::Key_F8), {QStringLiteral("FormPesquisaPrincipal")}},
        {"F9", QKeyCombination(Qt::Key_F9), {}},
        {"F10", QKeyCombination(Qt::Key_F10), {}},
        {"Alt+F3", QKeyCombination(Qt::AltModifier, Qt::Key_F3), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        dialogos.onWindow(QStringLiteral("FormPesquisaPrincipal"), [](QDialog &d) { d.reject(); });
        QTest::keyClick(&w, c.tecla.key(), c.tecla.keyboardModifiers());
        EXPECT_EQ(dialogos.windowsShown(), c.janelas);
        EXPECT_TRUE(dialogos.messages().isEmpty());
    }
}

// The update button stays hidden (the program does not update itself); its prompt shows the
// versions, and after an update the version installed is written to Config.ini.
TEST_F(AcoesDoQuadro, TheUpdateButtonIsHiddenAndOnlyPrompts)
{
    terminal("N");
    sql(QStringLiteral("INSERT INTO VERSAO (CODIGO, NOME_SISTEMA, VERSAO_SERVIDOR, ANO, MENSAGEM) "
                       "VALUES (1, 'TAVO DELIVERY', 53, '2026', 'NOVA TELA')"));
    FakeFormPrincipal &w = ativa();
    EXPECT_TRUE(w.SpeedButtonAtualizar->isHidden());
    QStringList lido;
    dialogos.onWindow(QStringLiteral("FormAtualizacao"), [&lido](QDialog &d) {
        auto &f = static_cast<TFormAtualizacao &>(d);
        lido << f.sVersao << f.sWebAno << f.sWebVersao << f.sMensagem;
        f.BtnAtualizar->click();
    });
    w.SpeedButtonAtualizar->click();
    EXPECT_EQ(lido, (QStringList{"0", "2026", "53", "NOVA TELA"}));
    EXPECT_EQ(dialogos.texts(),
              QStringList{QStringLiteral("O TAVO DELIVERY NÃO SE ATUALIZA SOZINHO: INSTALE A NOVA VERSÃO PELO PACOTE DO SISTEMA.")});
    w.XPAdAfterUpdate(53);
    EXPECT_EQ(IniFile(dados->configPath()).readString(QStringLiteral("TAVO DELIVERY"), QStringLiteral("VERSAO")),
              QStringLiteral("53"));
    EXPECT_TRUE(w.SpeedButtonAtualizar->isHidden());
}

} // namespace
} // namespace tavo::test
