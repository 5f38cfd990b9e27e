#include "DemoDatabase.h"

#include "db/KeyNumbering.h"
#include "db/Query.h"
#include "sys/Machine.h"
#include "usercontrol/PasswordHash.h"

#include <QDir>
#include <QFile>

namespace tavo::core {

QList<DemoLogin> demoLogins()
{
    return {
        {QStringLiteral("SUPORTE"), QStringLiteral("TAVO#2026S")},
        {QStringLiteral("GERENTE"), QStringLiteral("1234")},
        {QStringLiteral("ATENDENTE"), QStringLiteral("1111")},
    };
}

QStringList schemaScripts(const QString &programDir, bool withDemo)
{
    const QDir dir(QDir(programDir).filePath(QStringLiteral("db")));
    QStringList scripts{dir.filePath(QStringLiteral("schema.sql"))};
    if (withDemo)
        scripts << dir.filePath(QStringLiteral("demo.sql"));
    return scripts;
}

namespace {

void addThisTerminal(db::Connection &conn)
{
    db::Query q(conn);
    q.setSql(QStringLiteral(
        "insert into VENDAS_TERMINAIS (NOME, IP, EMPRESA, DELIVERY, FOOD, PDV, EH_CAIXA, IMPRIME, USAGAVETA, "
        "NVIAS, MARGEM_ESQUERDA, MARGEM_DIREITA, MARGEM_INFERIOR, MARGEM_SUPERIOR, LARGURA_BOBINA, "
        "TAMANHO_FONTE, LINHAS_ENTRE_CUPOM, ESPACO_ENTRE_LINHAS) "
        "select :NOME, :IP, min(CODIGO), 'SIM', 'NAO', 'NAO', 'S', 'N', 'N', 1, 0.7, 0.7, 0.7, 0.7, 302, 8, '5', '0' "
        "from EMPRESA"));
    q.paramByName(QStringLiteral("NOME")).setAsString(Machine::computerName());
    q.paramByName(QStringLiteral("IP")).setAsString(Machine::localAddress());
    q.execSql();
    // A till is offered only on the computer it names.
    db::Query tills(conn);
    tills.setSql(QStringLiteral("update CONTAS set NOME_TERMINAL = :NOME where TIPO = 'S' and NOME_TERMINAL is null"));
    tills.paramByName(QStringLiteral("NOME")).setAsString(Machine::computerName());
    tills.execSql();
}

void setDemoPasswords(db::Connection &conn)
{
    db::Query q(conn);
    q.setSql(QStringLiteral("update UCTABUSERS set UCPASSWORD = :SENHA where UCLOGIN = :LOGIN"));
    for (const DemoLogin &l : demoLogins()) {
        q.paramByName(QStringLiteral("SENHA")).setAsString(usercontrol::hashPassword(l.password));
        q.paramByName(QStringLiteral("LOGIN")).setAsString(l.login);
        q.execSql();
    }
}

} // namespace

void createDatabase(const db::ConnectionParams &params, const QString &programDir, bool withDemo)
{
    // Never touch a database that is already there.
    if (params.local && QFile::exists(params.database))
        throw db::DbError(QStringLiteral("O arquivo %1 já existe.").arg(params.database), db::DbError::Kind::Refused);
    try {
        db::Connection::createFromScripts(params, schemaScripts(programDir, withDemo));
        if (!withDemo)
            return;
        db::Connection conn;
        conn.open(params);
        db::inTransaction(conn, [&] {
            addThisTerminal(conn);
            setDemoPasswords(conn);
        });
        // The demo's rows carry their keys: the generators start past them.
        db::moveGeneratorsPastKeys(conn);
        conn.close();
    } catch (...) {
        // A half-made local file would be taken for a good one at the next start.
        if (params.local)
            QFile::remove(params.database);
        throw;
    }
}

} // namespace tavo::core
