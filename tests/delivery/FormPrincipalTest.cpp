#include "FormPrincipal.h"

#include "FormConfiguracao.h"
#include "FormLogin.h"
#include "FormSplash.h"
#include "FormUserPerf.h"

#include "ModuloTest.h"
#include "ServidorLocal.h"
#include "ini/IniFile.h"
#include "sys/Clock.h"
#include "sys/Machine.h"
#include "ui/ScriptedDialogs.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QComboBox>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

const QDate Hoje(2026, 12, 12);

class FormPrincipalTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        Clock::setFixed(QDateTime(Hoje, QTime(19, 30)));
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        sql(QStringLiteral("INSERT INTO EMPRESA (CODIGO, FANTASIA, RAZAO, CNPJ) VALUES "
                           "(1, 'PIZZARIA DO PORTO', 'PORTO ALIMENTOS LTDA', '12345678000190')"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (1, 'ANA', '91987654321')"));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, WHATSAPP) VALUES (2, 'BRUNO', '48999990000')"));
        pedido(7, 1, "ANA", "X");
        pedido(8, 2, "BRUNO", "F");
        dados->qryEmpresa.open();
        dados->idUsuario = 5;
        dados->vUsuario = QStringLiteral("MARIA CAIXA");
        dados->vNomeTela = QStringLiteral("Liberado");
    }

    void TearDown() override
    {
        janela.reset();
        Machine::setComputerName(QString());
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    void pedido(int codigo, int cliente, const char *nome, const char *situacao)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_MASTER (CODIGO, ID_CLIENTE, NOME, SITUACAO, TELA, "
                           "FECHAR_MOTOBOY, TOTAL, FORMA_PAGAMENTO) VALUES (%1, %2, '%3', '%4', "
                           "'DELIVERY', 'A', 10, 'PIX')")
                .arg(codigo).arg(cliente).arg(QLatin1String(nome), QLatin1String(situacao)));
    }

    void terminal(const char *ehCaixa)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, EH_CAIXA, IP, DELIVERY) "
                           "VALUES ('CAIXA01', '%1', '192.168.0.10', 'SIM')").arg(QLatin1String(ehCaixa)));
    }

    void caixa(const QDate &abertura)
    {
        sql(QStringLiteral("INSERT INTO CONTAS (CODIGO, DESCRICAO, DATA_ABERTURA, LOTE, SITUACAO, "
                           "ID_USUARIO) VALUES (3, 'CAIXA 01', '%1', 41, 'A', 5)")
                .arg(abertura.toString(Qt::ISODate)));
    }

    // The gateway answers every state request with `resposta`.
    void gateway(ServidorLocal &servidor)
    {
        sql(QStringLiteral("DELETE FROM CONFIG"));
        sql(QStringLiteral("INSERT INTO CONFIG (URL_API_EVOLUTION, APIKEY_EVOLUTION) VALUES ('%1', 'k1')")
                .arg(servidor.base()));
        sql(QStringLiteral("INSERT INTO CONFIGURACAO_WHATS (CODIGO, NOME_INSTANCIA) VALUES (1, 'loja')"));
    }

    TFormPrincipal &abre()
    {
        janela = std::make_unique<TFormPrincipal>();
        janela->FormCreate();
        return *janela;
    }

    // As the window is shown: the terminal and till check, then the gateway's state.
    TFormPrincipal &mostra()
    {
        TFormPrincipal &w = abre();
        w.FormShow();
        return w;
    }

    bool vendaLigada(const TFormPrincipal &w) const
    {
        bool todos = w.BtnNovaVenda->isEnabled();
        for (const QAction *a : {w.mniNovaVenda, w.mniFecharVenda, w.mniCancelarVenda, w.mniResumoCaixa,
                                 w.mniRetiradaCaixa, w.mniSuprimentoCaixa})
            todos = todos && a->isEnabled();
        return todos;
    }

    ui::ScriptedDialogs dialogos;
    std::unique_ptr<TFormPrincipal> janela;
};

TEST_F(FormPrincipalTest, TerminalAndTillDecideSellingAndTheTillMode)
{
    struct Caso {
        const char *nome;
        const char *terminal;  // nullptr: no row for this computer
        QDate abertura;        // invalid: no open till
        int tag;
        bool caixaAberto;
        const char *menuCaixa;
        bool venda;
        int idCaixa;
        int lote;
        bool estadoConsultado;
        QStringList mensagens;
    };
    const QString vencido = QStringLiteral(
        "CAIXA NÃO É DE HOJE! VOCÊ PRESISA FECHAR O CAIXA E ABRIR NOVAMENTE PARA PODER VENDER!");
    const Caso casos[] = {
        {"sem terminal", nullptr, {}, 0, false, "ABRIR/FECHAR CAIXA", false, 0, 0, true,
         {QStringLiteral("Terminal não cadastrado!"), QStringLiteral("CONFIRMAR O ENCERRAMENTO DO TAVO DELIVERY?")}},
        {"não é caixa", "N", Hoje, 0, false, "ABRIR/FECHAR CAIXA", true, 0, 0, true, {}},
        {"caixa sem abrir", "S", {}, 1, false, "ABRIR CAIXA", false, 0, 0, true, {}},
        {"caixa de hoje", "S", Hoje, 2, true, "FECHAR CAIXA", true, 3, 41, true, {}},
        {"caixa de ontem", "S", Hoje.addDays(-1), 2, true, "FECHAR CAIXA", false, 3, 41, false, {vencido}},
    };
    ServidorLocal servidor(respostaHttp(200, "{\"instance\":{\"state\":\"open\"}}"));
    gateway(servidor);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        sql(QStringLiteral("DELETE FROM CONTAS"));
        if (c.terminal)
            terminal(c.terminal);
        if (c.abertura.isValid())
            caixa(c.abertura);
        dados->idCaixa = 99;  // a till closed earlier must not stay stamped on new orders
        dados->Lote = 99;
        dialogos.clear();
        dialogos.queueAnswer(ui::Answer::Ok);  // the first notice
        dialogos.queueAnswer(ui::Answer::No);  // the closing question, when it comes
        servidor.recebido.clear();

        TFormPrincipal &w = mostra();
        EXPECT_EQ(w.Tag, c.tag);
        EXPECT_EQ(w.Caixa_Aberto, c.caixaAberto);
        EXPECT_EQ(w.mniAbrirCaixa->text(), QString::fromUtf8(c.menuCaixa));
        EXPECT_EQ(vendaLigada(w), c.venda);
        EXPECT_EQ(w.VendaLiberada(), c.venda);
        EXPECT_EQ(dados->idCaixa, c.idCaixa);
        EXPECT_EQ(dados->Lote, c.lote);
        EXPECT_EQ(dialogos.texts(), c.mensagens);
        EXPECT_EQ(!servidor.recebido.isEmpty(), c.estadoConsultado);
        EXPECT_EQ(w.LabelWhatsAppStatus->text(),
                  c.estadoConsultado ? QStringLiteral("CONECTADO") : QStringLiteral("DESCONECTADO"));
        EXPECT_EQ(w.LabelQuantidade->text(), QStringLiteral("TOTAL DE VENDAS TURNO: 000002"));

        // Selling off is more than the buttons: F4 and receiving an open order are refused.
        dialogos.clear();
        w.Action_NovaVenda->trigger();
        w.Quadro.SelecionaLinha(0);  // order 7, still to be received
        w.Action_FecharVenda->trigger();
        EXPECT_EQ(dialogos.messages().size(), c.venda ? 0 : 2);
        w.Quadro.SelecionaLinha(1);  // order 8, paid: handing it to a rider is not selling
        dialogos.clear();
        w.Action_FecharVenda->trigger();
        EXPECT_TRUE(dialogos.messages().isEmpty());
    }
}

TEST_F(FormPrincipalTest, CaptionAndStatusBarShowTheTillOnlyWhenOpen)
{
    terminal("S");
    TFormPrincipal &w = mostra();
    const QString inicio = QStringLiteral(" TAVO DELIVERY VERSÃO: 2.0.25.52 | PIZZARIA DO PORTO");
    EXPECT_EQ(w.windowTitle(), inicio + QStringLiteral(" | VORNE® DOVAZIZI"));
    EXPECT_EQ(dados->vConta, QString());

    caixa(Hoje);
    w.AberturaPDV();
    EXPECT_EQ(w.windowTitle(),
              inicio + QStringLiteral(" | GUICHÊ: CAIXA 01 | OPERADOR: MARIA CAIXA | VORNE® DOVAZIZI"));
    EXPECT_EQ(dados->vConta, QStringLiteral("CAIXA 01"));
    EXPECT_EQ(w.LabelEmpresa->text(), QStringLiteral("PORTO ALIMENTOS LTDA\n12345678000190"));
    EXPECT_EQ(w.LabelComputador->text(),
              QStringLiteral("COMPUTADOR - SERIAL\nCAIXA01 - ") + dados->GetMacAddress(QStringLiteral("/")));
    EXPECT_EQ(w.LabelIP->text(), QStringLiteral("IP LOCAL\n192.168.0.10"));
    EXPECT_EQ(w.LabelUsuario->text(), QStringLiteral("USUÁRIO LOGADO\nMARIA CAIXA"));
    EXPECT_EQ(dados->FTIpoPDV, QStringLiteral("DELIVERY"));
}

TEST_F(FormPrincipalTest, GatewayStateOnTheStatusBar)
{
    struct Caso {
        int status;
        QByteArray corpo;
        QString texto;
        bool erroMostrado;
    };
    const Caso casos[] = {
        {200, "{\"instance\":{\"state\":\"open\"}}", QStringLiteral("CONECTADO"), false},
        {200, "{\"instance\":{\"state\":\"close\"}}", QStringLiteral("DESCONECTADO"), false},
        {404, "{}", QStringLiteral("DESCONECTADO"), false},
        {500, "{}", QStringLiteral("DESCONECTADO"), false},
        {200, "not json", QStringLiteral("DESCONECTADO"), true},
    };
    terminal("N");
    ServidorLocal servidor(QByteArray{});
    gateway(servidor);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.corpo.toStdString());
        servidor.resposta = respostaHttp(c.status, c.corpo);
        servidor.recebido.clear();
        dialogos.clear();
        TFormPrincipal &w = mostra();
        EXPECT_EQ(w.LabelWhatsAppStatus->text(), c.texto);
        EXPECT_EQ(dialogos.messages().size(), c.erroMostrado ? 1 : 0);
        EXPECT_TRUE(servidor.recebido.contains("\r\napikey: k1\r\n"));
        EXPECT_EQ(w.LabelQuantidade->text(), QStringLiteral("TOTAL DE VENDAS TURNO: 000002"));  // still usable
    }
}

TEST_F(FormPrincipalTest, ClosingAsksAndOnlyYesEnds)
{
    terminal("N");
    TFormPrincipal &w = mostra();
    w.show();
    dialogos.queueAnswer(ui::Answer::No);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().front().kind, QStringLiteral("QUESTAO"));
    EXPECT_EQ(dialogos.messages().front().caption, QStringLiteral("ATENÇÃO"));

    dialogos.queueAnswer(ui::Answer::Yes);
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormPrincipalTest, DeliverySettingsWithDefaultsAndReadAgainOnRequest)
{
    terminal("N");
    TFormPrincipal &w = mostra();
    EXPECT_EQ(w.PanelEntrega->width(), 680);
    EXPECT_EQ(w.Configuracao.itens, 5);
    EXPECT_EQ(w.sControlarVias, QStringLiteral("Não"));
    EXPECT_EQ(w.CartaoPedido->Aparencia().CorImagens(), QColor(Qt::white));

    IniFile ini(dados->configPath());
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("PAINEL ENTREGA"), QStringLiteral("460"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("ITENS"), QStringLiteral("abc"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("CONTROLAR VIAS"), QStringLiteral("Sim"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("IMAGENS BOTOES"), QStringLiteral("Preta"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("FUNDO TOPO"), QStringLiteral("$000000FF"));
    w.A1->trigger();
    EXPECT_EQ(w.PanelEntrega->width(), 460);
    EXPECT_EQ(w.Configuracao.itens, 5);  // not a number: the default
    EXPECT_EQ(w.sControlarVias, QStringLiteral("Sim"));
    EXPECT_EQ(w.CartaoPedido->Aparencia().CorImagens(), QColor(Qt::black));
    EXPECT_EQ(w.CartaoPedido->Aparencia().fundoTopo, QColor(Qt::red));
}

TEST_F(FormPrincipalTest, SearchNarrowsTheBoardAndLoadsTheNewestMatch)
{
    terminal("N");
    pedido(9, 1, "ANA PAULA", "X");
    TFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QLabel *numero = w.PainelPedido->Valor(QStringLiteral("N° PEDIDO"));
    ASSERT_NE(numero, nullptr);

    QTest::keyClick(&w, Qt::Key_F2, Qt::AltModifier);  // the search box takes the focus
    EXPECT_EQ(QApplication::focusWidget(), w.SearchBoxPesquisa);
    QTest::keyClicks(w.SearchBoxPesquisa, QStringLiteral("ana"));
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 2);
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 9);
    EXPECT_EQ(numero->text(), QStringLiteral("9"));

    QTest::keyClicks(w.SearchBoxPesquisa, QStringLiteral("x"));  // "anax": nothing
    EXPECT_TRUE(w.PanelSemPedido->isVisibleTo(&w));
    EXPECT_FALSE(w.ControlListPedidos->isVisibleTo(&w));
    EXPECT_EQ(w.LabelQuantidade->text(), QStringLiteral("TOTAL DE VENDAS TURNO: 000000"));
    EXPECT_EQ(numero->text(), QString());

    QTest::keyClick(w.SearchBoxPesquisa, Qt::Key_Return);  // back to the whole board
    EXPECT_EQ(w.SearchBoxPesquisa->text(), QString());
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 3);
    EXPECT_TRUE(w.ControlListPedidos->isVisibleTo(&w));
}

TEST_F(FormPrincipalTest, ClickingACardChoosesAndLoadsItsOrder)
{
    terminal("N");
    TFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 8);  // the newest after a rebuild

    QListView *lista = w.ControlListPedidos;
    const QRect primeiro = lista->visualRect(lista->model()->index(0, 0));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, primeiro.center());
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 7);
    EXPECT_EQ(w.PainelPedido->Valor(QStringLiteral("N° PEDIDO"))->text(), QStringLiteral("7"));
    EXPECT_EQ(w.PainelPedido->Valor(QStringLiteral("SITUAÇÃO DO PEDIDO"))->text(), QStringLiteral("ABERTO"));

    // Repainting the board never moves the choice.
    lista->viewport()->repaint();
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 7);

    // The edit icon of the second card chooses that card and asks for its order entry.
    int editado = 0;
    QObject::connect(&w, &TFormPrincipal::editarPedido, [&editado](int codigo) { editado = codigo; });
    const QRect segundo = lista->visualRect(lista->model()->index(1, 0));
    const QRect icone = TCartaoPedido::RetanguloIcone(segundo, TCartaoPedido::Icone::Editar);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, icone.center());
    EXPECT_EQ(editado, 8);
    EXPECT_EQ(w.PainelPedido->Valor(QStringLiteral("SITUAÇÃO DO PEDIDO"))->text(), QStringLiteral("FECHADO"));
}

TEST_F(FormPrincipalTest, TillMovementsAreNumberedOnInsert)
{
    terminal("S");
    caixa(Hoje);
    // the back office numbered it 1, the key the generator gives first
    sql(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, LOTE, ID_CONTA_CAIXA) VALUES (1, 41, 3)"));
    TFormPrincipal &w = mostra();
    db::Query &m = w.qryConta_Movimento;
    m.paramByName(QStringLiteral("lote")).setAsInteger(dados->Lote);
    m.paramByName(QStringLiteral("id")).setAsInteger(dados->idCaixa);
    m.open();
    ASSERT_EQ(m.recordCount(), 1);
    m.append();
    m.fieldByName(QStringLiteral("LOTE")).setAsInteger(41);
    m.fieldByName(QStringLiteral("ID_CONTA_CAIXA")).setAsInteger(3);
    m.post();
    EXPECT_EQ(m.fieldByName(QStringLiteral("CODIGO")).asInteger(), 2);
}

TEST_F(FormPrincipalTest, StartShowsTheSplashThenTheLoginThenTheBoard)
{
    terminal("N");
    usercontrol::TUserControl instalacao(dados->Conexao);
    usercontrol::UCUser suporte;
    suporte.Login = suporte.Name = QStringLiteral("SUPORTE");
    suporte.Privileged = true;
    instalacao.AddUser(suporte, QStringLiteral("TAVO2026"));
    dialogos.onWindow(QStringLiteral("FormSplash"), [](QDialog &d) {
        auto &splash = static_cast<TFormSplash &>(d);
        EXPECT_TRUE(splash.TimerContador->isActive());
        QMetaObject::invokeMethod(splash.TimerContador, "timeout");  // its five seconds are up
    });
    dialogos.onWindow(QStringLiteral("frmLoginWindow"), [](QDialog &d) {
        auto &login = static_cast<TfrmLoginWindow &>(d);
        login.EditUsuario->setCurrentText(QStringLiteral("SUPORTE"));
        QTest::keyClicks(login.EditSenha, QStringLiteral("TAVO2026"));
        QTest::keyClick(login.EditSenha, Qt::Key_Return);
    });
    dados->vUsuario.clear();
    TFormPrincipal &w = abre();
    ASSERT_TRUE(w.Entra());
    EXPECT_EQ(dialogos.windowsShown(), (QStringList{QStringLiteral("FormSplash"), QStringLiteral("frmLoginWindow")}));
    EXPECT_EQ(dados->vNomeTela, QStringLiteral("Liberado"));
    EXPECT_EQ(dados->vUsuario, QStringLiteral("SUPORTE"));
    w.FormShow();
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 2);

    // Ctrl+U opens the users window over the window's own actions, for the rights.
    w.Action_Usuario->trigger();
    ASSERT_NE(FormUserPerf, nullptr);
    EXPECT_EQ(FormUserPerf->acoes(), w.Acoes());
    EXPECT_EQ(w.Acoes().size(), 16);
    for (const QAction *a : w.Acoes())
        EXPECT_FALSE(a->property(CategoriaAcao).toString().isEmpty()) << a->objectName().toStdString();
    delete FormUserPerf;
    delete UserControl;
    UserControl = nullptr;
}

TEST_F(FormPrincipalTest, CancelledLoginEndsBeforeTheWindowShows)
{
    dialogos.onWindow(QStringLiteral("FormSplash"), [](QDialog &d) { d.accept(); });
    dialogos.onWindow(QStringLiteral("frmLoginWindow"), [](QDialog &d) {
        static_cast<TfrmLoginWindow &>(d).BtCancelaClick();
    });
    TFormPrincipal &w = abre();
    EXPECT_FALSE(w.Entra());
    EXPECT_EQ(dados->vNomeTela, QStringLiteral("Cancelar"));
    w.FormShow();  // does nothing more
    EXPECT_EQ(w.LabelQuantidade->text(), QString());
    delete UserControl;
    UserControl = nullptr;
}

TEST_F(FormPrincipalTest, AColourSavedInTheSettingsShowsOnTheCardsAfterReloading)
{
    terminal("N");
    TFormPrincipal &w = mostra();
    dialogos.onWindow(QStringLiteral("FormConfiguracao"), [](QDialog &d) {
        auto &config = static_cast<TFormConfiguracao &>(d);
        TFormConfiguracao::SelecionaCor(config.ColorBoxTopoFundo, QColor(0x12, 0x34, 0x56));
        config.SpinEditPainelEntrega->setValue(500);
        QTest::mouseClick(config.BitButtonGravarDelivery, Qt::LeftButton);
        QTest::keyClick(&config, Qt::Key_Escape);
    });
    dialogos.onWindow(QStringLiteral("FormConfiguracaoBaseDados"), [](QDialog &d) { d.reject(); });
    QMenu *menu = w.PopupMenu;
    auto item = [menu](const char *nome) { return menu->findChild<QAction *>(QLatin1String(nome)); };
    item("mniConfiguracoes")->trigger();
    item("mniConfiguracoesBase")->trigger();
    EXPECT_EQ(dialogos.windowsShown(),
              (QStringList{QStringLiteral("FormConfiguracao"), QStringLiteral("FormConfiguracaoBaseDados")}));
    EXPECT_EQ(IniFile(dados->configPath()).readString(QStringLiteral("DELIVERY"), QStringLiteral("FUNDO TOPO")),
              QStringLiteral("$00563412"));

    EXPECT_EQ(w.CartaoPedido->Aparencia().fundoTopo, QColor(0x80, 0x80, 0x80));  // clGray until read again
    item("A1")->trigger();
    EXPECT_EQ(w.CartaoPedido->Aparencia().fundoTopo, QColor(0x12, 0x34, 0x56));
    EXPECT_EQ(w.PanelEntrega->width(), 500);
}

} // namespace
} // namespace tavo::test
