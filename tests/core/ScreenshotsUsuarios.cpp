// Saves pictures of the login, supervisor, users and password windows and of the notice shown
// while a lost connection is made again, into the folder given as argument, on a fresh
// database with a few users (run it under Xvfb with a window manager:
// scripts/screenshots-usuarios).

#include "AvisoConexao.h"
#include "Dados.h"
#include "FormSupervisor.h"
#include "FormUserPerf.h"
#include "SenhaForm.h"
#include "TrocaSenha.h"
#include "frmIncluirUsuario.h"
#include "frmLoginWindow.h"

#include "Fotografias.h"
#include "ModuloTest.h"
#include "db/Query.h"
#include "usercontrol/UserControl.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>
#include <QTimer>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <exception>
#include <memory>

using namespace tavo;
using usercontrol::TUserControl;
using usercontrol::UCUser;

namespace {

// Shows the window, waits until the platform exposes it and handles pending events so the last
// layout and paint are done, then saves only the widget's own pixels, with no title bar. The
// window is hidden again whatever the result. If it is never exposed, nothing is saved and false
// comes back.
bool fotografar(QWidget &janela, const QDir &pasta, const char *arquivo)
{
    janela.show();
    const bool exposta = QTest::qWaitForWindowExposed(&janela);
    QApplication::processEvents();
    const bool salva =
        exposta && test::salvaFoto(janela.grab(), pasta, QString::fromLatin1(arquivo), janela.windowTitle());
    janela.hide();
    return salva;
}

// The whole screen with the window placed and framed as the program shows it.
bool fotografarNaTela(QWidget &janela, const QDir &pasta, const char *arquivo)
{
    // Unlike fotografar, this saves the whole screen, so the window manager's frame and the
    // window's place show too. The && skips the save when test::mostraJanela reports failure, and
    // the window is hidden either way.
    const bool salva = test::mostraJanela(janela)
        && test::salvaTela(pasta, QString::fromLatin1(arquivo), janela.windowTitle());
    janela.hide();
    return salva;
}

// The password fields: typed as "*", as the user sees them.
bool fotografaSenhas(const QDir &pasta)
{
    // The call comes first in each `x && tudo`, so a failed picture never short-circuits the later
    // ones; tudo only gathers the results.
    bool tudo = true;
    {
        // Each window lives in its own block, so it is destroyed before the next one is built.
        TTrocaSenha troca;
        troca.EditAtu->setText(QStringLiteral("DEMO1"));
        troca.EditNova->setText(QStringLiteral("NOVA123"));
        troca.EditConfirma->setText(QStringLiteral("NOVA123"));
        tudo = fotografarNaTela(troca, pasta, "usuarios-troca-senha.png") && tudo;
    }
    {
        TSenhaForm senha;
        senha.defineUsuario(QStringLiteral("Fernanda Rocha"), QStringLiteral("FERNANDA"));
        senha.edtSenha->setText(QStringLiteral("SENHA12"));
        tudo = fotografarNaTela(senha, pasta, "usuarios-senha.png") && tudo;
    }
    return tudo;
}

// The notice while the connection is made again: the attachment is ended from a second
// connection, as a server restart would, and the screen is taken while the notice is up.
bool fotografaReconexao(TDados &dados, const db::ConnectionParams &params, const QDir &pasta)
{
    // An application-wide event filter that waits for the Show event of the object named
    // "AvisoConexao". The picture is put off with a zero timer until the event loop runs again,
    // then waits for exposure plus 300 ms before taking the screen. Once salva is true, later Show
    // events schedule no other picture.
    struct Vigia : QObject
    {
        const QDir &pasta;
        bool salva = false;
        explicit Vigia(const QDir &p) : pasta(p) {}
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Show && o->objectName() == QLatin1String("AvisoConexao") && !salva) {
                // If the notice is destroyed before the deferred lambda runs, the QPointer becomes
                // null and nothing is grabbed.
                QPointer<QWidget> aviso = static_cast<QWidget *>(o);
                QTimer::singleShot(0, this, [this, aviso] {
                    if (aviso && QTest::qWaitForWindowExposed(aviso)) {
                        QTest::qWait(300);
                        salva = test::salvaTela(pasta, QStringLiteral("aviso-reconexao.png"), QStringLiteral("Reconectando"));
                    }
                });
            }
            // Returning false lets every event go on to its receiver; the filter only watches.
            return false;
        }
    } vigia(pasta);
    // Both hooks are in place before the link is cut, so the Show of the notice raised while
    // reconnecting is seen.
    instalaAvisoReconexao(dados.Conexao);
    qApp->installEventFilter(&vigia);
    // Reads this connection's own attachment id through it, then from a second connection opened
    // with the same params deletes that row of the Firebird monitoring table mon$attachments and
    // commits, which ends the first attachment on the server.
    auto corta = [&] {
        db::Query id(dados.Conexao);
        id.setSql(QStringLiteral("select current_connection from rdb$database"));
        id.open();
        db::Connection outra;
        outra.open(params);
        db::Query fim(outra);
        fim.setSql(QStringLiteral("delete from mon$attachments where mon$attachment_id = :ID"));
        fim.paramByName(QStringLiteral("ID")).setAsInteger(id.field(0).asInteger());
        fim.execSql();
        outra.commit();
    };
    // Any statement on dados.Conexao serves; its result is never read.
    auto consulta = [&] {
        db::Query q(dados.Conexao);
        q.setSql(QStringLiteral("select count(*) from EMPRESA"));
        q.open();
    };
    corta();
    // The failure of the first statement is swallowed, so the second one gets to run and
    // reconnect.
    try {
        consulta();  // the statement that finds the link gone fails; the next one reconnects
    } catch (const std::exception &) {
    }
    // Not caught: if reconnecting fails, the exception leaves this function.
    consulta();
    qApp->removeEventFilter(&vigia);
    // An empty observer leaves the connection with none, after the filter is already gone.
    dados.Conexao.setReconnectObserver({});
    // Stays false if the notice never showed or its deferred picture did not run or save before
    // this point.
    return vigia.salva;
}

// Every user made here gets the password "DEMO1", the same text typed into the password fields of
// the pictures.
void usuario(TUserControl &uc, const char *login, const char *nome, const char *email, int perfil)
{
    UCUser u;
    u.Login = QString::fromUtf8(login);
    u.Name = QString::fromUtf8(nome);
    u.Email = QString::fromUtf8(email);
    u.Profile = perfil;
    uc.AddUser(u, QStringLiteral("DEMO1"));
}

// SUPORTE is added first with profile 0. Rows with ids 2 to 4 and type 'P' are then written
// straight into UCTABUSERS and committed; the users that follow give those same numbers as their
// profile. Last, the current user is set by hand to id 1 and login SUPORTE, without logging in.
void preenche(db::Connection &conn, TUserControl &uc)
{
    usuario(uc, "SUPORTE", "SUPORTE", "", 0);
    db::Query q(conn);
    q.setSql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (:ID, :NOME, 'P')"));
    // One prepared statement runs once per pair; only its two parameters change.
    for (const auto &[id, nome] : {std::pair{2, "SUPERVISOR"}, std::pair{3, "CAIXA"}, std::pair{4, "ENTREGADOR"}}) {
        q.paramByName(QStringLiteral("ID")).setAsInteger(id);
        q.paramByName(QStringLiteral("NOME")).setAsString(QString::fromLatin1(nome));
        q.execSql();
    }
    conn.commit();
    usuario(uc, "ANA", "Ana Paula Lima", "ana@tavo.com.br", 2);
    usuario(uc, "BETO", "Roberto Dias", "beto@tavo.com.br", 2);
    usuario(uc, "CAIO", "Caio Mendes", "caio@tavo.com.br", 3);
    usuario(uc, "DENISE", "Denise Araújo", "", 3);
    usuario(uc, "EDU", "Eduardo Nunes", "edu@tavo.com.br", 4);
    uc.CurrentUser.UserID = 1;
    uc.CurrentUser.UserLogin = uc.CurrentUser.UserName = QStringLiteral("SUPORTE");
}

bool fotografaTudo(TDados &dados, TUserControl &uc, const QDir &pasta)
{
    bool tudo = true;
    {
        // uc is given through the field before show, since the list is filled on showing.
        TfrmLoginWindow login(dados);
        login.FUserControl = &uc;
        login.show();  // the list is filled on showing
        login.EditSenha->setText(QStringLiteral("DEMO1"));
        // The login window is pictured twice: the widget alone, then the whole screen with its
        // frame.
        tudo = fotografar(login, pasta, "usuarios-login.png") && tudo;
        tudo = fotografarNaTela(login, pasta, "usuarios-login-tela.png") && tudo;
    }
    {
        TFormSupervisor supervisor(dados);
        tudo = fotografar(supervisor, pasta, "usuarios-supervisor.png") && tudo;
        // The list drops on entry, below its field: the whole screen, as the list is a window.
        supervisor.show();
        if (QTest::qWaitForWindowExposed(&supervisor)) {
            // Focus goes to Edit2 first and only then to cbEmpresa, so the combo gains focus
            // through a change. The 300 ms wait lets the dropped list appear before the screen is
            // taken. hidePopup closes it before the window is hidden.
            supervisor.Edit2->setFocus();
            supervisor.cbEmpresa->setFocus();
            QTest::qWait(300);
            tudo = test::salvaTela(pasta, QStringLiteral("usuarios-supervisor-lista.png"), supervisor.windowTitle())
                && tudo;
            supervisor.cbEmpresa->hidePopup();
        }
        supervisor.hide();
        // A third picture of the same window shows it filled: company index 1 chosen, the password
        // typed and a longer text in the title label.
        supervisor.cbEmpresa->setCurrentIndex(1);
        supervisor.Edit2->setText(QStringLiteral("DEMO1"));
        supervisor.labelTitulo->setText(
            QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA."));
        tudo = fotografar(supervisor, pasta, "usuarios-supervisor-escolhido.png") && tudo;
    }
    {
        TFormUserPerf usuarios(uc, {});
        // The window is a local object, so it must not delete itself if it gets closed.
        usuarios.setAttribute(Qt::WA_DeleteOnClose, false);
        tudo = fotografar(usuarios, pasta, "usuarios-usuarios.png") && tudo;
        {
            // The inclusion window reads usuarios.qPerfis, so it is built while usuarios lives. It
            // is in an inner block, so it is destroyed before SpeedPerfilClick.
            TfrmIncluirUsuario novo(uc, usuarios.qPerfis);
            novo.EditNome->setText(QStringLiteral("Fernanda Rocha"));
            novo.EditLogin->setText(QStringLiteral("FERNANDA"));
            novo.EditEmail->setText(QStringLiteral("fernanda@tavo.com.br"));
            // Index 0 picks the first profile in the combo.
            novo.ComboPerfil->setCurrentIndex(0);
            tudo = fotografar(novo, pasta, "usuarios-incluir.png") && tudo;
        }
        usuarios.SpeedPerfilClick();
        // The same users window is pictured again after SpeedPerfilClick.
        tudo = fotografar(usuarios, pasta, "usuarios-perfis.png") && tudo;
    }
    return tudo;
}

} // namespace

// The database, the config folder and the module on that database are made first, then the users
// are filled in. The reconnection picture runs last, after every other window that reads through
// dados->Conexao.
int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        // Locals are destroyed in reverse order, so the database outlives the module and the user
        // control that use its connection.
        test::TestDatabase banco;
        QTemporaryDir config;
        const auto dados = test::moduloNoBanco(config.path(), banco.params());
        TUserControl uc(dados->Conexao);
        preenche(dados->Conexao, uc);
        bool tudo = fotografaTudo(*dados, uc, pasta);
        tudo = fotografaSenhas(pasta) && tudo;
        return fotografaReconexao(*dados, banco.params(), pasta) && tudo;
    });
}
