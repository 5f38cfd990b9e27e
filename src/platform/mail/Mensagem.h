#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace tavo::mail {

// A file carried by a message: its name as the recipient sees it, its bytes and its MIME type.
struct Anexo
{
    QString nomeArquivo;
    QByteArray conteudo;
    QString tipo;  // empty: taken from the name's extension (tipoDoAnexo)

    // The file at `caminho`, read now, named by its own file name. Throws ErroEmail with
    // "Arquivo anexo não encontrado: <caminho>" when it cannot be read.
    static Anexo deArquivo(const QString &caminho);
};

// The MIME type of a file name by its extension, ignoring case: ".xml" application/xml,
// ".pdf" application/pdf, ".txt" text/plain, ".png" image/png, ".jpg"/".jpeg" image/jpeg;
// anything else application/octet-stream.
QString tipoDoAnexo(const QString &nomeArquivo);

struct Mensagem
{
    QString remetente;        // the sender's address (MAIL FROM and From:)
    QString nomeRemetente;    // the name shown beside it; may be empty
    QStringList destinatarios;
    QString assunto;
    QString corpo;            // plain text; line breaks "\n"
    QList<Anexo> anexos;
    // Asks the recipient's program for a read receipt to the sender
    // (Disposition-Notification-To).
    bool confirmacaoLeitura = false;
};

// Refuses what cannot go out: no sender, no recipient, an address that is not one
// (no "@", spaces, angle brackets, line breaks), a line break in the subject or the name.
// Throws ErroEmail with the message to show.
void validaMensagem(const Mensagem &mensagem);

// The message as it goes on the wire (RFC 5322 with MIME, RFC 2045): CRLF line ends, headers
// outside ASCII as RFC 2047 encoded words, the text part and the attachments in base64 in lines
// of 76 characters, multipart/mixed when there are attachments. `data` stamps the Date header;
// `fronteira` separates the parts and `idMensagem` is the Message-ID without its angle
// brackets (both made up when empty). Validates first (validaMensagem).
QByteArray montaMime(const Mensagem &mensagem, const QDateTime &data, QByteArray fronteira = {},
                     QByteArray idMensagem = {});

} // namespace tavo::mail
