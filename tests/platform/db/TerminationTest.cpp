// A real process, a real signal, a real database: the program that ends through its own path
// still reads and commits after the signal, and ends cleanly, because it keeps its attachments.
// Without that the client library shuts them down from a thread of its own while the program
// goes on: the program finds its link lost or, as often, dies of a crash on its way out, so
// that case has no single outcome to test.
#include "TestDatabase.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

TEST(TerminationWithADatabase, TheConnectionOutlivesTheSignal)
{
    struct Case { int signal; const char *mode; QByteArray output; };
    const Case cases[] = {
        {SIGTERM, "mantem", "pronto\nterminando\nlida\nencerrado\n"},
        {SIGINT, "mantem", "pronto\nterminando\nlida\nencerrado\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + " " + c.mode);
        const tavo::test::TestDatabase db;
        QProcess p;
        p.start(QStringLiteral(TAVO_DB_SIGNAL_PROBE), {db.path(), QString::fromLatin1(c.mode)});
        ASSERT_TRUE(p.waitForReadyRead(20000));
        QByteArray output = p.readAll();
        ASSERT_EQ(output, "pronto\n");
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), c.signal), 0);
        ASSERT_TRUE(p.waitForFinished(20000));
        output += p.readAll();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(output, c.output);
    }
}
