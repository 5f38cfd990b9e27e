#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>

class QObject;

namespace tavo {

using HttpHeaders = QList<QPair<QByteArray, QByteArray>>;

struct HttpRequest
{
    QByteArray method;  // "GET" or "POST"
    QString url;
    HttpHeaders headers;
    QByteArray body;    // sent only when not empty
};

// What came back. status 0 means no answer at all; `error` then says why.
struct HttpResponse
{
    int status = 0;
    QByteArray body;
    QString error;
    bool answered() const { return status != 0; }
    bool success() const { return status >= 200 && status < 300; }
};

using HttpAnswer = std::function<void(const HttpResponse &)>;

// A blocking HTTP exchange. Never throws for network failures: they come back in `error`.
class IHttpClient
{
public:
    virtual ~IHttpClient() = default;
    virtual HttpResponse send(const HttpRequest &request) = 0;
    // The same exchange without waiting: `answer` runs later, from `context`'s event loop, with
    // what came back, and never once `context` is gone (its request goes with it). Here: send()
    // from the event loop, which suits clients that answer at once.
    virtual void sendAsync(const HttpRequest &request, QObject *context, HttpAnswer answer);
    HttpResponse get(const QString &url, const HttpHeaders &headers = {});
    HttpResponse post(const QString &url, const QByteArray &body, const HttpHeaders &headers = {});
};

} // namespace tavo
