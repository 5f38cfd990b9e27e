#pragma once

// Internal to the data layer: the bits of Firebird's client API that several files share.

#include "DbError.h"

#include <firebird/Interface.h>

#include <utility>

namespace tavo::db::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();

// Turns a failed status into the program's error: a message in words (`lead`, or one chosen by
// the kind of failure, then Firebird's own text), the statement and the full status in its
// detail.
DbError toDbError(const Firebird::IStatus *status, const QString &sql = {}, const QString &lead = {});

// Why an attach failed, in words a user can act on: the file is missing, damaged or not
// readable by the database's user, the server does not answer, the login is refused.
DbError toConnectError(const Firebird::IStatus *status, const QString &target, bool local,
                       const QString &user);

// An IStatus with the throwing wrapper the API's template methods expect; disposed at the end.
class Status
{
public:
    Status() : m_status(master()->getStatus()), m_wrapper(m_status) {}
    ~Status() { m_status->dispose(); }
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::IStatus *m_status;
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs f; a Firebird exception leaves as DbError (see toDbError).
template <class F>
decltype(auto) guarded(F &&f, const QString &sql = {}, const QString &lead = {})
{
    try {
        return std::forward<F>(f)();
    } catch (const Firebird::FbException &e) {
        throw toDbError(e.getStatus(), sql, lead);
    }
}

// Owns one reference-counted or disposable API object.
template <class T>
class Ref
{
public:
    Ref() = default;
    explicit Ref(T *p) : m_p(p) {}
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
    T *release() { return std::exchange(m_p, nullptr); }
    void reset(T *p = nullptr)
    {
        if (m_p)
            m_p->release();
        m_p = p;
    }

private:
    T *m_p = nullptr;
};

} // namespace tavo::db::fb
