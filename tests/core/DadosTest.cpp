// Start-up and the main data module: Config.ini, the single copy, the terminal's role.

#include "ModuloTest.h"

#include "Dados.h"
#include "DataModule.h"
#include "Log.h"
#include "SingleInstance.h"
#include "ini/IniFile.h"
#include "sys/Machine.h"
#include "dialog/FakeMessages.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tavo;
using tavo::test::ModuloTest;

TEST(Dados, ConnectionParametersFromConfigIni)
{
    struct Case { const char *ini; bool local; const char *server; int port; const char *database; const char *user; const char *password; };
    const Case cases[] = {
        {"", true, "localhost", 3050, "", "SYSDBA", "pardowine"},
        {"[BD]\nTIPO CONEXAO=Local\nCONEXAO=/dados/BASE.FDB\nSERVIDOR=outro\n", true, "localhost", 3050, "/dados/BASE.FDB", "SYSDBA", "pardowine"},
        {"[BD]\nTIPO CONEXAO=TCPIP\nCONEXAO=BASE\n", false, "localhost", 3050, "BASE", "SYSDBA", "pardowine"},
        {"[bd]\ntipo conexao=local\nSERVIDOR=10.0.0.5\nPORTA=3051\nUSUARIO=LOJA\nSENHA=x1\n", false, "10.0.0.5", 3051, "", "LOJA", "x1"},
        // A port outside 1 to 65535 is no port: the default.
        {"[BD]\nTIPO CONEXAO=TCPIP\nPORTA=65536\n", false, "localhost", 3050, "", "SYSDBA", "pardowine"},
        {"[BD]\nTIPO CONEXAO=TCPIP\nPORTA=-3051\n", false, "localhost", 3050, "", "SYSDBA", "pardowine"},
        {"[BD]\nTIPO CONEXAO=TCPIP\nPORTA=65535\n", false, "localhost", 65535, "", "SYSDBA", "pardowine"},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini);
        QFile f(dir.filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.ini);
        f.close();
        const db::ConnectionParams p = TDados::connectionParams(IniFile(f.fileName()));
        EXPECT_EQ(p.local, c.local);
        if (!c.local) {
            EXPECT_EQ(p.server, QString::fromLatin1(c.server));
        }
        EXPECT_EQ(p.port, c.port);
        EXPECT_EQ(p.database, QString::fromLatin1(c.database));
        EXPECT_EQ(p.user, QString::fromLatin1(c.user));
        EXPECT_EQ(p.password, QString::fromLatin1(c.password));
    }
}

// The fixed text, then the cause in words; Firebird's full status goes to the log. The module
// is made here, from its Config.ini, not by the data-module fixture: there is no database to
// put it on.
TEST(Dados, ConnectionFailureShowsTheMessageWithItsCauseAndStops)
{
    const QString fixo = QStringLiteral("Não foi possivel conectar na base de dados!\nTente novamente, se o erro persistir "
                                        "entre em contato com o Suporte.\n Fone:  \n\n");
    QTemporaryDir dir;
    ObjLog->setProgramDir(dir.path());
    struct Case { const char *ini; QString cause; const char *log; };
    const Case cases[] = {
        {nullptr, QStringLiteral("O Config.ini não informa o banco de dados (CONEXAO, na seção [BD])."), nullptr},
        {"[BD]\nTIPO CONEXAO=Local\nCONEXAO=/nonexistent/folder/BASE.FDB\n",
         QStringLiteral("O arquivo do banco de dados /nonexistent/folder/BASE.FDB não existe."), "No such file or directory"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ini ? c.ini : "no Config.ini");
        if (c.ini) {
            QFile f(dir.filePath(QStringLiteral("Config.ini")));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.ini);
        }
        ui::FakeMessages dialogs;
        TDados dados(dir.path());
        EXPECT_FALSE(dados.DataModuleCreate());
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.texts().first(), fixo + c.cause);
        EXPECT_FALSE(dados.Conexao.isOpen());
        if (c.log) {
            QFile log(QDir(dir.filePath(QStringLiteral("Log"))).filePath(TLog::nomeArquivo(QDate::currentDate())));
            ASSERT_TRUE(log.open(QIODevice::ReadOnly));
            EXPECT_TRUE(log.readAll().contains(c.log));
        }
    }
    ObjLog->setProgramDir(QString());
}

TEST(Dados, OneCopyPerUserAcrossProcesses)
{
    const QString name = QStringLiteral("TavoTeste%1").arg(QCoreApplication::applicationPid());
    const QString probe = QStringLiteral(TAVO_LOCK_PROBE);
    QProcess first;
    first.start(probe, {name, QStringLiteral("segura")});
    ASSERT_TRUE(first.waitForReadyRead(10000));
    EXPECT_EQ(first.readLine().trimmed(), "livre");

    QProcess second;
    second.start(probe, {name});
    ASSERT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.readAll().trimmed(), "ocupado");
    {
        const SingleInstance here(name);
        EXPECT_FALSE(here.acquired());
    }

    first.kill(); // the lock dies with its process, however it ends
    first.waitForFinished(10000);
    QProcess third;
    third.start(probe, {name});
    ASSERT_TRUE(third.waitForFinished(10000));
    EXPECT_EQ(third.readAll().trimmed(), "livre");
}

namespace {

// Sets an environment variable (or unsets it, given a null) until the scope ends.
class Ambiente
{
public:
    Ambiente(const char *nome, const QByteArray &valor) : m_nome(nome), m_antes(qgetenv(nome)), m_havia(qEnvironmentVariableIsSet(nome))
    {
        if (valor.isNull())
            qunsetenv(nome);
        else
            qputenv(nome, valor);
    }
    ~Ambiente()
    {
        if (m_havia)
            qputenv(m_nome, m_antes);
        else
            qunsetenv(m_nome);
    }

private:
    const char *m_nome;
    QByteArray m_antes;
    bool m_havia;
};

QString pastaCom(const QTemporaryDir &base, const char *nome, int modo)
{
    const QString pasta = base.filePath(QLatin1String(nome));
    QDir().mkpath(pasta);
    ::chmod(QFile::encodeName(pasta).constData(), mode_t(modo));
    return pasta;
}

} // namespace

// Another local user must not be able to hold the lock: a folder anyone can write to, or one
// of another owner, is never where it goes.
TEST(Dados, TheLockGoesOnlyToAFolderOfTheUsersOwn)
{
    const QString name = QStringLiteral("TavoTeste%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir base;
    const Ambiente cache("XDG_CACHE_HOME", QFile::encodeName(base.filePath(QStringLiteral("cache"))));
    const Ambiente temp("TMPDIR", QFile::encodeName(pastaCom(base, "tmp", 0777)));
    const QString propria = QDir(base.filePath(QStringLiteral("cache"))).filePath(QStringLiteral("tavo"));

    // Without a runtime folder: the folder named after the user in the shared temporary folder
    // may have been made by someone else, who holds the lock in it.
    {
        const Ambiente semRuntime("XDG_RUNTIME_DIR", QByteArray());
        const QString ocupada = pastaCom(base, QStringLiteral("tmp/tavo-%1").arg(::getuid()).toLatin1().constData(), 0777);
        const int alheio = ::open(QFile::encodeName(QDir(ocupada).filePath(name + QStringLiteral(".lock"))).constData(),
                                  O_CREAT | O_RDWR | O_CLOEXEC, 0666);
        ASSERT_GE(alheio, 0);
        ASSERT_EQ(::flock(alheio, LOCK_EX | LOCK_NB), 0);
        const auto solta = qScopeGuard([alheio] { ::close(alheio); });

        const SingleInstance instancia(name);
        EXPECT_TRUE(instancia.acquired());
        EXPECT_EQ(QFileInfo(SingleInstance::lockPath(name)).path(), propria);
        struct stat info{};
        ASSERT_EQ(::stat(QFile::encodeName(propria).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
    }

    // A runtime folder is used only when it is the user's alone.
    const struct
    {
        const char *pasta;
        int modo;
        bool alheia;
        bool usada;
    } casos[] = {
        {"run-propria", 0700, false, true},
        {"run-aberta", 0777, false, false},
        {"run-do-grupo", 0770, false, false},
        {"run-alheia", 0700, true, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pasta);
        const QString pasta = pastaCom(base, c.pasta, c.modo);
        if (c.alheia && (::getuid() != 0 || ::chown(QFile::encodeName(pasta).constData(), 65534, 65534) != 0))
            continue;  // only root can give a folder to another user
        const Ambiente runtime("XDG_RUNTIME_DIR", QFile::encodeName(pasta));
        EXPECT_EQ(QFileInfo(SingleInstance::lockPath(name)).path(), c.usada ? pasta : propria);
    }
}

// Without a runtime folder the lock goes to "tavo" in the user's cache folder, and only when both
// are the user's alone: one that others may write to (a shared sticky folder too) or another
// user's is refused, never used; the folders it makes are 0700 even under umask 000.
TEST(Dados, TheLockRefusesAFallbackFolderThatIsNotTheUsersAlone)
{
    const QString name = QStringLiteral("TavoTeste%1").arg(QCoreApplication::applicationPid());
    QTemporaryDir base;
    const Ambiente semRuntime("XDG_RUNTIME_DIR", QByteArray());
    const mode_t antes = ::umask(0);
    const auto restaura = qScopeGuard([antes] { ::umask(antes); });
    const auto modo = [](const QString &pasta) {
        struct stat info{};
        return ::lstat(QFile::encodeName(pasta).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
    };

    // Folders made for the lock, from the home folder down, are the user's alone.
    {
        const QString casa = pastaCom(base, "casa", 0700);
        const Ambiente home("HOME", QFile::encodeName(casa));
        const Ambiente semCache("XDG_CACHE_HOME", QByteArray());
        const SingleInstance instancia(name);
        EXPECT_TRUE(instancia.acquired());
        EXPECT_TRUE(instancia.refusedFolder().isEmpty());
        EXPECT_EQ(SingleInstance::lockPath(name), casa + QStringLiteral("/.cache/tavo/") + name + QStringLiteral(".lock"));
        EXPECT_EQ(modo(casa + QStringLiteral("/.cache")), 0700);
        EXPECT_EQ(modo(casa + QStringLiteral("/.cache/tavo")), 0700);
        const QString funda = base.filePath(QStringLiteral("a/b/c"));
        const Ambiente cache("XDG_CACHE_HOME", QFile::encodeName(funda));
        EXPECT_EQ(SingleInstance::lockPath(name), funda + QStringLiteral("/tavo/") + name + QStringLiteral(".lock"));
        for (const char *pasta : {"a", "a/b", "a/b/c", "a/b/c/tavo"})
            EXPECT_EQ(modo(base.filePath(QLatin1String(pasta))), 0700) << pasta;
    }

    const struct
    {
        const char *cache;
        int modoCache;
        int modoTavo;       // -1: not there
        bool tavoAlheia;    // "tavo" given to another user (root only)
        const char *recusada;
    } casos[] = {
        {"compartilhada", 01777, -1, false, "compartilhada"},  // /tmp-like: anyone may write
        {"aberta", 0777, 0700, false, "aberta"},
        {"do-grupo", 0770, 0700, false, "do-grupo"},
        {"propria", 0700, 0777, false, "propria/tavo"},
        {"propria2", 0700, 0700, true, "propria2/tavo"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cache);
        const QString cache = pastaCom(base, c.cache, c.modoCache);
        const QString tavo = QDir(cache).filePath(QStringLiteral("tavo"));
        if (c.modoTavo >= 0)
            pastaCom(base, (std::string(c.cache) + "/tavo").c_str(), c.modoTavo);
        if (c.tavoAlheia && (::getuid() != 0 || ::chown(QFile::encodeName(tavo).constData(), 65534, 65534) != 0))
            continue;  // only root can give a folder to another user
        const Ambiente ambiente("XDG_CACHE_HOME", QFile::encodeName(cache));
        EXPECT_EQ(SingleInstance::lockPath(name), QString());
        const SingleInstance instancia(name);
        EXPECT_FALSE(instancia.acquired());
        EXPECT_EQ(instancia.refusedFolder(), base.filePath(QLatin1String(c.recusada)));
        EXPECT_FALSE(QFile::exists(QDir(tavo).filePath(name + QStringLiteral(".lock"))));
        EXPECT_EQ(modo(cache), c.modoCache) << "a folder already there keeps its mode";
    }
}

class DadosDb : public ModuloTest
{
protected:
    void SetUp() override
    {
        Machine::setComputerName(QStringLiteral("CAIXA01"));
        ModuloTest::SetUp();
    }
    void TearDown() override
    {
        ModuloTest::TearDown();
        Machine::setComputerName({});
    }
    void terminal(const char *name, const char *delivery, const char *food)
    {
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into VENDAS_TERMINAIS (NOME, DELIVERY, FOOD) values (:N, :D, :F)"));
        q.paramByName(QStringLiteral("N")).setAsString(QString::fromLatin1(name));
        q.paramByName(QStringLiteral("D")).setAsString(QString::fromLatin1(delivery));
        q.paramByName(QStringLiteral("F")).setAsString(QString::fromLatin1(food));
        q.execSql();
        conn.commit();
    }
};

TEST_F(DadosDb, TerminalRoleFollowsItsRow)
{
    struct Case { const char *row; const char *delivery; const char *food; const char *role; };
    const Case cases[] = {
        {"CAIXA01", "SIM", "SIM", "DELIVERY"},
        {"CAIXA01", "Sim", "SIM", "RESTAURANTE"}, // the comparison is exact
        {"CAIXA01", "NAO", "NAO", "PDV"},
        {"OUTRO", "SIM", "SIM", "PDV"},           // this computer has no row
        {"caixa01", "SIM", "SIM", "PDV"},         // names match exactly
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.row) + " " + c.delivery + " " + c.food);
        conn.executeImmediate(QStringLiteral("delete from VENDAS_TERMINAIS"));
        terminal(c.row, c.delivery, c.food);
        dados = test::moduloNoBanco(pasta.path(), database->params());  // the role is read once per module
        dados->ChecaPDV();
        EXPECT_EQ(dados->FTIpoPDV, QString::fromLatin1(c.role));
    }
}

// Creation opens the company and settings rows, and moves the generators past the keys the
// back office wrote by the largest key plus one.
TEST_F(DadosDb, CompanyAndSettingsRowsOpenAndGeneratorsPassTheKeysAtCreation)
{
    conn.executeImmediate(QStringLiteral("insert into EMPRESA (CODIGO, FANTASIA) values (1, 'PIZZARIA TESTE')"));
    conn.executeImmediate(QStringLiteral("insert into CONFIG (FONE1) values ('1133334444')"));
    conn.executeImmediate(QStringLiteral("insert into PESSOA (CODIGO) values (41)"));
    conn.executeImmediate(QStringLiteral("insert into CAIXA (CODIGO, EMPRESA) values (7, 1)"));
    conn.commit();
    escreveConfig();
    dados->Conexao.close();
    ui::FakeMessages dialogs;
    ASSERT_TRUE(dados->DataModuleCreate());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(dados->Conexao.isOpen());
    EXPECT_EQ(dados->nometerminal, QStringLiteral("CAIXA01"));
    EXPECT_EQ(dados->qryEmpresa.fieldByName(QStringLiteral("FANTASIA")).asString(), QStringLiteral("PIZZARIA TESTE"));
    EXPECT_EQ(dados->qryParametro.fieldByName(QStringLiteral("FONE1")).asString(), QStringLiteral("1133334444"));
    EXPECT_EQ(dados->Numerador(QStringLiteral("PESSOA")), 42);
    EXPECT_EQ(dados->Numerador(QStringLiteral("CAIXA")), 8);
    EXPECT_EQ(dados->Numerador(QStringLiteral("GRUPO")), 1);
}

TEST(Dados, VersionIsCompiledIn)
{
    EXPECT_EQ(TDados::GetBuildInfo(QCoreApplication::applicationFilePath()), QStringLiteral("2.0.25.52"));
    EXPECT_EQ(TDados::VersaoAplicativo(QCoreApplication::applicationFilePath()), QStringLiteral("2.0.25.52"));
    EXPECT_EQ(TDados::GetBuildInfo(QStringLiteral("/bin/sh")), QStringLiteral("1.0.0"));
}

// The volume serial is the program folder's file-system id as the system's own `stat -f`
// reads it (its first half): eight upper-case hex digits, the same for every folder of one
// file system and for every drive letter asked.
TEST(Dados, VolumeSerialIsTheFileSystemIdOfTheProgramFolder)
{
    static const QRegularExpression form(QStringLiteral("^[0-9A-F]{8}$"));
    QTemporaryDir temp;
    ASSERT_TRUE(QDir(temp.path()).mkdir(QStringLiteral("sub")));
    const QString folders[] = {QCoreApplication::applicationDirPath(), temp.path(), temp.filePath(QStringLiteral("sub")),
                               QStringLiteral("/proc")};
    for (const QString &folder : folders) {
        SCOPED_TRACE(folder.toStdString());
        QProcess stat;
        stat.start(QStringLiteral("stat"), {QStringLiteral("-f"), QStringLiteral("-c"), QStringLiteral("%i"), folder});
        ASSERT_TRUE(stat.waitForFinished(10000));
        bool ok = false;
        const quint64 id = stat.readAllStandardOutput().trimmed().toULongLong(&ok, 16);
        ASSERT_TRUE(ok);
        const QString expected = QStringLiteral("%1").arg(quint32(id >> 32), 8, 16, QLatin1Char('0')).toUpper();

        const TDados dados(folder);
        const QString serial = dados.GetMacAddress(QStringLiteral("C"));
        EXPECT_TRUE(form.match(serial).hasMatch()) << serial.toStdString();
        EXPECT_EQ(serial, expected);
        EXPECT_EQ(dados.GetMacAddress(QStringLiteral("D")), serial);
        EXPECT_EQ(TDados(folder).GetMacAddress(QStringLiteral("C")), serial);
    }
    EXPECT_EQ(TDados(temp.path()).GetMacAddress({}), TDados(temp.filePath(QStringLiteral("sub"))).GetMacAddress({}));
    EXPECT_EQ(TDados(QStringLiteral("/pasta/que/nao/existe")).GetMacAddress({}), QString());
}

namespace {
struct FakeModuloQueFalha : TDataModule
{
    explicit FakeModuloQueFalha(QObject *parent) : TDataModule(QStringLiteral("dmTeste"), parent) {}
    void DataModuleCreate() override { throw std::runtime_error("tabela inexistente"); }
};
struct FakeModuloQueDesiste : TDataModule
{
    explicit FakeModuloQueDesiste(QObject *parent) : TDataModule(QStringLiteral("dmTeste2"), parent) {}
    void DataModuleCreate() override { Abort(); }
};
} // namespace

TEST(Dados, ModuleThatFailsAtCreationIsReportedAndStartUpGoesOn)
{
    ui::FakeMessages dialogs;
    QObject owner;
    FakeModuloQueFalha *falha = nullptr;
    FakeModuloQueDesiste *desiste = nullptr;
    criaModulo(falha, &owner);
    criaModulo(desiste, &owner);
    ASSERT_NE(falha, nullptr);
    ASSERT_NE(desiste, nullptr);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("tabela inexistente")}) << "a silent abort shows nothing";
}
