// Test helper: a program that ends on SIGTERM/SIGINT through the normal path. It prints
// "pronto" once its event loop runs (inside a nested loop, like a modal window, when started
// with "modal"), and "encerrado" after exec() returns.
#include "sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    tavo::endOnTerminationSignals();
    const bool modal = argc > 1 && std::strcmp(argv[1], "modal") == 0;
    QTimer::singleShot(0, &app, [modal] {
        if (!modal) {
            say("pronto");
            return;
        }
        QEventLoop nested;
        QTimer::singleShot(0, &nested, [] { say("pronto"); });
        nested.exec();
        say("modal fechado");
        // What the code after a modal window may do: open another one.
        QEventLoop next;
        next.exec();
    });
    QCoreApplication::exec();
    say("encerrado");
    return 0;
}
