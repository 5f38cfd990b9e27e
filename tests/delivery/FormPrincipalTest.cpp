#include "QuadroNoBanco.h"

#include "Encaixe.h"

#include "PedidosNoBanco.h"
#include "ImpressaoPedido.h"
#include "report/Relatorio.h"

namespace tavo::test {
namespace {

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
    LocalHttpServer servidor(respostaHttp(200, "{\"instance\":{\"state\":\"open\"}}"));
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

        FakeFormPrincipal &w = mostra();
        if (c.estadoConsultado) {
            ASSERT_TRUE(esperaEstado());
        }
        EXPECT_EQ(w.Caixa.Tag, c.tag);
        EXPECT_EQ(w.Caixa.Caixa_Aberto, c.caixaAberto);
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
        // Selling on, F4 opens order entry (closed at once here).
        dialogos.clear();
        dialogos.onWindow(QStringLiteral("FormVendas"), [](QDialog &d) { d.reject(); });
        w.Action_NovaVenda->trigger();
        EXPECT_EQ(dialogos.windowsShown(), c.venda ? QStringList{"FormVendas"} : QStringList());
        w.Quadro.SelecionaLinha(0);  // order 7, still to be received
        w.Action_FecharVenda->trigger();
        EXPECT_EQ(dialogos.messages().size(), c.venda ? 0 : 2);
        w.Quadro.SelecionaLinha(1);  // order 8, paid: handing it to a rider is not selling
        dialogos.clear();
        w.Action_FecharVenda->trigger();
        EXPECT_TRUE(dialogos.messages().isEmpty());
        EXPECT_EQ(w.janelas, (c.venda ? QStringList{"pagamento 7", "motoboy 8"} : QStringList{"motoboy 8"}));
    }
}

TEST_F(FormPrincipalTest, CaptionAndStatusBarShowTheTillOnlyWhenOpen)
{
    terminal("S");
    FakeFormPrincipal &w = mostra();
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

// Offline receipts waiting: the status bar counts them with the oldest's age, and at start a
// warning names those issued 20 hours ago or more.
TEST_F(FormPrincipalTest, OfflineReceiptsWaitingOnTheStatusBarAndTheOldOnesNamedAtStart)
{
    terminal("S");
    caixa(Hoje);
    const auto offline = [this](int codigo, int numero, const QDateTime &emissao) {
        // The key's 35th digit, tpEmis, is 9.
        const QString chave = QStringLiteral("3526121234567800019065001") + QString::number(numero).rightJustified(9, u'0')
            + QStringLiteral("9") + QString::number(codigo).rightJustified(8, u'0') + QStringLiteral("0");
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, SITUACAO, FKEMPRESA, CHAVE, XML, DATA_EMISSAO, "
                           "HORA_EMISSAO) VALUES (%1, %2, '1', 'O', 1, '%3', '<NFe/>', '%4', '%5')")
                .arg(codigo)
                .arg(numero)
                .arg(chave, emissao.date().toString(Qt::ISODate), emissao.time().toString(Qt::ISODate)));
    };
    const QDateTime agora = Clock::now();
    offline(1, 15, agora.addSecs(-21 * 3600));
    offline(2, 16, agora.addSecs(-2 * 3600));
    dialogos.clear();
    FakeFormPrincipal &w = mostra();
    EXPECT_FALSE(w.LabelContingencia->isHidden()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(w.LabelContingencia->text(), QStringLiteral("CONTINGÊNCIA: 2 NFC-e\nMAIS ANTIGA: 21h00"));
    const QString aviso = QStringLiteral("NFC-e emitidas em contingência há mais de 20 horas aguardam a transmissão à "
                                         "SEFAZ. Transmita-as antes de vencer o prazo:\nNFC-e 15 emitida em 11/12/2026 22:30");
    EXPECT_TRUE(dialogos.texts().contains(aviso)) << dialogos.texts().join(u'\n').toStdString();

    // Sent since: the panel goes with the next refresh of the board.
    sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'T'"));
    w.AtualizaPedidos();
    EXPECT_TRUE(w.LabelContingencia->isHidden());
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
    LocalHttpServer servidor(QByteArray{});
    gateway(servidor);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.corpo.toStdString());
        servidor.resposta = respostaHttp(c.status, c.corpo);
        servidor.recebido.clear();
        dialogos.clear();
        FakeFormPrincipal &w = mostra();
        ASSERT_TRUE(esperaEstado());
        EXPECT_EQ(w.LabelWhatsAppStatus->text(), c.texto);
        EXPECT_EQ(dialogos.messages().size(), c.erroMostrado ? 1 : 0);
        EXPECT_TRUE(servidor.recebido.contains("\r\napikey: k1\r\n"));
        EXPECT_EQ(w.LabelQuantidade->text(), QStringLiteral("TOTAL DE VENDAS TURNO: 000002"));  // still usable
    }
}

TEST_F(FormPrincipalTest, AMuteGatewayLeavesTheWindowShownAndTakingKeys)
{
    terminal("N");
    pedido(9, 1, "ANA PAULA", SituacaoPedido::Aberto);
    LocalHttpServer mudo(QByteArray{}, true);
    gateway(mudo);
    FakeFormPrincipal &w = abre();
    w.show();  // the show handler asks the gateway from the event loop
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_TRUE(QTest::qWaitFor([&mudo] { return mudo.recebido.contains("connectionState/loja"); }));

    // While the gateway keeps quiet: the board is listed, keys search it, nothing is reported.
    EXPECT_EQ(w.LabelQuantidade->text(), QStringLiteral("TOTAL DE VENDAS TURNO: 000003"));
    QTest::keyClick(&w, Qt::Key_F2, Qt::AltModifier);
    QTest::keyClicks(w.SearchBoxPesquisa, QStringLiteral("paula"));
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 1);
    EXPECT_EQ(w.LabelWhatsAppStatus->text(), QStringLiteral("DESCONECTADO"));
    EXPECT_TRUE(estado->isEmpty());
    EXPECT_TRUE(dialogos.messages().isEmpty());
    // Closing the window with the question pending drops it without a word.
    janela.reset();
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormPrincipalTest, TheFrameSitsAtTheScreensCornerWithTheCaptionOnIt)
{
    terminal("S");
    caixa(Hoje);
    FakeFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect tela = w.screen()->geometry();
    // The title bar is part of the frame: the frame, not the client area, starts at the corner.
    EXPECT_EQ(w.frameGeometry(), QRect(tela.topLeft(), QSize(tela.width(), tela.height() - 50)));
    EXPECT_GT(w.geometry().top(), w.frameGeometry().top()) << "the platform draws no frame here";
    EXPECT_TRUE(w.windowTitle().contains(QStringLiteral("| PIZZARIA DO PORTO | GUICHÊ: CAIXA 01 | OPERADOR: MARIA CAIXA")));
}

TEST_F(FormPrincipalTest, TheFootHoldsTheCountAndTheSearchAtEveryWidthTheSettingsAllow)
{
    terminal("N");
    TFormConfiguracao config(*dados);
    const int menor = config.SpinEditPainelEntrega->minimum();
    const int maior = config.SpinEditPainelEntrega->maximum();
    ASSERT_LT(menor, 680);
    const std::pair<int, const char *> casos[] = {
        {menor, "the narrowest"}, {maior, "the widest"}, {menor - 100, "narrower, written by hand"}};
    for (const auto &[largura, nome] : casos) {
        SCOPED_TRACE(nome);
        IniFile(dados->configPath())
            .writeString(QStringLiteral("DELIVERY"), QStringLiteral("PAINEL ENTREGA"), QString::number(largura));
        FakeFormPrincipal &w = mostra();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setFixedSize(AreaCliente(QSize(1366, 768 - 50)));
        QApplication::processEvents();
        EXPECT_GE(w.PanelEntrega->width(), menor);

        auto naJanela = [&w](const QWidget *c) { return QRect(c->mapTo(&w, QPoint()), c->size()); };
        const QLabel *contagem = w.LabelQuantidade;
        EXPECT_EQ(contagem->text(), QStringLiteral("TOTAL DE VENDAS TURNO: 000002"));
        EXPECT_LE(contagem->fontMetrics().horizontalAdvance(contagem->text()), contagem->contentsRect().width());
        const QRect busca = naJanela(w.SearchBoxPesquisa), botao = naJanela(w.BtnPesquisa);
        EXPECT_FALSE(busca.intersects(botao)) << "the search box runs under BUSCAR";
        EXPECT_FALSE(naJanela(contagem).intersects(naJanela(w.findChild<QWidget *>(QStringLiteral("PanelPesquisa")))));
        const QRect painel = naJanela(w.PanelEntrega);
        EXPECT_TRUE(painel.contains(botao));
        EXPECT_LE(painel.right(), w.rect().right()) << "the panel runs past the window";
        EXPECT_GE(w.BtnPesquisa->width(), w.BtnPesquisa->sizeHint().width());
    }
}

// On each screen the program is used on, every control of the board shows whole and in reach:
// the card panel gives way to what the order's side needs, down to its own least width.
TEST_F(FormPrincipalTest, EveryControlShowsWholeAtTheUsualScreenSizes)
{
    terminal("N");
    // The order shown is a customer's whose name is as long as its column holds, with lines, one
    // with a description longer than its column.
    sql(QStringLiteral("UPDATE PESSOA SET CLI = 'S', ATIVO = 'S', CCF = 'N', RAZAO = 'RESTAURANTE E LANCHONETE DO "
                       "PORTO VELHO DA CIDADE ALTA SOCIEDADE LIMITADA EMPRESARIAL DE BELÉM' WHERE CODIGO = 2"));
    for (int i = 1; i <= 2; ++i)
        sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, "
                           "VALOR_ITEM, TOTAL) VALUES (%1, 8, %1, 1, '%2', 1, 10, 10, 10)")
                .arg(i)
                .arg(i == 1 ? QStringLiteral("PIZZA") : QStringLiteral("REFRIGERANTE DE COLA 2 LITROS GELADO SEM GELO "
                                                                      "E SEM LIMAO, COM CANUDO E GUARDANAPOS")));
    for (const QSize tela : {QSize(1024, 768), QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(tela.width());
        FakeFormPrincipal &w = mostra();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        // As the window takes the screen less 50 pixels, frame included.
        w.setFixedSize(AreaCliente(tela - QSize(0, 50)));
        w.SkSvgLogoClick();
        QApplication::processEvents();
        EXPECT_EQ(ControlesCortados(w).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_GE(AreaDosCartoes(*w.ControlListPedidos).width() / w.CartaoPedido->Celula().width(), 2);
        EXPECT_EQ(w.PanelEntrega->width() + w.PanelDireita->width(), w.width());
        // The empty board's notice too.
        w.SearchBoxPesquisa->setText(QStringLiteral("ZZZ"));
        QApplication::processEvents();
        ASSERT_TRUE(w.PanelSemPedido->isVisible());
        EXPECT_EQ(ControlesCortados(w).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// The cards share the panel's room so its columns and rows show whole: as many as the panel
// holds show without a horizontal scroll, each card within its range around the designed size.
TEST_F(FormPrincipalTest, TheCardsFillWholeColumnsAndRowsOfThePanel)
{
    terminal("N");
    for (int codigo = 10; codigo < 40; ++codigo)
        pedido(codigo, 1 + codigo % 2, "CLIENTE", SituacaoPedido::Aberto);
    for (const int largura : {PainelEntregaMinimo, 560, 680}) {
        SCOPED_TRACE(largura);
        IniFile(dados->configPath())
            .writeString(QStringLiteral("DELIVERY"), QStringLiteral("PAINEL ENTREGA"), QString::number(largura));
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET FECHAR_MOTOBOY = 'A'"));
        FakeFormPrincipal &w = mostra();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        w.setFixedSize(AreaCliente(QSize(1366, 768 - 50)));
        QApplication::processEvents();
        ASSERT_EQ(w.PanelEntrega->width(), largura);
        QListView *lista = w.ControlListPedidos;
        const QSize area = AreaDosCartoes(*lista), celula = w.CartaoPedido->Celula();
        EXPECT_EQ(celula, TCartaoPedido::TamanhoCelula(area));
        const QSize menor(TCartaoPedido::LarguraMinima, TCartaoPedido::AlturaMinima);
        const QSize maior(TCartaoPedido::LarguraMaxima, TCartaoPedido::Altura);
        const QSize cartao = celula - 2 * QSize(TCartaoPedido::Margem, TCartaoPedido::Margem);
        EXPECT_EQ(cartao.expandedTo(menor).boundedTo(maior), cartao);
        const int colunas = area.width() / celula.width(), linhas = area.height() / celula.height();
        ASSERT_GE(colunas, 2);
        ASSERT_GE(linhas, 1);
        EXPECT_EQ(colunas, area.width() / (menor.width() + 4)) << "a column fewer than the panel holds";
        EXPECT_EQ(linhas, std::max(1, area.height() / (menor.height() + 4))) << "a row fewer than the panel holds";
        if (largura == 680) {
            EXPECT_EQ(colunas, 3);
        }
        // Exactly the cards those columns hold (7 and 8 among them): no scroll, every card whole.
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET FECHAR_MOTOBOY = 'F' WHERE CODIGO >= %1")
                .arg(10 + colunas * linhas - 2));
        w.AtualizaPedidos();
        QApplication::processEvents();
        ASSERT_EQ(w.Quadro.qryVendaGrid.recordCount(), colunas * linhas);
        EXPECT_EQ(lista->horizontalScrollBar()->maximum(), 0);
        for (int i = 0; i < lista->model()->rowCount(); ++i)
            EXPECT_TRUE(lista->viewport()->rect().contains(lista->visualRect(lista->model()->index(i, 0)))) << i;
    }
}

TEST_F(FormPrincipalTest, ClosingAsksAndOnlyYesEnds)
{
    terminal("N");
    FakeFormPrincipal &w = mostra();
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
    FakeFormPrincipal &w = mostra();
    // A screen where the order's side leaves the panel the width the settings give it.
    w.setFixedSize(AreaCliente(QSize(1366, 768 - 50)));
    w.CarregaConfiguracoes();
    EXPECT_EQ(w.PanelEntrega->width(), 680);
    EXPECT_EQ(w.Configuracao.itens, 5);
    EXPECT_EQ(w.sControlarVias, QStringLiteral("Não"));
    EXPECT_EQ(w.CartaoPedido->Aparencia().CorImagens(), QColor(Qt::white));

    IniFile ini(dados->configPath());
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("PAINEL ENTREGA"), QStringLiteral("520"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("ITENS"), QStringLiteral("abc"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("CONTROLAR VIAS"), QStringLiteral("Sim"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("IMAGENS BOTOES"), QStringLiteral("Preta"));
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("FUNDO TOPO"), QStringLiteral("$000000FF"));
    w.A1->trigger();
    EXPECT_EQ(w.PanelEntrega->width(), 520);
    EXPECT_EQ(w.Configuracao.itens, 5);  // not a number: the default
    EXPECT_EQ(w.sControlarVias, QStringLiteral("Sim"));
    EXPECT_EQ(w.CartaoPedido->Aparencia().CorImagens(), QColor(Qt::black));
    EXPECT_EQ(w.CartaoPedido->Aparencia().fundoTopo, QColor(Qt::red));
}

TEST_F(FormPrincipalTest, SearchNarrowsTheBoardAndLoadsTheNewestMatch)
{
    terminal("N");
    pedido(9, 1, "ANA PAULA", SituacaoPedido::Aberto);
    FakeFormPrincipal &w = mostra();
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
    FakeFormPrincipal &w = mostra();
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

    // The edit icon of the second card chooses that card; a closed order opens no order entry.
    const QRect segundo = lista->visualRect(lista->model()->index(1, 0));
    const QRect icone = TCartaoPedido::RetanguloIcone(segundo, TCartaoPedido::Icone::Editar);
    dialogos.clear();
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, icone.center());
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 8);
    EXPECT_EQ(dialogos.texts(), QStringList{QStringLiteral("ESSE DELIVERY NÃO PODE SER ALTERADO. JÁ ESTA FECHADO!")});
    EXPECT_TRUE(dialogos.windowsShown().isEmpty());
    EXPECT_EQ(w.PainelPedido->Valor(QStringLiteral("SITUAÇÃO DO PEDIDO"))->text(), QStringLiteral("FECHADO"));
}

// F4 opens order entry for a new order; saved with a customer and a line, the board loads
// that order by its own CODIGO for the payment.
TEST_F(FormPrincipalTest, NewOrderKeyOpensOrderEntryAndLoadsTheSavedOrder)
{
    terminal("S");
    caixa(Hoje);
    vendaComProduto();
    FakeFormPrincipal &w = mostra();
    ASSERT_TRUE(w.VendaLiberada());
    int salvo = 0;
    dialogos.clear();
    dialogos.onWindow(QStringLiteral("FormPesquisaCliente"), [](QDialog &d) {
        auto &p = static_cast<TFormPesquisaCliente &>(d);
        p.vTipoFecha = 1;
        p.clienteEscolhido = 2;
        p.enderecoEscolhido = 30;
        p.accept();
    });
    dialogos.onWindow(QStringLiteral("FormVendas"), [&salvo](QDialog &d) {
        auto &v = static_cast<TFormVendas &>(d);
        EXPECT_EQ(v.iTipoAbrirTela, 0);
        salvo = v.CodigoVenda();
        QTest::keyClicks(v.EditCodigo, QStringLiteral("40"));
        QTest::keyClick(v.EditCodigo, Qt::Key_Return);
        QTest::keyClick(&v, Qt::Key_F2);
        QTest::keyClick(&v, Qt::Key_F5);
    });
    w.Action_NovaVenda->trigger();
    EXPECT_EQ(dialogos.windowsShown(), (QStringList{"FormVendas", "FormPesquisaCliente"}));
    EXPECT_TRUE(dialogos.messages().isEmpty());
    // The generator numbers it 1: the newest card is still 8, and the saved one is loaded.
    ASSERT_EQ(salvo, 1);
    EXPECT_TRUE(w.Pedido.Carregado());
    EXPECT_EQ(w.Pedido.Codigo(), salvo);
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), salvo);
    EXPECT_EQ(w.PainelPedido->Valor(QStringLiteral("N° PEDIDO"))->text(), QStringLiteral("1"));
    EXPECT_EQ(w.Quadro.qryVendaGrid.recordCount(), 3);  // the board rebuilt with the new card
    EXPECT_EQ(w.janelas, QStringList{"pagamento 1"});  // the payment of the saved order
}

// The edit icon opens order entry on an open order, with its CODIGO and address; a closed one
// is refused (ClickingACardChoosesAndLoadsItsOrder).
TEST_F(FormPrincipalTest, TheEditIconOpensAnOpenOrderInOrderEntry)
{
    terminal("S");
    caixa(Hoje);
    vendaComProduto();
    sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_ENDERECO = 30, FKEMPRESA = 1 WHERE CODIGO = 7"));
    sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, ID_PRODUTO, DESCRICAO_SL, QTD, PRECO, "
                       "VALOR_ITEM, TOTAL) VALUES (900, 7, 1, 40, 'PIZZA', 1, 10, 10, 10)"));
    FakeFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    dialogos.clear();
    // The board's "F6 Excluir Item" (off for this user) has nothing to do with line deletion.
    w.Action_ExcluirItem->setEnabled(false);
    dialogos.onWindow(QStringLiteral("FormVendas"), [](QDialog &d) {
        auto &v = static_cast<TFormVendas &>(d);
        EXPECT_EQ(v.iTipoAbrirTela, 1);
        EXPECT_EQ(v.iCodigoVenda, 7);
        EXPECT_EQ(v.iIdEntrega, 30);
        EXPECT_EQ(v.CodigoVenda(), 7);
        EXPECT_EQ(v.dbcg_itens->count(), 1);
        EXPECT_TRUE(v.BitBtnExcluirItem->isEnabled());
        v.close();
    });
    QTest::mouseClick(w.ControlListPedidos->viewport(), Qt::LeftButton, {},
                      icone(w, 0, TCartaoPedido::Icone::Editar));
    EXPECT_EQ(dialogos.windowsShown(), QStringList{"FormVendas"});
    EXPECT_TRUE(dialogos.messages().isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO FROM VENDAS_MASTER WHERE CODIGO = 7")), QStringList{"X"});
}

TEST_F(FormPrincipalTest, TillMovementsAreNumberedOnInsert)
{
    terminal("S");
    caixa(Hoje);
    // the back office numbered it 1, the key the generator gives first
    sql(QStringLiteral("INSERT INTO CONTAS_MOVIMENTO (CODIGO, LOTE, ID_CONTA_CAIXA) VALUES (1, 41, 3)"));
    FakeFormPrincipal &w = mostra();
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
    FakeFormPrincipal &w = abre();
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
    FakeFormPrincipal &w = abre();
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
    FakeFormPrincipal &w = mostra();
    w.setFixedSize(AreaCliente(QSize(1366, 768 - 50)));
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

TEST_F(FormPrincipalTest, ArrowKeysChooseAndLoadTheOrderTheyMoveTo)
{
    terminal("N");
    pedido(9, 1, "ANA PAULA", SituacaoPedido::Aberto);
    FakeFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QListView *lista = w.ControlListPedidos;
    QLabel *numero = w.PainelPedido->Valor(QStringLiteral("N° PEDIDO"));
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                      lista->visualRect(lista->model()->index(0, 0)).center());
    ASSERT_EQ(numero->text(), QStringLiteral("7"));
    ASSERT_EQ(QApplication::focusWidget(), lista);

    struct Caso {
        Qt::Key tecla;
        int pedido;
    };
    // The cards run from top to bottom: Down is the next order, Up the one before.
    const Caso casos[] = {{Qt::Key_Down, 8}, {Qt::Key_Down, 9}, {Qt::Key_Up, 8},
                          {Qt::Key_Home, 7}, {Qt::Key_End, 9}, {Qt::Key_PageUp, 7}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecla);
        QTest::keyClick(lista, c.tecla);
        EXPECT_EQ(w.Quadro.PedidoSelecionado(), c.pedido);
        EXPECT_EQ(numero->text(), QString::number(c.pedido));
        EXPECT_EQ(lista->currentIndex().row(), w.Quadro.LinhaSelecionada());
    }

    // F5 acts on the order shown, the one the keys chose.
    QTest::keyClick(lista, Qt::Key_Down);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(w.Pedido.Codigo(), 8);
    EXPECT_EQ(numero->text(), QStringLiteral("8"));
    EXPECT_TRUE(dialogos.messages().isEmpty());

    // A rebuild (after an action, a till change) keeps the order shown chosen while it is
    // listed, not the newest one.
    w.AtualizaPedidos();
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 8);
    EXPECT_EQ(lista->currentIndex().row(), 1);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(numero->text(), QStringLiteral("8"));
    QTest::keyClick(lista, Qt::Key_Down);
    EXPECT_EQ(numero->text(), QStringLiteral("9"));
}

TEST_F(FormPrincipalTest, CardIconsShowTheirHints)
{
    terminal("N");
    FakeFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QWidget *viewport = w.ControlListPedidos->viewport();
    auto dica = [viewport](const QPoint &ponto) {
        QHelpEvent e(QEvent::ToolTip, ponto, viewport->mapToGlobal(ponto));
        QApplication::sendEvent(viewport, &e);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Anywhere on the card but its icons: no hint.
    ASSERT_FALSE(QToolTip::isVisible());
    const QRect cartao = w.ControlListPedidos->visualRect(w.ControlListPedidos->model()->index(0, 0));
    EXPECT_EQ(dica(cartao.center()), QString());

    struct Caso {
        TCartaoPedido::Icone icone;
        QString texto;
    };
    const Caso casos[] = {
        {TCartaoPedido::Icone::Cancelar, QStringLiteral("F7\nEXCLUIR/CANCELAR VENDA")},
        {TCartaoPedido::Icone::Imprimir, QStringLiteral("ALT + F4\nREIMPRIMIR VENDA")},
        {TCartaoPedido::Icone::Editar, QStringLiteral("EDITAR DELIVERY")},
        {TCartaoPedido::Icone::Fechar, QStringLiteral("F5\nFECHAR VENDA")},
    };
    for (int linha : {0, 1}) {  // the close icon's hint is the same for money and helmet
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.texto.toStdString());
            EXPECT_EQ(dica(icone(w, linha, c.icone)), c.texto);
        }
    }
    QToolTip::hideText();
}

TEST_F(FormPrincipalTest, ADeniedActionIsDeniedOnEveryControlBoundToIt)
{
    terminal("N");
    // F4 (new order), F7 (cancel) and the settings are denied; F5 and printing are not.
    usuario("ANA", "A1", {QStringLiteral("Action_FecharVenda"), QStringLiteral("Action_ImprimirPedido"),
                          QStringLiteral("Action_Logoff")});
    FakeFormPrincipal &w = entra("ANA", "A1");
    ASSERT_TRUE(w.VendaLiberada());  // selling is on: only the rights turn things off
    QSignalSpy novaVenda(w.Action_NovaVenda, &QAction::triggered);
    QSignalSpy cancelar(w.Action_Cancelar, &QAction::triggered);
    QSignalSpy fechar(w.Action_FecharVenda, &QAction::triggered);
    QSignalSpy imprimir(w.Action_ImprimirPedido, &QAction::triggered);

    // Menu entries.
    auto item = [&w](const char *nome) {
        for (QMenu *m : {w.PopupMenu, w.PopupFiscal})
            if (auto *a = m->findChild<QAction *>(QLatin1String(nome)))
                return a;
        return static_cast<QAction *>(nullptr);
    };
    struct Caso {
        const char *item;
        bool ligado;
    };
    const Caso itens[] = {
        {"mniNovaVenda", false}, {"mniCancelarVenda", false}, {"mniConfiguracoes", false},
        {"mniConfiguracoesBase", false}, {"mniImprimirNFCe", false}, {"mniImprimirNFCeFiscal", false},
        {"mniVendedor", false}, {"mniFecharVenda", true}, {"mniReimprimirPedido", true},
        {"mniResumoCaixa", true}, {"mniAjuda", true}, {"A1", true},
    };
    for (const Caso &c : itens) {
        SCOPED_TRACE(c.item);
        ASSERT_NE(item(c.item), nullptr);
        EXPECT_EQ(item(c.item)->isEnabled(), c.ligado);
    }
    // Turning selling off and on again leaves a denied entry off.
    w.Habilita_Campos(false);
    w.Habilita_Campos(true);
    EXPECT_FALSE(w.mniNovaVenda->isEnabled());
    EXPECT_TRUE(w.mniFecharVenda->isEnabled());

    // Buttons.
    EXPECT_FALSE(w.BtnNovaVenda->isEnabled());
    QTest::mouseClick(w.BtnNovaVenda, Qt::LeftButton);

    // Keys: nothing happens and nothing is shown.
    QTest::keyClick(&w, Qt::Key_F4);
    QTest::keyClick(&w, Qt::Key_F7);
    EXPECT_EQ(novaVenda.count(), 0);
    EXPECT_EQ(cancelar.count(), 0);
    QTest::keyClick(&w, Qt::Key_F5);
    EXPECT_EQ(fechar.count(), 1);

    // Card icons: the cancel icon of the first card leaves the board as it was.
    QLabel *numero = w.PainelPedido->Valor(QStringLiteral("N° PEDIDO"));
    const QString mostrado = numero->text();
    const int escolhido = w.Quadro.PedidoSelecionado();
    ASSERT_NE(escolhido, 7);
    EXPECT_FALSE(w.CartaoPedido->IconeLiberado(TCartaoPedido::Icone::Cancelar));
    QTest::mouseClick(w.ControlListPedidos->viewport(), Qt::LeftButton, {},
                      icone(w, 0, TCartaoPedido::Icone::Cancelar));
    EXPECT_EQ(cancelar.count(), 0);
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), escolhido);
    EXPECT_EQ(numero->text(), mostrado);
    EXPECT_TRUE(dialogos.messages().isEmpty());

    // The print icon, allowed, chooses its card and prints it.
    EXPECT_TRUE(w.CartaoPedido->IconeLiberado(TCartaoPedido::Icone::Imprimir));
    QTest::mouseClick(w.ControlListPedidos->viewport(), Qt::LeftButton, {},
                      icone(w, 0, TCartaoPedido::Icone::Imprimir));
    EXPECT_EQ(imprimir.count(), 1);
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 7);
    EXPECT_EQ(numero->text(), QStringLiteral("7"));
    EXPECT_EQ(novaVenda.count(), 0);
}

TEST_F(FormPrincipalTest, LogoffEndsTheProgramAndClosesTheUsersAndRightsWindows)
{
    terminal("N");
    const int suporte = usuario("SUPORTE", "TAVO2026", {});
    FakeFormPrincipal &w = entra("SUPORTE", "TAVO2026");
    ASSERT_EQ(logins, 1);
    QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);
    ASSERT_NE(FormUserPerf, nullptr);
    FormUserPerf->abreDireitos(suporte, true, QStringLiteral("SUPORTE"), 0);
    ASSERT_NE(UserPermis, nullptr);
    const QPointer<QWidget> usuarios(FormUserPerf.data()), direitos(UserPermis.data());
    EXPECT_TRUE(usuarios->isVisible());
    EXPECT_TRUE(direitos->isVisible());
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));

    // Ctrl+L ends the program through its event loop, with exit code 0; a loop still running
    // after it (another login, say) is stopped with 1.
    QTimer guarda;
    guarda.setSingleShot(true);
    QObject::connect(&guarda, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    guarda.start(20000);
    QTimer::singleShot(0, &w, [&w] { QTest::keyClick(&w, Qt::Key_L, Qt::ControlModifier); });
    EXPECT_EQ(QApplication::exec(), 0);
    guarda.stop();

    EXPECT_EQ(logins, 1);  // nobody logs in again
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(dialogos.messages().isEmpty());  // no closing question
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(usuarios.isNull() || !usuarios->isVisible());
    EXPECT_TRUE(direitos.isNull() || !direitos->isVisible());
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERSLOGGED")), QStringList{QStringLiteral("0")});
}

// F3 opens the seller list on the loaded order's seller; only a seller chosen in it (Enter),
// above 0, on an open order while the till is open, becomes the order's seller.
TEST_F(FormPrincipalTest, F3ChangesTheSellerOnlyForAChosenSellerAboveZero)
{
    terminal("S");
    for (const char *v : {"1, 'ANA VENDAS'", "2, 'BRUNO VENDAS'", "3, 'CARLA VENDAS'"})
        sql(QStringLiteral("INSERT INTO VENDEDORES (CODIGO, NOME) VALUES (%1)").arg(QLatin1String(v)));
    struct Caso {
        const char *nome;
        bool caixaAberto;
        int cartao;  // 0: order 7, open; 1: order 8, paid
        const char *digitado;
        Qt::Key tecla;
        int vendedor;
    };
    const Caso casos[] = {
        {"a seller chosen", true, 0, "BR", Qt::Key_Return, 2},
        {"Esc leaves the list on a seller, but chose none", true, 0, "BR", Qt::Key_Escape, 3},
        {"Enter on an empty list", true, 0, "XYZ", Qt::Key_Return, 3},
        {"the till closed", false, 0, "BR", Qt::Key_Return, 3},
        {"a paid order", true, 1, "BR", Qt::Key_Return, 3},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sql(QStringLiteral("DELETE FROM CONTAS"));
        if (c.caixaAberto)
            caixa(Hoje);
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET FK_VENDEDOR = 3"));
        FakeFormPrincipal &w = mostra();
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        ASSERT_EQ(w.Caixa.Caixa_Aberto, c.caixaAberto);
        QListView *lista = w.ControlListPedidos;
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {},
                          lista->visualRect(lista->model()->index(c.cartao, 0)).center());
        const int codigo = w.Pedido.Codigo();
        int abertoEm = -1;
        dialogos.onWindow(QStringLiteral("FormConsultarVendedor"), [&](QDialog &d) {
            auto &v = static_cast<TFormConsultarVendedor &>(d);
            ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
            abertoEm = v.idVendedor;
            QTest::keyClicks(v.edtLoc, QLatin1String(c.digitado));
            QTest::keyClick(v.edtLoc, c.tecla);
        });
        QTest::keyClick(&w, Qt::Key_F3);
        EXPECT_EQ(abertoEm, 3);
        EXPECT_EQ(coluna(QStringLiteral("SELECT FK_VENDEDOR FROM VENDAS_MASTER WHERE CODIGO = %1").arg(codigo)),
                  QStringList{QString::number(c.vendedor)});
        EXPECT_EQ(dialogos.windowsShown(), QStringList{QStringLiteral("FormConsultarVendedor")});
        dialogos.clear();
    }
}

TEST_F(FormPrincipalTest, TheMenuLooksUpTheFeesAndRegistersACustomer)
{
    terminal("N");
    sql(QStringLiteral("INSERT INTO BAIRRO (CODIGO, NOME, MUNICIPIO, TAXA) VALUES (1, 'CENTRO', 'PORTO', 6)"));
    FakeFormPrincipal &w = mostra();
    QStringList bairros;
    dialogos.onWindow(QStringLiteral("FormSelecionarBairro"), [&bairros](QDialog &d) {
        auto &b = static_cast<TFormSelecionarBairro &>(d);
        EXPECT_FALSE(b.FFechar);
        for (int i = 0; i < b.ListaBairros->count(); ++i) {
            QWidget *tile = b.ListaBairros->itemWidget(b.ListaBairros->item(i));
            bairros << tile->findChild<QLabel *>(QStringLiteral("LabelNome"))->text();
            EXPECT_FALSE(tile->findChild<QPushButton *>(QStringLiteral("btnSelecionar"))->isVisible());
        }
        d.close();
    });
    w.findChild<QAction *>(QStringLiteral("mniTaxaEntrega"))->trigger();
    EXPECT_EQ(bairros, QStringList{QStringLiteral("CENTRO")});

    // The record window, whichever name it goes by.
    int cadastros = 0;
    for (const QString &nome : {QStringLiteral("FormCadastroPessoa"), QString()})
        dialogos.onWindow(nome, [&cadastros](QDialog &) { ++cadastros; });
    w.findChild<QAction *>(QStringLiteral("mniCadastrarCliente"))->trigger();
    EXPECT_EQ(cadastros, 1);
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormPrincipalTest, F8OpensThePriceLookup)
{
    terminal("N");
    sql(QStringLiteral("INSERT INTO PRODUTO (CODIGO, DESCRICAO, ATIVO, PR_VENDA, QTD_ATUAL) "
                       "VALUES (1, 'PIZZA CALABRESA', 'S', 30, 2)"));
    FakeFormPrincipal &w = mostra();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QStringList listados;
    dialogos.onWindow(QStringLiteral("FormPesquisaPrincipal"), [&listados](QDialog &d) {
        auto &p = static_cast<TFormPesquisaPrincipal &>(d);
        for (int r = 0; r < p.Precos.rowCount(); ++r)
            listados << p.Precos.Descricao(r);
        d.reject();
    });
    QTest::keyClick(&w, Qt::Key_F8);
    EXPECT_EQ(dialogos.windowsShown(), QStringList{QStringLiteral("FormPesquisaPrincipal")});
    EXPECT_EQ(listados, QStringList{QStringLiteral("PIZZA CALABRESA")});
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

// ---- the order print ----------------------------------------------------------------------

class ImprimePedidoTest : public FormPrincipalTest
{
protected:
    void SetUp() override
    {
        FormPrincipalTest::SetUp();
        dados->nometerminal = QStringLiteral("CAIXA01");  // as connecting sets it
        copiaLayoutsPedido(pasta.path());
        terminal("N");
        for (int pedido : {7, 8})
            sql(QStringLiteral("INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, TOTAL) "
                               "VALUES (%1, %1, 1, 'PIZZA GRANDE', 1, 10)").arg(pedido));
    }

    void vias(const char *nvias) { sql(QStringLiteral("UPDATE VENDAS_TERMINAIS SET NVIAS = %1").arg(QLatin1String(nvias))); }

    // The board shown, printing into the sink, with the card of `linha` chosen.
    TFormPrincipal &quadro(int linha)
    {
        TFormPrincipal &w = mostra();
        w.SinkPedido = &sink;
        w.show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        QListView *lista = w.ControlListPedidos;
        QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(lista->model()->index(linha, 0)).center());
        dialogos.clear();
        return w;
    }

    // The order numbers on the pages printed.
    QStringList impressos() const
    {
        QStringList numeros;
        static const QRegularExpression numero(QStringLiteral("PEDIDO Nº (\\d+)"));
        for (const report::Pagina &p : sink.paginas)
            numeros << numero.match(p.linhas.join(QLatin1Char(' '))).captured(1);
        return numeros;
    }

    report::SinkImpressao sink;
};

// Alt+F4, the card's print icon and the menu item ask first; "Não" prints nothing, "Sim" the
// terminal's copies of the chosen card's order.
TEST_F(ImprimePedidoTest, EveryWayToPrintAsksThenPrintsTheTerminalsCopies)
{
    vias("2");
    TFormPrincipal &w = quadro(0);  // order 7
    dialogos.queueAnswer(ui::Answer::No);
    QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    EXPECT_TRUE(w.isVisible());
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_EQ(dialogos.messages().front().text, QStringLiteral("TEM CERTEZA DE QUE DESEJA IMPRIMIR O PEDIDO?"));
    EXPECT_EQ(dialogos.messages().front().kind, QStringLiteral("QUESTAO"));
    EXPECT_TRUE(sink.paginas.isEmpty());

    dialogos.queueAnswer(ui::Answer::Yes);
    QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    EXPECT_EQ(impressos(), (QStringList{QStringLiteral("000007"), QStringLiteral("000007")}));

    // The print icon of the other card chooses it and prints it.
    sink.paginas.clear();
    dialogos.queueAnswer(ui::Answer::Yes);
    QTest::mouseClick(w.ControlListPedidos->viewport(), Qt::LeftButton, {}, icone(w, 1, TCartaoPedido::Icone::Imprimir));
    EXPECT_EQ(w.Quadro.PedidoSelecionado(), 8);
    EXPECT_EQ(impressos(), (QStringList{QStringLiteral("000008"), QStringLiteral("000008")}));

    sink.paginas.clear();
    dialogos.queueAnswer(ui::Answer::Yes);
    w.PopupMenu->findChild<QAction *>(QStringLiteral("mniReimprimirPedido"))->trigger();
    EXPECT_EQ(impressos(), (QStringList{QStringLiteral("000008"), QStringLiteral("000008")}));
}

TEST_F(ImprimePedidoTest, RefusedOrdersAndTerminalsWithoutCopiesPrintNothing)
{
    const struct
    {
        const char *oque;
        const char *preparo;  // SQL run before the board opens; none when empty
        const char *nvias;
        QStringList mensagens;
    } casos[] = {
        {"an order without a customer", "UPDATE VENDAS_MASTER SET ID_CLIENTE = 0 WHERE CODIGO = 7", "1",
         {QStringLiteral("ESTÁ VENDA NÃO PODE SER IMPRESA EM SELECIONAR UM CLIENTE!")}},
        {"an order without lines", "DELETE FROM VENDAS_DETALHE WHERE FKVENDA = 7", "1", {}},
        {"no copies configured", "", "0",
         {QStringLiteral("TEM CERTEZA DE QUE DESEJA IMPRIMIR O PEDIDO?"), MsgSemViasDoPedido()}},
        {"copies never set", "", "null",
         {QStringLiteral("TEM CERTEZA DE QUE DESEJA IMPRIMIR O PEDIDO?"), MsgSemViasDoPedido()}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.oque);
        if (*c.preparo)
            sql(QString::fromUtf8(c.preparo));
        vias(c.nvias);
        TFormPrincipal &w = quadro(0);
        dialogos.setDefaultAnswer(ui::Answer::Yes);
        QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
        EXPECT_EQ(dialogos.texts(), c.mensagens);
        EXPECT_TRUE(sink.paginas.isEmpty());
        janela.reset();
        sql(QStringLiteral("UPDATE VENDAS_MASTER SET ID_CLIENTE = 1 WHERE CODIGO = 7"));
        sql(QStringLiteral("UPDATE OR INSERT INTO VENDAS_DETALHE (CODIGO, FKVENDA, ITEM, DESCRICAO_SL, QTD, TOTAL) "
                           "VALUES (7, 7, 1, 'PIZZA GRANDE', 1, 10) MATCHING (CODIGO)"));
    }
}

// With CONTROLAR VIAS "Sim" the hour decides: one copy in the day, two at night, whatever
// the terminal's NVIAS.
TEST_F(ImprimePedidoTest, ControlledCopiesFollowTheHour)
{
    vias("5");
    IniFile ini(dados->configPath());
    ini.writeString(QStringLiteral("DELIVERY"), QStringLiteral("CONTROLAR VIAS"), QStringLiteral("Sim"));
    const std::pair<QTime, int> casos[] = {{QTime(9, 0), 1}, {QTime(19, 30), 2}};
    for (const auto &[hora, copias] : casos) {
        SCOPED_TRACE(hora.toString().toStdString());
        Clock::setFixed(QDateTime(Hoje, hora));
        TFormPrincipal &w = quadro(0);
        sink.paginas.clear();
        dialogos.queueAnswer(ui::Answer::Yes);
        QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
        EXPECT_EQ(sink.paginas.size(), copias);
        janela.reset();
    }
}

TEST_F(ImprimePedidoTest, APrintFailureIsShownAndTheBoardGoesOn)
{
    vias("1");
    QFile::remove(QDir(pasta.path()).filePath(LayoutNotaPedido + QStringLiteral(".html")));
    TFormPrincipal &w = quadro(0);
    dialogos.queueAnswer(ui::Answer::Yes);
    QTest::keyClick(&w, Qt::Key_F4, Qt::AltModifier);
    ASSERT_EQ(dialogos.messages().size(), 2);
    EXPECT_EQ(dialogos.messages().back().kind, QStringLiteral("ERRO"));
    EXPECT_TRUE(dialogos.messages().back().text.contains(QStringLiteral("Report/Bubina/NotaVendaDeliveryCliente.html")))
        << dialogos.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(sink.paginas.isEmpty());
}

} // namespace
} // namespace tavo::test
