#pragma once

#include <QString>

namespace tavo {

// One copy of the program per user: a lock file in the user's runtime folder (or, without
// one that only the user can write to, in the user's cache folder), taken with flock and
// released by the system when the process ends (also when it is killed).
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False when another process of this user holds the lock.
    bool acquired() const { return m_fd >= 0; }
    static QString lockPath(const QString &name);

private:
    int m_fd = -1;
};

} // namespace tavo
