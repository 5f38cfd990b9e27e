#include "FbApi.h"

#include <ibase.h>
#include <iberror.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

namespace tavo::db::fb {

Firebird::IMaster *master()
{
    static Firebird::IMaster *m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil *util()
{
    return master()->getUtilInterface();
}

namespace {
std::atomic<long> heldInterfaces{0};
}

long liveInterfaces()
{
    return heldInterfaces.load(std::memory_order_relaxed);
}

void detail::countInterfaces(int delta)
{
    heldInterfaces.fetch_add(delta, std::memory_order_relaxed);
}

void rethrowAsDbError(const QString &sql, const QString &lead)
{
    rethrowTranslated([&](const Firebird::IStatus *status) { return toDbError(status, sql, lead); });
}

namespace {

DbError::Kind kindOf(const std::vector<long> &codes)
{
    for (long c : codes) {
        switch (c) {
        case isc_unique_key_violation:
        case isc_no_dup:
            return DbError::Kind::UniqueViolation;
        case isc_deadlock:
        case isc_lock_conflict:
        case isc_update_conflict:
        case isc_lock_timeout:
            return DbError::Kind::LockConflict;
        case isc_not_valid:
        case isc_not_valid_for:
            return DbError::Kind::NotNull;
        case isc_arith_except:
        case isc_string_truncation:
        case isc_numeric_out_of_range:
        case isc_transliteration_failed:
            return DbError::Kind::Overflow;
        case isc_network_error:
        case isc_net_read_err:
        case isc_net_write_err:
        case isc_lost_db_connection:
        case isc_conn_lost:
        case isc_shutdown:
        case isc_att_shutdown:
            return DbError::Kind::ConnectionLost;
        case isc_io_error:
        case isc_unavailable:
        case isc_login:
            return DbError::Kind::Connection;
        default:
            break;
        }
    }
    return DbError::Kind::Other;
}

QString leadOf(DbError::Kind kind)
{
    switch (kind) {
    case DbError::Kind::UniqueViolation:
        return QStringLiteral("Já existe um registro com esta chave.");
    case DbError::Kind::LockConflict:
        return QStringLiteral("O registro está sendo alterado em outro terminal. Tente novamente.");
    case DbError::Kind::NotNull:
        return QStringLiteral("Um campo obrigatório ficou sem valor.");
    case DbError::Kind::Overflow:
        return QStringLiteral("Um valor não cabe no campo do banco de dados.");
    case DbError::Kind::Connection:
        return QStringLiteral("Não foi possível conectar ao banco de dados.");
    default:
        return QStringLiteral("O banco de dados recusou a operação.");
    }
}

struct StatusInfo
{
    std::vector<long> codes;    // gds codes, the primary one first
    std::vector<long> osErrors; // the system's error numbers (errno) it carries
    std::vector<std::pair<long, QStringList>> texts; // each gds code with its text arguments
};

// A server sends the system's error as its text, not its number.
long errnoOfText(const char *text)
{
    const QByteArray t(text);
    for (long e : {long(ENOENT), long(EACCES), long(EPERM)})
        if (t == std::strerror(int(e)))
            return e;
    if (t == "No such file or directory")
        return ENOENT;
    if (t == "Permission denied")
        return EACCES;
    return 0;
}

StatusInfo statusInfo(const intptr_t *v)
{
    StatusInfo info;
    while (v && *v != isc_arg_end) {
        const intptr_t type = v[0];
        if (type == isc_arg_gds) {
            info.codes.push_back(static_cast<long>(v[1]));
            info.texts.emplace_back(static_cast<long>(v[1]), QStringList());
        } else if (type == isc_arg_string && !info.texts.empty())
            info.texts.back().second.append(QString::fromUtf8(reinterpret_cast<const char *>(v[1])));
        else if (type == isc_arg_cstring && !info.texts.empty())
            info.texts.back().second.append(
                QString::fromUtf8(reinterpret_cast<const char *>(v[2]), static_cast<qsizetype>(v[1])));
        else if (type == isc_arg_unix)
            info.osErrors.push_back(static_cast<long>(v[1]));
        else if (type == isc_arg_interpreted)
            info.osErrors.push_back(errnoOfText(reinterpret_cast<const char *>(v[1])));
        v += (type == isc_arg_cstring) ? 3 : 2;
    }
    return info;
}

QString statusText(Firebird::IStatus *st)
{
    char text[4096];
    util()->formatStatus(text, sizeof text, st);
    return QString::fromUtf8(text).trimmed();
}

bool has(const std::vector<long> &list, long value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// The table and the columns a duplicate key or a missing value names, for the window to name
// its field.
void nameTarget(DbError &error, const StatusInfo &info)
{
    QString table;
    for (const auto &[code, args] : info.texts) {
        if (code == isc_unique_key_violation && args.size() >= 2)
            table = args[1];                     // a unique index of its own (isc_no_dup) names none
        else if (code == isc_idx_key_value && !args.isEmpty())
            error.setTarget(table, keyColumns(args[0]));
        else if ((code == isc_not_valid_for || code == isc_not_valid) && !args.isEmpty()) {
            const QStringList names = quotedNames(args[0]);
            error.setTarget(names.size() > 1 ? names.front() : QString(), {names.back()});
        }
    }
}

// The text of an exception a trigger or procedure of the database raised (its name, then its
// text, follow isc_except): the database's own rule, written for the people who meet it.
QString exceptionText(const StatusInfo &info)
{
    bool raised = false;
    QStringList texts;
    for (const auto &[code, args] : info.texts) {
        if (code == isc_except)
            raised = true;
        else if (raised && code == isc_random && !args.isEmpty())
            texts.append(args.front());
        else if (raised)
            break;
    }
    return texts.size() >= 2 ? texts[1].trimmed() : QString();
}

} // namespace

DbError toDbError(const Firebird::IStatus *status, const QString &sql, const QString &lead)
{
    auto *st = const_cast<Firebird::IStatus *>(status);
    const QString text = statusText(st);
    const intptr_t *errors = st->getErrors();
    StatusInfo info = statusInfo(errors);

    char state[6] = {0};
    fb_sqlstate(state, reinterpret_cast<const ISC_STATUS *>(errors));

    DbError::Kind kind = kindOf(info.codes);
    // Firebird 3 reports a row that another transaction erased and committed while this one
    // waited for it in this bare text alone (later versions as an update conflict).
    if (kind == DbError::Kind::Other && has(info.codes, isc_random) && text.contains(QLatin1String("cannot update erased record")))
        kind = DbError::Kind::LockConflict;
    const QString raised = exceptionText(info);
    QString message;
    if (kind == DbError::Kind::ConnectionLost && lead.isEmpty())
        message = QStringLiteral("A conexão com o banco de dados foi perdida.");
    else if (has(info.codes, isc_no_priv))
        // Firebird names the right and the table: that goes to the log, the user gets words.
        message = (lead.isEmpty() ? QString() : lead + QLatin1Char('\n'))
                  + QStringLiteral("O usuário do banco de dados (USUARIO em Config.ini) não tem permissão para esta "
                                   "operação. Peça ao responsável pelo banco de dados que lhe dê acesso.");
    else
        // Firebird's text names constraints, tables and values: it goes to the log (detail). An
        // exception of the database's own rules is shown with its text.
        message = (lead.isEmpty() ? leadOf(kind) : lead)
                  + (raised.isEmpty() ? QString() : QLatin1Char('\n') + raised);
    const QString detail = sql.isEmpty() ? text : sql + QLatin1Char('\n') + text;
    const long primary = info.codes.empty() ? 0 : info.codes.front();
    DbError error(message, kind, primary, QString::fromLatin1(state), detail, info.codes);
    nameTarget(error, info);
    return error;
}

DbError toConnectError(const Firebird::IStatus *status, const QString &target, bool local,
                       const QString &user)
{
    auto *st = const_cast<Firebird::IStatus *>(status);
    const QString text = statusText(st);
    const StatusInfo info = statusInfo(st->getErrors());
    const QString file = target.section(QLatin1Char(':'), local ? 0 : 1);
    const QString server = target.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('/'), 0, 0);
    const QString port = target.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('/'), 1, 1);

    QString cause;
    if (has(info.codes, isc_login)) {
        cause = QStringLiteral("O servidor recusou o usuário %1 ou a sua senha (USUARIO e SENHA em Config.ini).").arg(user);
    } else if (has(info.osErrors, ENOENT)) {
        cause = QStringLiteral("O arquivo do banco de dados %1 não existe.").arg(local ? target : file);
    } else if (has(info.osErrors, EACCES) || has(info.osErrors, EPERM) || has(info.codes, isc_no_priv)) {
        cause = local ? QStringLiteral("Este usuário do sistema não tem permissão para abrir o arquivo %1.").arg(target)
                      : QStringLiteral("O usuário do servidor de banco de dados não tem permissão para abrir o arquivo %1.").arg(file);
    } else if (has(info.codes, isc_network_error) || has(info.codes, isc_net_connect_err)) {
        cause = QStringLiteral("O servidor %1 não respondeu na porta %2: ele está desligado, a porta está errada ou a rede "
                               "está fora do ar.").arg(server, port);
    } else if (has(info.codes, isc_io_error) || has(info.codes, isc_bad_db_format) || has(info.codes, isc_db_corrupt)
               || has(info.codes, isc_badblk) || has(info.codes, isc_io_read_err)) {
        cause = QStringLiteral("O arquivo %1 não é um banco de dados válido ou está danificado.").arg(local ? target : file);
    } else if (has(info.codes, isc_shutdown) || has(info.codes, isc_shutinprog) || has(info.codes, isc_unavailable)) {
        cause = QStringLiteral("O banco de dados %1 está fechado para manutenção ou o servidor não está disponível.").arg(target);
    } else {
        cause = QStringLiteral("Não foi possível abrir o banco de dados %1.").arg(target);
    }

    char state[6] = {0};
    fb_sqlstate(state, reinterpret_cast<const ISC_STATUS *>(st->getErrors()));
    const long primary = info.codes.empty() ? 0 : info.codes.front();
    return DbError(cause, DbError::Kind::Connection, primary, QString::fromLatin1(state),
                   QStringLiteral("Conexão com %1\n%2").arg(target, text), info.codes);
}

} // namespace tavo::db::fb
