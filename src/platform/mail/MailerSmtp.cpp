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

// What libcurl said to the server, watched for two facts: whether it sent STARTTLS (so a failure
// to start TLS was the server refusing it, not offering none), and whether AUTH went before any
// STARTTLS on a plain connection. The lines themselves are not kept.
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

// One connection's try: libcurl's answer, what it said to the server and its error text.
struct Tentativa
{
    CURLcode codigo = CURLE_OK;
    Conversa conversa;
    QString detalhe;
};

// `usoSsl` is CURLOPT_USE_SSL on a plain connection (ignored with implicit TLS).
Tentativa tenta(const ConfiguracaoSmtp &config, const Mensagem &mensagem, const QByteArray &dados,
                const Progresso &progresso, long usoSsl)
{
    Easy easy;
    if (!easy.h)
        throw ErroEmail(ErroEmail::Motivo::Outro, QStringLiteral("Não foi possível iniciar o envio de e-mail."));
    CURL *h = easy.h;

    const QByteArray url = (config.ssl ? "smtps://" : "smtp://") + config.servidor.trimmed().toUtf8() + ':'
                           + QByteArray::number(config.portaEfetiva());
    const QByteArray de = '<' + mensagem.remetente.toLatin1() + '>';
    const QByteArray usuario = config.usuario.toUtf8();
    const QByteArray senha = config.senha.toUtf8();
    const QByteArray arquivoCa = config.arquivoCa.toLocal8Bit();
    for (const QString &d : mensagem.destinatarios)
        easy.destinatarios = curl_slist_append(easy.destinatarios, ('<' + d.toLatin1() + '>').constData());

    Leitura leitura{&dados, 0, &progresso};
    char erro[CURL_ERROR_SIZE] = {};
    Tentativa t;

    curl_easy_setopt(h, CURLOPT_URL, url.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(config.esperaConexaoMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(config.esperaTotalMs));
    if (!config.ssl)
        curl_easy_setopt(h, CURLOPT_USE_SSL, usoSsl);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, observa);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &t.conversa);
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

    t.codigo = curl_easy_perform(h);
    if (t.codigo != CURLE_OK)
        t.detalhe = erro[0] ? QString::fromUtf8(erro).trimmed() : QString::fromUtf8(curl_easy_strerror(t.codigo));
    return t;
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

    // On a plain connection STARTTLS is required first: with it libcurl stops before AUTH when
    // the server does not offer it or refuses it, where "if offered" would go on in clear.
    Tentativa t = tenta(m_config, mensagem, dados, progresso, CURLUSESSL_ALL);
    // Without TLS set, a server that offers no STARTTLS at all (nor EHLO) gets a second
    // connection in clear, as before; the answer says so.
    const bool semStartTls = !t.conversa.startTls
                             && (t.codigo == CURLE_USE_SSL_FAILED || t.codigo == CURLE_REMOTE_ACCESS_DENIED);
    if (!m_config.ssl && !m_config.tls && semStartTls)
        t = tenta(m_config, mensagem, dados, progresso, CURLUSESSL_NONE);
    // Offered and then refused is what a downgrade looks like: nothing goes in clear.
    if (t.codigo == CURLE_USE_SSL_FAILED && t.conversa.startTls)
        throw ErroEmail(ErroEmail::Motivo::StartTlsRecusado,
                        QStringLiteral("O servidor de e-mail %1 ofereceu conexão segura (STARTTLS) na porta %2 e depois a "
                                       "recusou. O e-mail não foi enviado, para que a senha não siga sem proteção.")
                            .arg(m_config.servidor.trimmed())
                            .arg(m_config.portaEfetiva()));
    if (t.codigo != CURLE_OK)
        throw erroDoCurl(t.codigo, m_config, t.detalhe);
    if (progresso)
        progresso(dados.size(), dados.size());
    return Envio{!m_config.ssl && t.conversa.authEmClaro};
}

} // namespace tavo::mail
