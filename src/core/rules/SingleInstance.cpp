#include "SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tavo {

namespace {

// A folder only this user can write to: owned by the user, a real folder (not a link, unless
// `ligacao` lets a link of the user's own lead to it), no write for the group or others.
// Another local user who could make or fill it could hold the lock and keep the program from
// starting.
bool pastaSoDoUsuario(const QString &pasta, bool ligacao = false)
{
    struct stat info{};
    const QByteArray nome = QFile::encodeName(pasta);
    if ((ligacao ? ::stat(nome.constData(), &info) : ::lstat(nome.constData(), &info)) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// Makes each missing folder of the path 0700, whatever the umask; the folders already there
// keep their mode.
void criaPastasDoUsuario(const QString &caminho)
{
    QString feito;
    for (const QString &parte : QDir(caminho).absolutePath().split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        feito += QLatin1Char('/') + parte;
        const QByteArray nome = QFile::encodeName(feito);
        if (::mkdir(nome.constData(), 0700) == 0)
            ::chmod(nome.constData(), 0700);
    }
}

// The user's own folder for the lock when the session has no runtime folder: "tavo" inside the
// user's cache folder. Both must be the user's alone (see pastaSoDoUsuario): a cache folder in a
// shared place, or another user's, is refused (`recusada` names it), never used as it is.
QString pastaPropria(QString *recusada)
{
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".cache"));
    const QString pasta = QDir(base).filePath(QStringLiteral("tavo"));
    const auto recusa = [recusada](const QString &p) {
        if (recusada)
            *recusada = p;
        return QString();
    };
    // The cache folder may be a link of the user's (to another disk, say); "tavo" may not.
    // Nothing is made inside a cache folder that others may write to.
    criaPastasDoUsuario(base);
    if (!pastaSoDoUsuario(base, true))
        return recusa(base);
    criaPastasDoUsuario(pasta);
    if (!pastaSoDoUsuario(pasta))
        return recusa(pasta);
    return pasta;
}

QString caminhoDaTrava(const QString &name, QString *recusada)
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !pastaSoDoUsuario(dir))
        dir = pastaPropria(recusada);
    if (dir.isEmpty())
        return {};
    return QDir(dir).filePath(name + QStringLiteral(".lock"));
}

} // namespace

QString SingleInstance::lockPath(const QString &name)
{
    return caminhoDaTrava(name, nullptr);
}

SingleInstance::SingleInstance(const QString &name)
{
    const QString lock = caminhoDaTrava(name, &m_refusedFolder);
    if (lock.isEmpty())
        return;
    const QByteArray path = QFile::encodeName(lock);
    const int fd = ::open(path.constData(), O_CREAT | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        m_refusedFolder = QFileInfo(lock).path();
        return;
    }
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
