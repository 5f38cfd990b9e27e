#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

// A real process, a real signal: it must end as a normal close does, with code 0 and the code
// after the event loop run, without asking its main window to close (that would put the
// closing question), also when the signal finds a modal window open before the main loop. The
// program learns it is ending before any loop quits (so the code after a modal window knows).
TEST(TerminationSignals, EndTheProgramThroughItsNormalPath)
{
    struct Case { int signal; const char *mode; QByteArray output; };
    const Case cases[] = {
        {SIGTERM, "", "pronto\nterminando\nencerrado\n"},
        {SIGINT, "", "pronto\nterminando\nencerrado\n"},
        {SIGTERM, "modal", "pronto\nterminando\nmodal fechado\nencerrado\n"},
        {SIGINT, "modal", "pronto\nterminando\nmodal fechado\nencerrado\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.signal) + " " + c.mode);
        QProcess p;
        p.start(QStringLiteral(TAVO_SIGNAL_PROBE), {QString::fromLatin1(c.mode)});
        ASSERT_TRUE(p.waitForReadyRead(10000));
        QByteArray output = p.readAll();
        ASSERT_EQ(output, "pronto\n");
        ASSERT_EQ(::kill(static_cast<pid_t>(p.processId()), c.signal), 0);
        ASSERT_TRUE(p.waitForFinished(10000));
        output += p.readAll();
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(output, c.output);
    }
}
