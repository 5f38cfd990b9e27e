#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace tavo {

// Who may read what the program writes. The fiscal XML carries customers' names, documents and
// addresses, the logs carry SQL, the traces and PDFs the same documents: only the program's
// user and its group (how a back office on the same machine or a share reads the XML) read
// them. What holds a secret (the MF-e requests carry the SAT's activation code) only the user.
enum class Sigilo {
    Grupo,    // files 0640
    Usuario,  // files 0600
};

// The mode of a file of that kind, as Qt and as open(2) take it.
QFileDevice::Permissions permissoesDe(Sigilo sigilo);
unsigned modoDe(Sigilo sigilo);

// Makes `pasta` and its missing parents 0750 (those that exist keep their mode); true when it
// is there afterwards.
bool criaPastaPrivada(const QString &pasta);

// Gives an open file (a QFile or a QSaveFile) the mode of `sigilo`: called right after open,
// before anything is written.
bool protegeArquivo(QFileDevice &arquivo, Sigilo sigilo = Sigilo::Grupo);

// Writes `conteudo` to `caminho` whole or not at all (a save file renamed over), its folder
// made as above and the file given the mode of `sigilo`; on failure false and *erro says why.
bool gravaArquivoPrivado(const QString &caminho, const QByteArray &conteudo, Sigilo sigilo = Sigilo::Grupo,
                         QString *erro = nullptr);

} // namespace tavo
