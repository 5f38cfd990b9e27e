// Test helper: a windowed program that ends on SIGTERM/SIGINT through the normal path. Its
// main window refuses to close (as one whose closing question was answered "no"). It prints
// "pronto" once its main loop runs, or, started with "modal", once a modal window that cannot
// be closed runs before the main loop (as the login does); "terminando" when the signal is
// taken, before any loop quits; "encerrado" after exec() returns.
#include "sys/TerminationSignals.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstring>

namespace {

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

class Principal : public QWidget
{
protected:
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

class Modal : public QDialog
{
public:
    void done(int) override {}
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    tavo::endOnTerminationSignals([] { say("terminando"); });
    if (argc > 1 && std::strcmp(argv[1], "modal") == 0) {
        Modal modal;
        QTimer::singleShot(0, &modal, [] { say("pronto"); });
        modal.exec();
        say("modal fechado");
        // What the code after a modal window may do: open another one.
        Modal outra;
        outra.exec();
    } else {
        QTimer::singleShot(0, &app, [] { say("pronto"); });
    }
    Principal janela;
    janela.show();
    QApplication::exec();
    say("encerrado");
    return 0;
}
