#pragma once

#include "net/IHttpClient.h"

namespace tavo {

// Keeps every request and answers with the queued responses (then with `fallback`).
class FakeHttpClient : public IHttpClient
{
public:
    HttpResponse send(const HttpRequest &request) override;
    QList<HttpRequest> requests;
    QList<HttpResponse> answers;
    HttpResponse fallback{200, {}, {}};
};

} // namespace tavo
