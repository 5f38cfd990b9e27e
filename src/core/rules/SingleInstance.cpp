#include "SingleInstance.h"

#include <QDir>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

namespace {

// A folder only this user can write to: owned by the user, a real folder (not a link), no
// write for the group or others. Another local user who could make or fill it could hold the
// lock and keep the program from starting.
bool pastaSoDoUsuario(const QString &pasta)
{
    struct stat info{};
    if (::lstat(QFile::encodeName(pasta).constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The user's own folder for the lock when the session has no runtime folder: inside the
// user's cache folder, made 0700.
QString pastaPropria()
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".cache"));
    const QString pasta = QDir(base).filePath(QStringLiteral("tavo"));
    QDir().mkpath(base);
    ::mkdir(QFile::encodeName(pasta).constData(), 0700);
    return pasta;
}

} // namespace

QString SingleInstance::lockPath(const QString &name)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !pastaSoDoUsuario(dir))
        dir = pastaPropria();
    return QDir(dir).filePath(name + QStringLiteral(".lock"));
}

SingleInstance::SingleInstance(const QString &name)
{
    const QByteArray path = QFile::encodeName(lockPath(name));
    const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

SingleInstance::~SingleInstance()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

} // namespace tavo
