#include "net/RecordingHttpClient.h"

namespace tavo {

HttpResponse RecordingHttpClient::send(const HttpRequest &request)
{
    requests.append(request);
    return answers.isEmpty() ? fallback : answers.takeFirst();
}

} // namespace tavo
