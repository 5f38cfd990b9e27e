// The user-control engine's widget side: the login and password windows it is given, and
// the actions it enables and binds.

#include "LoginWindows.h"
#include "UserControl.h"

#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QAction>

namespace tavo::usercontrol {

namespace {


// Warning box under the program title, used for refusals the user can correct. Exceptions are
// shown by comAviso as errors instead.
void aviso(const QString &texto)
{
    ui::showMessage(ui::TituloPrograma, texto, ui::MessageIcon::Warning);
}

// A slot must not let an exception into Qt's event handling: the user sees its text.
template <class F>
void comAviso(F &&f)
{
    // UserControlError derives from std::runtime_error, so the engine's refusals reach the user
    // through this catch.
    try {
        f();
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, QString::fromUtf8(e.what()), ui::MessageIcon::Error);
    }
}

} // namespace

// ---- login window -------------------------------------------------------------------------

void UCLoginWindow::cancela()
{
    // The flag has to be set first, or the reject override below would swallow the close.
    m_podeFechar = true;
    QDialog::done(QDialog::Rejected);
}

// Escape and closing the window both go through reject. They do nothing until cancela or a
// successful login sets m_podeFechar.
void UCLoginWindow::reject()
{
    if (m_podeFechar)
        QDialog::reject();
}

// ---- login --------------------------------------------------------------------------------

bool TUserControl::Execute()
{
    // Runs first so that an empty user table still has a login to try. Its result is not needed
    // here.
    CriaLoginInicial();
    if (!LoginWindow)
        return false;
    const std::unique_ptr<UCLoginWindow> window = LoginWindow();
    window->FUserControl = this;
    UCLoginWindow *w = window.get();
    // Using w as the connection's context ties the slot to the window, which the unique_ptr
    // destroys when Execute returns.
    connect(w->botaoConfirma(), &QAbstractButton::clicked, w, [this, w] { confirmaLogin(*w); });
    // Acceptance alone is not enough: entra must also have left a nonzero UserID.
    return ui::execModal(*w) == QDialog::Accepted && CurrentUser.UserID != 0;
}

void TUserControl::confirmaLogin(UCLoginWindow &window)
{
    comAviso([&] {
        // When the window's own btOKClick returns false, the click ends here with no lookup.
        if (!window.btOKClick())
            return;
        const std::optional<Found> user = localiza(window.login(), window.senha());
        if (!user) {
            aviso(QStringLiteral("Usuário ou Senha inválidos!"));
            window.senhaRecusada();
        } else if (user->inactive) {
            aviso(QStringLiteral("Atenção, seu login esta inativo"));
        } else if (entra(*user, window.senha())) {
            window.m_podeFechar = true;
            window.accept();
        }
    });
}

// The user is in once the built-in password, if that is what he typed, has been replaced.
bool TUserControl::entra(const Found &user, const QString &senha)
{
    // CurrentUser is set before TrocaSenha runs, because TrocaSenha refuses a UserID of 0 and
    // gravaTroca reads this user's id and name.
    CurrentUser = user.user;
    // With InitialLogin "SUPORTE" and InitialPassword "abc", typing "ABC" as SUPORTE counts as the
    // built-in password. The login is compared exactly, while the password ignores case. An empty
    // InitialPassword never matches.
    const bool embutida = !Settings.InitialPassword.isEmpty() && user.user.UserLogin == Settings.InitialLogin
                          && senha.toUpper() == Settings.InitialPassword.toUpper();
    if (embutida && !TrocaSenha(true)) {
        // Clearing CurrentUser keeps Execute's UserID check from passing and leaves the login
        // window open.
        CurrentUser = {};
        return false;
    }
    registraLogin();
    if (OnLoginSucess)
        OnLoginSucess(*this, CurrentUser.UserID, CurrentUser.Privileged, CurrentUser.Email,
                      storedPassword(CurrentUser.UserID), CurrentUser.UserName, CurrentUser.UserLogin);
    return true;
}

void TUserControl::ApplyRights(const QList<QAction *> &actions) const
{
    // An administrator gets every action enabled, and the rights are not queried at all.
    const bool tudo = IsAdministrator();
    const QSet<QString> direitos = tudo ? QSet<QString>() : Rights();
    for (QAction *a : actions)
        a->setEnabled(tudo || direitos.contains(a->objectName()));
}

void TUserControl::BindActions(QAction *usuario, QAction *senha, QAction *logoff)
{
    connect(usuario, &QAction::triggered, this, [this] {
        if (UserWindow)
            comAviso(UserWindow);
    });
    connect(senha, &QAction::triggered, this, [this] { TrocaSenha(false); });
    connect(logoff, &QAction::triggered, this, [this] {
        if (OnLogoff)
            comAviso(OnLogoff);
    });
}

bool TUserControl::TrocaSenha(bool forcar)
{
    // Returns false without a window when there is no factory or no one is logged on.
    if (!TrocaSenhaWindow || CurrentUser.UserID == 0)
        return false;
    const std::unique_ptr<UCTrocaSenhaWindow> window = TrocaSenhaWindow();
    window->fUsercontrol = this;
    window->ForcarTroca = forcar;
    UCTrocaSenhaWindow *w = window.get();
    bool trocou = false;
    // Capturing trocou by reference works because the window cannot outlive execModal in this
    // scope. The || keeps trocou true once a save has succeeded.
    connect(w->botaoGravar(), &QAbstractButton::clicked, w, [this, w, &trocou] {
        comAviso([&] { trocou = gravaTroca(*w) || trocou; });
    });
    ui::execModal(*w);
    return trocou;
}

bool TUserControl::gravaTroca(UCTrocaSenhaWindow &window)
{
    if (!CheckPassword(window.senhaAtual(), storedPassword(CurrentUser.UserID))) {
        aviso(QStringLiteral("Senha Atual não confere!"));
        return false;
    }
    const QString nova = window.novaSenha();
    QString problema = NewPasswordProblem(nova, window.confirmacao(), CurrentUser.UserName, CurrentUser.UserLogin);
    // Sameness is checked only after the other rules pass, and it ignores case: "abc1" after
    // "ABC1" is refused.
    if (problema.isEmpty() && nova.toUpper() == window.senhaAtual().toUpper())
        problema = QStringLiteral("Nova senha igual a senha atual");
    if (!problema.isEmpty()) {
        aviso(problema);
        return false;
    }
    // Any exception from ChangePassword is shown by the comAviso around this call, and then the
    // window stays open.
    ChangePassword(CurrentUser.UserID, nova);
    ui::showMessage(ui::TituloPrograma, QStringLiteral("Senha alterada com sucesso!"), ui::MessageIcon::Information);
    // ForcarTroca is cleared before accept, so the window is no longer in forced mode when it
    // closes.
    window.ForcarTroca = false;
    window.accept();
    return true;
}

} // namespace tavo::usercontrol
