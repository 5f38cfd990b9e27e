#include "net/FakeHttpClient.h"

namespace tavo {

HttpResponse FakeHttpClient::send(const HttpRequest &request)
{
    requests.append(request);
    return answers.isEmpty() ? fallback : answers.takeFirst();
}

} // namespace tavo
