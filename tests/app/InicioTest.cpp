// The program's start on databases it cannot work with: one message in words, no window, the
// start ends (main then returns 0), and nothing escapes as an exception.

#include "Inicio.h"

#include "Dados.h"
#include "FormPrincipal.h"
#include "Log.h"
#include "TestDatabase.h"
#include "ui/FakeDialogs.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tavo::test {
namespace {

const QString Conexao = QStringLiteral("Não foi possivel conectar na base de dados!\nTente novamente, se o erro "
                                       "persistir entre em contato com o Suporte.\n Fone:  \n\n");

class InicioTest : public ::testing::Test
{
protected:
    void SetUp() override { ObjLog->setProgramDir(pasta.path()); }
    void TearDown() override { ObjLog->setProgramDir(QString()); }

    void configIni(const QString &caminho)
    {
        QFile f(QDir(pasta.path()).filePath(QStringLiteral("Config.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[BD]\nTIPO CONEXAO=Local\nCONEXAO=%1\n").arg(caminho).toUtf8());
    }

    // Runs the start as main does and returns the messages it showed.
    QStringList inicia()
    {
        ui::FakeDialogs dialogos;
        {
            QObject dono;
            EXPECT_EQ(IniciaPrograma(pasta.path(), &dono), nullptr);
        }
        EXPECT_EQ(Dados, nullptr);
        EXPECT_TRUE(dialogos.windowsShown().isEmpty()) << "the splash or the login was shown";
        return dialogos.texts();
    }

    // A database made here with only these tables.
    QString banco(const char *nome, const char *tabelas)
    {
        const QString caminho = pasta.filePath(QString::fromLatin1(nome));
        db::ConnectionParams p;
        p.database = caminho;
        db::Connection::createDatabase(p);
        db::Connection c;
        c.open(p);
        c.executeScript(QString::fromLatin1(tabelas));
        c.close();
        return caminho;
    }

    QString log()
    {
        QFile f(QDir(pasta.filePath(QStringLiteral("Log"))).filePath(TLog::nomeArquivo(QDate::currentDate())));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    QTemporaryDir pasta;
};

TEST_F(InicioTest, DatabaseOfAnotherProgramGetsOneMessage)
{
    const QString outro = banco("OUTRO.FDB", "create table CLIENTES (ID integer, NOME varchar(60)); "
                                             "create table EMPRESA (ID integer);");
    configIni(outro);
    const QStringList mensagens = inicia();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(mensagens.first(),
              QStringLiteral("O banco de dados %1 não é um banco do Tavo Delivery: faltam as tabelas CONFIG, "
                             "VENDAS_PARAMETROS, VENDAS_TERMINAIS.\nConfira o banco de dados indicado no Config.ini "
                             "(CONEXAO, na seção [BD]).").arg(outro));
}

TEST_F(InicioTest, TruncatedDatabaseGetsTheConnectionMessageWithItsCause)
{
    TestDatabase inteiro;
    const QString cortado = pasta.filePath(QStringLiteral("CORTADO.FDB"));
    {
        QFile in(inteiro.path()), out(cortado);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly));
        out.write(in.read(in.size() / 2));
    }
    configIni(cortado);
    const QStringList mensagens = inicia();
    ASSERT_EQ(mensagens.size(), 1) << mensagens.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(mensagens.first(),
              Conexao + QStringLiteral("O arquivo %1 não é um banco de dados válido ou está danificado.").arg(cortado));
    EXPECT_TRUE(log().contains(QStringLiteral("I/O error"))) << log().toStdString();
}

// A database with the tables the start checks but not the rest: every later step is guarded,
// and no message shows a statement.
TEST_F(InicioTest, FailureOfALaterStepEndsTheStartWithoutAStatementOnScreen)
{
    configIni(banco("INCOMPLETO.FDB", "create table EMPRESA (CODIGO integer, ID_CIDADE integer); "
                                      "create table CONFIG (FONE1 varchar(20)); "
                                      "create table VENDAS_PARAMETROS (EMPRESA integer); "
                                      "create table VENDAS_TERMINAIS (NOME varchar(15));"));
    const QStringList mensagens = inicia();
    ASSERT_FALSE(mensagens.isEmpty());
    for (const QString &m : mensagens) {
        EXPECT_FALSE(m.contains(QStringLiteral("select"), Qt::CaseInsensitive)) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("from "), Qt::CaseInsensitive)) << m.toStdString();
    }
    EXPECT_TRUE(log().contains(QStringLiteral("select"), Qt::CaseInsensitive)) << "the statement belongs in the log";
}

// On a database it can work with, the start creates the main data module and then the other
// modules in their fixed order, each under its own name and owned by the start's owner, before
// the splash and the login.
TEST_F(InicioTest, ModulesAreCreatedInTheirOrderBeforeTheLogin)
{
    TestDatabase banco;
    configIni(banco.path());
    ui::FakeDialogs dialogos;
    QObject dono;
    QStringList criados;
    dialogos.onWindow(QStringLiteral("FormSplash"), [&](QDialog &) {
        for (const QObject *filho : dono.children())
            criados << filho->objectName();
    });
    dialogos.onWindow(QStringLiteral("frmLoginWindow"), [](QDialog &d) { d.reject(); });
    EXPECT_EQ(IniciaPrograma(pasta.path(), &dono), nullptr) << "the login was cancelled";
    EXPECT_EQ(criados.join(QLatin1Char(' ')).toStdString(),
              "Dados DadosSped DMRotinas dtmCBR DMImpressao dmNFe DMSat DmMDFe dmCTe dmPDV DMEstoque")
        << dialogos.texts().join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace tavo::test
