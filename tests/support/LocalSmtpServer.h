#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <memory>

namespace tavo::test {

// One part of a MIME message, its headers by lower-case name and its content decoded (base64
// and quoted-printable undone).
struct ParteMime
{
    QMap<QByteArray, QByteArray> cabecalhos;
    QByteArray conteudo;

    QByteArray cabecalho(const QByteArray &nome) const { return cabecalhos.value(nome.toLower()); }
};

// A message as the sink received it after DATA.
struct MensagemRecebida
{
    QByteArray de;                // MAIL FROM, without the angle brackets
    QList<QByteArray> para;       // each RCPT TO, without the angle brackets
    QByteArray mecanismo;         // the AUTH mechanism used ("PLAIN", "LOGIN"), empty without AUTH
    QByteArray usuario;           // the user that authenticated
    QByteArray dados;             // the message, dot-stuffing undone
    bool cifrada = false;         // it came over TLS

    // The top-level headers (unfolded) and the parts: the body alone for a single-part message,
    // every part of a multipart one, in order.
    ParteMime cabecalhos() const;
    QList<ParteMime> partes() const;
};

// A real SMTP server on 127.0.0.1 for the tests, in a thread of its own (a synchronous sender
// blocks the test's thread). It speaks what a sender needs: EHLO/HELO, AUTH PLAIN and LOGIN
// (only the mechanisms offered), MAIL, RCPT, DATA, RSET, NOOP, QUIT, and STARTTLS or TLS from
// the first byte with the certificate and key given (or STARTTLS offered and then refused);
// with a user set, MAIL before a successful AUTH is refused. Each message is recorded before
// the server answers 250, so it is there when the sender returns.
class LocalSmtpServer
{
public:
    struct Opcoes
    {
        QByteArray usuario;                 // empty: no AUTH offered nor required
        QByteArray senha;
        QList<QByteArray> mecanismos{"PLAIN", "LOGIN"};
        // StartTlsRecusado advertises STARTTLS and answers it "454 TLS not available", as a
        // server that cannot, or a man in the middle that will not, start TLS.
        enum class Seguranca { Nenhuma, StartTls, Implicita, StartTlsRecusado } seguranca = Seguranca::Nenhuma;
        QString certificado;                // PEM files, for StartTls and Implicita
        QString chave;
    };

    LocalSmtpServer();
    explicit LocalSmtpServer(Opcoes opcoes);
    ~LocalSmtpServer();

    quint16 porta() const { return m_porta; }
    QList<MensagemRecebida> mensagens() const;
    // Every command line received, in order, AUTH continuation lines included.
    QList<QByteArray> comandos() const;

    struct Estado;

private:
    std::shared_ptr<Estado> m_estado;
    QThread m_thread;
    quint16 m_porta = 0;
};

// A port on 127.0.0.1 where nothing listens (taken and released at once).
quint16 portaFechada();

} // namespace tavo::test
