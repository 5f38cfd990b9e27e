#pragma once

#include "net/IHttpClient.h"

#include <QPointer>
#include <QWidget>

namespace tavo::ui {

// The HTTP client a window asks through while the attendant waits for a web lookup. send()
// hands the request to `cliente`'s sendAsync and waits in a local event loop until the answer
// or the client's time-out comes; meanwhile `janela`'s window is disabled (no key or click
// reaches it, closing it is refused), the cursor shows the wait, and the window keeps painting.
// Afterwards the window, its focus and the cursor are as they were. A window that goes away
// during the wait is left alone; a loop ended from outside (the program closing) gives no
// answer (status 0) with that reason.
class EsperaHttp : public IHttpClient
{
public:
    EsperaHttp(QWidget *janela, IHttpClient &cliente);

    HttpResponse send(const HttpRequest &request) override;
    // Passed on as it is: nothing waits.
    void sendAsync(const HttpRequest &request, QObject *context, HttpAnswer answer) override;

private:
    QPointer<QWidget> m_janela;
    IHttpClient &m_cliente;
};

} // namespace tavo::ui
