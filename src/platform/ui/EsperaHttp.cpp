#include "ui/EsperaHttp.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>

#include <optional>

namespace tavo::ui {

EsperaHttp::EsperaHttp(QWidget *janela, IHttpClient &cliente) : m_janela(janela), m_cliente(cliente) {}

namespace {

// Refuses to close the window it watches.
class RecusaFechar : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Close)
            return false;
        event->ignore();
        return true;
    }
};

// The window disabled and the wait cursor for as long as it lives; then both as they were.
class JanelaEmEspera
{
public:
    explicit JanelaEmEspera(QWidget *janela) : m_janela(janela ? janela->window() : nullptr)
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (!m_janela)
            return;
        m_foco = m_janela->focusWidget();
        m_janela->installEventFilter(&m_recusa);
        // Only what was enabled by itself is enabled again: an outer wait, or the program,
        // may have disabled it.
        m_desabilitou = !m_janela->testAttribute(Qt::WA_Disabled);
        if (m_desabilitou)
            m_janela->setEnabled(false);
    }
    ~JanelaEmEspera()
    {
        if (m_janela) {
            m_janela->removeEventFilter(&m_recusa);
            if (m_desabilitou)
                m_janela->setEnabled(true);
            if (m_foco && m_foco->isEnabled())
                m_foco->setFocus(Qt::OtherFocusReason);
        }
        QApplication::restoreOverrideCursor();
    }
    JanelaEmEspera(const JanelaEmEspera &) = delete;
    JanelaEmEspera &operator=(const JanelaEmEspera &) = delete;

private:
    QPointer<QWidget> m_janela;
    QPointer<QWidget> m_foco;
    RecusaFechar m_recusa;
    bool m_desabilitou = false;
};

} // namespace

HttpResponse EsperaHttp::send(const HttpRequest &request)
{
    const JanelaEmEspera espera(m_janela);
    std::optional<HttpResponse> resposta;
    {
        // The loop is the request's context: leaving it, answered or not, ends the request.
        QEventLoop loop;
        m_cliente.sendAsync(request, &loop, [&resposta, &loop](const HttpResponse &r) {
            resposta = r;
            loop.quit();
        });
        if (!resposta)
            loop.exec();
    }
    if (!resposta)
        return {0, {}, QStringLiteral("consulta interrompida")};
    return *resposta;
}

void EsperaHttp::sendAsync(const HttpRequest &request, QObject *context, HttpAnswer answer)
{
    m_cliente.sendAsync(request, context, std::move(answer));
}

} // namespace tavo::ui
