// Test helper: a program that ends on SIGTERM/SIGINT through its own path, as the main program
// does, with a database connection (the file given, by the embedded engine). It prints
// "pronto" once its loop runs, "terminando" when the signal is taken, then, after its loop,
// whether the connection still reads ("lida" or "perdida"), and "encerrado". Started with
// "mantem", it keeps its attachments on the signals as the main program does.
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "sys/TerminationSignals.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>

namespace {

void say(const char *text)
{
    std::printf("%s\n", text);
    std::fflush(stdout);
}

void le(tavo::db::Connection &conn)
{
    tavo::db::Query q(conn);
    q.setSql(QStringLiteral("select count(*) from RDB$DATABASE"));
    q.open();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    tavo::endOnTerminationSignals([] { say("terminando"); });
    if (argc > 2 && QByteArray(argv[2]) == "mantem")
        tavo::db::Connection::keepAttachmentsOnTerminationSignals();
    tavo::db::ConnectionParams p;
    p.database = QString::fromLocal8Bit(argv[1]);
    p.reconnectAttempts = 1;
    tavo::db::Connection conn;
    conn.open(p);
    le(conn);
    QTimer::singleShot(0, &app, [] { say("pronto"); });
    QCoreApplication::exec();
    try {
        le(conn);
        say("lida");
    } catch (const tavo::db::DbError &) {
        say("perdida");
    }
    conn.stopReconnecting();
    try {
        conn.close();
    } catch (const tavo::db::DbError &) {
        // a link already gone has nothing to commit
    }
    say("encerrado");
    return 0;
}
