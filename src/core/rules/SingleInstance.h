#pragma once

#include <QString>

namespace tavo {

// One copy of the program per user: a lock file in the user's runtime folder (or, without
// one that only the user can write to, in "tavo" in the user's cache folder, made 0700 when
// missing and used only when both are the user's alone), taken with flock and released by the
// system when the process ends (also when it is killed).
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name);
    ~SingleInstance();
    SingleInstance(const SingleInstance &) = delete;
    SingleInstance &operator=(const SingleInstance &) = delete;

    // False when another process of this user holds the lock, or when it could not be taken.
    bool acquired() const { return m_fd >= 0; }
    // The folder that kept the lock from being taken at all (empty when it was taken, or is
    // another process's): the cache folder or its "tavo" is another user's or others may
    // write to it, or the lock file cannot be made there.
    const QString &refusedFolder() const { return m_refusedFolder; }
    // Where the lock goes; an empty text when no folder is the user's alone.
    static QString lockPath(const QString &name);

private:
    int m_fd = -1;
    QString m_refusedFolder;
};

} // namespace tavo
