// Saves pictures of the main window on the demo database into the folder given as argument:
// the board with an order loaded, the empty board of a search that finds nothing, the settings
// windows, the fiscal identification box, the status bar with an offline receipt waiting, and the whole screen with "MENU ▼", "MENU FISCAL ▼" (and its submenu) dropped below
// their buttons (run it under Xvfb with a window manager: scripts/screenshots-quadro).

#include "FormConfiguracao.h"
#include "FormConfiguracaoBaseDados.h"
#include "Dados.h"
#include "EmpresaFiscal.h"
#include "FormPrincipal.h"
#include "ViewMensagem.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "sys/Clock.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <exception>

using namespace tavo;

namespace {

bool fotografar(QWidget &janela, const QDir &pasta, const char *arquivo)
{
    QTest::qWait(250);  // a list resized lays out its rows a moment later
    return test::salvaFoto(janela.grab(), pasta, QString::fromLatin1(arquivo), janela.windowTitle());
}

// The two settings windows the board's menu opens, each tab of the program's one.
bool fotografaConfiguracoes(QWidget &principal, const QDir &pasta)
{
    TFormConfiguracao config(*Dados, &principal);
    config.show();
    bool tudo = QTest::qWaitForWindowExposed(&config);
    const char *abas[] = {"configuracao-delivery.png", "configuracao-whatsapp.png", "configuracao-pix.png"};
    for (int i = 0; i < 3; ++i) {
        config.PageControl->setCurrentIndex(i);
        tudo = fotografar(config, pasta, abas[i]) && tudo;
    }
    config.hide();
    TFormConfiguracaoBaseDados base(*Dados, &principal);
    base.show();
    tudo = QTest::qWaitForWindowExposed(&base) && tudo;
    return fotografar(base, pasta, "configuracao-base.png") && tudo;
}

// A popup menu as its button drops it, on the whole screen; `submenu` is opened in it.
bool fotografaMenu(TFormPrincipal &principal, QPushButton *botao, QMenu *menu, const char *submenu,
                   const QDir &pasta, const char *arquivo)
{
    botao->click();
    QTest::qWait(300);
    if (submenu) {
        if (auto *sub = menu->findChild<QMenu *>(QLatin1String(submenu))) {
            menu->setActiveAction(sub->menuAction());
            QTest::keyClick(menu, Qt::Key_Right);
            QTest::qWait(300);
        }
    }
    const bool salvo = test::salvaTela(pasta, QString::fromLatin1(arquivo), principal.windowTitle());
    menu->close();
    QTest::qWait(100);
    return salvo;
}

bool fotografaMenus(TFormPrincipal &janela, const QDir &pasta)
{
    janela.activateWindow();
    bool tudo = test::esperaJanela(janela);
    tudo = fotografaMenu(janela, janela.BtnMenu, janela.PopupMenu, nullptr, pasta, "tela-menu.png") && tudo;
    tudo = fotografaMenu(janela, janela.BtnMenuFiscal, janela.PopupFiscal, nullptr, pasta, "tela-menu-fiscal.png")
        && tudo;
    return fotografaMenu(janela, janela.BtnMenuFiscal, janela.PopupFiscal, "mniRegistroPaf", pasta,
                         "tela-menu-fiscal-registro.png")
        && tudo;
}

// The box a menu item shows, drawn by the program's own message box.
bool fotografaMensagem(QAction *item, const QDir &pasta, const char *arquivo)
{
    ui::MessageRequest pedido;
    {
        ui::FakeDialogs roteiro;
        item->trigger();
        if (roteiro.messages().isEmpty())
            return false;
        pedido = roteiro.messages().first();
    }
    auto *caixa = new TViewMensagem;
    caixa->setAttribute(Qt::WA_DeleteOnClose);
    caixa->sTituloJanela = pedido.caption;
    caixa->sMensagem = pedido.text;
    caixa->sCaminhoIcone = pedido.iconFile;
    caixa->sTipo = pedido.kind;
    caixa->show();
    const bool exposta = QTest::qWaitForWindowExposed(caixa);
    QApplication::processEvents();
    const bool salva = exposta && test::salvaFoto(caixa->screen()->grabWindow(caixa->winId()), pasta,
                                                  QString::fromLatin1(arquivo), caixa->windowTitle());
    caixa->close();
    return salva;
}

// An offline receipt issued three hours ago and waiting: the status bar says so.
bool fotografaContingencia(TFormPrincipal &janela, const QDir &pasta)
{
    const QDateTime emissao = Clock::now().addSecs(-(3 * 3600 + 25 * 60));
    db::Query q(Dados->Conexao);
    q.setSql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SERIE, MODELO, SITUACAO, FKEMPRESA, CHAVE, XML, "
                            "DATA_EMISSAO, HORA_EMISSAO) VALUES (990001, 990001, '1', '65', 'O', :E, "
                            "'35261212345678000195650019909900019123456780', '<NFe/>', :D, :H)"));
    q.paramByName(QStringLiteral("E")).setAsInteger(CodigoDaEmpresa());
    q.paramByName(QStringLiteral("D")).setAsDate(emissao.date());
    q.paramByName(QStringLiteral("H")).setAsTime(emissao.time());
    q.execSql();
    Dados->Conexao.commit();
    janela.AtualizaPedidos();
    return fotografar(janela, pasta, "quadro-contingencia.png");
}

bool fotografaTudo(const QDir &pasta)
{
    TFormPrincipal janela;
    janela.FormCreate();
    janela.show();
    if (!QTest::qWaitForWindowExposed(&janela))
        return false;
    QTest::qWait(50);  // the show handler runs from the event loop
    QListView *lista = janela.ControlListPedidos;
    const QModelIndex segundo = lista->model()->index(1, 0);
    QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, lista->visualRect(segundo).center());
    bool tudo = fotografar(janela, pasta, "quadro-pedidos.png");
    tudo = fotografaMenus(janela, pasta) && tudo;
    tudo = fotografaMensagem(janela.PopupFiscal->findChild<QAction *>(QStringLiteral("mniIdentificacaoPaf")), pasta,
                             "mensagem-paf.png")
        && tudo;
    janela.SearchBoxPesquisa->setText(QStringLiteral("ZZZ"));
    tudo = fotografar(janela, pasta, "quadro-vazio.png") && tudo;
    tudo = fotografaConfiguracoes(janela, pasta) && tudo;
    janela.SearchBoxPesquisa->clear();
    return fotografaContingencia(janela, pasta) && tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        test::SessaoDemo sessao(QCoreApplication::applicationDirPath());
        return fotografaTudo(pasta);
    });
}
