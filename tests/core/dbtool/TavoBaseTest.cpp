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

// The terminal's NFC-e series and first number, set by the tool where the back office has not
// set them; refused values and a computer without its terminal row change nothing.
TEST(TavoBase, NFCeSetsThisTerminalsSeriesAndFirstNumber)
{
    const test::TestDatabase db;
    const auto numeracao = [&db] {
        db::Connection conn;
        conn.open(db.params());
        db::Query q(conn);
        q.setSql(QStringLiteral("select coalesce(SERIE, '-') || '|' || coalesce(NUMERACAO_INICIAL, 0) "
                                "from VENDAS_TERMINAIS where NOME = :nome"));
        q.paramByName(QStringLiteral("nome")).setAsString(Machine::computerName());
        q.open();
        const QString r = q.isEmpty() ? QStringLiteral("<sem terminal>") : q.field(0).asString();
        conn.close();
        return r;
    };
    const QString nfce = QStringLiteral("nfce");

    Saida s = tavoBase({nfce, db.path(), QStringLiteral("2"), QStringLiteral("10")});
    EXPECT_EQ(s.codigo, 1);
    EXPECT_TRUE(s.texto.contains(QStringLiteral("TavoBase terminal"))) << s.texto.toStdString();
    EXPECT_EQ(numeracao(), QStringLiteral("<sem terminal>"));

    ASSERT_EQ(tavoBase({QStringLiteral("terminal"), db.path()}).codigo, 0);
    s = tavoBase({nfce, db.path(), QStringLiteral("2"), QStringLiteral("10")});
    EXPECT_EQ(s.codigo, 0) << s.texto.toStdString();
    EXPECT_TRUE(s.texto.contains(QStringLiteral("série 2, numeração inicial 10"))) << s.texto.toStdString();
    EXPECT_EQ(numeracao(), QStringLiteral("2|10"));

    struct Caso
    {
        const char *serie, *numero, *mensagem;
    };
    const Caso recusas[] = {
        {"1000", "1", "de 0 a 999"}, {"A1", "1", "de 0 a 999"}, {"", "1", "de 0 a 999"},
        {"3", "0", "1 ou mais"},     {"3", "X", "1 ou mais"},
    };
    for (const Caso &c : recusas) {
        SCOPED_TRACE(std::string(c.serie) + " " + c.numero);
        s = tavoBase({nfce, db.path(), QString::fromUtf8(c.serie), QString::fromUtf8(c.numero)});
        EXPECT_EQ(s.codigo, 1);
        EXPECT_TRUE(s.texto.contains(QString::fromUtf8(c.mensagem))) << s.texto.toStdString();
        EXPECT_EQ(numeracao(), QStringLiteral("2|10"));
    }
    EXPECT_EQ(tavoBase({nfce, db.path(), QStringLiteral("2")}).codigo, 2);  // usage
}
