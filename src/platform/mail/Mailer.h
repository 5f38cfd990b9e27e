#pragma once

#include "mail/Mensagem.h"

#include <QString>

#include <functional>
#include <stdexcept>

namespace tavo::mail {

// Why a message did not go out. `mensagem()` is the Portuguese sentence to show; it never
// holds the password.
class ErroEmail : public std::runtime_error
{
public:
    enum class Motivo {
        Invalida,          // the message or the settings were refused before connecting
        Anexo,             // an attachment file could not be read
        ServidorNaoEncontrado,
        ConexaoRecusada,
        TempoEsgotado,
        Autenticacao,      // user or password refused
        ConexaoSegura,     // TLS could not be set up (or STARTTLS is not offered)
        StartTlsRecusado,  // the server offered STARTTLS and then refused it: nothing was sent
        Recusada,          // the server refused the sender, a recipient or the message
        Conexao,           // the link broke while sending
        Outro,
    };

    ErroEmail(Motivo motivo, const QString &mensagem);

    Motivo motivo() const { return m_motivo; }
    const QString &mensagem() const { return m_mensagem; }

private:
    Motivo m_motivo;
    QString m_mensagem;
};

// The SMTP server and the account on it.
struct ConfiguracaoSmtp
{
    QString servidor;
    int porta = 0;      // 0: 465 with `ssl`, 587 with `tls`, else 25
    QString usuario;    // the login; empty: no AUTH
    QString senha;
    bool ssl = false;   // implicit TLS from the first byte (smtps)
    bool tls = false;   // STARTTLS on a plain connection, required; neither: STARTTLS when the
                        // server offers it, else the login goes in clear (Envio says so); one
                        // that offers it and then refuses it gets nothing
    QString arquivoCa;  // PEM file of the authorities to trust instead of the system's; empty: the system's
    int esperaConexaoMs = 30000;
    int esperaTotalMs = 300000;

    int portaEfetiva() const;
};

// How a message went out.
struct Envio
{
    bool senhaEmClaro = false;  // the login crossed the network without encryption
};

// Bytes sent so far and the whole message's size, called while the message goes out so the
// caller can keep its windows painted.
using Progresso = std::function<void(qint64 enviados, qint64 total)>;

// Sends mail. Synchronous: returns when the server accepted the message, throws ErroEmail
// otherwise.
class Mailer
{
public:
    virtual ~Mailer() = default;
    virtual Envio envia(const Mensagem &mensagem, const Progresso &progresso = {}) = 0;
};

} // namespace tavo::mail
