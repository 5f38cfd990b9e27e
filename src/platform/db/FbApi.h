#pragma once

// Internal to the data layer: the bits of Firebird's client API that several files share.

#include "DbError.h"

#include <QStringList>

#include <firebird/Interface.h>

#include <type_traits>
#include <utility>

namespace tavo::db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns a failed status into the program's error: a message in words (`lead`, or one chosen by
// the kind of failure), the statement and Firebird's full status in its detail, the table and
// columns of a duplicate key or a missing value in its target.
DbError toDbError(const Firebird::IStatus *status, const QString &sql = {}, const QString &lead = {});

// Why an attach failed, in words a user can act on: the file is missing, damaged or not
// readable by the database's user, the server does not answer, the login is refused.
DbError toConnectError(const Firebird::IStatus *status, const QString &target, bool local,
                       const QString &user);

// The names in Firebird's texts (FbNames.cpp): the identifiers of `"PESSOA"."CODIGO"` (a bare
// name as it is), and the columns of a key's value `("A" = 1, "B" = 'x, y')`. Firebird does not
// double a quote inside a text value, so a value that holds `', "C" = '` itself reads as more
// columns than the key has (a window then names no field).
QStringList quotedNames(const QString &text);
QStringList keyColumns(const QString &text);

// Interfaces the layer holds now, across every connection: each interface the API hands out
// goes into a Ref at once, so this is what a failing path would leave behind. For tests.
long liveInterfaces();

namespace detail {
void countInterfaces(int delta);
}

// The release rule, in one place. Owns one interface of the client API and gives it back when
// it goes: release() for a reference-counted one (attachment, transaction, statement, result
// set, blob, metadata and its builder), dispose() for a disposable one (status, parameter-block
// builder). Calls that end an interface and release it when they succeed (close, free,
// commit, rollback, detach) go through end(): when such a call throws, the interface is still
// held here and the destructor releases it, so no path leaks.
template <class T>
class Ref
{
    static_assert(std::is_base_of_v<Firebird::IReferenceCounted, T> || std::is_base_of_v<Firebird::IDisposable, T>,
                  "an interface of the client API");

public:
    Ref() = default;
    explicit Ref(T *p) { reset(p); }
    ~Ref() { reset(); }
    Ref(Ref &&o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    Ref &operator=(Ref &&o) noexcept
    {
        if (this != &o) {
            reset();
            m_p = std::exchange(o.m_p, nullptr);
        }
        return *this;
    }
    Ref(const Ref &) = delete;
    Ref &operator=(const Ref &) = delete;

    T *get() const { return m_p; }
    T *operator->() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }

    void reset(T *p = nullptr)
    {
        if (p)
            detail::countInterfaces(1);
        if (T *old = std::exchange(m_p, p))
            giveBack(old);
    }

    // Runs call(interface), a call that releases the interface when it succeeds; then holds
    // nothing. When the call throws, the interface stays held.
    template <class F>
    void end(F &&call)
    {
        if (!m_p)
            return;
        std::forward<F>(call)(m_p);
        m_p = nullptr;
        detail::countInterfaces(-1);
    }

private:
    static void giveBack(T *p)
    {
        detail::countInterfaces(-1);
        if constexpr (std::is_base_of_v<Firebird::IDisposable, T>)
            p->dispose();
        else
            p->release();
    }

    T *m_p = nullptr;
};

// An IStatus with the throwing wrapper the API's template methods expect.
class Status
{
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status.get()) {}
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Ref<Firebird::IStatus> m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Inside a catch block: rethrows the exception in flight, a failure of the client API as the
// error toError makes of its status. The one place such a failure is caught to be turned
// into the program's error (rethrowAsDbError, guarded and Connection::run come here).
template <class ToError>
[[noreturn]] void rethrowTranslated(ToError &&toError)
{
    try {
        throw;
    } catch (const Firebird::FbException &e) {
        throw toError(e.getStatus());
    }
}

// For what a closing or dead connection leaves to free: a failure there helps no one, and
// the interface stays with its owner, which releases it.
template <class F>
void quietly(F &&f)
{
    try {
        std::forward<F>(f)();
    } catch (const Firebird::FbException &) {
    }
}

} // namespace tavo::db::fb
