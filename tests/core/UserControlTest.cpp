// The user-control engine on the program's database: users, the initial login, rights and
// the password rules.

#include "UsuariosNoBanco.h"

using namespace tavo;
using namespace tavo::test;

// ANA is stored first, then each bad input goes through AddUser. Every refusal must be a
// UserControlError with the exact message, and none may add a row.
TEST_F(Usuarios, AddUserStoresASaltedHashUnderTheOneRule)
{
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("sol42"));
    const QString guardada = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCLOGIN = 'ANA'")).value(0);
    // The stored value starts with the scheme name (PBKDF2 over SHA-256) before the hash data, so
    // the column never holds the typed password.
    EXPECT_TRUE(guardada.startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("SOL42"), guardada));  // normalised to upper case
    // The lower-case form also matches, because checking normalises the input the same way storing
    // does.
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("sol42"), guardada));
    EXPECT_FALSE(usercontrol::CheckPassword(QStringLiteral("SOL43"), guardada));

    struct Caso { const char *login; const char *senha; const char *erro; };
    // Three spaces fail like the empty login, so the login is trimmed before the check. "ana"
    // clashes with the stored "ANA", so the duplicate check ignores case. Eleven characters is one
    // more than the ten allowed.
    const Caso casos[] = {
        {"", "X1", "Atenção, o campo login é obrigatório!"},
        {"   ", "X1", "Atenção, o campo login é obrigatório!"},
        {"ana", "X1", "O Usuário \"ana\" já está cadastrado no sistema !!"},
        {"BETO", "", "Informe a senha."},
        {"BETO", "ABCDEFGHIJK", "A senha deve ter no máximo 10 caracteres."},
    };
    for (const Caso &c : casos) {
        // Several cases share a login, so the trace labels each failure with both login and
        // password.
        SCOPED_TRACE(c.login + std::string("/") + c.senha);
        try {
            usuario(QString::fromUtf8(c.login), QString::fromUtf8(c.senha));
            ADD_FAILURE() << "accepted";
        } catch (const UserControlError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
        }
    }
    // Only ANA's row is left, so each refused AddUser left the table as it was.
    EXPECT_EQ(coluna(QStringLiteral("select count(*) from UCTABUSERS")), QStringList{QStringLiteral("1")});

    uc->ChangePassword(ana, QStringLiteral("lua7"));
    // ANA is the first row of an empty table, so her key is 1.
    const QString nova = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCIDUSER = 1")).value(0);
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("LUA7"), nova));
    // ChangePassword applies the same length rule as AddUser: twelve characters are refused, and
    // so is an id with no row.
    EXPECT_THROW(uc->ChangePassword(ana, QStringLiteral("LUA777777777")), UserControlError);
    EXPECT_THROW(uc->ChangePassword(99, QStringLiteral("LUA7")), UserControlError);
}

TEST_F(Usuarios, ChangeUserChecksTheLoginAndProtectsTheInitialLogin)
{
    // SUPORTE is the initial login: later cases check that it can be neither renamed nor made
    // inactive.
    const int suporte = usuario(QStringLiteral("SUPORTE"), QStringLiteral("S1"));
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"));
    usuario(QStringLiteral("BETO"), QStringLiteral("B1"));
    // ExisteUsuario compares logins regardless of case. When an id is given, that row is left out,
    // so a user never clashes with herself.
    EXPECT_TRUE(uc->ExisteUsuario(QStringLiteral("beto")));
    EXPECT_FALSE(uc->ExisteUsuario(QStringLiteral("ANA"), ana));

    UCUser u;
    u.Name = QStringLiteral("ANA MARIA");
    u.Email = QStringLiteral("ana@loja.com");
    u.Profile = 2;
    u.Login = QStringLiteral("ana");  // her own login in other case: no clash with herself
    // The login is kept as typed, lower case included, along with the name, profile and active
    // flag shown in the row below.
    uc->ChangeUser(ana, u);
    EXPECT_EQ(coluna(QStringLiteral("select UCLOGIN || '|' || UCUSERNAME || '|' || UCPROFILE || '|' || UCINATIVE "
                                    "from UCTABUSERS where UCIDUSER = 2")),
              QStringList{QStringLiteral("ana|ANA MARIA|2|0")});

    struct Caso { int id; const char *login; bool inativo; const char *erro; };
    // "Beto" clashes with "BETO" despite the case. The empty login is required. SUPORTE refuses
    // both a rename and inactivation. Id 42 has no row.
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
        // u is reused across cases, so the inactive flag is set each time; only the fourth case
        // sets it.
        u.Inactive = c.inativo;
        try {
            uc->ChangeUser(c.id, u);
            ADD_FAILURE() << "accepted";
        } catch (const UserControlError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.erro));
        }
    }
    // No refused change touched the table; the logins are those left by the one accepted change.
    EXPECT_EQ(coluna(QStringLiteral("select UCLOGIN from UCTABUSERS order by UCIDUSER")),
              (QStringList{QStringLiteral("SUPORTE"), QStringLiteral("ana"), QStringLiteral("BETO")}));
}

TEST_F(Usuarios, InitialLoginIsCreatedOnlyWhenThereIsNoUser)
{
    // The initial login takes its password from the settings; the demo SUPORTE password is used so
    // CheckPassword can verify it below.
    uc->Settings.InitialPassword = senhaDoSuporte();
    // a profile the back office numbered 1, the key the generator gives first
    sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (1, 'CAIXAS', 'P')"));
    // The table holds only a profile row and no user, so the first call creates the login. The
    // second call finds a user and returns false.
    EXPECT_TRUE(uc->CriaLoginInicial());
    EXPECT_FALSE(uc->CriaLoginInicial());
    // The concatenation reads id 2, login SUPORTE, inactive 0 and privileged 1. The new user took
    // the key after the profile's 1.
    EXPECT_EQ(coluna(QStringLiteral("select UCIDUSER || UCLOGIN || UCINATIVE || UCPRIVILEGED from UCTABUSERS "
                                    "where UCTYPEREC = 'U'")),
              QStringList{QStringLiteral("2SUPORTE01")});
    EXPECT_TRUE(usercontrol::CheckPassword(
        senhaDoSuporte(), coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCIDUSER = 2")).value(0)));
}

TEST_F(Usuarios, RightsAreTheUsersAndHisProfilesOfThisProgram)
{
    // Profile 1 receives a right below, which ANA gets through her profile number.
    sql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (1, 'CAIXAS', 'P')"));
    const int suporte = usuario(QStringLiteral("SUPORTE"), QStringLiteral("S1"));
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("A1"), 1);
    uc->AddRight(1, QStringLiteral("Action_NovaVenda"));
    uc->AddRight(ana, QStringLiteral("Action_Senha"));
    uc->AddRightEX(ana, QStringLiteral("Outro Programa"), QStringLiteral("Action_Usuario"), QStringLiteral("Form"));
    // The keys are profile 1, SUPORTE 2 and ANA 3. This row gives ANA a right under another
    // module, which must not enable the action here, and neither must the UCTABRIGHTSEX row above.
    sql(QStringLiteral("insert into UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME) values (3, 'Outro', 'Action_Usuario')"));
    EXPECT_EQ(coluna(QStringLiteral("select UCMODULE || '/' || UCCOMPNAME || '/' || UCFORMNAME from UCTABRIGHTSEX")),
              QStringList{QStringLiteral("Outro Programa/Action_Usuario/Form")});

    QAction novaVenda, senha, usuarios;
    novaVenda.setObjectName(QStringLiteral("Action_NovaVenda"));
    senha.setObjectName(QStringLiteral("Action_Senha"));
    usuarios.setObjectName(QStringLiteral("Action_Usuario"));
    const QList<QAction *> acoes{&novaVenda, &senha, &usuarios};

    // ANA, profile 1, not privileged: an action is enabled when it has a right of her own or of
    // her profile, and "Action_Usuario" has neither in this module.
    uc->CurrentUser = {ana, QStringLiteral("ANA"), QStringLiteral("ANA"), {}, 1, false, {}};
    uc->ApplyRights(acoes);
    EXPECT_TRUE(novaVenda.isEnabled());
    EXPECT_TRUE(senha.isEnabled());
    EXPECT_FALSE(usuarios.isEnabled());

    // A privileged user gets "Action_Usuario" enabled with no rights row of his own.
    uc->CurrentUser = {suporte, QStringLiteral("SUPORTE"), QStringLiteral("SUPORTE"), {}, 0, true, {}};
    uc->ApplyRights(acoes);
    EXPECT_TRUE(usuarios.isEnabled());
}

TEST_F(Usuarios, NewPasswordRulesInOrder)
{
    // The logged-on user's login MARIA is a source of obvious passwords, as are the name and login
    // passed for the user whose password is set.
    uc->CurrentUser.UserName = QStringLiteral("Maria");
    uc->CurrentUser.UserLogin = QStringLiteral("MARIA");
    const QString obvia = QStringLiteral("Proibido utilizar senhas obvias!");
    struct Caso { const char *senha; const char *confirmacao; QString erro; };
    // An empty QString means accepted. The last case has a mismatched confirmation yet gets the
    // obvious-password message, so that rule is checked before the match. "OSÉ" matches the name
    // "José" only when case is ignored.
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
