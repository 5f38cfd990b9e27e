#pragma once

#include "mail/Mailer.h"

namespace tavo::mail {

// The real mailer: SMTP through libcurl with the message of montaMime. Nothing it does is
// logged; the password goes only to the server.
class MailerSmtp : public Mailer
{
public:
    explicit MailerSmtp(ConfiguracaoSmtp configuracao);

    const ConfiguracaoSmtp &configuracao() const { return m_config; }

    void envia(const Mensagem &mensagem, const Progresso &progresso = {}) override;

private:
    ConfiguracaoSmtp m_config;
};

} // namespace tavo::mail
