#include "TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace tavo {

namespace {

int g_pipe[2] = {-1, -1};
std::function<void()> g_ending;

// Async-signal-safe: one write, errno kept.
void onSignal(int)
{
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

void quitEveryLoop()
{
    char buffer[64];
    while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
    }
    if (g_ending)
        std::exchange(g_ending, nullptr)();
    QCoreApplication *app = QCoreApplication::instance();
    // exit(), not quit(): a GUI application's quit() first asks every window to close (the main
    // window would put its closing question) and does nothing before the main loop runs, say
    // while the login window is open. exit() ends every running loop, a modal window's too;
    // the code after one may start another before the main loop returns, so the timer ends
    // each loop that comes until the program is out of exec().
    const auto exitLoops = [] { QCoreApplication::exit(0); };
    if (!app->findChild<QTimer *>(QStringLiteral("tavoEncerramento"))) {
        auto *timer = new QTimer(app);
        timer->setObjectName(QStringLiteral("tavoEncerramento"));
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, app, exitLoops);
        timer->start();
    }
    exitLoops();
}

} // namespace

void endOnTerminationSignals(std::function<void()> ending)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || g_pipe[0] >= 0)
        return;
    g_ending = std::move(ending);
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    auto *notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, &quitEveryLoop);

    struct sigaction action = {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace tavo
