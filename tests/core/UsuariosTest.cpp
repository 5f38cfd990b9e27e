// The user-control engine and its windows on a real database: login, the open-till check,
// the supervisor gate, password entry and change, the forced change of the built-in password.

#include "Dados.h"
#include "DemoDatabase.h"
#include "FormSupervisor.h"
#include "SenhaForm.h"
#include "TrocaSenha.h"
#include "frmLoginWindow.h"

#include "ModuloTest.h"
#include "db/Query.h"
#include "sys/Machine.h"
#include "ui/ScriptedDialogs.h"
#include "usercontrol/PasswordHash.h"
#include "usercontrol/UserControl.h"

#include <QAction>
#include <QAbstractItemView>
#include <QApplication>
#include <QScreen>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tavo;
using usercontrol::TUserControl;
using usercontrol::UCUser;
using usercontrol::UserControlError;

namespace {

// Warning that a refused open-till check raises; it is compared whole, line break included.
const QString Aviso = QStringLiteral("ESSE USUÁRIO JÁ ESTA LOGADO EM OUTRO COMPUTADOR.\nFAÇA O LOGIN COM OUTRO USUARIO!");
// Refusal message for a wrong password and for an empty user field, as the login cases below show.
const QString Invalido = QStringLiteral("Usuário ou Senha inválidos!");

// Scans the demo logins for SUPORTE; without that entry it gives back an empty string.
QString senhaDoSuporte()
{
    for (const core::DemoLogin &l : core::demoLogins())
        if (l.login == QLatin1String("SUPORTE"))
            return l.password;
    return {};
}

// Typed key by key, as a person would; non-ASCII letters go as key events of their own.
void digita(QWidget *campo, const QString &texto)
{
    // One key at a time, so each field's own key handling, such as upper-casing and Enter moving
    // on, sees the same events a typist would produce.
    for (const QChar c : texto) {
        if (c.unicode() < 128)
            QTest::keyClicks(campo, QString(c));
        else
            QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void enter(QWidget *w)
{
    QTest::keyClick(w, Qt::Key_Return);
}

// Each case starts from a fresh ModuloTest database, the computer named CAIXA01, an engine on the
// data module's connection, and scripted dialogs.
class Usuarios : public test::ModuloTest
{
protected:
    void SetUp() override
    {
        // The name is set before the base SetUp, so everything created there already sees CAIXA01;
        // logged rows and tills are compared against it.
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        ModuloTest::SetUp();
        uc = std::make_unique<TUserControl>(dados->Conexao);
        // The engine builds its password-change window through this factory. Tests get a real
        // TTrocaSenha, driven by the script registered under "TrocaSenha".
        uc->TrocaSenhaWindow = [] { return std::make_unique<TTrocaSenha>(); };
    }
    void TearDown() override
    {
        // UserControl is the global engine a login run leaves behind. It is deleted and nulled so
        // the next case does not see the previous session.
        delete UserControl;
        UserControl = nullptr;
        // The engine was built on dados->Conexao, so it is released before the base fixture tears
        // down.
        uc.reset();
        ModuloTest::TearDown();
        // Cleared so no later case inherits CAIXA01.
        Machine::setComputerName({});
    }

    // AddUser may throw UserControlError. The name defaults to the login, and the returned id is
    // the key of the new row.
    int usuario(const QString &login, const QString &senha, int perfil = 0, bool inativo = false,
                const QString &nome = QString())
    {
        UCUser u;
        u.Login = login;
        u.Name = nome.isEmpty() ? login : nome;
        u.Profile = perfil;
        u.Inactive = inativo;
        return uc->AddUser(u, senha);
    }
    void configIni(const QByteArray &texto)
    {
        QFile f(dados->configPath());
        // ASSERT_TRUE in a void helper returns only from the helper, so a failed open marks the
        // case failed but the caller goes on.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(texto);
    }
    // Runs the start-up login with the script given for its window.
    bool login(std::function<void(TfrmLoginWindow &)> script)
    {
        // The handler runs when executaLogin shows the login window; the return value is
        // executaLogin's answer on whether the user got in.
        dialogs.onWindow(QStringLiteral("frmLoginWindow"),
                         [script](QDialog &d) { script(static_cast<TfrmLoginWindow &>(d)); });
        return executaLogin(*dados);
    }
    // Types the password and presses Enter in the password field.
    static void entra(TfrmLoginWindow &w, const QString &senha)
    {
        // Emptied first so a repeated attempt does not append to the text of the previous one.
        w.EditSenha->clear();
        digita(w.EditSenha, senha);
        enter(w.EditSenha);
    }
    static void escolhe(QComboBox *lista, const QString &texto)
    {
        // Presses Down until the text is current or the last item is reached, so a text not in the
        // list stops on the last item instead of looping.
        while (lista->currentText() != texto && lista->currentIndex() + 1 < lista->count())
            QTest::keyClick(lista, Qt::Key_Down);
    }

    std::unique_ptr<TUserControl> uc;
    // Records the messages and windows shown, and runs the handler given to onWindow when a dialog
    // of that name opens.
    ui::ScriptedDialogs dialogs;
};

// ---- the engine ---------------------------------------------------------------------------

TEST_F(Usuarios, AddUserStoresASaltedHashUnderTheOneRule)
{
    // ANA is stored, then every bad input must fail with its exact UserControlError message and
    // add no row.
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("sol42"));
    const QString guardada = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCLOGIN = 'ANA'")).value(0);
    // The value is prefixed with the PBKDF2-SHA256 scheme name, so the typed password never sits
    // in the column.
    EXPECT_TRUE(guardada.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("SOL42"), guardada));  // normalised to upper case
    // Lower case matches too: checking normalises the input as storing did.
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("sol42"), guardada));
    EXPECT_FALSE(usercontrol::CheckPassword(QStringLiteral("SOL43"), guardada));

    struct Caso { const char *login; const char *senha; const char *erro; };
    // A login of spaces counts as empty, so it is trimmed. "ana" clashes with "ANA" regardless of
    // case. Eleven characters exceeds the ten-character limit.
    const Caso casos[] = {
        {"", "X1", "Atenção, o campo login é obrigatório!"},
        {"   ", "X1", "Atenção, o campo login é obrigatório!"},
        {"ana", "X1", "O Usuário \"ana\" já está cadastrado no sistema !!"},
        {"BETO", "", "Informe a senha."},
        {"BETO", "ABCDEFGHIJK", "A senha deve ter no máximo 10 caracteres."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.login + std::string("/") + c.senha);
        try {
            usuario(QString::fromUtf8(c.login), QString::fromUtf8(c.senha));
            ADD_FAILURE() << "accepted";
        } catch (const UserControlError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
        }
    }
    // The count stays 1, so no refused AddUser wrote anything.
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS")), QStringList{QStringLiteral("1")});

    uc->ChangePassword(ana, QStringLiteral("lua7"));
    // ANA was the first row, so she has key 1.
    const QString nova = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCIDUSER = 1")).value(0);
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("LUA7"), nova));
    // The length rule also guards ChangePassword, and an unknown id is an error rather than a
    // silent no-op.
    EXPECT_THROW(uc->ChangePassword(ana, QStringLiteral("LUA777777777")), UserControlError);
    EXPECT_THROW(uc->ChangePassword(99, QStringLiteral("LUA7")), UserControlError);
}

TEST_F(Usuarios, ChangeUserChecksTheLoginAndProtectsTheInitialLogin)
{
    const int suporte = usuario(QStringLiteral("SUPORTE"), QStringLiteral("S1"));
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    usuario(QStringLiteral("BETO"), QStringLiteral("B1"));
    // The lookup ignores case. With an id, that user's own row is excluded, which is why ANA does
    // not clash with herself.
    EXPECT_TRUE(uc->ExisteUsuario(QStringLiteral("beto")));
    EXPECT_FALSE(uc->ExisteUsuario(QStringLiteral("ANA"), ana));

    UCUser u;
    u.Name = QStringLiteral("ANA MARIA");
    u.Email = QStringLiteral("ana@loja.com");
    u.Profile = 2;
    u.Login = QStringLiteral("ana");  // her own login in other case: no clash with herself
    // The login is stored in the case typed, together with name, profile and active flag.
    uc->ChangeUser(ana, u);
    EXPECT_EQ(coluna(QStringLiteral("select UCLOGIN || '|' || UCUSERNAME || '|' || UCPROFILE || '|' || UCINATIVE "
                                    "from UCTABUSERS where UCIDUSER = 2")),
              QStringList{QStringLiteral("ana|ANA MARIA|2|0")});

    struct Caso { int id; const char *login; bool inativo; const char *erro; };
    // Refusals in turn: a case-insensitive clash with BETO, an empty login, renaming SUPORTE,
    // inactivating SUPORTE, and id 42 having no row.
    const Caso casos[] = {
        {ana, "Beto", false, "O Usuário \"Beto\" já está cadastrado no sistema !!"},
        {ana, "", false, "Atenção, o campo login é obrigatório!"},
        {suporte, "ADMIN", false, "O login \"SUPORTE\" não pode ser alterado nem inativado."},
        {suporte, "SUPORTE", true, "O login \"SUPORTE\" não pode ser alterado nem inativado."},
        {42, "NINGUEM", false, "Usuário 42 não encontrado."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.login);
        u.Login = QString::fromUtf8(c.login);
        // u is shared between cases, so the flag is reset each time.
        u.Inactive = c.inativo;
        try {
            uc->ChangeUser(c.id, u);
            ADD_FAILURE() << "accepted";
        } catch (const UserControlError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
        }
    }
    // Only the accepted change shows: SUPORTE and BETO as created, ANA in lower case.
    EXPECT_EQ(coluna(QStringLiteral("select UCLOGIN from UCTABUSERS order by UCIDUSER")),
              (QStringList{QStringLiteral("SUPORTE"), QStringLiteral("ana"), QStringLiteral("BETO")}));
}

TEST_F(Usuarios, InitialLoginIsCreatedOnlyWhenThereIsNoUser)
{
    // The demo SUPORTE password becomes the initial one so it can be verified after creation.
    uc->Settings.InitialPassword = senhaDoSuporte();
    // a profile the back office numbered 1, the key the generator gives first
    sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (1, 'CAIXAS', 'P')"));
    // With only a profile row there is no user, so the login is created once; the repeated call
    // returns false and adds nothing.
    EXPECT_TRUE(uc->CriaLoginInicial());
    EXPECT_FALSE(uc->CriaLoginInicial());
    // Reads id 2, SUPORTE, not inactive, privileged. The key followed the profile's 1.
    EXPECT_EQ(coluna(QStringLiteral("select UCIDUSER || UCLOGIN || UCINATIVE || UCPRIVILEGED from UCTABUSERS "
                                    "where UCTYPEREC = 'U'")),
              QStringList{QStringLiteral("2SUPORTE01")});
    EXPECT_TRUE(usercontrol::CheckPassword(
        senhaDoSuporte(), coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCIDUSER = 2")).value(0)));
}

TEST_F(Usuarios, RightsAreTheUsersAndHisProfilesOfThisProgram)
{
    // Profile 1 is what ANA belongs to, so its right reaches her.
    sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (1, 'CAIXAS', 'P')"));
    const int suporte = usuario(QStringLiteral("SUPORTE"), QStringLiteral("S1"));
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"), 1);
    uc->AddRight(1, QStringLiteral("Action_NovaVenda"));
    uc->AddRight(ana, QStringLiteral("Action_Senha"));
    uc->AddRightEX(ana, QStringLiteral("Outro Programa"), QStringLiteral("Action_Usuario"), QStringLiteral("Form"));
    // The keys run profile 1, SUPORTE 2, ANA 3. This right is ANA's but under another module, so
    // like the UCTABRIGHTSEX row it leaves "Action_Usuario" disabled.
    sql(QStringLiteral("insert into UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME) values (3, 'Outro', 'Action_Usuario')"));
    EXPECT_EQ(coluna(QStringLiteral("select UCMODULE || '/' || UCCOMPNAME || '/' || UCFORMNAME from UCTABRIGHTSEX")),
              QStringList{QStringLiteral("Outro Programa/Action_Usuario/Form")});

    QAction novaVenda, senha, usuarios;
    novaVenda.setObjectName(QStringLiteral("Action_NovaVenda"));
    senha.setObjectName(QStringLiteral("Action_Senha"));
    usuarios.setObjectName(QStringLiteral("Action_Usuario"));
    const QList<QAction *> acoes{&novaVenda, &senha, &usuarios};

    // Profile 1, not privileged: each action is enabled by a right of her own or of her profile in
    // this program.
    uc->CurrentUser = {ana, QStringLiteral("ANA"), QStringLiteral("ANA"), {}, 1, false, {}};
    uc->ApplyRights(acoes);
    EXPECT_TRUE(novaVenda.isEnabled());
    EXPECT_TRUE(senha.isEnabled());
    EXPECT_FALSE(usuarios.isEnabled());

    // The privileged flag alone enables the action that no rights row grants.
    uc->CurrentUser = {suporte, QStringLiteral("SUPORTE"), QStringLiteral("SUPORTE"), {}, 0, true, {}};
    uc->ApplyRights(acoes);
    EXPECT_TRUE(usuarios.isEnabled());
}

TEST_F(Usuarios, NewPasswordRulesInOrder)
{
    uc->CurrentUser.UserName = QStringLiteral("Maria");
    // MARIA's login becomes a source of obvious passwords next to the name and login passed below.
    uc->CurrentUser.UserLogin = QStringLiteral("MARIA");
    const QString obvia = QStringLiteral("Proibido utilizar senhas obvias!");
    struct Caso { const char *senha; const char *confirmacao; QString erro; };
    // An empty QString is acceptance. The first error found is reported: the last case, with a
    // mismatched confirmation, still gets the obvious-password message. "OSÉ" falls inside "José"
    // only when case is ignored.
    const Caso casos[] = {
        {"9876", "9876", QString()},
        {"1234", "1234", obvia},
        {"ASDF", "ASDF", obvia},
        {"TESTE", "TESTE", obvia},
        {"QWER", "QWER", obvia},
        {"MAR", "MAR", obvia},             // inside the logged-on user's login
        {"JOS", "JOS", obvia},             // inside the login whose password is set
        {"OSÉ", "OSÉ", obvia},             // inside his name
        {"qwer", "qwer", QStringLiteral("A senha deve ser digitada em letras maiúsculas.")},
        {"", "", QStringLiteral("Informe a senha.")},
        {"ABCDEFGHIJK", "ABCDEFGHIJK", QStringLiteral("A senha deve ter no máximo 10 caracteres.")},
        {"9876", "9875", QStringLiteral("Os campos: Nova Senha e Confirmação devem ser iguais.")},
        {"1234", "9875", obvia},           // the obvious rule comes first
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.senha);
        EXPECT_EQ(uc->NewPasswordProblem(QString::fromUtf8(c.senha), QString::fromUtf8(c.confirmacao),
                                         QStringLiteral("José"), QStringLiteral("JOSE")),
                  c.erro);
    }
}

// ---- login --------------------------------------------------------------------------------

TEST_F(Usuarios, RightLoginFillsTheSessionAndItsLoggedRow)
{
    // ANA is key 1 and BETO key 2; the logged rows below use those ids.
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    const int beto = usuario(QStringLiteral("BETO"), QStringLiteral("SOL99"), 0, false, QStringLiteral("Roberto Dias"));
    // A stale row of BETO on this computer, which his login here replaces.
    sql(QStringLiteral("insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME) "
                       "values ('velha', 2, 'Tavo Delivery', 'CAIXA01')"));
    // ANA's row on another computer, which must survive both BETO's login and his logoff.
    sql(QStringLiteral("insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME) "
                       "values ('outra', 1, 'Tavo Delivery', 'CAIXA02')"));

    const bool entrou = login([&](TfrmLoginWindow &w) {
        // With no standard user set, the first login is preselected, and Down moves to BETO.
        EXPECT_EQ(w.EditUsuario->currentText(), QStringLiteral("ANA"));
        QTest::keyClick(w.EditUsuario, Qt::Key_Down);
        digita(w.EditSenha, QStringLiteral("sol99"));  // typed in lower case, compared upper
        EXPECT_EQ(w.EditSenha->text(), QStringLiteral("SOL99"));
        enter(w.EditSenha);
    });
    EXPECT_TRUE(entrou);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // "Liberado" marks an accepted login, and idUsuario holds BETO's key.
    EXPECT_EQ(dados->vNomeTela, QStringLiteral("Liberado"));
    EXPECT_EQ(dados->idUsuario, beto);
    EXPECT_EQ(dados->vUsuario, QStringLiteral("Roberto Dias"));  // the name, not the login
    ASSERT_NE(UserControl, nullptr);
    EXPECT_EQ(UserControl->CurrentUser.UserLogin, QStringLiteral("BETO"));
    // this computer's stale row went; the other computer's stays
    EXPECT_EQ(coluna(QStringLiteral("select UCIDUSER || UCMACHINENAME from UCTABUSERSLOGGED order by UCIDUSER")),
              (QStringList{QStringLiteral("1CAIXA02"), QStringLiteral("2CAIXA01")}));
    // Logoff deletes only this session's row, so the other computer's "outra" is left.
    UserControl->Logoff();
    EXPECT_EQ(coluna(QStringLiteral("select UCIDLOGON from UCTABUSERSLOGGED")), QStringList{QStringLiteral("outra")});
}

TEST_F(Usuarios, WrongPasswordAndInactiveUserStayOnTheWindow)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    // VELHO is inactive, so even his right password is refused, with its own message.
    usuario(QStringLiteral("VELHO"), QStringLiteral("VELHO1"), 0, true);
    bool fechaPorOutroCaminho = true;
    const bool entrou = login([&](TfrmLoginWindow &w) {
        for (int i = 0; i < 5; ++i)  // no limit of attempts
            entra(w, QStringLiteral("ERRADA"));
        escolhe(w.EditUsuario, QStringLiteral("VELHO"));
        entra(w, QStringLiteral("VELHO1"));
        // Neither reject nor close shuts the window; Escape is the one way out that ends the
        // login.
        w.reject();
        w.close();
        fechaPorOutroCaminho = !w.isVisible();
        QTest::keyClick(w.EditSenha, Qt::Key_Escape);
    });
    EXPECT_FALSE(entrou);
    EXPECT_FALSE(fechaPorOutroCaminho);
    // Five wrong passwords give five identical messages, then one inactive message.
    QStringList esperado(5, Invalido);
    esperado << QStringLiteral("Atenção, seu login esta inativo");
    EXPECT_EQ(dialogs.texts(), esperado);
    // A cancelled login leaves "Cancelar", no user id and no logged row.
    EXPECT_EQ(dados->vNomeTela, QStringLiteral("Cancelar"));
    EXPECT_EQ(dados->idUsuario, 0);
    EXPECT_TRUE(coluna(QStringLiteral("select UCIDLOGON from UCTABUSERSLOGGED")).isEmpty());
}

TEST_F(Usuarios, OpenTillCheckLooksAtEveryTillOfTheUser)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    struct Conta { const char *situacao; const char *terminal; };
    struct Caso { const char *nome; std::vector<Conta> contas; bool passa; };
    // The login passes only when every till of the user is open ("A") on exactly "CAIXA01". A
    // closed till, a null situation, a name in other case or any till elsewhere refuses it, even
    // next to an open one here.
    const Caso casos[] = {
        {"no till", {}, true},
        {"open here", {{"A", "CAIXA01"}}, true},
        {"open elsewhere", {{"A", "CAIXA02"}}, false},
        {"closed", {{"F", "CAIXA01"}}, false},
        {"never opened", {{nullptr, "CAIXA01"}}, false},
        {"name differs in case", {{"A", "caixa01"}}, false},
        {"second till elsewhere", {{"A", "CAIXA01"}, {"A", "CAIXA02"}}, false},
        {"two open here", {{"A", "CAIXA01"}, {"A", "CAIXA01"}}, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case starts with no tills, then inserts one row per till, all for user 1 (ANA).
        sql(QStringLiteral("delete from CONTAS"));
        int codigo = 0;
        for (const Conta &k : c.contas) {
            db::Query q(conn);
            q.setSql(QStringLiteral("insert into CONTAS (CODIGO, SITUACAO, NOME_TERMINAL, ID_USUARIO) values (:C, :S, :T, 1)"));
            q.paramByName(QStringLiteral("C")).setAsInteger(++codigo);
            // A null pointer becomes a null situation, standing for a till never opened.
            q.paramByName(QStringLiteral("S")).setAsString(k.situacao ? QString::fromLatin1(k.situacao) : QString());
            q.paramByName(QStringLiteral("T")).setAsString(QString::fromLatin1(k.terminal));
            q.execSql();
            // Committed so the rows are there when the login reads the table.
            conn.commit();
        }
        dialogs.clear();
        const bool entrou = login([&](TfrmLoginWindow &w) {
            entra(w, QStringLiteral("ANA1"));
            // After a refusal the window stays open, so Escape ends the run; after success it has
            // already closed.
            if (w.isVisible())
                QTest::keyClick(w.EditSenha, Qt::Key_Escape);
        });
        EXPECT_EQ(entrou, c.passa);
        if (c.passa) {
            EXPECT_TRUE(dialogs.messages().isEmpty());
        } else {
            ASSERT_EQ(dialogs.messages().size(), 1);  // one warning per Enter
            const ui::MessageRequest &m = dialogs.messages().first();
            EXPECT_EQ(m.caption, QStringLiteral("AVISO"));
            EXPECT_EQ(m.kind, QStringLiteral("AVISO"));
            EXPECT_EQ(m.text, Aviso);
            // Only the end of the icon path is fixed; the folder before it is not checked.
            EXPECT_TRUE(m.iconFile.endsWith(QStringLiteral("/Icones/aviso.png")));
        }
    }
}

TEST_F(Usuarios, StandardUserPreselectsALoginByPosition)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    usuario(QStringLiteral("BETO"), QStringLiteral("BETO1"));
    usuario(QStringLiteral("CAIO"), QStringLiteral("CAIO1"));
    // a foreign till of the first user must not be checked for an empty user field
    sql(QStringLiteral("insert into CONTAS (CODIGO, SITUACAO, NOME_TERMINAL, ID_USUARIO) values (1, 'A', 'CAIXA09', 1)"));
    struct Caso { const char *ini; const char *escolhido; };
    // LOGIN counts from 0 over the users in order, so 2 is CAIO and 1 is BETO. 9 and -1 are out of
    // range and leave the field empty. A non-number reads as 0, and a missing section gives the
    // first, ANA.
    const Caso casos[] = {
        {"[STANDARD USER]\nLOGIN=2\n", "CAIO"},
        {"[STANDARD USER]\nLOGIN=1\n", "BETO"},
        {"[STANDARD USER]\nLOGIN=9\n", ""},
        {"[STANDARD USER]\nLOGIN=-1\n", ""},
        {"[STANDARD USER]\nLOGIN=segundo\n", "ANA"},  // not a number counts as 0
        {"[OUTRA]\nLOGIN=2\n", "ANA"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ini);
        configIni(c.ini);
        dialogs.clear();
        // "?" tells a handler that never ran apart from an empty preselection.
        QString escolhido = QStringLiteral("?");
        login([&](TfrmLoginWindow &w) {
            escolhido = w.EditUsuario->currentText();
            // The forgot-password label is enabled exactly when a login is preselected, but it is
            // never visible.
            EXPECT_EQ(w.lbEsqueci->isEnabled(), !escolhido.isEmpty());
            EXPECT_FALSE(w.lbEsqueci->isVisible());
            if (escolhido.isEmpty()) {
                // With an empty user field even ANA's right password is refused as invalid, and
                // her till on CAIXA09 raises no warning.
                entra(w, QStringLiteral("ANA1"));
                EXPECT_EQ(dialogs.texts(), QStringList{Invalido});
            }
            QTest::keyClick(w.EditSenha, Qt::Key_Escape);
        });
        EXPECT_EQ(escolhido, QString::fromLatin1(c.escolhido));
    }
}

TEST_F(Usuarios, EnterInTheUserListConfirmsAndMovesOn)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    bool foco = false;
    const bool entrou = login([&](TfrmLoginWindow &w) {
        w.EditUsuario->setFocus();
        enter(w.EditUsuario);  // empty password: refused, and the focus goes on
        // The focus left the list even though the empty password was refused.
        foco = w.EditUsuario->hasFocus();
        digita(w.EditSenha, QStringLiteral("ANA1"));
        // Enter in the list, now with a password typed, completes the login; the one earlier
        // refusal gave the only message.
        enter(w.EditUsuario);
    });
    EXPECT_TRUE(entrou);
    EXPECT_FALSE(foco);
    EXPECT_EQ(dialogs.texts(), QStringList{Invalido});
}

TEST_F(Usuarios, TheListDropsAtItsBoxAndAChosenLoginGoesOnToThePassword)
{
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"));
    usuario(QStringLiteral("BETO"), QStringLiteral("BETO1"));
    usuario(QStringLiteral("CAIO"), QStringLiteral("CAIO1"));
    const bool entrou = login([&](TfrmLoginWindow &w) {
        // Placed before it is shown: centred on the screen.
        const QRect tela = w.screen()->availableGeometry();
        // A two-pixel tolerance allows for rounding when the window or screen size is odd.
        EXPECT_LE((w.frameGeometry().center() - tela.center()).manhattanLength(), 2);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        // The password field has the focus on opening, so Shift+Tab is needed to reach the list.
        ASSERT_TRUE(w.EditSenha->hasFocus());
        QTest::keyClick(&w, Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_TRUE(w.EditUsuario->hasFocus());
        // Alt+Down opens the popup, whose top-level window is the one measured.
        QTest::keyClick(w.EditUsuario, Qt::Key_Down, Qt::AltModifier);
        QWidget *lista = w.EditUsuario->view()->window();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(lista));
        const QRect caixa(w.EditUsuario->mapToGlobal(QPoint()), w.EditUsuario->size());
        const QRect aberta = lista->geometry();
        EXPECT_EQ(aberta.left(), caixa.left());
        // Depending on the style, the popup may cover the box or open just below it, so overlap or
        // adjacency is required, along with the same left edge.
        EXPECT_TRUE(aberta.top() <= caixa.bottom() + 1 && aberta.bottom() >= caixa.top())
            << "the list drops at " << aberta.top() << ", its box is at " << caixa.top();
        QTest::keyClick(w.EditUsuario->view(), Qt::Key_Down);
        QTest::keyClick(w.EditUsuario->view(), Qt::Key_Return);
        // Choosing an item closes the popup, sets BETO and moves the focus to the password.
        EXPECT_FALSE(lista->isVisible());
        EXPECT_EQ(w.EditUsuario->currentText(), QStringLiteral("BETO"));
        EXPECT_TRUE(w.EditSenha->hasFocus());
        // Typing into whatever has the focus shows that the focus really is on the password field.
        digita(QApplication::focusWidget(), QStringLiteral("BETO1"));
        enter(w.EditSenha);
    });
    EXPECT_TRUE(entrou);
    EXPECT_EQ(dados->vUsuario, QStringLiteral("BETO"));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

TEST_F(Usuarios, FirstLoginWithTheBuiltInPasswordForcesAChange)
{
    int tentativas = 0;
    // Registered before the login, since the change window is opened from inside it.
    dialogs.onWindow(QStringLiteral("TrocaSenha"), [&](QDialog &d) {
        auto &t = static_cast<TTrocaSenha &>(d);
        EXPECT_TRUE(t.ForcarTroca);
        // The first opening is left with no change, so the login is refused and the password must
        // be entered again.
        if (++tentativas == 1)
            return;  // left without a change: the login is refused
        QTest::keyClick(t.EditAtu, Qt::Key_Escape);
        // In a forced change, neither Escape nor Cancel closes the window.
        t.btCancel->click();
        EXPECT_TRUE(t.isVisible());
        digita(t.EditAtu, senhaDoSuporte());
        digita(t.EditNova, senhaDoSuporte());
        digita(t.EditConfirma, senhaDoSuporte());
        t.btGrava->click();  // the same password again is no change
        EXPECT_TRUE(t.isVisible());
        t.EditNova->clear();
        t.EditConfirma->clear();
        // Lower case with a non-ASCII letter; the fields upper-case it, so the next login types
        // "NÓZ9".
        digita(t.EditNova, QStringLiteral("nóz9"));
        digita(t.EditConfirma, QStringLiteral("nóz9"));
        enter(t.EditConfirma);
    });
    const bool entrou = login([&](TfrmLoginWindow &w) {
        EXPECT_EQ(w.EditUsuario->currentText(), QStringLiteral("SUPORTE"));
        entra(w, senhaDoSuporte());
        // Still on the login window, because the first forced change was left undone.
        EXPECT_TRUE(w.isVisible());
        entra(w, senhaDoSuporte());
    });
    EXPECT_TRUE(entrou);
    EXPECT_EQ(tentativas, 2);
    // Each forced opening shows the obligatory-change message, then the repeated password is
    // refused, then the change succeeds.
    EXPECT_EQ(dialogs.texts(), (QStringList{QStringLiteral("Mudança de senha obrigatória"),
                                            QStringLiteral("Mudança de senha obrigatória"),
                                            QStringLiteral("Nova senha igual a senha atual"),
                                            QStringLiteral("Senha alterada com sucesso!")}));
    EXPECT_EQ(dados->vUsuario, QStringLiteral("SUPORTE"));
    // the supervisor profile came with the first user
    EXPECT_EQ(coluna(QStringLiteral("select UCIDUSER || UCTYPEREC || UCUSERNAME from UCTABUSERS order by 1")),
              (QStringList{QStringLiteral("1USUPORTE"), QStringLiteral("2PSUPERVISOR")}));

    // the new password is the one the next login takes, with no change asked
    dialogs.clear();
    EXPECT_TRUE(login([](TfrmLoginWindow &w) { entra(w, QStringLiteral("NÓZ9")); }));
    // Only the login window opens, so the change is not asked again.
    EXPECT_EQ(dialogs.windowsShown(), QStringList{QStringLiteral("frmLoginWindow")});
    dialogs.clear();
    // The built-in password is now refused like any wrong one.
    EXPECT_FALSE(login([](TfrmLoginWindow &w) {
        entra(w, senhaDoSuporte());
        QTest::keyClick(w.EditSenha, Qt::Key_Escape);
    }));
    EXPECT_EQ(dialogs.texts(), QStringList{Invalido});
}

// ---- supervisor ---------------------------------------------------------------------------

TEST_F(Usuarios, SupervisorGate)
{
    // ANA, BETO and VELHO have profile 2 and CAIO profile 3. The list offers just ANA and BETO, so
    // inactive VELHO and CAIO's profile are left out.
    usuario(QStringLiteral("ANA"), QStringLiteral("ANA1"), 2);
    usuario(QStringLiteral("BETO"), QStringLiteral("BETO1"), 2);
    usuario(QStringLiteral("VELHO"), QStringLiteral("VELHO1"), 2, true);
    usuario(QStringLiteral("CAIO"), QStringLiteral("CAIO1"), 3);
    const QString Selecione = QStringLiteral("Selecione Usuário");
    const QString Invalida = QStringLiteral("Senha inválida!");

    struct Caso
    {
        const char *nome;
        bool condicao;
        std::function<void(TFormSupervisor &)> script;
        bool segue;
        QStringList mensagens;
    };
    // Chooses a login, types the password, then two Enters: the first moves on to LIBERAR, the
    // second presses it.
    auto senha = [](TFormSupervisor &f, const char *login, const char *texto) {
        escolhe(f.cbEmpresa, QString::fromLatin1(login));
        f.Edit2->clear();
        digita(f.Edit2, QString::fromLatin1(texto));
        enter(f.Edit2);       // Enter moves on to LIBERAR
        enter(f.BitBtn1);     // and presses it
    };
    // A false condition passes with no window, closing refuses, and a password of another
    // supervisor or of a non-supervisor gets "Senha inválida!". An empty choice gets "Selecione
    // Usuário" and the window stays open.
    const Caso casos[] = {
        {"condition false", false, nullptr, true, {}},
        {"closed", true, [](TFormSupervisor &f) { f.BitBtn2->click(); }, false, {}},
        {"right password, lower case", true, [&](TFormSupervisor &f) { senha(f, "BETO", "beto1"); }, true, {}},
        {"another supervisor's password", true,
         [&](TFormSupervisor &f) {
             senha(f, "ANA", "BETO1");
             f.BitBtn2->click();
         },
         false, {Invalida}},
        {"no choice, then a choice", true,
         [&](TFormSupervisor &f) {
             digita(f.Edit2, QStringLiteral("ANA1"));
             f.BitBtn1->click();
             EXPECT_TRUE(f.isVisible());
             senha(f, "ANA", "ANA1");
         },
         true, {Selecione}},
        {"not a supervisor", true, [&](TFormSupervisor &f) { senha(f, "ANA", "CAIO1"); f.BitBtn2->click(); },
         false, {Invalida}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        dialogs.clear();
        dados->vAutorizar = true;  // a left-over from an earlier authorisation counts for nothing
        QStringList lista;
        dialogs.onWindow(QStringLiteral("FormSupervisor"), [&](QDialog &d) {
            auto &f = static_cast<TFormSupervisor &>(d);
            // While shown, the global FormSupervisor points at the open window; after the gate
            // returns it is null, as checked at the end.
            EXPECT_EQ(FormSupervisor, &f);
            for (int i = 0; i < f.cbEmpresa->count(); ++i)
                lista << f.cbEmpresa->itemText(i);
            c.script(f);
        });
        EXPECT_EQ(SupervisorAutoriza(c.condicao), c.segue);
        EXPECT_EQ(dialogs.texts(), c.mensagens);
        // The window opens once per call, and only when the condition is true.
        EXPECT_EQ(dialogs.windowsShown().size(), c.condicao ? 1 : 0);
        if (c.condicao) {
            EXPECT_EQ(lista, (QStringList{QStringLiteral("ANA"), QStringLiteral("BETO")}));
        }
    }
    EXPECT_TRUE(FormSupervisor.isNull());
}

TEST_F(Usuarios, SupervisorGateShowsTheCallersHeading)
{
    const QString bloqueado =
        QStringLiteral("ATENÇÃO: CLIENTE ESTÁ BLOQUIADO! CHAME O SUPERVISOR PARA AUTORIZAR A VENDA.");
    QStringList titulos;
    dialogs.onWindow(QStringLiteral("FormSupervisor"), [&](QDialog &d) {
        titulos << static_cast<TFormSupervisor &>(d).labelTitulo->text();
        EXPECT_EQ(d.windowTitle(), QStringLiteral("SUPERVISOR"));
    });
    // The handler only reads the heading and answers nothing, so both calls refuse.
    EXPECT_FALSE(SupervisorAutoriza(true));
    EXPECT_FALSE(SupervisorAutoriza(true, bloqueado));
    // With no heading passed, the default text is shown.
    EXPECT_EQ(titulos, (QStringList{QStringLiteral("Para proseguir você deve solicitar a senha do supervisor"), bloqueado}));
}

// ---- password windows ---------------------------------------------------------------------

TEST_F(Usuarios, SenhaFormAppliesTheRulesOnOk)
{
    uc->CurrentUser.UserName = QStringLiteral("Maria");
    uc->CurrentUser.UserLogin = QStringLiteral("MARIA");
    struct Caso { const char *senha; const char *confirmacao; bool esc; int resultado; QStringList mensagens; };
    // The fields upper-case as typed: "çã9" reads as "ÇÃ9" and matches its confirmation, and "jos"
    // becomes "JOS", inside login JOSE. Esc rejects without any rule or message.
    const Caso casos[] = {
        {"9876", "9876", false, QDialog::Accepted, {}},
        {"çã9", "ÇÃ9", false, QDialog::Accepted, {}},  // upper case as typed
        {"1234", "1234", false, QDialog::Rejected, {QStringLiteral("Proibido utilizar senhas obvias!")}},
        {"jos", "jos", false, QDialog::Rejected, {QStringLiteral("Proibido utilizar senhas obvias!")}},
        {"1A2B", "1A2C", false, QDialog::Rejected,
         {QStringLiteral("Os campos: Nova Senha e Confirmação devem ser iguais.")}},
        {"", "", false, QDialog::Rejected, {QStringLiteral("Informe a senha.")}},
        {"1234", "", true, QDialog::Rejected, {}},  // Esc skips the rules
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.senha);
        dialogs.clear();
        QString lida;
        dialogs.onWindow(QStringLiteral("SenhaForm"), [&](QDialog &d) {
            auto &s = static_cast<TSenhaForm &>(d);
            digita(s.edtSenha, QString::fromUtf8(c.senha));
            digita(s.edtConfirmaSenha, QString::fromUtf8(c.confirmacao));
            lida = s.edtSenha->text();
            QTest::keyClick(s.edtConfirmaSenha, c.esc ? Qt::Key_Escape : Qt::Key_Return);
        });
        TSenhaForm form;
        form.fUserControl = uc.get();
        // Sets the name and login of the user whose password is set; the title quotes that login.
        form.defineUsuario(QStringLiteral("José"), QStringLiteral("JOSE"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Definir senha do usuário : \"JOSE\""));
        EXPECT_EQ(ui::execModal(form), c.resultado);
        EXPECT_EQ(dialogs.texts(), c.mensagens);
        // Read right after typing, so the field itself upper-cased the text, non-ASCII letters
        // included.
        EXPECT_EQ(lida, QString::fromUtf8(c.senha).toUpper());
    }
}

TEST_F(Usuarios, TrocaSenhaChangesTheOwnPasswordOnce)
{
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("SOL42"), 0, false, QStringLiteral("Ana Lima"));
    // ANA is logged on, and her name "Ana Lima" makes "LIMA" an obvious password in the fourth
    // case.
    uc->CurrentUser = {ana, QStringLiteral("Ana Lima"), QStringLiteral("ANA"), {}, 0, false, {}};
    struct Caso { const char *atual; const char *nova; const char *confirma; const char *mensagem; };
    // Run in order inside one opening. Each refused case leaves the window open with its message,
    // and only the last, typed in lower case, is accepted and closes it.
    const Caso casos[] = {
        {"SOL41", "LUA7", "LUA7", "Senha Atual não confere!"},
        {"SOL42", "SOL42", "SOL42", "Nova senha igual a senha atual"},
        {"SOL42", "LUA7", "LUA8", "Os campos: Nova Senha e Confirmação devem ser iguais."},
        {"SOL42", "LIMA", "LIMA", "Proibido utilizar senhas obvias!"},
        {"SOL42", "", "", "Informe a senha."},
        {"sol42", "lua7", "lua7", "Senha alterada com sucesso!"},
    };
    bool fechou = false;
    dialogs.onWindow(QStringLiteral("TrocaSenha"), [&](QDialog &d) {
        auto &t = static_cast<TTrocaSenha &>(d);
        EXPECT_FALSE(t.ForcarTroca);
        EXPECT_EQ(t.windowTitle(), QStringLiteral("Segurança"));
        for (const Caso &c : casos) {
            // Emptied per case so no text carries over from the previous attempt.
            for (QLineEdit *e : {t.EditAtu, t.EditNova, t.EditConfirma})
                e->clear();
            digita(t.EditAtu, QString::fromLatin1(c.atual));
            digita(t.EditNova, QString::fromLatin1(c.nova));
            digita(t.EditConfirma, QString::fromLatin1(c.confirma));
            enter(t.EditConfirma);
        }
        fechou = !t.isVisible();
    });
    // True only after an accepted change, with one message recorded per case, in case order.
    EXPECT_TRUE(uc->TrocaSenha());
    EXPECT_TRUE(fechou);
    QStringList esperado;
    for (const Caso &c : casos)
        esperado << QString::fromUtf8(c.mensagem);
    EXPECT_EQ(dialogs.texts(), esperado);
    const QString guardada = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCLOGIN = 'ANA'")).value(0);
    // The stored value is a hash, so the new password is checked through CheckPassword.
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("LUA7"), guardada));

    // cancelled: nothing changes
    dialogs.clear();
    dialogs.onWindow(QStringLiteral("TrocaSenha"), [](QDialog &d) {
        auto &t = static_cast<TTrocaSenha &>(d);
        digita(t.EditAtu, QStringLiteral("LUA7"));
        QTest::keyClick(t.EditAtu, Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible());
    });
    // Escape closes with no message, the call returns false and the stored hash is unchanged.
    EXPECT_FALSE(uc->TrocaSenha());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCLOGIN = 'ANA'")).value(0), guardada);
}

} // namespace
