#pragma once

#include "usercontrol/UCLoginWindow.h"
#include "usercontrol/UCTrocaSenhaWindow.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QAbstractButton;
class QAction;

namespace tavo::db {
class Connection;
}

namespace tavo::usercontrol {

class TUserControl;

// A refusal of the engine (empty or repeated login, a password outside the rule); the text
// is meant for the user.
class UserControlError : public std::runtime_error
{
public:
    explicit UserControlError(const QString &message);
    QString message() const { return QString::fromUtf8(what()); }
};

// How this program sets the engine up.
struct UCSettings
{
    QString ApplicationID = QStringLiteral("Tavo Delivery");
    // Created when the user table holds no user; its first login forces a new password.
    QString InitialLogin = QStringLiteral("SUPORTE");
    QString InitialPassword;
    bool ProtectAdministrator = true;
    bool PasswordObligatory = false;
    int MinPasswordLength = 0;
};

struct UCCurrentUser
{
    int UserID = 0;
    QString UserName;
    QString UserLogin;
    QString Email;
    int Profile = 0;
    bool Privileged = false;
    QString IdLogon;  // this session's row of UCTABUSERSLOGGED
};

// One user as AddUser and ChangeUser write it.
struct UCUser
{
    QString Login;
    QString Name;
    QString Email;
    int Profile = 0;           // 0: no profile
    bool Privileged = false;
    bool Inactive = false;
    int UserExpired = -1;      // -1: the password never expires
    int DaysOfExpire = 10;
    std::optional<QString> Image;  // Base64 text; none leaves the stored picture alone
};

// Users, profiles and rights in UCTABUSERS, UCTABRIGHTS and UCTABRIGHTSEX; the login and the
// password change. Every write commits (deferred inside the caller's transaction scope).
class TUserControl : public QObject
{
    Q_OBJECT

public:
    explicit TUserControl(db::Connection &conn, QObject *parent = nullptr);

    db::Connection &Conexao() const { return *m_conn; }

    UCSettings Settings;
    UCCurrentUser CurrentUser;

    // The program's windows, made on demand.
    std::function<std::unique_ptr<UCLoginWindow>()> LoginWindow;
    std::function<std::unique_ptr<UCTrocaSenhaWindow>()> TrocaSenhaWindow;
    // Opens the users window (Ctrl+U); the log-off (Ctrl+L).
    std::function<void()> UserWindow;
    std::function<void()> OnLogoff;

    // Raised after a right login, with CurrentUser filled. Senha is the stored text, never
    // the typed password.
    using LoginSucessEvent =
        std::function<void(TUserControl &Sender, int IdUser, bool Privileged, const QString &Email,
                           const QString &Senha, const QString &Nome, const QString &Usuario)>;
    LoginSucessEvent OnLoginSucess;

    // Shows the login window until a user logs in (true) or the window is cancelled (false).
    // The first login with the initial login's built-in password must choose a new one.
    bool Execute();
    // Creates the initial login when the table holds no user; true when it did.
    bool CriaLoginInicial();

    int AddUser(const UCUser &user, const QString &password);
    void ChangeUser(int IdUser, const UCUser &user);
    void ChangePassword(int IdUser, const QString &password);
    // A user with this login, in any letter case, other than the row exceptId.
    bool ExisteUsuario(const QString &Login, int exceptId = 0) const;
    void AddRight(int IdUser, const QString &CompName);
    void AddRightEX(int IdUser, const QString &Module, const QString &CompName, const QString &FormName);

    // The rules a new password passes before it is stored, in order; the message of the
    // first one it fails, or empty. Obvious passwords include the logged-on user's name and
    // login and those of the user whose password is set.
    QString NewPasswordProblem(const QString &senha, const QString &confirmacao,
                               const QString &nome, const QString &login) const;

    // The logged-on user changes his own password; true when it was changed.
    bool TrocaSenha(bool forcar = false);

    // Action names the logged-on user may use: his own and his profile's, of this program.
    QSet<QString> Rights() const;
    bool IsAdministrator() const;
    // Disables the actions the logged-on user has no right to.
    void ApplyRights(const QList<QAction *> &actions) const;
    // Users window, password change and log-off.
    void BindActions(QAction *usuario, QAction *senha, QAction *logoff);
    // Removes this session's logged-users row.
    void Logoff();

private:
    struct Found;
    void confirmaLogin(UCLoginWindow &window);
    bool entra(const Found &user, const QString &senha);
    std::optional<Found> localiza(const QString &login, const QString &senha) const;
    bool gravaTroca(UCTrocaSenhaWindow &window);
    void registraLogin();
    void confereLogin(const QString &login, int exceptId) const;
    void protegeAdministrador(int IdUser, const UCUser &user) const;
    QString storedPassword(int IdUser) const;

    db::Connection *m_conn;
};

// A typed password against the stored text, under the one rule's letter case.
bool CheckPassword(const QString &typed, const QString &stored);

} // namespace tavo::usercontrol
