#include "HttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace tavo {

HttpResponse IHttpClient::get(const QString &url, const HttpHeaders &headers)
{
    return send({QByteArrayLiteral("GET"), url, headers, {}});
}

HttpResponse IHttpClient::post(const QString &url, const QByteArray &body, const HttpHeaders &headers)
{
    return send({QByteArrayLiteral("POST"), url, headers, body});
}

HttpClient::HttpClient(int connectTimeoutMs, int totalTimeoutMs)
    : m_connectMs(connectTimeoutMs), m_totalMs(totalTimeoutMs)
{
}

namespace {

QNetworkRequest montaRequisicao(const HttpRequest &request)
{
    QNetworkRequest r{QUrl(request.url)};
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

HttpResponse HttpClient::send(const HttpRequest &request)
{
    const QUrl url(request.url);
    if (!url.isValid() || url.scheme().isEmpty() || url.host().isEmpty())
        return {0, {}, QStringLiteral("endereço inválido: \"%1\"").arg(request.url)};

    QNetworkAccessManager manager;
    QNetworkReply *reply = request.body.isEmpty()
        ? manager.sendCustomRequest(montaRequisicao(request), request.method)
        : manager.sendCustomRequest(montaRequisicao(request), request.method, request.body);

    QString motivo;
    QEventLoop loop;
    QTimer conexao, total;
    conexao.setSingleShot(true);
    total.setSingleShot(true);
    auto aborta = [&](const QString &texto) {
        motivo = texto;
        reply->abort();
    };
    QObject::connect(&conexao, &QTimer::timeout, &loop, [&] {
        aborta(QStringLiteral("tempo esgotado ao conectar (%1 ms)").arg(m_connectMs));
    });
    QObject::connect(&total, &QTimer::timeout, &loop, [&] {
        aborta(QStringLiteral("tempo esgotado sem resposta (%1 ms)").arg(m_totalMs));
    });
    QObject::connect(reply, &QNetworkReply::requestSent, &conexao, &QTimer::stop);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    conexao.start(m_connectMs);
    total.start(m_totalMs);
    // The user cannot act on the window while the request blocks it.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    HttpResponse response;
    response.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (response.answered())
        response.body = reply->readAll();
    else
        response.error = textoDoErro(reply, motivo);
    delete reply;
    return response;
}

HttpResponse RecordingHttpClient::send(const HttpRequest &request)
{
    requests.append(request);
    return answers.isEmpty() ? fallback : answers.takeFirst();
}

IHttpClient &defaultHttpClient()
{
    static HttpClient client;
    return client;
}

} // namespace tavo
