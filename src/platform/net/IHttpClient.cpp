#include "net/IHttpClient.h"

#include <QTimer>

namespace tavo {

HttpResponse IHttpClient::get(const QString &url, const HttpHeaders &headers)
{
    return send({QByteArrayLiteral("GET"), url, headers, {}});
}

HttpResponse IHttpClient::post(const QString &url, const QByteArray &body, const HttpHeaders &headers)
{
    return send({QByteArrayLiteral("POST"), url, headers, body});
}

void IHttpClient::sendAsync(const HttpRequest &request, QObject *context, HttpAnswer answer)
{
    QTimer::singleShot(0, context, [this, request, answer = std::move(answer)] { answer(send(request)); });
}

} // namespace tavo
