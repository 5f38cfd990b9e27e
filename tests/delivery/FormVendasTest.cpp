#include "FormVendas.h"

#include "DMEstoque.h"
#include "Encaixe.h"
#include "FormAdicionalProduto.h"
#include "FormEscolherSabor.h"
#include "FormPesquisaCliente.h"
#include "FormPesquisaProduto.h"
#include "FormSupervisor.h"
#include "ModuloTest.h"
#include "constantes/SituacaoNFCe.h"
#include "sys/Clock.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

// A delivery terminal over a pizzeria: the default customer 7, customer 8 with an address in a
// taxed neighbourhood (20, fee 5) and one in a neighbourhood BAIRRO lacks (21); pizzas (group
// 1, with add-ons; the big one in two flavours) and drinks (group 2, none), one without a price.
class FormVendasTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2026, 3, 4), QTime(19, 0)));
        const char *linhas[] = {
            ("INSERT INTO EMPRESA (CODIGO, FANTASIA, PESQUISA_POR_CODBARRA, CHECA_ESTOQUE_FISCAL, "
             "BLOQUEAR_ESTOQUE_NEGATIVO, EXCLUI_PDV) VALUES (1, 'PIZZARIA', 'N', 'S', 'N', 'S')"),
            "INSERT INTO VENDAS_PARAMETROS (EMPRESA, CLIENTE_PADRAO, VENDEDOR_PADRAO) VALUES (1, 7, 3)",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (7, 'CONSUMIDOR')",
            "INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (8, 'MARIA D''ÁVILA')",
            "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, BAIRRO, MUNICIPIO) VALUES (20, 8, 'CENTRO', 'BELÉM')",
            "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, BAIRRO, MUNICIPIO) VALUES (21, 8, 'NOVO', 'BELÉM')",
            "INSERT INTO BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) VALUES (1, 'CENTRO', 'BELÉM', 5)",
            "INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (1, 'PIZZAS')",
            "INSERT INTO GRUPO (CODIGO, DESCRICAO) VALUES (2, 'BEBIDAS')",
            "INSERT INTO ADICIONAL (CODIGO, ID_GRUPO, DESCRICAO, PRECO) VALUES (1, 1, 'BACON', 3)",
            "INSERT INTO ADICIONAL (CODIGO, ID_GRUPO, DESCRICAO, PRECO) VALUES (2, 1, 'CHEDDAR', 2.5)",
        };
        for (const char *s : linhas)
            sql(QString::fromUtf8(s));
        // CODIGO, DESCRICAO, GRUPO, PR_VENDA, QTD_SABORES
        const char *produtos[] = {
            "10, 'PIZZA GRANDE', 1, 30, 2", "11, 'PIZZA CALABRESA', 1, 30, 0", "12, 'PIZZA PORTUGUESA', 1, 35, 0",
            "20, 'REFRIGERANTE', 2, 8, 0",  "21, 'AGUA', 2, 3, 0",            "22, 'SUCO SEM PRECO', 2, 0, 0",
        };
        for (const char *p : produtos)
            sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, GRUPO, PR_VENDA, QTD_SABORES, EMPRESA, ATIVO, "
                               "RESTAUTANTE, QTD_ATUAL, CODBARRA) VALUES (%1, 1, 'S', 'S', 100, NULL)")
                    .arg(QLatin1String(p)));
        dados->FTIpoPDV = QStringLiteral("DELIVERY");
        dados->idUsuario = 4;
        dados->qryEmpresa.open();
    }

    void TearDown() override
    {
        janela.reset();
        Clock::setFixed({});
        ModuloTest::TearDown();
    }

    TFormVendas &abre(int tipo = 0, int codigo = 0)
    {
        janela.reset();
        janela = std::make_unique<TFormVendas>(*dados, estoque);
        janela->iTipoAbrirTela = tipo;
        janela->iCodigoVenda = codigo;
        janela->show();
        QApplication::setActiveWindow(janela.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela.get(), k, m);
    }

    // A code typed into the code field and Enter.
    void digita(const char *codigo)
    {
        janela->EditCodigo->setFocus();
        QTest::keyClicks(janela->EditCodigo, QLatin1String(codigo));
        QTest::keyClick(janela->EditCodigo, Qt::Key_Return);
    }

    // The customer search hands back a customer and address, or is cancelled (cliente 0).
    void pesquisaDevolve(int cliente, int endereco)
    {
        dialogos.onWindow(QStringLiteral("FormPesquisaCliente"), [cliente, endereco](QDialog &d) {
            auto &p = static_cast<TFormPesquisaCliente &>(d);
            if (cliente == 0) {
                p.reject();
                return;
            }
            p.vTipoFecha = 1;
            p.clienteEscolhido = cliente;
            p.enderecoEscolhido = endereco;
            p.accept();
        });
    }

    QString venda(const char *colunas)
    {
        return coluna(QStringLiteral("SELECT %1 FROM VENDAS_MASTER WHERE CODIGO = %2")
                          .arg(QLatin1String(colunas))
                          .arg(janela->CodigoVenda()))
            .value(0);
    }

    // ITEM:ID_PRODUTO:QTD of the order's lines.
    QString itens()
    {
        return coluna(QStringLiteral("SELECT LIST(ITEM || ':' || ID_PRODUTO || ':' || QTD, ' ') FROM (SELECT ITEM, "
                                     "ID_PRODUTO, QTD FROM VENDAS_DETALHE WHERE FKVENDA = %1 ORDER BY ITEM)")
                          .arg(janela->CodigoVenda()))
            .value(0);
    }

    // The texts of one line card.
    QStringList cartao(int linha)
    {
        QStringList textos;
        QWidget *c = janela->dbcg_itens->itemWidget(janela->dbcg_itens->item(linha));
        for (int i = 0; i < 7; ++i)
            textos << c->findChild<QLabel *>(QStringLiteral("Coluna%1").arg(i))->text();
        return textos;
    }

    // The colour a line card is painted in, inside its frame.
    QColor fundo(int linha)
    {
        QWidget *c = janela->dbcg_itens->itemWidget(janela->dbcg_itens->item(linha));
        return c->grab().toImage().pixelColor(c->width() / 2, 3);
    }

    ui::FakeDialogs dialogos;
    TDMEstoque estoque;
    std::unique_ptr<TFormVendas> janela;
};

TEST_F(FormVendasTest, ANewOrderOpensWithItsDefaultsAndClosingAtOnceCancelsIt)
{
    TFormVendas &w = abre();
    ASSERT_GT(w.CodigoVenda(), 0);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TAVO DELIVERY -PEDIDO N° %1").arg(w.CodigoVenda(), 6, 10, QLatin1Char('0')));
    EXPECT_EQ(venda("SITUACAO || FECHAR_MOTOBOY || ID_CLIENTE || NOME"), QStringLiteral("XA7CONSUMIDOR"));
    EXPECT_EQ(w.LabelCliente->text(), QStringLiteral("CLIENTE: CONSUMIDOR"));
    for (QLabel *l : {w.LabelSubtotal, w.LabelTaxa, w.LabelTotal})
        EXPECT_EQ(l->text(), QStringLiteral("R$ 0,00"));
    EXPECT_EQ(QApplication::focusWidget(), w.EditCodigo);
    EXPECT_EQ(w.edt_qtde->text(), QStringLiteral("1,000"));
    EXPECT_TRUE(w.BitBtnVoltar->isEnabled());
    EXPECT_FALSE(w.BitBtnExcluirItem->isEnabled());
    EXPECT_EQ(w.ItensVisiveis(), 5);
    // Tiles: the groups, and every menu product by description.
    EXPECT_EQ(w.ControlListGrupo->count(), 2);
    EXPECT_EQ(w.ControlListGrupo->item(0)->text(), QStringLiteral("BEBIDAS"));
    EXPECT_EQ(w.ControlListProduto->count(), 6);

    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.iFecharTela, 0);
    EXPECT_EQ(venda("SITUACAO || FECHAR_MOTOBOY || TOTAL"), QStringLiteral("CF0.00"));
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormVendasTest, ATerminalOfAnotherRoleGetsTheNoticeAndNoOrder)
{
    dados->FTIpoPDV = QStringLiteral("PDV");
    dialogos.setDefaultAnswer(ui::Answer::Ok);
    janela = std::make_unique<TFormVendas>(*dados, estoque);
    janela->show();
    QTest::qWait(0);
    QCoreApplication::processEvents();
    EXPECT_FALSE(janela->isVisible());
    EXPECT_EQ(janela->CodigoVenda(), 0);
    EXPECT_EQ(dialogos.texts(), QStringList{TPedidoVenda::MsgTerminalNaoDelivery()});
    EXPECT_EQ(coluna(QStringLiteral("SELECT COUNT(*) FROM VENDAS_MASTER")), QStringList{"0"});
}

TEST_F(FormVendasTest, TheCustomerIsTakenOnlyWithATaxedNeighbourhood)
{
    struct Caso {
        const char *nome;
        int cliente, endereco;
        QString mensagem;  // empty: none
        const char *gravado;  // ID_CLIENTE|ID_ENDERECO|NOME
        const char *rotulo;
    };
    const QString naoTaxado = QStringLiteral("NÃO FOI POSIVEL COBRAR A TAXA DE ENTREGA, BAIRRO NÃO TAXADO!");
    const Caso casos[] = {
        {"search cancelled", 0, 0, QStringLiteral("VENDA CANCELADA!\nVOCÊ NÃO SELECIONOU CLIENTE! "), "7|0|CONSUMIDOR",
         "CLIENTE: CONSUMIDOR"},
        {"neighbourhood not in BAIRRO", 8, 21, naoTaxado, "7|0|CONSUMIDOR", "CLIENTE: CONSUMIDOR"},
        {"customer without an address", 7, 0, naoTaxado, "7|0|CONSUMIDOR", "CLIENTE: CONSUMIDOR"},
        {"found", 8, 20, QString(), "8|20|MARIA D'ÁVILA", "CLIENTE: MARIA D'ÁVILA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogos.clear();
        TFormVendas &w = abre();
        pesquisaDevolve(c.cliente, c.endereco);
        tecla(Qt::Key_F2);
        EXPECT_EQ(dialogos.windowsShown(), QStringList{"FormPesquisaCliente"});
        EXPECT_EQ(dialogos.texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        for (const ui::MessageRequest &m : dialogos.messages()) {
            EXPECT_EQ(m.caption, QStringLiteral("VORNE DOVAZIZI"));
            EXPECT_EQ(m.icon, ui::MessageIcon::Information);
        }
        EXPECT_EQ(venda("ID_CLIENTE || '|' || ID_ENDERECO || '|' || NOME"), QString::fromUtf8(c.gravado));
        EXPECT_EQ(w.LabelCliente->text(), QString::fromUtf8(c.rotulo));
        // No lines yet: no fee in the totals.
        EXPECT_EQ(venda("TAXA_ENTREGA || '|' || TOTAL"), QStringLiteral("0.00|0.00"));
    }

    // The fee comes with the first line.
    digita("20");
    EXPECT_EQ(venda("SUBTOTAL || '|' || TAXA_ENTREGA || '|' || TOTAL"), QStringLiteral("8.00|5.00|13.00"));
    EXPECT_EQ(janela->LabelSubtotal->text(), QStringLiteral("R$ 8,00"));
    EXPECT_EQ(janela->LabelTaxa->text(), QStringLiteral("R$ 5,00"));
    EXPECT_EQ(janela->LabelTotal->text(), QStringLiteral("R$ 13,00"));
}

TEST_F(FormVendasTest, LinesAreAddedByCodeAndByTileWithTheQuantityField)
{
    TFormVendas &w = abre();
    digita("20");
    EXPECT_EQ(itens(), QStringLiteral("1:20:1.000"));
    EXPECT_EQ(w.EditCodigo->text(), QString());
    EXPECT_EQ(QApplication::focusWidget(), w.EditCodigo);

    // Enter moves on as Tab: from the empty code field to the quantity, and back.
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.edt_qtde);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w.EditCodigo);

    // − and + move the quantity, never under 1.
    struct Passo {
        QPushButton *botao;
        const char *quantidade;
    };
    const Passo passos[] = {{w.btn_mais, "2,000"}, {w.btn_mais, "3,000"}, {w.btn_menus, "2,000"},
                            {w.btn_menus, "1,000"}, {w.btn_menus, "1,000"}, {w.btn_mais, "2,000"}};
    for (const Passo &p : passos) {
        p.botao->click();
        EXPECT_EQ(w.edt_qtde->text(), QLatin1String(p.quantidade));
    }

    // A group tile narrows the product tiles; a click on a product tile adds it, twice.
    const QListWidget *grupos = w.ControlListGrupo;
    QTest::mouseClick(grupos->viewport(), Qt::LeftButton, {}, grupos->visualItemRect(grupos->item(0)).center());
    ASSERT_EQ(w.ControlListProduto->count(), 3);  // AGUA, REFRIGERANTE, SUCO SEM PRECO
    const QRect agua = w.ControlListProduto->visualItemRect(w.ControlListProduto->item(0));
    QTest::mouseClick(w.ControlListProduto->viewport(), Qt::LeftButton, {}, agua.center());
    EXPECT_EQ(itens(), QStringLiteral("1:20:1.000 2:21:2.000"));
    EXPECT_EQ(w.edt_qtde->text(), QStringLiteral("1,000"));

    // Refused: the message, nothing added; a code of no product adds nothing and says nothing.
    dialogos.clear();
    digita("22");
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Produto está com o preço inválido")});
    dialogos.clear();
    digita("999");
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_EQ(itens(), QStringLiteral("1:20:1.000 2:21:2.000"));

    // The cards: one per line, odd ones white, even ones blue-grey; the totals below.
    ASSERT_EQ(w.dbcg_itens->count(), 2);
    EXPECT_EQ(cartao(1), (QStringList{"2", "", "AGUA", "2,000", "X", "R$ 3,00", "R$ 6,00"}));
    EXPECT_EQ(fundo(0), QColor(Qt::white));
    EXPECT_EQ(fundo(1), QColor(0xDD, 0xE7, 0xE9));
    EXPECT_EQ(w.LabelSubtotal->text(), QStringLiteral("R$ 14,00"));
    EXPECT_TRUE(w.BitBtnExcluirItem->isEnabled());

    // Once a line exists Esc no longer closes.
    EXPECT_FALSE(w.BitBtnVoltar->isEnabled());
    tecla(Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
}

// On each screen the program is used on, order entry takes the size it takes there and shows
// every control whole (the save button, the quantity buttons, the price columns), its tiles in
// whole columns that scroll down, never sideways.
TEST_F(FormVendasTest, EveryControlShowsWholeAtTheUsualScreenSizes)
{
    for (int i = 30; i < 60; ++i)
        sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, GRUPO, PR_VENDA, EMPRESA, ATIVO, RESTAUTANTE, "
                           "QTD_ATUAL) VALUES (%1, 'PRODUTO DE NOME BEM COMPRIDO %1', 2, 10, 1, 'S', 'S', 100)")
                    .arg(i));
    // A customer's name as long as its column holds.
    sql(QStringLiteral("UPDATE PESSOA SET RAZAO = 'RESTAURANTE E LANCHONETE DO PORTO VELHO DA CIDADE ALTA "
                       "SOCIEDADE LIMITADA EMPRESARIAL DE BELÉM' WHERE CODIGO = 7"));
    for (const QSize tela : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(tela.width());
        TFormVendas &w = abre();
        digita("20");
        const QSize tamanho = TFormVendas::TamanhoNaTela(QRect(QPoint(), AreaCliente(tela)));
        EXPECT_LE(w.minimumSizeHint().width(), tamanho.width());
        EXPECT_LE(w.minimumSizeHint().height(), tamanho.height());
        w.resize(tamanho);
        QApplication::processEvents();
        EXPECT_EQ(w.size(), tamanho);
        EXPECT_EQ(ControlesCortados(w).join(QLatin1Char('\n')).toStdString(), "");
        // Whole tiles across, more of them down.
        const QListWidget *tiles = w.ControlListProduto;
        EXPECT_EQ(tiles->horizontalScrollBar()->maximum(), 0);
        for (int t = 0; t < tiles->count(); ++t)
            EXPECT_LE(tiles->visualItemRect(tiles->item(t)).right(), tiles->viewport()->width()) << t;
    }
}

// Each line added is scrolled into view, however many the list holds already.
TEST_F(FormVendasTest, ANewLineIsScrolledIntoView)
{
    TFormVendas &w = abre();
    for (int i = 0; i < 3 * w.ItensVisiveis(); ++i) {
        digita(i % 2 ? "20" : "21");
        const QListWidget *linhas = w.dbcg_itens;
        ASSERT_EQ(linhas->count(), i + 1);
        const QRect ultima = linhas->visualItemRect(linhas->item(i));
        EXPECT_TRUE(linhas->viewport()->rect().contains(ultima)) << i;
        EXPECT_EQ(linhas->currentRow(), i);
    }
}

TEST_F(FormVendasTest, LettersInTheCodeOpenThePickerAndLeavingTheFieldAdds)
{
    struct Caso {
        const char *nome;
        const char *digitado;
        bool escolhe;  // the picker sells its first tile, or is cancelled
        QStringList mensagens;
        QStringList janelas;
        const char *linhas;
    };
    const Caso casos[] = {
        {"picker cancelled", "refri", false, {QStringLiteral("Você cancelou a venda do item!")},
         {"FormPesquisaProduto"}, "<nulo>"},  // no line
        {"picker chooses", "refri", true, {}, {"FormPesquisaProduto"}, "1:20:1.000"},
        {"digits only: no picker", "21", false, {}, {}, "1:21:1.000"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormVendas &w = abre();
        dialogos.clear();
        QString pesquisado;
        const bool escolhe = c.escolhe;
        dialogos.onWindow(QStringLiteral("FormPesquisaProduto"), [escolhe, &pesquisado](QDialog &d) {
            auto &p = static_cast<TFormPesquisaProduto &>(d);
            pesquisado = p.edt_pesquisa->text();
            if (escolhe)
                p.Escolhe(0);
            else
                p.reject();
        });
        digita(c.digitado);
        EXPECT_EQ(dialogos.windowsShown(), c.janelas);
        if (!c.janelas.isEmpty()) {
            EXPECT_EQ(pesquisado, QStringLiteral("REFRI"));
        }
        EXPECT_EQ(dialogos.texts(), c.mensagens);
        EXPECT_EQ(itens(), QLatin1String(c.linhas));
        EXPECT_EQ(w.EditCodigo->text(), QString());
        w.close();
    }

    // Tab out of the code field adds its product once the focus has settled.
    TFormVendas &w = abre();
    w.EditCodigo->setFocus();
    QTest::keyClicks(w.EditCodigo, QStringLiteral("20"));
    QTest::keyClick(w.EditCodigo, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(itens(), QStringLiteral("1:20:1.000"));

    // A quantity that is no number adds nothing and says so; the code stays.
    dialogos.clear();
    w.edt_qtde->setText(QStringLiteral("dois"));
    digita("21");
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("'dois' NÃO É UMA QUANTIDADE VÁLIDA!")});
    EXPECT_EQ(itens(), QStringLiteral("1:20:1.000"));
    EXPECT_EQ(w.EditCodigo->text(), QStringLiteral("21"));
}

TEST_F(FormVendasTest, FlavoursAndAddOnsGoOnTheLine)
{
    TFormVendas &w = abre();
    // Two flavour windows (QTD_SABORES 2): CALABRESA, then PORTUGUESA, the dearer price wins.
    QList<int> sabores{11, 12};
    dialogos.onWindow(QStringLiteral("FormEscolherSabor"), [&sabores](QDialog &d) {
        auto &s = static_cast<TFormEscolherSabor &>(d);
        ASSERT_TRUE(s.qryProduto.locate(QStringLiteral("CODIGO"), db::Value(std::int64_t(sabores.takeFirst()))));
        s.DBGrid1->setCurrentIndex(s.DBGrid1->model()->index(s.qryProduto.recNo() - 1, 1));
        QTest::keyClick(s.DBGrid1, Qt::Key_Return);
    });
    // The group has add-ons: BACON twice, CHEDDAR once, and a note.
    dialogos.onWindow(QStringLiteral("FormAdicionalProduto"), [](QDialog &d) {
        auto &a = static_cast<TFormAdicionalProduto &>(d);
        a.Escolhe(0);
        a.Escolhe(0);
        a.Escolhe(1);
        QTest::keyClicks(a.edt_obs_item, QStringLiteral("sem cebola"));
        a.Confirma();
    });
    digita("10");
    EXPECT_TRUE(sabores.isEmpty());
    EXPECT_EQ(dialogos.windowsShown(),
              (QStringList{"FormEscolherSabor", "FormEscolherSabor", "FormAdicionalProduto"}));
    const QString linha = coluna(QStringLiteral("SELECT PRECO || '|' || VALOR_ITEM || '|' || OBSERVACAO FROM "
                                                "VENDAS_DETALHE WHERE FKVENDA = %1").arg(w.CodigoVenda()))
                              .value(0);
    EXPECT_EQ(linha, QStringLiteral("43.50|43.50| + PIZZA CALABRESA + PIZZA PORTUGUESA[BACON /BACON /CHEDDAR] OBS.: "
                                    "SEM CEBOLA"));
    EXPECT_EQ(cartao(0).value(2), QStringLiteral("PIZZA GRANDE + PIZZA CALABRESA + PIZZA PORTUGUESA[BACON /BACON "
                                                 "/CHEDDAR] OBS.: SEM CEBOLA"));
    EXPECT_EQ(w.LabelTotal->text(), QStringLiteral("R$ 43,50"));
    // The window keeps the line's add-on counts.
    const int codigoLinha = coluna(QStringLiteral("SELECT CODIGO FROM VENDAS_DETALHE")).value(0).toInt();
    EXPECT_EQ(w.contagensAdicionais.value(codigoLinha), (QMap<int, int>{{1, 2}, {2, 1}}));
}

TEST_F(FormVendasTest, DeletingTheMiddleLineAsksTheSupervisorAndNumbersAgain)
{
    struct Caso {
        const char *nome;
        ui::Answer resposta;
        bool supervisor;  // the supervisor's window authorises
        const char *restam;
        QStringList janelas;
    };
    const Caso casos[] = {
        {"No", ui::Answer::No, true, "1:20:1.000 2:21:1.000 3:20:1.000", {}},
        {"Yes, the supervisor refuses", ui::Answer::Yes, false, "1:20:1.000 2:21:1.000 3:20:1.000",
         {"FormSupervisor"}},
        {"Yes, the supervisor authorises", ui::Answer::Yes, true, "1:20:1.000 2:20:1.000", {"FormSupervisor"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormVendas &w = abre();
        for (const char *codigo : {"20", "21", "20"})
            digita(codigo);
        ASSERT_EQ(w.dbcg_itens->count(), 3);
        dialogos.clear();
        const bool autoriza = c.supervisor;
        dialogos.onWindow(QStringLiteral("FormSupervisor"), [autoriza](QDialog &d) {
            Dados->vAutorizar = autoriza;
            d.accept();
        });
        dialogos.queueAnswer(c.resposta);
        w.dbcg_itens->setCurrentRow(1);
        tecla(Qt::Key_Delete);
        ASSERT_EQ(dialogos.texts(), QStringList{QStringLiteral("TEM CERTEZA DE QUE DESEJA EXCLUIR O ITEM?")});
        EXPECT_EQ(dialogos.windowsShown(), c.janelas);
        EXPECT_EQ(itens(), QLatin1String(c.restam));
        EXPECT_EQ(w.dbcg_itens->count(), QString::fromLatin1(c.restam).count(QLatin1Char(' ')) + 1);
        EXPECT_EQ(cartao(1).value(0), QStringLiteral("2"));
        EXPECT_EQ(QApplication::focusWidget(), w.EditCodigo);
        w.close();
    }
}

// "EXCLUIR ITEM | DEL" follows the lines: off without any, on with one; deleting the last turns
// it off again while "VOLTAR | ESC" stays off. Del with no line asks nothing.
TEST_F(FormVendasTest, TheDeleteButtonFollowsTheLines)
{
    TFormVendas &w = abre();
    EXPECT_FALSE(w.BitBtnExcluirItem->isEnabled());
    dialogos.clear();
    tecla(Qt::Key_Delete);
    EXPECT_TRUE(dialogos.texts().isEmpty());
    EXPECT_TRUE(dialogos.windowsShown().isEmpty());

    digita("20");
    EXPECT_TRUE(w.BitBtnExcluirItem->isEnabled());
    EXPECT_FALSE(w.BitBtnVoltar->isEnabled());
    dialogos.onWindow(QStringLiteral("FormSupervisor"), [](QDialog &d) {
        Dados->vAutorizar = true;
        d.accept();
    });
    dialogos.queueAnswer(ui::Answer::Yes);
    w.dbcg_itens->setCurrentRow(0);
    w.BitBtnExcluirItem->click();
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("TEM CERTEZA DE QUE DESEJA EXCLUIR O ITEM?")});
    EXPECT_EQ(w.dbcg_itens->count(), 0);
    EXPECT_FALSE(w.BitBtnExcluirItem->isEnabled());
    EXPECT_FALSE(w.BitBtnVoltar->isEnabled());
}

TEST_F(FormVendasTest, TheDeletionQuestionCarriesTheOrdersNFCe)
{
    struct Caso {
        const char *nome;
        SituacaoNFCe situacao;
        QString nota;
        bool apagada;
    };
    const Caso casos[] = {
        {"NFC-e still open: no note, deleted", SituacaoNFCe::Aberta, QString(), true},
        {"NFC-e issued: the note, refused", SituacaoNFCe::Autorizada, QStringLiteral("Existe NFC-e emitida para esta venda!\nNúmero NFCe...:55"),
         false},
    };
    int nfce = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormVendas &w = abre();
        digita("20");
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FK_VENDA) VALUES (%1, 55, '%2', %3)")
                .arg(++nfce).arg(Texto(c.situacao)).arg(w.CodigoVenda()));
        dialogos.clear();
        dialogos.onWindow(QStringLiteral("FormSupervisor"), [](QDialog &d) {
            Dados->vAutorizar = true;
            d.accept();
        });
        dialogos.queueAnswer(ui::Answer::Yes);
        tecla(Qt::Key_Delete);
        ASSERT_FALSE(dialogos.texts().isEmpty());
        EXPECT_EQ(dialogos.texts().value(0), QStringLiteral("TEM CERTEZA DE QUE DESEJA EXCLUIR O ITEM?") + c.nota);
        EXPECT_EQ(dialogos.texts().size(), c.apagada ? 1 : 2);
        if (!c.apagada) {
            EXPECT_TRUE(dialogos.texts().value(1).startsWith(QStringLiteral("Operação não permitida")));
        }
        EXPECT_EQ(itens(), c.apagada ? QStringLiteral("<nulo>") : QStringLiteral("1:20:1.000"));
        w.close();
    }
}

TEST_F(FormVendasTest, SavingNeedsACustomerAndReturnsTheOrderWithLines)
{
    // The configured default customer is a customer: the order is saved with it.
    TFormVendas &padrao = abre();
    digita("20");
    tecla(Qt::Key_F5);
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_FALSE(padrao.isVisible());
    EXPECT_EQ(padrao.iFecharTela, 1);
    EXPECT_EQ(venda("SITUACAO || '|' || ID_CLIENTE || '|' || TOTAL"), QStringLiteral("X|7|8.00"));

    // Customer 1 is no customer: refused, the window stays.
    sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = 1"));
    TFormVendas &w = abre();
    digita("20");
    dialogos.clear();
    tecla(Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{TPedidoVenda::MsgSelecioneCliente()});
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.iFecharTela, 0);

    pesquisaDevolve(8, 20);
    tecla(Qt::Key_F2);
    dialogos.clear();
    tecla(Qt::Key_F5);
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.iFecharTela, 1);
    EXPECT_EQ(venda("SITUACAO || '|' || ID_CLIENTE || '|' || TOTAL"), QStringLiteral("X|8|13.00"));

    // A customer and no lines: saved means closed, not handed on, and the order is cancelled.
    TFormVendas &vazia = abre();
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F5);
    EXPECT_FALSE(vazia.isVisible());
    EXPECT_EQ(vazia.iFecharTela, 0);
    EXPECT_EQ(venda("SITUACAO || FECHAR_MOTOBOY || ID_CLIENTE"), QStringLiteral("CF8"));
}

// Alt+F4 that reaches the window is swallowed; the close box (a window manager's Alt+F4 comes
// as the same close request) closes, keeping an order with lines open.
TEST_F(FormVendasTest, AltF4IsSwallowedAndClosingKeepsAnOrderWithLinesOpen)
{
    struct Caso {
        const char *nome;
        const char *codigo;  // nullptr: no line
        const char *situacao;
    };
    const Caso casos[] = {{"no lines: cancelled", nullptr, "CF"}, {"a line: stays open", "21", "XA"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TFormVendas &w = abre();
        if (c.codigo)
            digita(c.codigo);
        QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
        QTest::keyClick(w.EditCodigo, Qt::Key_F4, Qt::AltModifier);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(venda("SITUACAO || FECHAR_MOTOBOY"), QStringLiteral("XA"));
        w.close();
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(venda("SITUACAO || FECHAR_MOTOBOY"), QLatin1String(c.situacao));
    }
}

TEST_F(FormVendasTest, AnOrderOpenedAgainKeepsItsFee)
{
    sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, FKEMPRESA, SITUACAO, FECHAR_MOTOBOY, TELA, ID_CLIENTE, "
                       "ID_ENDERECO, NOME, SUBTOTAL, TAXA_ENTREGA, DESCONTO, ACRESCIMO, TOTAL, TROCO) VALUES "
                       "(500, 1, 'X', 'A', 'DELIVERY', 8, 20, 'MARIA', 10, 5, 0, 0, 15, 0)"));
    sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, "
                       "VALOR_ITEM, TOTAL) VALUES (900, 500, 1, 21, 'AGUA', 1, 10, 10, 10)"));
    TFormVendas &w = abre(1, 500);
    EXPECT_EQ(w.CodigoVenda(), 500);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("TAVO DELIVERY -PEDIDO N° 000500"));
    EXPECT_EQ(w.dbcg_itens->count(), 1);
    EXPECT_FALSE(w.BitBtnVoltar->isEnabled());
    digita("20");
    EXPECT_EQ(venda("SUBTOTAL || '|' || TAXA_ENTREGA || '|' || TOTAL"), QStringLiteral("18.00|5.00|23.00"));
}

} // namespace
} // namespace tavo::test
