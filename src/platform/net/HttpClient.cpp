#include "HttpClient.h"

#include <QEventLoop>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace tavo {

HttpClient::HttpClient(int connectTimeoutMs, int totalTimeoutMs)
    : m_connectMs(connectTimeoutMs), m_totalMs(totalTimeoutMs)
{
}

namespace {

QNetworkRequest montaRequisicao(const HttpRequest &request)
{
    QNetworkRequest r{QUrl(request.url)};
    r.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    for (const auto &h : request.headers)
        r.setRawHeader(h.first, h.second);
    return r;
}

QString textoDoErro(QNetworkReply *reply, const QString &motivoDoAborto)
{
    if (!motivoDoAborto.isEmpty())
        return motivoDoAborto;
    return reply->errorString().isEmpty() ? QStringLiteral("sem resposta") : reply->errorString();
}

} // namespace

namespace {

QString enderecoInvalido(const HttpRequest &request)
{
    const QUrl url(request.url);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return QStringLiteral("endereço inválido: \"%1\"").arg(request.url);
    return {};
}

QNetworkReply *envia(QNetworkAccessManager &manager, const HttpRequest &request)
{
    return request.body.isEmpty()
        ? manager.sendCustomRequest(montaRequisicao(request), request.method)
        : manager.sendCustomRequest(montaRequisicao(request), request.method, request.body);
}

// The connection and total time-outs of one request: each aborts it, saying why.
void vigia(QNetworkReply *reply, QObject *dono, int conexaoMs, int totalMs, QString *motivo)
{
    auto *conexao = new QTimer(dono);
    auto *total = new QTimer(dono);
    conexao->setSingleShot(true);
    total->setSingleShot(true);
    QObject::connect(conexao, &QTimer::timeout, reply, [reply, motivo, conexaoMs] {
        *motivo = QStringLiteral("tempo esgotado ao conectar (%1 ms)").arg(conexaoMs);
        reply->abort();
    });
    QObject::connect(total, &QTimer::timeout, reply, [reply, motivo, totalMs] {
        *motivo = QStringLiteral("tempo esgotado sem resposta (%1 ms)").arg(totalMs);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::requestSent, conexao, &QTimer::stop);
    conexao->start(conexaoMs);
    total->start(totalMs);
}

// The request's headers carry credentials (Authorization, apikey): a redirect is followed only
// to the server the request was made to (same host and port, never from https to http).
bool mesmoServidor(const QUrl &pedido, const QUrl &destino)
{
    const int porta = pedido.port(pedido.scheme() == QLatin1String("https") ? 443 : 80);
    const int portaDestino = destino.port(destino.scheme() == QLatin1String("https") ? 443 : 80);
    const bool rebaixa = pedido.scheme() == QLatin1String("https") && destino.scheme() != QLatin1String("https");
    return !rebaixa && destino.host().compare(pedido.host(), Qt::CaseInsensitive) == 0 && portaDestino == porta;
}

void vigiaRedirecionamentos(QNetworkReply *reply, const QUrl &pedido, QString *motivo)
{
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply, pedido, motivo](const QUrl &destino) {
        if (mesmoServidor(pedido, destino)) {
            emit reply->redirectAllowed();
            return;
        }
        *motivo = QStringLiteral("o servidor redirecionou o pedido para outro endereço (%1), que não foi seguido")
                      .arg(destino.toString(QUrl::RemoveUserInfo));
        reply->abort();
    });
}

HttpResponse leResposta(QNetworkReply *reply, const QString &motivo)
{
    HttpResponse response;
    if (!motivo.isEmpty()) {
        response.error = motivo;
        return response;
    }
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.answered())
        response.body = reply->readAll();
    else
        response.error = textoDoErro(reply, motivo);
    return response;
}

} // namespace

HttpResponse HttpClient::send(const HttpRequest &request)
{
    if (const QString erro = enderecoInvalido(request); !erro.isEmpty())
        return {0, {}, erro};

    QNetworkAccessManager manager;
    QNetworkReply *reply = envia(manager, request);
    QString motivo;
    QEventLoop loop;
    vigia(reply, &loop, m_connectMs, m_totalMs, &motivo);
    vigiaRedirecionamentos(reply, QUrl(request.url), &motivo);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The user cannot act on the window while the request blocks it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    const HttpResponse response = leResposta(reply, motivo);
    delete reply;
    return response;
}

void HttpClient::sendAsync(const HttpRequest &request, QObject *context, HttpAnswer answer)
{
    if (const QString erro = enderecoInvalido(request); !erro.isEmpty()) {
        QTimer::singleShot(0, context, [erro, answer = std::move(answer)] { answer({0, {}, erro}); });
        return;
    }
    // The manager, its reply and timers belong to the context: a context that goes away ends
    // the request with it, and the answer is never given.
    auto *manager = new QNetworkAccessManager(context);
    QNetworkReply *reply = envia(*manager, request);
    auto *motivo = new QString;
    QObject::connect(manager, &QObject::destroyed, [motivo] { delete motivo; });
    vigia(reply, manager, m_connectMs, m_totalMs, motivo);
    vigiaRedirecionamentos(reply, QUrl(request.url), motivo);
    const QPointer<QObject> vivo(context);
    QObject::connect(reply, &QNetworkReply::finished, manager, [reply, manager, motivo, vivo, answer = std::move(answer)] {
        const HttpResponse response = leResposta(reply, *motivo);
        manager->deleteLater();
        if (vivo)
            answer(response);
    });
}

IHttpClient &defaultHttpClient()
{
    static HttpClient client;
    return client;
}

} // namespace tavo
