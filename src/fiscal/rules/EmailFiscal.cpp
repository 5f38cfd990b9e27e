#include "EmailFiscal.h"

#include "Dados.h"
#include "Email.h"
#include "EmpresaFiscal.h"
#include "EstadoServico.h"
#include "Log.h"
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
    mail::Envio envio;
    try {
        envio = cria(smtp)->envia(mensagem, [](qint64, qint64) { QCoreApplication::processEvents(); });
    } catch (const mail::ErroEmail &e) {
        AvisaEstadoServico(EstadoServico::Ocioso);
        if (e.motivo() == mail::ErroEmail::Motivo::StartTlsRecusado)
            RegistraNoLog(QStringLiteral("E-MAIL: o servidor %1:%2 ofereceu STARTTLS e depois o recusou; nada foi enviado, "
                                         "nem a senha de %3. Verifique o servidor e a rede antes de enviar de novo.")
                              .arg(smtp.servidor)
                              .arg(smtp.portaEfetiva())
                              .arg(smtp.usuario));
        throw;
    } catch (...) {
        AvisaEstadoServico(EstadoServico::Ocioso);
        throw;
    }
    AvisaEstadoServico(EstadoServico::Ocioso);
    if (envio.senhaEmClaro)
        RegistraNoLog(QStringLiteral("E-MAIL: a senha de %1 foi enviada em texto claro ao servidor %2:%3, que não oferece "
                                     "STARTTLS. Marque SSL ou TLS nos ajustes de e-mail se o servidor aceitar.")
                          .arg(smtp.usuario, smtp.servidor)
                          .arg(smtp.portaEfetiva()));
}

} // namespace tavo
