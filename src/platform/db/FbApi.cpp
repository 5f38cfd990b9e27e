#include "FbApi.h"

#include <ibase.h>
#include <iberror.h>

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
            return DbError::Kind::Overflow;
        case isc_network_error:
        case isc_io_error:
        case isc_conn_lost:
        case isc_shutdown:
        case isc_unavailable:
        case isc_login:
            return DbError::Kind::Connection;
        default:
            break;
        }
    }
    return DbError::Kind::Other;
}

// Every gds code of a status vector, the primary one first.
std::vector<long> gdsCodes(const intptr_t *v)
{
    std::vector<long> codes;
    while (v && *v != isc_arg_end) {
        const intptr_t type = v[0];
        if (type == isc_arg_gds)
            codes.push_back(static_cast<long>(v[1]));
        v += (type == isc_arg_cstring) ? 3 : 2;
    }
    return codes;
}

} // namespace

DbError toDbError(const Firebird::IStatus *status, const QString &context)
{
    auto *st = const_cast<Firebird::IStatus *>(status);
    char text[2048];
    util()->formatStatus(text, sizeof text, st);
    const intptr_t *errors = st->getErrors();
    const std::vector<long> codes = gdsCodes(errors);

    char state[6] = {0};
    fb_sqlstate(state, reinterpret_cast<const ISC_STATUS *>(errors));

    QString message = QString::fromUtf8(text).trimmed();
    if (!context.isEmpty())
        message = context + QLatin1Char('\n') + message;
    return DbError(message, kindOf(codes), codes.empty() ? 0 : codes.front(),
                   QString::fromLatin1(state));
}

} // namespace tavo::db::fb
