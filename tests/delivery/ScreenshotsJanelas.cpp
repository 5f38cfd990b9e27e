// Saves pictures of the whole screen, as a window manager shows the program's windows (their
// frames, title bars, placement and open popups), into the folder given as argument: the main
// window with its caption, the same with the narrowest card panel the settings allow, the login
// with its list open, the users window over the main window and the rights window over the
// users window. Run it under Xvfb with a window manager: scripts/screenshots-janelas.

#include "Dados.h"
#include "FormConfiguracao.h"
#include "FormPrincipal.h"
#include "FormUserPerf.h"
#include "UCFrame_User.h"
#include "Logo.h"
#include "frmLoginWindow.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "ini/IniFile.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"
#include "usercontrol/UserControl.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

using namespace tavo;

namespace {

// The order whose lines carry the longest description of the demo.
void escolhePedidoComCerveja(TFormPrincipal &janela)
{
    for (int linha = 0; linha < janela.Quadro.qryVendaGrid.recordCount(); ++linha) {
        janela.Quadro.SelecionaLinha(linha);
        janela.SkSvgLogoClick();
        db::Query &itens = janela.Pedido.qryItem;
        for (itens.first(); !itens.eof(); itens.next())
            if (itens.fieldByName(QStringLiteral("DESCRICAO_SL")).asString().startsWith(QStringLiteral("CERVEJA")))
                return;
    }
}

bool fotografaPrincipal(const QDir &pasta, int painel, const char *arquivo)
{
    IniFile(Dados->configPath())
        .writeString(QStringLiteral("DELIVERY"), QStringLiteral("PAINEL ENTREGA"), QString::number(painel));
    TFormPrincipal janela;
    janela.FormCreate();
    janela.show();
    bool tudo = test::esperaJanela(janela);
    escolhePedidoComCerveja(janela);
    tudo = test::salvaTela(pasta, QString::fromLatin1(arquivo), janela.windowTitle()) && tudo;
    janela.hide();
    return tudo;
}

// The login as the program opens it, through the dialog seam (which places it first).
bool fotografaLogin(const QDir &pasta, usercontrol::TUserControl &uc)
{
    ui::FakeDialogs roteiro;
    bool tudo = false;
    roteiro.onWindow(QStringLiteral("frmLoginWindow"), [&](QDialog &d) {
        auto &login = static_cast<TfrmLoginWindow &>(d);
        tudo = test::esperaJanela(login);
        login.EditUsuario->showPopup();
        QTest::qWait(300);
        tudo = test::salvaTela(pasta, QStringLiteral("janela-login-lista.png"), login.windowTitle()) && tudo;
        login.EditUsuario->hidePopup();
        login.BtCancelaClick();
    });
    uc.LoginWindow = [] { return std::make_unique<TfrmLoginWindow>(*Dados); };
    uc.Execute();
    Dados->vNomeTela = QStringLiteral("Liberado");
    return tudo;
}

bool fotografaUsuarios(const QDir &pasta, usercontrol::TUserControl &uc)
{
    TFormPrincipal janela;
    janela.FormCreate();
    janela.show();
    bool tudo = test::esperaJanela(janela);
    TFormUserPerf *usuarios = abreFormUserPerf(uc, janela.Acoes());
    tudo = test::esperaJanela(*usuarios) && tudo;
    tudo = test::salvaTela(pasta, QStringLiteral("janela-usuarios.png"), usuarios->windowTitle()) && tudo;
    if (TUCFrame_User *secao = usuarios->frameUsuarios()) {
        secao->DbGridUser->setFocus();
        QTest::keyClick(secao->DbGridUser, Qt::Key_End);  // a user other than the protected one
        secao->BtAcess->click();
    }
    if (UserPermis) {
        tudo = test::esperaJanela(*UserPermis) && tudo;
        tudo = test::salvaTela(pasta, QStringLiteral("janela-direitos.png"), UserPermis->windowTitle()) && tudo;
        delete UserPermis;
    }
    delete usuarios;
    janela.hide();
    return tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        usercontrol::TUserControl uc(dados.Conexao);
        uc.CurrentUser.UserID = 1;
        uc.CurrentUser.UserLogin = uc.CurrentUser.UserName = QStringLiteral("SUPORTE");

        bool tudo = fotografaPrincipal(pasta, 680, "janela-principal.png");
        TFormConfiguracao config(dados);
        tudo = fotografaPrincipal(pasta, config.SpinEditPainelEntrega->minimum(), "janela-principal-estreita.png")
            && tudo;
        tudo = fotografaLogin(pasta, uc) && tudo;
        return fotografaUsuarios(pasta, uc) && tudo;
    });
}
