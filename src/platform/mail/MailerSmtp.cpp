#include "mail/MailerSmtp.h"

#include "sys/Clock.h"

#include <curl/curl.h>

#include <cstring>
#include <memory>
#include <mutex>

namespace tavo::mail {

namespace {

void iniciaCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct Leitura
{
    const QByteArray *dados;
    qsizetype posicao = 0;
    const Progresso *progresso;
};

size_t le(char *destino, size_t tamanho, size_t quantos, void *usuario)
{
    auto *l = static_cast<Leitura *>(usuario);
    const qsizetype livre = qsizetype(tamanho * quantos);
    const qsizetype n = qMin(livre, l->dados->size() - l->posicao);
    if (n > 0) {
        std::memcpy(destino, l->dados->constData() + l->posicao, size_t(n));
        l->posicao += n;
    }
    return size_t(n);
}

int progride(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *l = static_cast<Leitura *>(usuario);
    if (*l->progresso)
        (*l->progresso)(l->posicao, l->dados->size());
    return 0;
}

// What libcurl said to the server, watched for the one fact the caller must know: whether
// AUTH went before any STARTTLS on a plain connection. The lines themselves are not kept.
struct Conversa
{
    bool startTls = false;
    bool authEmClaro = false;
};

int observa(CURL *, curl_infotype tipo, char *dados, size_t tamanho, void *usuario)
{
    if (tipo != CURLINFO_HEADER_OUT)
        return 0;
    auto *c = static_cast<Conversa *>(usuario);
    const QByteArray comando = QByteArray::fromRawData(dados, qsizetype(qMin<size_t>(tamanho, 8))).toUpper();
    if (comando.startsWith("STARTTLS"))
        c->startTls = true;
    else if (comando.startsWith("AUTH") && !c->startTls)
        c->authEmClaro = true;
    return 0;
}

struct Easy
{
    CURL *h = curl_easy_init();
    curl_slist *destinatarios = nullptr;
    ~Easy()
    {
        curl_slist_free_all(destinatarios);
        if (h)
            curl_easy_cleanup(h);
    }
};

// The Portuguese sentence for a failure, by libcurl's code; `detalhe` is libcurl's own
// description (the server's reply when there is one), never the password.
ErroEmail erroDoCurl(CURLcode codigo, const ConfiguracaoSmtp &c, const QString &detalhe)
{
    using M = ErroEmail::Motivo;
    const QString servidor = c.servidor;
    const QString porta = QString::number(c.portaEfetiva());
    switch (codigo) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return ErroEmail(M::ServidorNaoEncontrado,
                         QStringLiteral("Servidor de e-mail não encontrado: %1.").arg(servidor));
    case CURLE_COULDNT_CONNECT:
        return ErroEmail(M::ConexaoRecusada,
                         QStringLiteral("O servidor de e-mail %1 recusou a conexão na porta %2.").arg(servidor, porta));
    case CURLE_OPERATION_TIMEDOUT:
        return ErroEmail(M::TempoEsgotado,
                         QStringLiteral("O servidor de e-mail %1 não respondeu a tempo.").arg(servidor));
    case CURLE_LOGIN_DENIED:
        return ErroEmail(M::Autenticacao,
                         QStringLiteral("O servidor de e-mail %1 recusou o usuário ou a senha. Verifique a configuração do e-mail.")
                             .arg(servidor));
    case CURLE_USE_SSL_FAILED:
        return ErroEmail(M::ConexaoSegura,
                         QStringLiteral("O servidor de e-mail %1 não oferece conexão segura (STARTTLS) na porta %2.").arg(servidor, porta));
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
        return ErroEmail(M::ConexaoSegura,
                         QStringLiteral("Não foi possível estabelecer a conexão segura com o servidor de e-mail %1: %2").arg(servidor, detalhe));
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_WEIRD_SERVER_REPLY:
        return ErroEmail(M::Conexao,
                         QStringLiteral("A conexão com o servidor de e-mail %1 falhou durante o envio: %2").arg(servidor, detalhe));
    default:
        break;
    }
    return ErroEmail(M::Outro, QStringLiteral("Não foi possível enviar o e-mail por %1: %2").arg(servidor, detalhe));
}

} // namespace

MailerSmtp::MailerSmtp(ConfiguracaoSmtp configuracao)
    : m_config(std::move(configuracao))
{
}

Envio MailerSmtp::envia(const Mensagem &mensagem, const Progresso &progresso)
{
    if (m_config.servidor.trimmed().isEmpty())
        throw ErroEmail(ErroEmail::Motivo::Invalida, QStringLiteral("Configure o servidor de e-mail."));
    const QByteArray dados = montaMime(mensagem, Clock::now());

    iniciaCurl();
    Easy easy;
    if (!easy.h)
        throw ErroEmail(ErroEmail::Motivo::Outro, QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    CURL *h = easy.h;

    const QByteArray url = (m_config.ssl ? "smtps://" : "smtp://") + m_config.servidor.trimmed().toUtf8() + ':'
                           + QByteArray::number(m_config.portaEfetiva());
    const QByteArray de = '<' + mensagem.remetente.toLatin1() + '>';
    const QByteArray usuario = m_config.usuario.toUtf8();
    const QByteArray senha = m_config.senha.toUtf8();
    const QByteArray arquivoCa = m_config.arquivoCa.toLocal8Bit();
    for (const QString &d : mensagem.destinatarios)
        easy.destinatarios = curl_slist_append(easy.destinatarios, ('<' + d.toLatin1() + '>').constData());

    Leitura leitura{&dados, 0, &progresso};
    char erro[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(m_config.esperaConexaoMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(m_config.esperaTotalMs));
    // STARTTLS: required with TLS set, otherwise whenever the server offers it.
    if (!m_config.ssl)
        curl_easy_setopt(h, CURLOPT_USE_SSL, long(m_config.tls ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    Conversa conversa;
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, observa);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &conversa);
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    if (!arquivoCa.isEmpty())
        curl_easy_setopt(h, CURLOPT_CAINFO, arquivoCa.constData());
    if (!usuario.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, senha.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, easy.destinatarios);
    curl_easy_setopt(h, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(h, CURLOPT_INFILESIZE_LARGE, curl_off_t(dados.size()));
    curl_easy_setopt(h, CURLOPT_READFUNCTION, le);
    curl_easy_setopt(h, CURLOPT_READDATA, &leitura);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, progride);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &leitura);
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);

    const CURLcode codigo = curl_easy_perform(h);
    if (codigo != CURLE_OK) {
        const QString detalhe = erro[0] ? QString::fromUtf8(erro).trimmed()
                                        : QString::fromUtf8(curl_easy_strerror(codigo));
        throw erroDoCurl(codigo, m_config, detalhe);
    }
    if (progresso)
        progresso(dados.size(), dados.size());
    return Envio{!m_config.ssl && conversa.authEmClaro};
}

} // namespace tavo::mail
