#include "EmailFiscal.h"

#include "Dados.h"
#include "Email.h"
#include "EmpresaFiscal.h"
#include "EstadoServico.h"
#include "mail/MailerSmtp.h"
#include "nfe/ErroNFe.h"

#include <QCoreApplication>

namespace tavo {

CriadorMailer MailerDoPrograma()
{
    return [](const mail::ConfiguracaoSmtp &c) { return std::make_unique<mail::MailerSmtp>(c); };
}

mail::ConfiguracaoSmtp SmtpDaEmpresa()
{
    if (!AbreAjustesDaEmpresa())
        throw nfe::ErroNFe(SemAjustesFiscais());
    ConfigEmail.GetEmail(*Dados);
    mail::ConfiguracaoSmtp smtp;
    smtp.servidor = ConfigEmail.servidor.trimmed();
    smtp.porta = ConfigEmail.porta.trimmed().toInt();
    smtp.usuario = ConfigEmail.usuario.trimmed().toLower();
    smtp.senha = ConfigEmail.Senha;
    smtp.ssl = ConfigEmail.SSL;
    smtp.tls = ConfigEmail.TLS;
    return smtp;
}

void EnviaEmail(const mail::ConfiguracaoSmtp &smtp, const mail::Mensagem &mensagem, const CriadorMailer &cria)
{
    AvisaEstadoServico(EstadoServico::EnviandoEmail);
    try {
        cria(smtp)->envia(mensagem, [](qint64, qint64) { QCoreApplication::processEvents(); });
    } catch (...) {
        AvisaEstadoServico(EstadoServico::Ocioso);
        throw;
    }
    AvisaEstadoServico(EstadoServico::Ocioso);
}

} // namespace tavo
