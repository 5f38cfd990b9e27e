// The program's main path on the demo database, from the start as main runs it, driven by keys
// through the real main window and the real windows it opens: the login, the till opened with
// its float, a new order with a two-flavour pizza with an add-on and a soft drink, its payment
// in Pix and cash with change, a rider's settlement opened, the order handed to the rider, the
// rider's orders settled and his settlement closed, and the till closed through its summary
// with the cash counted. After each step the database is read through a second connection (as
// another terminal sees it): what is there has been committed, nothing else was written, and
// the program's own connection sees the same (it holds no uncommitted work).

#include "Inicio.h"

#include "Dados.h"
#include "FormAbreCaixa.h"
#include "FormAdicionalProduto.h"
#include "FormConfirmarFechamentoMotoboy.h"
#include "FormEscolherSabor.h"
#include "FormFechamentoMotoboy.h"
#include "FormFecharMotoboy.h"
#include "FormPesquisaCliente.h"
#include "FormPrincipal.h"
#include "FormReceberPagamento.h"
#include "FormResumoCaixa.h"
#include "FormUserPerf.h"
#include "FormVendas.h"
#include "UserPermis.h"
#include "frmLoginWindow.h"

#include "DemoDatabase.h"
#include "QtPrint.h"
#include "SessaoDemo.h"
#include "constantes/SituacaoAcerto.h"
#include "constantes/SituacaoPedido.h"
#include "ini/IniFile.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace tavo::test {
namespace {

class FluxoPrincipal : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(banco.isValid());
        params.database = QDir(banco.path()).filePath(QStringLiteral("DEMO.FDB"));
        core::createDatabase(params, programa.path(), true);
        IniFile ini(QDir(programa.path()).filePath(QStringLiteral("Config.ini")));
        ini.writeString(QStringLiteral("BD"), QStringLiteral("TIPO CONEXAO"), QStringLiteral("Local"));
        ini.writeString(QStringLiteral("BD"), QStringLiteral("CONEXAO"), params.database);
        outroTerminal.open(params);
        dialogos.setDefaultAnswer(ui::Answer::Yes);
    }

    void TearDown() override
    {
        janela.reset();
        delete FormUserPerf;
        delete UserPermis;
        delete UserControl;
        UserControl = nullptr;
        dono.reset();
        outroTerminal.close();
    }

    // The start as main runs it: the modules, the splash, the demo attendant's login, the board.
    TFormPrincipal &inicia()
    {
        dialogos.onWindow(QStringLiteral("FormSplash"), [](QDialog &d) { d.accept(); });
        dialogos.onWindow(QStringLiteral("frmLoginWindow"), [](QDialog &d) {
            auto &login = static_cast<TfrmLoginWindow &>(d);
            login.EditUsuario->setCurrentText(QStringLiteral("ATENDENTE"));
            QTest::keyClicks(login.EditSenha, QStringLiteral("1111"));
            QTest::keyClick(login.EditSenha, Qt::Key_Return);
        });
        janela = IniciaPrograma(programa.path(), dono.get());
        EXPECT_NE(janela, nullptr) << dialogos.texts().join(u'\n').toStdString();
        if (!janela)
            throw std::runtime_error("the program did not start");
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        EXPECT_TRUE(QTest::qWaitFor([this] { return janela->Caixa.TerminalCadastrado; }));
        return *janela;
    }

    // The first column of each row, as the other terminal reads it (or `conexao`), joined by " ".
    std::string le(const QString &consulta) { return le(outroTerminal, consulta); }
    static std::string le(db::Connection &conexao, const QString &consulta)
    {
        db::Query q(conexao);
        q.setSql(consulta);
        q.open();
        QStringList linhas;
        for (; !q.eof(); q.next())
            linhas << (q.field(0).isNull() ? QStringLiteral("<nulo>") : q.field(0).asString());
        return linhas.join(u' ').toStdString();
    }
    int conta(const QString &tabela, const QString &onde = QStringLiteral("1 = 1"))
    {
        return std::stoi(le(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(tabela, onde)));
    }
    std::string venda(int codigo, const char *colunas)
    {
        return le(QStringLiteral("SELECT %1 FROM VENDAS_MASTER WHERE CODIGO = %2").arg(QLatin1String(colunas)).arg(codigo));
    }

    // The rows written since the start in the tables a step may write, as "TABLE+n" (none: ""),
    // for "nothing else was written".
    std::string escritos()
    {
        QStringList partes;
        for (const auto &[tabela, antes] : inicio) {
            const int agora = conta(tabela);
            if (agora != antes)
                partes << QStringLiteral("%1%2%3").arg(tabela, agora > antes ? QStringLiteral("+") : QString()).arg(agora - antes);
        }
        return partes.join(u' ').toStdString();
    }
    // What the program's own connection sees is what the other terminal sees: the program holds
    // no uncommitted work (a row added, or an order, till or settlement changed).
    void nadaPendente()
    {
        const QString consultas[] = {
            QStringLiteral("SELECT (SELECT COUNT(*) FROM VENDAS_DETALHE) || ' ' || (SELECT COUNT(*) FROM VENDAS_FPG) "
                           "|| ' ' || (SELECT COUNT(*) FROM CAIXA) || ' ' || (SELECT COUNT(*) FROM CONTAS_MOVIMENTO) "
                           "|| ' ' || (SELECT COUNT(*) FROM RESUMO_CAIXA) || ' ' || "
                           "(SELECT COUNT(*) FROM FECHAMENTO_MOTOBOY_ITEM) FROM RDB$DATABASE"),
            QStringLiteral("SELECT LIST(L, ' ') FROM (SELECT CODIGO || SITUACAO || FECHAR_MOTOBOY || COALESCE(TOTAL, 0) "
                           "AS L FROM VENDAS_MASTER ORDER BY CODIGO)"),
            QStringLiteral("SELECT LIST(L, ' ') FROM (SELECT CODIGO || COALESCE(SITUACAO, '-') || COALESCE(LOTE, 0) "
                           "AS L FROM CONTAS ORDER BY CODIGO)"),
            QStringLiteral("SELECT LIST(L, ' ') FROM (SELECT CODIGO || SITUACAO || ENTREGAS || DINHEIRO || GERAL "
                           "AS L FROM FECHAMENTO_MOTOBOY ORDER BY CODIGO)"),
        };
        for (const QString &c : consultas)
            EXPECT_EQ(le(Dados->Conexao, c), le(c)) << c.toStdString();
    }

    void contaInicio()
    {
        for (const char *t : {"VENDAS_MASTER", "VENDAS_DETALHE", "VENDAS_FPG", "CAIXA", "CONTAS_MOVIMENTO",
                              "CRECEBER", "RESUMO_CAIXA", "FECHAMENTO_MOTOBOY", "FECHAMENTO_MOTOBOY_ITEM"})
            inicio.emplace_back(QLatin1String(t), conta(QLatin1String(t)));
    }

    // A key on the board with the board in front, as the attendant presses it.
    static void tecla(TFormPrincipal &w, Qt::Key k)
    {
        QApplication::setActiveWindow(&w);
        QTest::keyClick(&w, k);
    }

    static QAction *itemDeMenu(TFormPrincipal &w, const char *nome)
    {
        auto *a = w.PopupMenu->findChild<QAction *>(QLatin1String(nome));
        EXPECT_NE(a, nullptr) << nome;
        return a;
    }

    PastaPrograma programa;
    QTemporaryDir banco;
    db::ConnectionParams params;
    db::Connection outroTerminal;
    ui::FakeDialogs dialogos;
    std::unique_ptr<QObject> dono = std::make_unique<QObject>();
    std::unique_ptr<TFormPrincipal> janela;
    std::vector<std::pair<QString, int>> inicio;
};

TEST_F(FluxoPrincipal, TillOrderPaymentRiderAndClosingOnTheDemoDatabase)
{
    TFormPrincipal &w = inicia();
    const std::string usuario = std::to_string(Dados->idUsuario);
    ASSERT_EQ(Dados->vUsuario, QStringLiteral("JULIANA SOUZA LIMA"));
    ASSERT_EQ(w.Caixa.Tag, 1) << "the demo's tills are closed";
    ASSERT_FALSE(w.VendaLiberada());
    contaInicio();
    EXPECT_EQ(dialogos.texts(), QStringList{});

    // ---- F2: the till "CAIXA 02 - DELIVERY" opened with a float of 100,00.
    dialogos.onWindow(QStringLiteral("FormAbreCaixa"), [](QDialog &d) {
        auto &j = static_cast<TFormAbreCaixa &>(d);
        j.cbCaixa->setCurrentIndex(j.cbCaixa->findText(QStringLiteral("CAIXA 02 - DELIVERY")));
        j.edtValor->setFocus(Qt::OtherFocusReason);
        j.edtValor->selectAll();
        QTest::keyClicks(j.edtValor, QStringLiteral("10000"));
        QTest::keyClick(j.edtValor, Qt::Key_Return);
    });
    tecla(w, Qt::Key_F2);
    ASSERT_EQ(le(QStringLiteral("SELECT SITUACAO || '|' || ID_USUARIO || '|' || IIF(DATA_ABERTURA = CURRENT_DATE, "
                                "'HOJE', DATA_ABERTURA) FROM CONTAS WHERE CODIGO = 3")),
              "A|" + usuario + "|HOJE");
    const std::string lote = le(QStringLiteral("SELECT LOTE FROM CONTAS WHERE CODIGO = 3"));
    EXPECT_EQ(le(QStringLiteral("SELECT ENTRADA || '' FROM CONTAS_MOVIMENTO WHERE ID_CONTA_CAIXA = 3 AND LOTE = %1")
                     .arg(QString::fromStdString(lote))),
              "100.00");
    EXPECT_EQ(escritos(), "CAIXA+1 CONTAS_MOVIMENTO+1");
    nadaPendente();
    EXPECT_EQ(w.Caixa.Tag, 2);
    EXPECT_TRUE(w.VendaLiberada());
    EXPECT_EQ(Dados->idCaixa, 3);

    // ---- F4: a new order for ANA CLARA, a two-flavour pizza with a cheddar border and a cola.
    int pedido = 0;
    QStringList sabores{QStringLiteral("PIZZA CALABRESA"), QStringLiteral("PIZZA PORTUGUESA")};
    dialogos.onWindow(QStringLiteral("FormPesquisaCliente"), [](QDialog &d) {
        auto &p = static_cast<TFormPesquisaCliente &>(d);
        QTest::keyClicks(p.edt_pesquisa, QStringLiteral("ANA CLARA"));
        QTest::keyClick(&p, Qt::Key_F3);
    });
    dialogos.onWindow(QStringLiteral("FormEscolherSabor"), [&sabores](QDialog &d) {
        auto &s = static_cast<TFormEscolherSabor &>(d);
        ASSERT_TRUE(s.qryProduto.locate(QStringLiteral("DESCRICAO"), db::Value(sabores.takeFirst())));
        s.DBGrid1->setCurrentIndex(s.DBGrid1->model()->index(s.qryProduto.recNo() - 1, 1));
        QTest::keyClick(s.DBGrid1, Qt::Key_Return);
    });
    dialogos.onWindow(QStringLiteral("FormAdicionalProduto"), [](QDialog &d) {
        auto &a = static_cast<TFormAdicionalProduto &>(d);
        a.ControlListAdicional->setFocus(Qt::OtherFocusReason);
        a.ControlListAdicional->setCurrentRow(0);  // BORDA DE CHEDDAR
        QTest::keyClick(a.ControlListAdicional, Qt::Key_Return);
        QTest::keyClick(&a, Qt::Key_F2);
    });
    dialogos.onWindow(QStringLiteral("FormVendas"), [&pedido](QDialog &d) {
        auto &v = static_cast<TFormVendas &>(d);
        pedido = v.CodigoVenda();
        QTest::keyClick(&v, Qt::Key_F2);
        for (const char *codigo : {"7", "14"}) {
            QTest::keyClicks(v.EditCodigo, QLatin1String(codigo));
            QTest::keyClick(v.EditCodigo, Qt::Key_Return);
        }
        QTest::keyClick(&v, Qt::Key_F5);
    });
    // Saved with lines, the order goes straight to the payment screen: the attendant leaves it
    // without choosing anything (the customer pays later), and nothing of a payment is written.
    int pagamentoDe = 0;
    dialogos.onWindow(QStringLiteral("tela_receber_pagamento"), [&pagamentoDe](QDialog &d) {
        pagamentoDe = static_cast<Ttela_receber_pagamento &>(d).FID_Venda;
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    tecla(w, Qt::Key_F4);
    ASSERT_GT(pedido, 0);
    EXPECT_EQ(pagamentoDe, pedido);
    EXPECT_EQ(venda(pedido, "SITUACAO || '|' || FECHAR_MOTOBOY || '|' || NOME || '|' || ID_CLIENTE"),
              "X|A|ANA CLARA OLIVEIRA|4");
    EXPECT_EQ(le(QStringLiteral("SELECT ITEM || ':' || ID_PRODUTO || ':' || TOTAL FROM VENDAS_DETALHE "
                                "WHERE FKVENDA = %1 ORDER BY ITEM").arg(pedido)),
              "1:7:63.90 2:14:14.00");  // 54,90 for the dearer flavour and 9,00 for the border
    EXPECT_EQ(le(QStringLiteral("SELECT COALESCE(OBSERVACAO, '') FROM VENDAS_DETALHE WHERE FKVENDA = %1 AND ITEM = 1")
                     .arg(pedido)),
              " + PIZZA CALABRESA + PIZZA PORTUGUESA[BORDA DE CHEDDAR]");
    EXPECT_EQ(venda(pedido, "SUBTOTAL || '|' || TAXA_ENTREGA || '|' || TOTAL"), "77.90|6.00|83.90");
    EXPECT_EQ(escritos(), "VENDAS_MASTER+1 VENDAS_DETALHE+2 CAIXA+1 CONTAS_MOVIMENTO+1");
    nadaPendente();
    EXPECT_EQ(w.Pedido.Codigo(), pedido);
    EXPECT_EQ(dialogos.texts(), QStringList{});

    // ---- F5 on the board: the order shown is paid, 30,00 by Pix and 60,00 in cash (6,10 change).
    dialogos.clear();
    pagamentoDe = 0;
    dialogos.onWindow(QStringLiteral("tela_receber_pagamento"), [&pagamentoDe](QDialog &d) {
        auto &t = static_cast<Ttela_receber_pagamento &>(d);
        pagamentoDe = t.FID_Venda;
        const auto paga = [&t](Qt::Key forma, const char *valor) {
            QTest::keyClick(&t, forma);
            t.edt_valor_recebido->selectAll();
            QTest::keyClicks(t.edt_valor_recebido, QLatin1String(valor));
            QTest::keyClick(t.edt_valor_recebido, Qt::Key_Return);
        };
        paga(Qt::Key_E, "3000");
        paga(Qt::Key_A, "6000");
        QTest::keyClick(&t, Qt::Key_F6);
    });
    dialogos.onWindow(QStringLiteral("FormPix"), [](QDialog &d) { QTest::keyClick(&d, Qt::Key_F5); });
    tecla(w, Qt::Key_F5);
    EXPECT_EQ(pagamentoDe, pedido);
    EXPECT_EQ(dialogos.windowsShown(), (QStringList{"tela_receber_pagamento", "FormPix"}));
    EXPECT_EQ(venda(pedido, "SITUACAO || '|' || FECHAR_MOTOBOY || '|' || TROCO || '|' || FORMA_PAGAMENTO"),
              "F|A|6.10|PIX - 30,00 - DINHEIRO - 53,90");
    EXPECT_EQ(le(QStringLiteral("SELECT ID_FORMA || ':' || VALOR FROM VENDAS_FPG WHERE VENDAS_MASTER = %1 "
                                "ORDER BY CODIGO").arg(pedido)),
              "5:30.00 1:53.90");
    EXPECT_EQ(le(QStringLiteral("SELECT FKCONTA || ':' || ENTRADA || ':' || SAIDA FROM CAIXA WHERE FKVENDA = %1 "
                                "ORDER BY CODIGO").arg(pedido)),
              "1:30.00:0.00 1:53.90:0.00");
    EXPECT_EQ(le(QStringLiteral("SELECT ID_CONTA_CAIXA || ':' || LOTE || ':' || ENTRADA FROM CONTAS_MOVIMENTO "
                                "WHERE FKVENDA = %1").arg(pedido)),
              "3:" + lote + ":83.90");
    EXPECT_EQ(escritos(), "VENDAS_MASTER+1 VENDAS_DETALHE+2 VENDAS_FPG+2 CAIXA+3 CONTAS_MOVIMENTO+2");
    nadaPendente();
    EXPECT_EQ(dialogos.texts(), QStringList{});

    // ---- "FECHAMENTO MOTOBOY": a settlement for DIEGO, who leaves with 20,00 of change and
    // spends 5,00.
    dialogos.clear();
    dialogos.onWindow(QStringLiteral("FormFechamentoMotoboy"), [](QDialog &d) {
        auto &f = static_cast<TFormFechamentoMotoboy &>(d);
        QTest::mouseClick(f.BitBtnCadastrar, Qt::LeftButton);
        f.DBLookupComboNomeMotoboy->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(f.DBLookupComboNomeMotoboy, Qt::Key_Down);
        QTest::keyClicks(f.DBCalcEditDescontos, QStringLiteral("5"));
        QTest::keyClicks(f.DBCalcEditDinheiro, QStringLiteral("20"));
        QTest::keyClick(&f, Qt::Key_F5);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    itemDeMenu(w, "mniFechamentoMotoboy")->trigger();
    const std::string acerto = le(QStringLiteral("SELECT MAX(CODIGO) FROM FECHAMENTO_MOTOBOY"));
    EXPECT_EQ(le(QStringLiteral("SELECT NOME_MOTOBOY || '|' || ENTREGAS || '|' || DINHEIRO || '|' || DESPESAS || '|' "
                                "|| GERAL FROM FECHAMENTO_MOTOBOY WHERE CODIGO = %1").arg(QString::fromStdString(acerto))),
              "DIEGO ALVES PEREIRA|0.00|20.00|5.00|15.00");
    nadaPendente();

    // ---- F5 on the paid order: handed to DIEGO. The order's own payments say what he brings
    // back: its Pix under PIX, its cash (less the change) under DINHEIRO; no form is chosen.
    dialogos.onWindow(QStringLiteral("FormConfirmarFechamentoMotoboy"), [](QDialog &d) {
        auto &c = static_cast<TFormConfirmarFechamentoMotoboy &>(d);
        EXPECT_EQ(c.DBTextFormaPgto->text(), QStringLiteral("PIX + DINHEIRO"));
        EXPECT_FALSE(c.ControlListFormaPgto->isEnabled());
        c.ControlListMotoboy->setFocus(Qt::TabFocusReason);
        QTest::keyClick(c.ControlListMotoboy, Qt::Key_Home);
        QTest::keyClick(&c, Qt::Key_F5);
    });
    tecla(w, Qt::Key_F5);
    EXPECT_EQ(le(QStringLiteral("SELECT CODIGO_FECHAMENTO_MOTOBOY || '|' || CODIGO_VENDA || '|' || FORMA_PAGAMENTO || '|' "
                                "|| TOTAL FROM FECHAMENTO_MOTOBOY_ITEM WHERE CODIGO_VENDA = %1").arg(pedido)),
              acerto + "|" + std::to_string(pedido) + "|PIX + DINHEIRO|83.90");
    EXPECT_EQ(le(QStringLiteral("SELECT ENTREGAS || '|' || DINHEIRO || '|' || PIX || '|' || CARTAO || '|' || GERAL "
                                "FROM FECHAMENTO_MOTOBOY WHERE CODIGO = %1").arg(QString::fromStdString(acerto))),
              "83.90|73.90|30.00|0.00|68.90");
    EXPECT_EQ(venda(pedido, "SITUACAO || '|' || FECHAR_MOTOBOY"), "F|F");
    nadaPendente();
    EXPECT_EQ(dialogos.texts(), QStringList{});
    // Off the board and out of the panel: F7 has nothing to cancel (the rider carries its money).
    EXPECT_FALSE(w.Pedido.Carregado());
    tecla(w, Qt::Key_F7);
    EXPECT_EQ(dialogos.texts(), QStringList{});
    EXPECT_EQ(SituacaoPedidoDe(QString::fromStdString(venda(pedido, "SITUACAO"))), SituacaoPedido::Pago);

    // ---- F11: the day's paid delivery orders (the demo's and this one) settled with the riders;
    // then DIEGO's settlement closed.
    dialogos.clear();
    const QString pagosHoje = QStringLiteral("SITUACAO = 'F' AND TELA = 'DELIVERY' AND DATA_EMISSAO = CURRENT_DATE");
    const int pagos = conta(QStringLiteral("VENDAS_MASTER"), pagosHoje);
    dialogos.onWindow(QStringLiteral("FormFecharMotoboy"), [](QDialog &d) {
        auto &l = static_cast<TFormFecharMotoboy &>(d);
        QTest::mouseClick(l.btn_fechar_caixa, Qt::LeftButton);
        QTest::keyClick(&l, Qt::Key_Escape);
    });
    tecla(w, Qt::Key_F11);
    EXPECT_EQ(SituacaoPedidoDe(QString::fromStdString(venda(pedido, "SITUACAO"))), SituacaoPedido::Acertado);
    EXPECT_EQ(conta(QStringLiteral("VENDAS_MASTER"), pagosHoje), 0);
    EXPECT_GT(pagos, 1);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("Caixa dos motoboys fechados com sucesso!")});
    nadaPendente();
    dialogos.clear();
    dialogos.onWindow(QStringLiteral("FormFechamentoMotoboy"), [&acerto](QDialog &d) {
        auto &f = static_cast<TFormFechamentoMotoboy &>(d);
        QTest::mouseClick(f.LinkFecharConta(std::stoi(acerto)), Qt::LeftButton);
        EXPECT_EQ(f.LinkFecharConta(std::stoi(acerto)), nullptr);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    itemDeMenu(w, "mniFechamentoMotoboy")->trigger();
    const QString acertoGravado = QStringLiteral("SELECT SITUACAO FROM FECHAMENTO_MOTOBOY WHERE CODIGO = %1")
                                      .arg(QString::fromStdString(acerto));
    EXPECT_EQ(SituacaoAcertoDe(QString::fromStdString(le(acertoGravado))), SituacaoAcerto::Fechado);
    nadaPendente();
    EXPECT_EQ(dialogos.texts(), QStringList{}) << "the account closes without a question";

    // ---- F2: the till closed through its summary with the cash counted: the float and the
    // cash part of the order (the change taken off).
    dialogos.clear();
    QString dinheiro;
    dialogos.onWindow(QStringLiteral("FormResumoCaixa"), [&dinheiro](QDialog &d) {
        auto &r = static_cast<TFormResumoCaixa &>(d);
        dinheiro = r.lblDinheiro->text();
        r.edtValor->selectAll();
        QTest::keyClicks(r.edtValor, QString(dinheiro).remove(u'.').remove(u','));
        QTest::keyClick(&r, Qt::Key_F10);
    });
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("FECHAR O CAIXA.\nTEM CERTEZA DE QUE DESEJA FECHAR CAIXA?")});
    EXPECT_EQ(dinheiro, QStringLiteral("153,90"));
    EXPECT_EQ(le(QStringLiteral("SELECT SITUACAO || '|' || COALESCE(ID_USUARIO, 0) || '|' || "
                                "COALESCE(DATA_ABERTURA, '-') || '|' || LOTE FROM CONTAS WHERE CODIGO = 3")),
              "F|0|-|0");
    EXPECT_EQ(le(QStringLiteral("SELECT HISTORICO || ':' || ENTRADA || ':' || SAIDA FROM RESUMO_CAIXA "
                                "WHERE LOTE = %1 AND USUARIO = %2 ORDER BY CODIGO").arg(QString::fromStdString(lote), QString::fromStdString(usuario))),
              "ABERTURA DE CAIXA:100.0000:0.0000 DINHEIRO:53.9000:0.0000 PIX:30.0000:0.0000 "
              "FECHAMENTO DE CAIXA:0.0000:153.9000");
    EXPECT_EQ(le(QStringLiteral("SELECT ENTRADA || '' FROM CAIXA WHERE DOC = 'CX.3' AND TIPO_MOVIMENTO = 'VA' "
                                "AND HISTORICO STARTING WITH 'FECHAMENTO DO CX:'")),
              "153.90");
    EXPECT_EQ(escritos(), "VENDAS_MASTER+1 VENDAS_DETALHE+2 VENDAS_FPG+2 CAIXA+4 CONTAS_MOVIMENTO+2 RESUMO_CAIXA+4 FECHAMENTO_MOTOBOY+1 FECHAMENTO_MOTOBOY_ITEM+1");
    nadaPendente();
    EXPECT_EQ(w.Caixa.Tag, 1);
    EXPECT_FALSE(w.VendaLiberada());

    // The closed till sells nothing more: F4 says so and opens no order.
    dialogos.clear();
    tecla(w, Qt::Key_F4);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("CAIXA FECHADO! ABRA O CAIXA (F2) PARA PODER VENDER!")});
    EXPECT_TRUE(dialogos.windowsShown().isEmpty());
    EXPECT_EQ(escritos(), "VENDAS_MASTER+1 VENDAS_DETALHE+2 VENDAS_FPG+2 CAIXA+4 CONTAS_MOVIMENTO+2 RESUMO_CAIXA+4 "
                          "FECHAMENTO_MOTOBOY+1 FECHAMENTO_MOTOBOY_ITEM+1");
    nadaPendente();
}

} // namespace
} // namespace tavo::test
