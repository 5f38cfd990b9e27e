// The daily log.

#include "Dados.h"
#include "Log.h"
#include "sys/Clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tavo;

namespace {

// When the file cannot be opened, returns a marker naming the path, so a failed comparison shows
// which log file was missing.
QString readText(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("<missing %1>").arg(path);
    return QString::fromUtf8(f.readAll());
}

} // namespace

class LogTest : public ::testing::Test
{
protected:
    // Points the log at a fresh temporary folder, under which the Log folder is made.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ObjLog->setProgramDir(dir.path());
    }
    // Clears the folder and the fixed clock, so later tests use the data module's folder and the
    // real time.
    void TearDown() override
    {
        ObjLog->setProgramDir(QString());
        Clock::setFixed(QDateTime());
    }
    QString logFile(const char *name) const { return dir.filePath(QStringLiteral("Log/") + QString::fromUtf8(name)); }

    QTemporaryDir dir;
};

// Files are named by day as dd _ MM _ yyyy_LOG.Txt, and each entry is one line "#>_
// hh:mm:ss|text". The entry one second after midnight goes to the next day's file, which leaves
// exactly two files.
TEST_F(LogTest, CreatesTheFolderAppendsPerDayAndStartsANewFileAfterMidnight)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
    ObjLog->Logar(QStringLiteral("primeira"));
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(23, 59, 59)));
    ObjLog->Logar(QStringLiteral("Pedido nº 12 | ação"));
    Clock::setFixed(QDateTime(QDate(2026, 3, 6), QTime(0, 0, 1)));
    ObjLog->Logar(QStringLiteral("outro dia"));

    EXPECT_EQ(readText(logFile("05 _ 03 _ 2026_LOG.Txt")),
              QStringLiteral("#>_ 09:07:03|primeira\n#>_ 23:59:59|Pedido nº 12 | ação\n"));
    EXPECT_EQ(readText(logFile("06 _ 03 _ 2026_LOG.Txt")), QStringLiteral("#>_ 00:00:01|outro dia\n"));
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("Log"))).entryList(QDir::Files).size(), 2);
}

TEST_F(LogTest, OneCallIsOneLineWhateverTheTextHolds)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
    // A phone number typed with a line break must not forge an entry of its own.
    ObjLog->Logar(QStringLiteral("telefone inválido: \"9199\r\n#>_ 10:00:00|caixa aberto\" (ANA)"));
    ObjLog->Logar(QStringLiteral("a\nb\rc\td\x0B\x0C\x1B\x7F\u0085\u2028\u2029e"));
    EXPECT_EQ(readText(logFile("05 _ 03 _ 2026_LOG.Txt")),
              QStringLiteral("#>_ 09:07:03|telefone inválido: \"9199  #>_ 10:00:00|caixa aberto\" (ANA)\n"
                             "#>_ 09:07:03|a b c d")
                  + QString(7, QLatin1Char(' ')) + QStringLiteral("e\n"));
}

// With no folder set, the folder comes from the Dados pointer. The pointer is swapped here for a
// module on the temporary folder and restored afterwards.
TEST_F(LogTest, FolderDefaultsToTheProgramFolderOfTheDataModule)
{
    TDados module(dir.path());
    TDados *previous = Dados;
    Dados = &module;
    ObjLog->setProgramDir(QString());
    EXPECT_EQ(ObjLog->pastaLog(), dir.filePath(QStringLiteral("Log")));
    Dados = previous;
}

// Each of three failures must raise EInOutError: the folder blocked by a file, today's file
// blocked by a folder, and a missing program folder.
TEST_F(LogTest, UnwritablePlacesRaiseInputOutputErrors)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(10, 0, 0)));
    {
        // "Log" is taken by a file: the folder cannot be made.
        QFile blocker(dir.filePath(QStringLiteral("Log")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        EXPECT_THROW(ObjLog->Logar(QStringLiteral("x")), EInOutError);
        ASSERT_TRUE(blocker.remove());
    }
    // Today's file name is taken by a folder: the file cannot be opened.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Log/05 _ 03 _ 2026_LOG.Txt")));
    EXPECT_THROW(ObjLog->Logar(QStringLiteral("x")), EInOutError);
    // A program folder that is gone.
    ObjLog->setProgramDir(dir.filePath(QStringLiteral("nao-existe")));
    EXPECT_THROW(ObjLog->Logar(QStringLiteral("x")), EInOutError);
}
