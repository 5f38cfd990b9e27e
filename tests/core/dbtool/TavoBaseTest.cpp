// The database tool as a user runs it: a real process on a real database file.
#include "TestDatabase.h"

#include "db/Query.h"
#include "sys/Machine.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavo;

namespace {

struct Saida
{
    int codigo = -1;
    QString texto;
};

Saida tavoBase(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(TAVO_BASE), args);
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit)
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAll())};
}

QStringList terminais(const test::TestDatabase &db)
{
    db::Connection conn;
    conn.open(db.params());
    db::Query q(conn);
    q.setSql(QStringLiteral("select NOME || '|' || EH_CAIXA from VENDAS_TERMINAIS order by NOME"));
    q.open();
    QStringList linhas;
    for (; !q.eof(); q.next())
        linhas << q.field(0).asString();
    conn.close();
    return linhas;
}

} // namespace

TEST(TavoBase, TerminalRegistersThisComputerOnANewDatabase)
{
    const test::TestDatabase db;  // the schema alone, as "TavoBase criar" leaves it
    ASSERT_TRUE(terminais(db).isEmpty());
    const QString linha = Machine::computerName() + QStringLiteral("|S");
    for (int vez = 1; vez <= 2; ++vez) {  // run again, it refreshes the same row
        SCOPED_TRACE(vez);
        const Saida s = tavoBase({QStringLiteral("terminal"), db.path()});
        EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
        EXPECT_TRUE(s.texto.contains(QStringLiteral("Terminal %1 cadastrado").arg(Machine::computerName())))
            << s.texto.toStdString();
        EXPECT_EQ(terminais(db), QStringList{linha});
    }
}

TEST(TavoBase, TerminalOnAMissingFileSaysSoAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString arquivo = dir.filePath(QStringLiteral("NAO_EXISTE.FDB"));
    const Saida s = tavoBase({QStringLiteral("terminal"), arquivo});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.texto.contains(QStringLiteral("não existe"))) << s.texto.toStdString();
    EXPECT_FALSE(QFile::exists(arquivo));
    EXPECT_EQ(tavoBase({QStringLiteral("terminal")}).codigo, 2);  // usage
}
