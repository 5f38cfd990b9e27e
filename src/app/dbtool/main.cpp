// TavoBase: creates a database from the project's scripts, and checks statements against one.
//   TavoBase criar ARQUIVO.FDB [--demo]            (db/schema.sql, and db/demo.sql, beside the program)
//   TavoBase criar ARQUIVO.FDB SCRIPT.sql ...      (the given scripts)
//   TavoBase preparar ARQUIVO.FDB DECLARACOES.sql  (prepares each ";;" block, lists failures)
//   TavoBase terminal ARQUIVO.FDB                  (registers this computer as a terminal)
//   TavoBase nfce ARQUIVO.FDB SERIE NUMERO         (this terminal's NFC-e series and first number)

#include "Dados.h"
#include "DemoDatabase.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "db/Query.h"
#include "db/ScriptSplitter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

namespace {

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

int usage()
{
    err() << "uso: TavoBase criar ARQUIVO.FDB [--demo | SCRIPT.sql ...]\n"
             "     TavoBase preparar ARQUIVO.FDB DECLARACOES.sql\n"
             "     TavoBase terminal ARQUIVO.FDB\n"
             "     TavoBase nfce ARQUIVO.FDB SÉRIE NÚMERO   (série e número inicial da NFC-e deste terminal)\n";
    return 2;
}

tavo::db::ConnectionParams localFile(const QString &path)
{
    tavo::db::ConnectionParams p;
    p.database = QFileInfo(path).absoluteFilePath();
    return p;
}

int create(const QStringList &args)
{
    if (QFile::exists(args[0])) {
        err() << "O arquivo " << args[0] << " já existe.\n";
        return 1;
    }
    const QStringList scripts = args.mid(1);
    const bool demo = scripts == QStringList{QStringLiteral("--demo")};
    if (scripts.isEmpty() || demo)
        tavo::core::createDatabase(localFile(args[0]), QCoreApplication::applicationDirPath(), demo);
    else
        tavo::db::Connection::createFromScripts(localFile(args[0]), scripts);
    return 0;
}

int prepareAll(const QStringList &args)
{
    QFile f(args[1]);
    if (!f.open(QIODevice::ReadOnly)) {
        err() << "Não foi possível ler " << args[1] << "\n";
        return 1;
    }
    tavo::db::Connection conn;
    conn.open(localFile(args[0]));
    int failures = 0;
    const auto blocks = tavo::db::readSqlBlocks(QString::fromUtf8(f.readAll()));
    for (const tavo::db::SqlBlock &b : blocks) {
        try {
            tavo::db::Query q(conn);
            q.setSql(b.sql);
            q.prepare();
        } catch (const tavo::db::DbError &e) {
            ++failures;
            err() << args[1] << ":" << b.line << ": " << b.label << "\n  " << QString(e.detail().isEmpty() ? e.message() : e.detail()).replace(QLatin1Char('\n'), QStringLiteral("\n  ")) << "\n";
        }
    }
    err() << blocks.size() - failures << " preparadas, " << failures << " com erro\n";
    return failures == 0 ? 0 : 1;
}

// This computer's terminal row (a cash terminal) and the company's settings row, as the data
// module's CriaTerminal makes them; run again, it refreshes the row.
int registerTerminal(const QString &path)
{
    if (!QFile::exists(path)) {
        err() << "O arquivo " << path << " não existe.\n";
        return 1;
    }
    tavo::TDados dados(QCoreApplication::applicationDirPath());
    dados.Conexao.open(localFile(path));
    dados.nometerminal = dados.Getcomputer();
    dados.CriaTerminal();
    dados.Conexao.close();
    QTextStream(stdout) << "Terminal " << dados.nometerminal << " cadastrado em " << path << ".\n";
    return 0;
}

// This computer's terminal's NFC-e series and first number, for a database the back office
// has not set them in.
int setNFCeNumbering(const QStringList &args)
{
    const QString &path = args[0];
    if (!QFile::exists(path)) {
        err() << "O arquivo " << path << " não existe.\n";
        return 1;
    }
    bool numero = false;
    const int inicial = args[2].toInt(&numero);
    tavo::TDados dados(QCoreApplication::applicationDirPath());
    dados.Conexao.open(localFile(path));
    dados.nometerminal = dados.Getcomputer();
    dados.DefineNumeracaoNFCe(args[1], numero ? inicial : 0);
    dados.Conexao.close();
    QTextStream(stdout) << "NFC-e do terminal " << dados.nometerminal << ": série " << args[1]
                        << ", numeração inicial " << inicial << ".\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() >= 2 && args[0] == QLatin1String("criar"))
            return create(args.mid(1));
        if (args.size() == 3 && args[0] == QLatin1String("preparar"))
            return prepareAll(args.mid(1));
        if (args.size() == 2 && args[0] == QLatin1String("terminal"))
            return registerTerminal(args[1]);
        if (args.size() == 4 && args[0] == QLatin1String("nfce"))
            return setNFCeNumbering(args.mid(1));
    } catch (const tavo::db::DbError &e) {
        err() << e.message() << "\n";
        if (!e.detail().isEmpty())
            err() << e.detail() << "\n";  // a tool for the developers and support: the statement and the status
        return 1;
    } catch (const std::exception &e) {
        err() << QString::fromUtf8(e.what()) << "\n";
        return 1;
    }
    return usage();
}
