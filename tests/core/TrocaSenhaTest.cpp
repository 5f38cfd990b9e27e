// The change of the own password.

#include "UsuariosNoBanco.h"

using namespace tavo;
using namespace tavo::test;

TEST_F(Usuarios, TrocaSenhaChangesTheOwnPasswordOnce)
{
    const int ana = usuario(QStringLiteral("ANA"), QStringLiteral("SOL42"), 0, false, QStringLiteral("Ana Lima"));
    // ANA is the logged-on user, and her name "Ana Lima" is what makes "LIMA" count as an obvious
    // password in the fourth case.
    uc->CurrentUser = {ana, QStringLiteral("Ana Lima"), QStringLiteral("ANA"), {}, 0, false, {}};
    struct Caso { const char *atual; const char *nova; const char *confirma; const char *mensagem; };
    // The cases run in order inside one opening of the window. Each refused case shows its message
    // and leaves the window open. Only the last one, typed in lower case and upper-cased by the
    // fields, is accepted and closes it.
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
            // The fields are emptied before each case so its text is not appended to what the
            // previous case typed.
            for (QLineEdit *e : {t.EditAtu, t.EditNova, t.EditConfirma})
                e->clear();
            digita(t.EditAtu, QString::fromLatin1(c.atual));
            digita(t.EditNova, QString::fromLatin1(c.nova));
            digita(t.EditConfirma, QString::fromLatin1(c.confirma));
            enter(t.EditConfirma);
        }
        fechou = !t.isVisible();
    });
    // TrocaSenha returns true after an accepted change, and the dialogs have recorded exactly one
    // message per case, in case order.
    EXPECT_TRUE(uc->TrocaSenha());
    EXPECT_TRUE(fechou);
    QStringList esperado;
    for (const Caso &c : casos)
        esperado << QString::fromUtf8(c.mensagem);
    EXPECT_EQ(dialogs.texts(), esperado);
    // Only a hash is stored, so the new password is verified through CheckPassword rather than
    // compared as text.
    const QString guardada = coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCLOGIN = 'ANA'")).value(0);
    EXPECT_TRUE(usercontrol::CheckPassword(QStringLiteral("LUA7"), guardada));

    // cancelled: nothing changes
    dialogs.clear();
    // Escape after typing closes the window with no message. TrocaSenha returns false and the
    // stored hash stays equal to the one read above.
    dialogs.onWindow(QStringLiteral("TrocaSenha"), [](QDialog &d) {
        auto &t = static_cast<TTrocaSenha &>(d);
        digita(t.EditAtu, QStringLiteral("LUA7"));
        QTest::keyClick(t.EditAtu, Qt::Key_Escape);
        EXPECT_FALSE(t.isVisible());
    });
    EXPECT_FALSE(uc->TrocaSenha());
    EXPECT_TRUE(dialogs.texts().isEmpty());
    EXPECT_EQ(coluna(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCLOGIN = 'ANA'")).value(0), guardada);
}
