#pragma once

#include "nfe/EnderecosSefaz.h"
#include "nfe/NfeEngine.h"

#include <QByteArray>
#include <QString>

namespace tavo::nfe {

class CertificadoA1;

// How the program reaches the authority: the client certificate of the TLS handshake (mutual
// TLS; the authority refuses a connection without it), the certificate authorities the
// server's certificate is checked against besides the system's (a file or a folder of files,
// PEM or DER: a state's servers may present a chain the system does not hold), the proxy and
// the wait: `aguardarMs` to connect and as much again for the answer.
struct ConexaoSoap
{
    const CertificadoA1 *certificado = nullptr;
    QString cadeiaCertificados;
    QString proxyHost;
    QString proxyPorta;
    QString proxyUsuario;
    QString proxySenha;          // secret: never logged
    int aguardarMs = 5000;
};

// What came back: the answer inside nfeResultMsg (the authority's ret… element as a document
// of its own) or, when none came, the network failure's category and a message for the user.
struct RespostaSoap
{
    ErroRede erro = ErroRede::Nenhum;
    QString mensagem;
    int statusHttp = 0;
    QByteArray retorno;
    QByteArray enviado;          // the envelope as posted
    QByteArray recebido;         // the answer's body as it came (empty when none)
};

// The SOAP 1.2 envelope of a message: Envelope/Body/nfeDadosMsg in the service's namespace
// with the message inside as it is (a signed message goes byte for byte; its XML declaration
// is left out).
QByteArray envelopeSoap(ServicoSefaz servico, const QByteArray &mensagem);

// Posts the message over HTTPS (TLS 1.2 or later) to `url` with the service's SOAP action and
// reads the answer. Never throws for the network: a failure is in RespostaSoap::erro. A SOAP
// fault or an HTTP error without an answer is Outro with the authority's text.
RespostaSoap postaSoap(const QString &url, ServicoSefaz servico, const QByteArray &mensagem,
                       const ConexaoSoap &conexao);

// The category of a libcurl result code (CURLcode); `conectado` when the TLS connection was
// made before the failure (a time-out then is the socket's, not the connection's).
ErroRede erroRedeDoCurl(int codigoCurl, bool conectado);
// The user's message of a category, with the library's detail.
QString mensagemErroRede(ErroRede erro, const QString &detalhe);

} // namespace tavo::nfe
