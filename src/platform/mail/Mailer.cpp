#include "mail/Mailer.h"

namespace tavo::mail {

ErroEmail::ErroEmail(Motivo motivo, const QString &mensagem)
    : std::runtime_error(mensagem.toStdString())
    , m_motivo(motivo)
    , m_mensagem(mensagem)
{
}

int ConfiguracaoSmtp::portaEfetiva() const
{
    if (porta > 0)
        return porta;
    return ssl ? 465 : tls ? 587 : 25;
}

} // namespace tavo::mail
