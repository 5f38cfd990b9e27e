#include "nfe/ClienteSoap.h"

#include "nfe/CertificadoDados.h"
#include "nfe/XmlInterno.h"
#include "sys/XmlDeFora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <mutex>

namespace tavo::nfe {

using namespace interno;

namespace {

constexpr char NamespaceSoap12[] = "http://www.w3.org/2003/05/soap-envelope";

void iniciaCurl()
{
    static std::once_flag uma;
    std::call_once(uma, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

size_t recebe(char *dados, size_t tamanho, size_t n, void *destino)
{
    static_cast<QByteArray *>(destino)->append(dados, qsizetype(tamanho * n));
    return tamanho * n;
}

// What the TLS context of a connection gets besides libcurl's own settings.
struct ContextoTls
{
    const CertificadoA1::Dados *certificado = nullptr;
    QString cadeia;
};

// The certificates of one file into the store: every one of a PEM file, or the one of a DER
// file. How many went in.
int acrescentaArquivo(X509_STORE *store, const QString &caminho)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray bytes = f.read(4 * 1024 * 1024);
    int n = 0;
    BIO *bio = BIO_new_mem_buf(bytes.constData(), int(bytes.size()));
    while (X509 *cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        n += X509_STORE_add_cert(store, cert) == 1 ? 1 : 0;
        X509_free(cert);
    }
    BIO_free(bio);
    if (n == 0) {
        const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
        if (X509 *cert = d2i_X509(nullptr, &p, long(bytes.size()))) {
            n += X509_STORE_add_cert(store, cert) == 1 ? 1 : 0;
            X509_free(cert);
        }
    }
    ERR_clear_error();
    return n;
}

// The settings' authorities join the system's already in the store.
bool acrescentaCadeia(X509_STORE *store, const QString &cadeia)
{
    if (!QFileInfo(cadeia).isDir())
        return acrescentaArquivo(store, cadeia) > 0;
    int n = 0;
    for (const QFileInfo &arquivo : QDir(cadeia).entryInfoList(QDir::Files | QDir::Readable, QDir::Name))
        n += acrescentaArquivo(store, arquivo.filePath());
    return n > 0;
}

// The client certificate goes straight from the PFX's objects into the TLS context: the
// private key is never written anywhere.
CURLcode preparaTls(CURL *, void *contexto, void *dados)
{
    const auto *tls = static_cast<const ContextoTls *>(dados);
    auto *ctx = static_cast<SSL_CTX *>(contexto);
    if (!tls->cadeia.isEmpty() && !acrescentaCadeia(SSL_CTX_get_cert_store(ctx), tls->cadeia))
        return CURLE_SSL_CACERT_BADFILE;
    if (!tls->certificado)
        return CURLE_OK;
    const bool ok = SSL_CTX_use_certificate(ctx, tls->certificado->certificado) == 1
        && SSL_CTX_use_PrivateKey(ctx, tls->certificado->chave) == 1 && SSL_CTX_check_private_key(ctx) == 1;
    ERR_clear_error();
    return ok ? CURLE_OK : CURLE_SSL_CERTPROBLEM;
}

struct Easy
{
    CURL *h = curl_easy_init();
    curl_slist *cabecalhos = nullptr;
    ~Easy()
    {
        curl_slist_free_all(cabecalhos);
        if (h)
            curl_easy_cleanup(h);
    }
};

// The text of the first element named `nome` below `de` in the SOAP namespace.
xmlNodePtr filhoSoap(xmlNodePtr de, const char *nome)
{
    for (xmlNodePtr c = de ? de->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && xmlStrEqual(c->name, BAD_CAST nome) && c->ns
            && xmlStrEqual(c->ns->href, BAD_CAST NamespaceSoap12))
            return c;
    return nullptr;
}

// Reads the envelope: the element inside nfeResultMsg becomes a document of its own (its
// namespace declared on it), or the fault's reason is the failure.
void leEnvelope(const QByteArray &corpo, RespostaSoap &r)
{
    QString erro;
    DocXml doc = leXml(corpo, &erro);
    xmlNodePtr corpoSoap = doc ? filhoSoap(xmlDocGetRootElement(doc.get()), "Body") : nullptr;
    if (!corpoSoap) {
        r.erro = ErroRede::Outro;
        r.mensagem = erro == motivoXmlComDoctype() ? QStringLiteral("Resposta da SEFAZ recusada: %1.").arg(erro)
            : r.statusHttp == 200                ? QStringLiteral("Resposta da SEFAZ não é um envelope SOAP.")
                                                 : QStringLiteral("A SEFAZ respondeu com o erro HTTP %1.").arg(r.statusHttp);
        return;
    }
    if (xmlNodePtr falha = filhoSoap(corpoSoap, "Fault")) {
        xmlNodePtr motivo = procura(falha, "Text");
        r.erro = ErroRede::Outro;
        r.mensagem = QStringLiteral("A SEFAZ recusou a mensagem: %1").arg(motivo ? texto(motivo).trimmed() : texto(falha).trimmed());
        return;
    }
    xmlNodePtr resultado = procura(corpoSoap, "nfeResultMsg");
    xmlNodePtr ret = resultado ? resultado->children : nullptr;
    while (ret && ret->type != XML_ELEMENT_NODE)
        ret = ret->next;
    if (!ret) {
        r.erro = ErroRede::Outro;
        r.mensagem = QStringLiteral("Resposta da SEFAZ sem retorno (nfeResultMsg vazio).");
        return;
    }
    r.retorno = gravaElemento(ret);
}

} // namespace

QByteArray envelopeSoap(ServicoSefaz servico, const QByteArray &mensagem)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soap12:Envelope xmlns:soap12=\"" + QByteArray(NamespaceSoap12)
        + "\"><soap12:Body><nfeDadosMsg xmlns=\"" + namespaceServico(servico).toLatin1() + "\">"
        + semDeclaracao(mensagem) + "</nfeDadosMsg></soap12:Body></soap12:Envelope>";
}

ErroRede erroRedeDoCurl(int codigoCurl, bool conectado)
{
    switch (CURLcode(codigoCurl)) {
    case CURLE_OK: return ErroRede::Nenhum;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY: return ErroRede::NomeNaoResolvido;
    case CURLE_COULDNT_CONNECT: return ErroRede::ConexaoRecusada;
    case CURLE_OPERATION_TIMEDOUT: return conectado ? ErroRede::TempoSocketEsgotado : ErroRede::TempoEsgotado;
    default: return ErroRede::Outro;
    }
}

QString mensagemErroRede(ErroRede erro, const QString &detalhe)
{
    QString m;
    switch (erro) {
    case ErroRede::Nenhum: return {};
    case ErroRede::NomeNaoResolvido: m = QStringLiteral("Endereço do servidor da SEFAZ não encontrado."); break;
    case ErroRede::TempoEsgotado: m = QStringLiteral("Tempo esgotado ao conectar ao servidor da SEFAZ."); break;
    case ErroRede::ConexaoRecusada: m = QStringLiteral("O servidor da SEFAZ recusou a conexão."); break;
    case ErroRede::TempoSocketEsgotado: m = QStringLiteral("Tempo esgotado aguardando a resposta da SEFAZ."); break;
    case ErroRede::Outro: m = QStringLiteral("Falha na comunicação com a SEFAZ."); break;
    }
    return detalhe.isEmpty() ? m : QStringLiteral("%1 (%2)").arg(m, detalhe);
}

RespostaSoap postaSoap(const QString &url, ServicoSefaz servico, const QByteArray &mensagem, const ConexaoSoap &conexao)
{
    iniciaCurl();
    RespostaSoap r;
    Easy easy;
    if (!easy.h) {
        r.erro = ErroRede::Outro;
        r.mensagem = mensagemErroRede(r.erro, QStringLiteral("libcurl não iniciou"));
        return r;
    }
    CURL *h = easy.h;
    const QByteArray endereco = url.toUtf8();
    const QByteArray corpo = envelopeSoap(servico, mensagem);
    r.enviado = corpo;
    const QByteArray tipo = "Content-Type: application/soap+xml; charset=utf-8; action=\"" + acaoSoap(servico).toLatin1() + '"';
    easy.cabecalhos = curl_slist_append(easy.cabecalhos, tipo.constData());
    // No "Expect: 100-continue" round trip: some authorities never answer it.
    easy.cabecalhos = curl_slist_append(easy.cabecalhos, "Expect:");
    QByteArray recebido;
    char erro[CURL_ERROR_SIZE] = {};
    const long espera = conexao.aguardarMs > 0 ? conexao.aguardarMs : 5000;

    curl_easy_setopt(h, CURLOPT_URL, endereco.constData());
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, erro);
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, easy.cabecalhos);
    curl_easy_setopt(h, CURLOPT_POSTFIELDS, corpo.constData());
    curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(corpo.size()));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, recebe);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &recebido);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, espera);
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, 2 * espera);
    curl_easy_setopt(h, CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "https");
    ContextoTls contextoTls{conexao.certificado ? &conexao.certificado->dados() : nullptr, conexao.cadeiaCertificados.trimmed()};
    if (contextoTls.certificado || !contextoTls.cadeia.isEmpty()) {
        // Only a libcurl on OpenSSL hands its TLS context over.
        if (curl_easy_setopt(h, CURLOPT_SSL_CTX_FUNCTION, preparaTls) != CURLE_OK) {
            r.erro = ErroRede::Outro;
            r.mensagem = mensagemErroRede(r.erro, QStringLiteral("a biblioteca de rede não usa o OpenSSL"));
            return r;
        }
        curl_easy_setopt(h, CURLOPT_SSL_CTX_DATA, &contextoTls);
        // The store gets this connection's authorities: it must be its own, not one shared.
        curl_easy_setopt(h, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    }
    // Only the settings' proxy: an empty one also keeps the environment's proxy out.
    QByteArray proxy;
    if (!conexao.proxyHost.trimmed().isEmpty())
        proxy = (conexao.proxyHost.trimmed() + (conexao.proxyPorta.trimmed().isEmpty() ? QString()
                                                                                    : QLatin1Char(':') + conexao.proxyPorta.trimmed()))
                    .toUtf8();
    curl_easy_setopt(h, CURLOPT_PROXY, proxy.constData());
    const QByteArray usuarioProxy = conexao.proxyUsuario.toUtf8(), senhaProxy = conexao.proxySenha.toUtf8();
    if (!proxy.isEmpty() && !usuarioProxy.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, usuarioProxy.constData());
        curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, senhaProxy.constData());
    }

    const CURLcode codigo = curl_easy_perform(h);
    long http = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &http);
    r.statusHttp = int(http);
    if (codigo != CURLE_OK) {
        curl_off_t tls = 0;
        curl_easy_getinfo(h, CURLINFO_APPCONNECT_TIME_T, &tls);
        r.erro = erroRedeDoCurl(codigo, tls > 0);
        r.mensagem = mensagemErroRede(r.erro, erro[0] ? QString::fromUtf8(erro).trimmed()
                                                      : QString::fromUtf8(curl_easy_strerror(codigo)));
        return r;
    }
    r.recebido = recebido;
    leEnvelope(recebido, r);
    return r;
}

} // namespace tavo::nfe
