#include "UserControl.h"

#include "PasswordHash.h"
#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "sys/Clock.h"
#include "sys/Machine.h"
#include "ui/Dialogs.h"

#include <QAbstractButton>
#include <QAction>
#include <QUuid>

namespace tavo::usercontrol {

namespace {

// The columns a user row takes from UCUser, bound alike by adding and changing.
void bindUser(db::Query &q, const UCUser &user)
{
    q.paramByName(QStringLiteral("NOME")).setAsString(user.Name);
    q.paramByName(QStringLiteral("LOGIN")).setAsString(user.Login);
    q.paramByName(QStringLiteral("EMAIL")).setAsString(user.Email);
    q.paramByName(QStringLiteral("PRIV")).setAsInteger(user.Privileged ? 1 : 0);
    q.paramByName(QStringLiteral("PERFIL")).setAsInteger(user.Profile);
    q.paramByName(QStringLiteral("EXPIRA")).setAsInteger(user.UserExpired);
    q.paramByName(QStringLiteral("DIAS")).setAsInteger(user.DaysOfExpire);
    q.paramByName(QStringLiteral("INATIVO")).setAsInteger(user.Inactive ? 1 : 0);
}

const QString Obvias = QStringLiteral("abcdeasdfqwerzxcv1234567890321654987teste");
constexpr int LoginWidth = 30;

void aviso(const QString &texto)
{
    ui::showMessage(ui::TituloPrograma, texto, ui::MessageIcon::Warning);
}

// A slot must not let an exception into Qt's event handling: the user sees its text.
template <class F>
void comAviso(F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        ui::showMessage(ui::TituloPrograma, QString::fromUtf8(e.what()), ui::MessageIcon::Error);
    }
}

// The one rule, applied to every password the engine stores.
QString hashOf(const QString &password)
{
    const QString normalised = password.toUpper();
    const QString problem = passwordProblem(normalised);
    if (!problem.isEmpty())
        throw UserControlError(problem);
    return hashPassword(normalised);
}

} // namespace

UserControlError::UserControlError(const QString &message)
    : std::runtime_error(message.toStdString())
{
}

bool CheckPassword(const QString &typed, const QString &stored)
{
    return verifyPassword(typed.toUpper(), stored);
}

// ---- engine -------------------------------------------------------------------------------

struct TUserControl::Found
{
    UCCurrentUser user;
    bool inactive = false;
};

TUserControl::TUserControl(db::Connection &conn, QObject *parent)
    : QObject(parent), m_conn(&conn)
{
}

bool TUserControl::Execute()
{
    CriaLoginInicial();
    if (!LoginWindow)
        return false;
    const std::unique_ptr<UCLoginWindow> window = LoginWindow();
    window->FUserControl = this;
    UCLoginWindow *w = window.get();
    connect(w->botaoConfirma(), &QAbstractButton::clicked, w, [this, w] { confirmaLogin(*w); });
    return ui::execModal(*w) == QDialog::Accepted && CurrentUser.UserID != 0;
}

void TUserControl::confirmaLogin(UCLoginWindow &window)
{
    comAviso([&] {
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
    CurrentUser = user.user;
    const bool embutida = !Settings.InitialPassword.isEmpty() && user.user.UserLogin == Settings.InitialLogin
                          && senha.toUpper() == Settings.InitialPassword.toUpper();
    if (embutida && !TrocaSenha(true)) {
        CurrentUser = {};
        return false;
    }
    registraLogin();
    if (OnLoginSucess)
        OnLoginSucess(*this, CurrentUser.UserID, CurrentUser.Privileged, CurrentUser.Email,
                      storedPassword(CurrentUser.UserID), CurrentUser.UserName, CurrentUser.UserLogin);
    return true;
}

// The user row whose login is exactly this one and whose stored password the typed one
// verifies against.
std::optional<TUserControl::Found> TUserControl::localiza(const QString &login, const QString &senha) const
{
    if (login.isEmpty() || login.size() > LoginWidth)
        return std::nullopt;
    db::Query q(*m_conn);
    q.setSql(QStringLiteral(
        "select UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, UCEMAIL, UCPRIVILEGED, UCPROFILE, UCINATIVE "
        "from UCTABUSERS where UCTYPEREC = 'U' and UCLOGIN = :LOGIN order by UCIDUSER"));
    q.paramByName(QStringLiteral("LOGIN")).setAsString(login);
    q.open();
    for (; !q.eof(); q.next()) {
        const QString stored = q.fieldByName(QStringLiteral("UCPASSWORD")).asString();
        if (!CheckPassword(senha, stored))
            continue;
        Found f;
        f.user.UserID = int(q.fieldByName(QStringLiteral("UCIDUSER")).asInteger());
        f.user.UserName = q.fieldByName(QStringLiteral("UCUSERNAME")).asString();
        f.user.UserLogin = q.fieldByName(QStringLiteral("UCLOGIN")).asString();
        f.user.Email = q.fieldByName(QStringLiteral("UCEMAIL")).asString();
        f.user.Profile = int(q.fieldByName(QStringLiteral("UCPROFILE")).asInteger());
        f.user.Privileged = q.fieldByName(QStringLiteral("UCPRIVILEGED")).asInteger() == 1;
        f.inactive = q.fieldByName(QStringLiteral("UCINATIVE")).asInteger() == 1;
        return f;
    }
    return std::nullopt;
}

// A row left by a session of this computer that ended without logging off is cleared, so
// that its user does not stay "logged on" for ever.
void TUserControl::registraLogin()
{
    CurrentUser.IdLogon = QUuid::createUuid().toString();
    db::inTransaction(*m_conn, [&] {
        db::Query del(*m_conn);
        del.setSql(QStringLiteral(
            "delete from UCTABUSERSLOGGED where UCMACHINENAME = :MAQUINA and UCAPPLICATIONID = :APP"));
        del.paramByName(QStringLiteral("MAQUINA")).setAsString(Machine::computerName());
        del.paramByName(QStringLiteral("APP")).setAsString(Settings.ApplicationID);
        del.execSql();
        db::Query ins(*m_conn);
        ins.setSql(QStringLiteral(
            "insert into UCTABUSERSLOGGED (UCIDLOGON, UCIDUSER, UCAPPLICATIONID, UCMACHINENAME, UCDATA) "
            "values (:ID, :USUARIO, :APP, :MAQUINA, :DATA)"));
        ins.paramByName(QStringLiteral("ID")).setAsString(CurrentUser.IdLogon);
        ins.paramByName(QStringLiteral("USUARIO")).setAsInteger(CurrentUser.UserID);
        ins.paramByName(QStringLiteral("APP")).setAsString(Settings.ApplicationID);
        ins.paramByName(QStringLiteral("MAQUINA")).setAsString(Machine::computerName());
        ins.paramByName(QStringLiteral("DATA")).setAsDateTime(Clock::now());
        ins.execSql();
    });
}

void TUserControl::Logoff()
{
    if (CurrentUser.IdLogon.isEmpty())
        return;
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("delete from UCTABUSERSLOGGED where UCIDLOGON = :ID"));
    q.paramByName(QStringLiteral("ID")).setAsString(CurrentUser.IdLogon);
    q.execSql();
    m_conn->commit();
    CurrentUser.IdLogon.clear();
}

bool TUserControl::CriaLoginInicial()
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("select count(*) from UCTABUSERS where UCTYPEREC = 'U'"));
    q.open();
    if (q.field(0).asInteger() > 0)
        return false;
    UCUser suporte;
    suporte.Login = Settings.InitialLogin;
    suporte.Name = Settings.InitialLogin;
    suporte.Privileged = true;
    AddUser(suporte, Settings.InitialPassword);
    return true;
}

// ---- users --------------------------------------------------------------------------------

void TUserControl::confereLogin(const QString &login, int exceptId) const
{
    if (login.trimmed().isEmpty())
        throw UserControlError(QStringLiteral("Atenção, o campo login é obrigatório!"));
    if (ExisteUsuario(login, exceptId))
        throw UserControlError(QStringLiteral("O Usuário \"%1\" já está cadastrado no sistema !!").arg(login));
}

bool TUserControl::ExisteUsuario(const QString &Login, int exceptId) const
{
    // Compared here rather than by the server, whose upper-casing of accented letters
    // depends on the column's collation.
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("select UCLOGIN from UCTABUSERS where UCTYPEREC = 'U' and UCIDUSER <> :ID"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(exceptId);
    q.open();
    for (; !q.eof(); q.next())
        if (q.field(0).asString().compare(Login, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

int TUserControl::AddUser(const UCUser &user, const QString &password)
{
    confereLogin(user.Login, 0);
    const QString stored = hashOf(password);
    const auto id = db::inTransaction(*m_conn, [&] {
        return db::insertWithNextKey(*m_conn, QStringLiteral("UCTABUSERS"), QStringLiteral("UCIDUSER"),
                                     [&](std::int64_t key) {
            db::Query q(*m_conn);
            q.setSql(QStringLiteral(
                "insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCLOGIN, UCPASSWORD, UCEMAIL, UCPRIVILEGED, "
                "UCPROFILE, UCUSEREXPIRED, UCUSERDAYSSUN, UCINATIVE, UCTYPEREC, UCIMAGE) "
                "values (:ID, :NOME, :LOGIN, :SENHA, :EMAIL, :PRIV, :PERFIL, :EXPIRA, :DIAS, :INATIVO, 'U', :IMAGEM)"));
            q.paramByName(QStringLiteral("ID")).setAsInteger(key);
            q.paramByName(QStringLiteral("SENHA")).setAsString(stored);
            bindUser(q, user);
            q.paramByName(QStringLiteral("IMAGEM")).setAsString(user.Image.value_or(QString()));
            q.execSql();
        });
    });
    return int(id);
}

// The initial login keeps its login and stays active: it is the way back in.
void TUserControl::protegeAdministrador(int IdUser, const UCUser &user) const
{
    if (!Settings.ProtectAdministrator)
        return;
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("select UCLOGIN from UCTABUSERS where UCIDUSER = :ID"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(IdUser);
    q.open();
    if (!q.isEmpty() && q.field(0).asString() == Settings.InitialLogin
        && (user.Login != Settings.InitialLogin || user.Inactive))
        throw UserControlError(QStringLiteral("O login \"%1\" não pode ser alterado nem inativado.")
                                   .arg(Settings.InitialLogin));
}

void TUserControl::ChangeUser(int IdUser, const UCUser &user)
{
    confereLogin(user.Login, IdUser);
    protegeAdministrador(IdUser, user);
    const QString imagem = user.Image ? QStringLiteral(", UCIMAGE = :IMAGEM") : QString();
    db::Query q(*m_conn);
    q.setSql(QStringLiteral(
        "update UCTABUSERS set UCUSERNAME = :NOME, UCLOGIN = :LOGIN, UCEMAIL = :EMAIL, UCPRIVILEGED = :PRIV, "
        "UCPROFILE = :PERFIL, UCUSEREXPIRED = :EXPIRA, UCUSERDAYSSUN = :DIAS, UCINATIVE = :INATIVO%1 "
        "where UCIDUSER = :ID and UCTYPEREC = 'U'").arg(imagem));
    bindUser(q, user);
    if (user.Image)
        q.paramByName(QStringLiteral("IMAGEM")).setAsString(*user.Image);
    q.paramByName(QStringLiteral("ID")).setAsInteger(IdUser);
    if (q.execSql() == 0)
        throw UserControlError(QStringLiteral("Usuário %1 não encontrado.").arg(IdUser));
    m_conn->commit();
}

void TUserControl::ChangePassword(int IdUser, const QString &password)
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("update UCTABUSERS set UCPASSWORD = :SENHA where UCIDUSER = :ID and UCTYPEREC = 'U'"));
    q.paramByName(QStringLiteral("SENHA")).setAsString(hashOf(password));
    q.paramByName(QStringLiteral("ID")).setAsInteger(IdUser);
    if (q.execSql() == 0)
        throw UserControlError(QStringLiteral("Usuário %1 não encontrado.").arg(IdUser));
    m_conn->commit();
}

QString TUserControl::storedPassword(int IdUser) const
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("select UCPASSWORD from UCTABUSERS where UCIDUSER = :ID"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(IdUser);
    q.open();
    return q.isEmpty() ? QString() : q.field(0).asString();
}

// ---- rights -------------------------------------------------------------------------------

void TUserControl::AddRight(int IdUser, const QString &CompName)
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("insert into UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME) values (:ID, :MODULO, :NOME)"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(IdUser);
    q.paramByName(QStringLiteral("MODULO")).setAsString(Settings.ApplicationID);
    q.paramByName(QStringLiteral("NOME")).setAsString(CompName);
    q.execSql();
    m_conn->commit();
}

void TUserControl::AddRightEX(int IdUser, const QString &Module, const QString &CompName, const QString &FormName)
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("insert into UCTABRIGHTSEX (UCIDUSER, UCMODULE, UCCOMPNAME, UCFORMNAME) "
                            "values (:ID, :MODULO, :NOME, :FORM)"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(IdUser);
    q.paramByName(QStringLiteral("MODULO")).setAsString(Module);
    q.paramByName(QStringLiteral("NOME")).setAsString(CompName);
    q.paramByName(QStringLiteral("FORM")).setAsString(FormName);
    q.execSql();
    m_conn->commit();
}

QSet<QString> TUserControl::Rights() const
{
    db::Query q(*m_conn);
    q.setSql(QStringLiteral("select UCCOMPNAME from UCTABRIGHTS where UCMODULE = :MODULO "
                            "and (UCIDUSER = :USUARIO or UCIDUSER = :PERFIL)"));
    q.paramByName(QStringLiteral("MODULO")).setAsString(Settings.ApplicationID);
    q.paramByName(QStringLiteral("USUARIO")).setAsInteger(CurrentUser.UserID);
    q.paramByName(QStringLiteral("PERFIL")).setAsInteger(CurrentUser.Profile);
    q.open();
    QSet<QString> out;
    for (; !q.eof(); q.next())
        out.insert(q.field(0).asString());
    return out;
}

bool TUserControl::IsAdministrator() const
{
    return CurrentUser.UserID != 0 && CurrentUser.UserLogin == Settings.InitialLogin;
}

void TUserControl::ApplyRights(const QList<QAction *> &actions) const
{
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

// ---- passwords ----------------------------------------------------------------------------

QString TUserControl::NewPasswordProblem(const QString &senha, const QString &confirmacao,
                                         const QString &nome, const QString &login) const
{
    if (Settings.PasswordObligatory && senha.isEmpty())
        return QStringLiteral("A Senha é obrigatória");
    if (senha.size() < Settings.MinPasswordLength)
        return QStringLiteral("A senha deve conter no mínimo %1 caracteres").arg(Settings.MinPasswordLength);
    const QString regra = passwordProblem(senha);
    if (!regra.isEmpty())
        return regra;
    const QString obvias = Obvias + CurrentUser.UserName.toLower() + CurrentUser.UserLogin.toLower()
                           + nome.toLower() + login.toLower();
    // An empty text "occurs" in any other; an empty password is not obvious.
    if (!senha.isEmpty() && obvias.contains(senha.toLower()))
        return QStringLiteral("Proibido utilizar senhas obvias!");
    if (senha != confirmacao)
        return QStringLiteral("Os campos: Nova Senha e Confirmação devem ser iguais.");
    return {};
}

bool TUserControl::TrocaSenha(bool forcar)
{
    if (!TrocaSenhaWindow || CurrentUser.UserID == 0)
        return false;
    const std::unique_ptr<UCTrocaSenhaWindow> window = TrocaSenhaWindow();
    window->fUsercontrol = this;
    window->ForcarTroca = forcar;
    UCTrocaSenhaWindow *w = window.get();
    bool trocou = false;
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
    if (problema.isEmpty() && nova.toUpper() == window.senhaAtual().toUpper())
        problema = QStringLiteral("Nova senha igual a senha atual");
    if (!problema.isEmpty()) {
        aviso(problema);
        return false;
    }
    ChangePassword(CurrentUser.UserID, nova);
    ui::showMessage(ui::TituloPrograma, QStringLiteral("Senha alterada com sucesso!"), ui::MessageIcon::Information);
    window.ForcarTroca = false;
    window.accept();
    return true;
}

} // namespace tavo::usercontrol
