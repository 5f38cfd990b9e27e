// The password entry window.

#include "UsuariosNoBanco.h"

using namespace tavo;
using namespace tavo::test;

// Each case sets a hook that types the password and its confirmation and then presses Return or
// Escape. The window is run modally, and the test checks the dialog result, the messages shown and
// that the password field holds the typed text in upper case.
TEST_F(Usuarios, SenhaFormAppliesTheRulesOnOk)
{
    uc->CurrentUser.UserName = QStringLiteral("Maria");
    uc->CurrentUser.UserLogin = QStringLiteral("MARIA");
    struct Caso { const char *senha; const char *confirmacao; bool esc; int resultado; QStringList mensagens; };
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
        // Messages from one case must not count in the next.
        dialogs.clear();
        QString lida;
        // The hook runs when the window named "SenhaForm" appears, which is inside execModal
        // below, so it must be set before.
        dialogs.onWindow(QStringLiteral("SenhaForm"), [&](QDialog &d) {
            auto &s = static_cast<TSenhaForm &>(d);
            digita(s.edtSenha, QString::fromUtf8(c.senha));
            digita(s.edtConfirmaSenha, QString::fromUtf8(c.confirmacao));
            // Read before the key is pressed, while the window is still open; "çã9" is expected
            // back as "ÇÃ9".
            lida = s.edtSenha->text();
            QTest::keyClick(s.edtConfirmaSenha, c.esc ? Qt::Key_Escape : Qt::Key_Return);
        });
        TSenhaForm form;
        form.fUserControl = uc.get();
        form.defineUsuario(QStringLiteral("José"), QStringLiteral("JOSE"));
        EXPECT_EQ(form.windowTitle(), QStringLiteral("Definir senha do usuário : \"JOSE\""));
        EXPECT_EQ(ui::execModal(form), c.resultado);
        EXPECT_EQ(dialogs.texts(), c.mensagens);
        EXPECT_EQ(lida, QString::fromUtf8(c.senha).toUpper());
    }
}

// The caption names the user's login: the window is wide enough for the title bar to show it
// whole, not cut in the middle; its buttons answer the mouse too.
TEST_F(Usuarios, SenhaFormIsAsWideAsItsCaption)
{
    TSenhaForm form;
    form.defineUsuario(QStringLiteral("Fernanda Rocha"), QStringLiteral("FERNANDA"));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    // The window is at least as wide as ui::LarguraDoTitulo reports for its caption.
    EXPECT_GE(form.width(), ui::LarguraDoTitulo(form, form.windowTitle()));
    // A mouse click on BtCancel closes the window with Rejected, like Esc.
    QTest::mouseClick(form.BtCancel, Qt::LeftButton);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), QDialog::Rejected);
}
