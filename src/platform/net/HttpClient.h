#pragma once

#include "net/IHttpClient.h"

namespace tavo {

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

// The one real client of the program.
IHttpClient &defaultHttpClient();

} // namespace tavo
