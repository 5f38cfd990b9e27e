#pragma once

#include "mail/Mailer.h"

namespace tavo::mail {

// The real mailer: SMTP through libcurl with the message of montaMime. Nothing it does is
// logged; the password goes only to the server. Without SSL or TLS set, STARTTLS is used
// whenever the server offers it (a server that offers it and then refuses it gets nothing: the
// send fails); the answer says when the login went in clear.
class MailerSmtp : public Mailer
{
public:
    explicit MailerSmtp(ConfiguracaoSmtp configuracao);

    const ConfiguracaoSmtp &configuracao() const { return m_config; }

    Envio envia(const Mensagem &mensagem, const Progresso &progresso = {}) override;

private:
    ConfiguracaoSmtp m_config;
};

} // namespace tavo::mail
