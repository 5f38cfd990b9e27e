// Several terminals posting numbered rows at once, each a process of its own, through the
// program's dataset path (a Query with a numbered key, a commit per post) on a Firebird server.
//
//   posta_numerados SERVER/PORT BASE.FDB SENHA PROCESSOS POSTAGENS [schema.sql]
//       creates the database from schema.sql when given, starts PROCESSOS copies of itself,
//       waits for them, and prints the posts written, refused and duplicated; the exit code is
//       0 only when none was refused and none duplicated.
//   posta_numerados --terminal SERVER/PORT BASE.FDB SENHA POSTAGENS NOME
//       one terminal: prints "recusadas N".

#include "ApoioTerminais.h"
#include "db/Connection.h"
#include "db/Currency.h"
#include "db/Query.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTextStream>

#include <cstdio>
#include <memory>
#include <vector>

using namespace tavo;
using namespace tavo::db;
using tavo::bench::paramsOf;

namespace {

int terminal(const ConnectionParams &p, int posts, const QString &name)
{
    Connection conn;
    conn.open(p);
    Query caixa(conn);
    caixa.setSql(QStringLiteral("select * from CAIXA where CODIGO < 0"));
    caixa.setUpdateTable(QStringLiteral("CAIXA"));
    caixa.setNumberedKey(QStringLiteral("CODIGO"));
    caixa.open();
    int refused = 0;
    for (int i = 0; i < posts; ++i) {
        try {
            caixa.append();
            caixa.fieldByName(QStringLiteral("EMPRESA")).setAsInteger(1);
            caixa.fieldByName(QStringLiteral("DOC")).setAsString(name);
            caixa.fieldByName(QStringLiteral("HISTORICO")).setAsString(QString::number(i));
            caixa.fieldByName(QStringLiteral("ENTRADA")).setAsCurrency(Currency::fromScaled(i, 0));
            caixa.post();
            conn.commit();
        } catch (const DbError &e) {
            caixa.cancel();
            conn.rollback();
            if (refused++ == 0)
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(e.message()));
        }
    }
    conn.close();
    std::printf("refused %d\n", refused);
    return 0;
}

int coordinate(const ConnectionParams &p, int processes, int posts, const QString &schema)
{
    if (!schema.isEmpty())
        Connection::createFromScripts(p, {schema});
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < processes; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--terminal"), QStringLiteral("%1/%2").arg(p.server).arg(p.port), p.database,
                      p.password, QString::number(posts), QStringLiteral("TERMINAL%1").arg(i + 1)});
        children.push_back(std::move(child));
    }
    int refused = 0;
    bool failed = false;
    for (auto &child : children) {
        child->waitForFinished(-1);
        const QString out = QString::fromUtf8(child->readAllStandardOutput()).trimmed();
        if (child->exitStatus() != QProcess::NormalExit || child->exitCode() != 0
            || !out.startsWith(QLatin1String("refused "))) {
            failed = true;
            continue;
        }
        refused += out.section(QLatin1Char(' '), 1, 1).toInt();
    }
    Connection conn;
    conn.open(p);
    Query q(conn);
    q.setSql(QStringLiteral("select count(*), count(distinct CODIGO) from CAIXA where DOC starting with 'TERMINAL'"));
    q.open();
    const std::int64_t written = q.field(0).asInteger();
    const std::int64_t duplicated = written - q.field(1).asInteger();
    std::printf("%d processes x %d posts: written %lld, refused %d, duplicated %lld%s\n", processes, posts,
                static_cast<long long>(written), refused, static_cast<long long>(duplicated),
                failed ? ", a process failed" : "");
    return failed || refused > 0 || duplicated > 0 || written != std::int64_t(processes) * posts ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    try {
        if (a.size() == 7 && a[1] == QLatin1String("--terminal"))
            return terminal(paramsOf(a[2], a[3], a[4]), a[5].toInt(), a[6]);
        if (a.size() == 6 || a.size() == 7)
            return coordinate(paramsOf(a[1], a[2], a[3]), a[4].toInt(), a[5].toInt(), a.value(6));
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    std::fprintf(stderr, "usage: posta_numerados SERVER/PORT DATABASE.FDB PASSWORD PROCESSES POSTS [schema.sql]\n");
    return 2;
}
