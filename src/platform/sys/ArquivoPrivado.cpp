#include "ArquivoPrivado.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

namespace tavo {

QFileDevice::Permissions permissoesDe(Sigilo sigilo)
{
    const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser
        | QFileDevice::WriteUser;
    return sigilo == Sigilo::Usuario ? dono : dono | QFileDevice::ReadGroup;
}

unsigned modoDe(Sigilo sigilo)
{
    return sigilo == Sigilo::Usuario ? 0600 : 0640;
}

bool criaPastaPrivada(const QString &pasta)
{
    if (pasta.trimmed().isEmpty())
        return false;
    const QString absoluta = QDir::cleanPath(QFileInfo(pasta).absoluteFilePath());
    if (QFileInfo(absoluta).isDir())
        return true;
    const QString pai = QFileInfo(absoluta).path();
    if (pai != absoluta && !criaPastaPrivada(pai))
        return false;
    // The exact mode, whatever the user's umask: the group must be able to go in.
    const QByteArray nome = QFile::encodeName(absoluta);
    if (::mkdir(nome.constData(), 0700) != 0)
        return QFileInfo(absoluta).isDir();  // made meanwhile by another
    return ::chmod(nome.constData(), 0750) == 0;
}

bool protegeArquivo(QFileDevice &arquivo, Sigilo sigilo)
{
    return arquivo.setPermissions(permissoesDe(sigilo));
}

bool gravaArquivoPrivado(const QString &caminho, const QByteArray &conteudo, Sigilo sigilo, QString *erro)
{
    const QString pasta = QFileInfo(caminho).path();
    if (!criaPastaPrivada(pasta)) {
        if (erro)
            *erro = QStringLiteral("não foi possível criar a pasta %1").arg(pasta);
        return false;
    }
    QSaveFile arquivo(caminho);
    const bool gravou = arquivo.open(QIODevice::WriteOnly) && protegeArquivo(arquivo, sigilo)
        && arquivo.write(conteudo) == conteudo.size() && arquivo.commit();
    if (!gravou && erro)
        *erro = arquivo.errorString();
    return gravou;
}

} // namespace tavo
