#pragma once

#include "mail/Mailer.h"

#include <functional>
#include <memory>

namespace tavo {

// Makes the mailer for an account: the program's sends by SMTP, the tests give theirs.
using CriadorMailer = std::function<std::unique_ptr<mail::Mailer>(const mail::ConfiguracaoSmtp &)>;
CriadorMailer MailerDoPrograma();

// The company's mail account, from the e-mail settings read again from its settings row: the
// user in lower case is the login (and the sender). Throws nfe::ErroNFe (SemAjustesFiscais)
// when the company has no settings row.
mail::ConfiguracaoSmtp SmtpDaEmpresa();

// Sends `mensagem` through `smtp`, the status window saying so meanwhile; mail::ErroEmail when
// it does not go.
void EnviaEmail(const mail::ConfiguracaoSmtp &smtp, const mail::Mensagem &mensagem, const CriadorMailer &cria);

} // namespace tavo
