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

// The real client: Qt's network stack, ended by its time-outs; send() waits in a local event
// loop that takes no user input, sendAsync() does not wait.
class HttpClient : public IHttpClient
{
public:
    explicit HttpClient(int connectTimeoutMs = 5000, int totalTimeoutMs = 15000);
    HttpResponse send(const HttpRequest &request) override;
    // Never blocks: the request runs in the event loop under the same time-outs.
    void sendAsync(const HttpRequest &request, QObject *context, HttpAnswer answer) override;

private:
    int m_connectMs;
    int m_totalMs;
};

// Keeps every request and answers with the queued responses (then with `fallback`).
class RecordingHttpClient : public IHttpClient
{
public:
    HttpResponse send(const HttpRequest &request) override;
    QList<HttpRequest> requests;
    QList<HttpResponse> answers;
    HttpResponse fallback{200, {}, {}};
};

// The one real client of the program.
IHttpClient &defaultHttpClient();

} // namespace tavo
