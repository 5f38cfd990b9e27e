/*
 * Reads and writes users, profiles and their rights for the administration windows, binding every
 * value through db::Query parameters. Users and profiles share UCTABUSERS and are told apart by
 * UCTYPEREC 'U' or 'P'. A profile's rights sit in UCTABRIGHTS and UCTABRIGHTSEX under its
 * UCIDUSER, the same way a user's do. Each write is wrapped in db::inTransaction. gravaDireitos
 * and copiaDireitos call insereDireito and insereDireitoEx inside their own scope, so those
 * inserts run within the outer transaction. The file also holds the users-list filter and the
 * packing of the UCIMAGE picture text.
 */
#include "UserTables.h"

#include "db/Connection.h"
#include "db/KeyNumbering.h"
#include "db/Query.h"

#include <QMap>
#include <QtEndian>

namespace tavo::usercontrol {

namespace {

// Runs a statement that takes a single :ID parameter and returns nothing; the delete and update
// helpers below share it.
void executa(db::Connection &conn, const QString &sql, int id)
{
    db::Query q(conn);
    q.setSql(sql);
    q.paramByName(QStringLiteral("ID")).setAsInteger(id);
    q.execSql();
}

// True when the first column of the first row is above zero. It is meant for count(*) queries, so
// any matching row makes it true.
bool existe(db::Connection &conn, const QString &sql, int id)
{
    db::Query q(conn);
    q.setSql(sql);
    q.paramByName(QStringLiteral("ID")).setAsInteger(id);
    q.open();
    return q.field(0).asInteger() > 0;
}

} // namespace

// ---- filter and picture -------------------------------------------------------------------

bool FiltroUsuarios::vazio() const
{
    // Whitespace-only fields count as empty here, the same way aceita trims each pattern before
    // using it.
    return Nome.trimmed().isEmpty() && Login.trimmed().isEmpty() && Email.trimmed().isEmpty();
}

bool FiltroUsuarios::aceita(const QString &nome, const QString &login, const QString &email) const
{
    // An empty field is no condition (an empty pattern would "occur" everywhere anyway).
    const auto passa = [](const QString &valor, const QString &padrao) {
        // Trimming means a pattern of " ana " matches "Mariana". A blank pattern imposes no
        // condition.
        const QString p = padrao.trimmed();
        return p.isEmpty() || valor.contains(p, Qt::CaseInsensitive);
    };
    return passa(nome, Nome) && passa(login, Login) && passa(email, Email);
}

QString codificaImagem(const QByteArray &bytes)
{
    // An empty picture becomes an empty text rather than a compressed empty stream.
    if (bytes.isEmpty())
        return {};
    // qCompress is a 4-byte length followed by the zlib stream; only the stream is stored.
    return QString::fromLatin1(qCompress(bytes, 9).mid(4).toBase64());
}

QByteArray decodificaImagem(const QString &texto)
{
    // Non-Base64 or empty text decodes to nothing, and then no picture is returned.
    const QByteArray zlib = QByteArray::fromBase64(texto.toLatin1());
    if (zlib.isEmpty())
        return {};
    // The length is only a first guess: the stream decides the real size.
    QByteArray comCabecalho(4, '\0');
    // For example, a 1000-byte stream gets a prefix of 8000, written big-endian as qUncompress
    // expects.
    qToBigEndian<quint32>(quint32(zlib.size() * 8), comCabecalho.data());
    return qUncompress(comCabecalho + zlib);
}

// ---- lists --------------------------------------------------------------------------------

// Only the columns of the fixed list reach the text of the statement.
QString sqlListaUsuarios(const QString &coluna)
{
    // The keys are upper case, and the lookup upper-cases its argument. So "nome", "Nome" and
    // "NOME" all sort by UCUSERNAME.
    static const QMap<QString, QString> colunas{{QStringLiteral("NOME"), QStringLiteral("UCUSERNAME")},
                                                {QStringLiteral("LOGIN"), QStringLiteral("UCLOGIN")},
                                                {QStringLiteral("EMAIL"), QStringLiteral("UCEMAIL")}};
    const QString ordem = colunas.value(coluna.toUpper());
    // Any other name, including an empty one, returns an empty statement instead of reaching the
    // text.
    if (ordem.isEmpty())
        return {};
    return QStringLiteral(
        "select UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCEMAIL as Email, UCPROFILE as Perfil, "
        "UCPRIVILEGED as Privilegiado, UCTYPEREC as Tipo, UCPASSWORD as Senha, UCUSEREXPIRED as UserNaoExpira, "
        "UCUSERDAYSSUN as DaysOfExpire, UCINATIVE as UserInative, UCIMAGE as Image "
        "from UCTABUSERS where UCTYPEREC = 'U' order by %1").arg(ordem);
}

QString sqlListaPerfis()
{
    return QStringLiteral("select UCIDUSER as IdUser, UCLOGIN as Login, UCUSERNAME as Nome, UCTYPEREC as Tipo "
                          "from UCTABUSERS where UCTYPEREC = 'P' order by UCUSERNAME");
}

bool usuarioLogado(db::Connection &conn, int idUser)
{
    // A row in UCTABUSERSLOGGED for this id is what counts as an open session.
    return existe(conn, QStringLiteral("select count(*) from UCTABUSERSLOGGED where UCIDUSER = :ID"), idUser);
}

bool perfilEmUso(db::Connection &conn, int idPerfil)
{
    // Only user rows ('U') are counted, so a profile row with this UCPROFILE value does not make
    // the profile in use.
    return existe(conn, QStringLiteral("select count(*) from UCTABUSERS where UCTYPEREC = 'U' and UCPROFILE = :ID"),
                  idPerfil);
}

// The profiles are told apart by id: two may share a name.
QList<QPair<int, QString>> outrosPerfis(db::Connection &conn, int idPerfil)
{
    db::Query q(conn);
    q.setSql(QStringLiteral(
        "select UCIDUSER, UCUSERNAME from UCTABUSERS where UCTYPEREC = 'P' and UCIDUSER <> :ID order by UCUSERNAME"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(idPerfil);
    q.open();
    QList<QPair<int, QString>> out;
    // Rows come back in name order, each as its id and its name.
    for (; !q.eof(); q.next())
        out.append({int(q.field(0).asInteger()), q.field(1).asString()});
    return out;
}

// ---- users and profiles -------------------------------------------------------------------

void excluiUsuario(db::Connection &conn, int idUser)
{
    db::inTransaction(conn, [&] {
        // The rights rows are removed before the user row, all in the same transaction. The user
        // delete is limited to 'U' rows, so passing a profile id removes that profile's rights but
        // leaves its row in place.
        executa(conn, QStringLiteral("delete from UCTABRIGHTS where UCIDUSER = :ID"), idUser);
        executa(conn, QStringLiteral("delete from UCTABRIGHTSEX where UCIDUSER = :ID"), idUser);
        executa(conn, QStringLiteral("delete from UCTABUSERS where UCIDUSER = :ID and UCTYPEREC = 'U'"), idUser);
    });
}

int incluiPerfil(db::Connection &conn, const QString &nome)
{
    // Returns whatever db::insertWithNextKey returns, narrowed to int; the callback receives the
    // chosen key and inserts the profile row with it.
    return int(db::inTransaction(conn, [&] {
        return db::insertWithNextKey(conn, QStringLiteral("UCTABUSERS"), QStringLiteral("UCIDUSER"),
                                     [&](std::int64_t key) {
            db::Query q(conn);
            // A profile row fills only the id, the name and the type 'P'; every other column is
            // left to the table.
            q.setSql(QStringLiteral("insert into UCTABUSERS (UCIDUSER, UCUSERNAME, UCTYPEREC) values (:ID, :NOME, 'P')"));
            q.paramByName(QStringLiteral("ID")).setAsInteger(key);
            q.paramByName(QStringLiteral("NOME")).setAsString(nome);
            q.execSql();
        });
    }));
}

void renomeiaPerfil(db::Connection &conn, int idPerfil, const QString &nome)
{
    db::inTransaction(conn, [&] {
        db::Query q(conn);
        // The 'P' condition keeps this from renaming a user row that shares the id.
        q.setSql(QStringLiteral("update UCTABUSERS set UCUSERNAME = :NOME where UCIDUSER = :ID and UCTYPEREC = 'P'"));
        q.paramByName(QStringLiteral("NOME")).setAsString(nome);
        q.paramByName(QStringLiteral("ID")).setAsInteger(idPerfil);
        q.execSql();
    });
}

void excluiPerfil(db::Connection &conn, int idPerfil)
{
    db::inTransaction(conn, [&] {
        // The profile row and its rights go first. Then every row that pointed at the profile gets
        // a null UCPROFILE, so no user is left with a dangling profile id.
        executa(conn, QStringLiteral("delete from UCTABUSERS where UCIDUSER = :ID and UCTYPEREC = 'P'"), idPerfil);
        executa(conn, QStringLiteral("delete from UCTABRIGHTS where UCIDUSER = :ID"), idPerfil);
        executa(conn, QStringLiteral("delete from UCTABRIGHTSEX where UCIDUSER = :ID"), idPerfil);
        executa(conn, QStringLiteral("update UCTABUSERS set UCPROFILE = null where UCPROFILE = :ID"), idPerfil);
    });
}

// ---- rights -------------------------------------------------------------------------------

void insereDireito(db::Connection &conn, int id, const QString &app, const QString &acao)
{
    // Each call runs in its own db::inTransaction scope; when gravaDireitos or copiaDireitos calls
    // it, that scope sits inside theirs.
    db::inTransaction(conn, [&] {
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into UCTABRIGHTS (UCIDUSER, UCMODULE, UCCOMPNAME) values (:ID, :MODULO, :NOME)"));
        q.paramByName(QStringLiteral("ID")).setAsInteger(id);
        q.paramByName(QStringLiteral("MODULO")).setAsString(app);
        q.paramByName(QStringLiteral("NOME")).setAsString(acao);
        q.execSql();
    });
}

void insereDireitoEx(db::Connection &conn, int id, const QString &app, const QString &componente,
                     const QString &janela)
{
    db::inTransaction(conn, [&] {
        db::Query q(conn);
        q.setSql(QStringLiteral("insert into UCTABRIGHTSEX (UCIDUSER, UCMODULE, UCCOMPNAME, UCFORMNAME) "
                                "values (:ID, :MODULO, :NOME, :FORM)"));
        q.paramByName(QStringLiteral("ID")).setAsInteger(id);
        q.paramByName(QStringLiteral("MODULO")).setAsString(app);
        q.paramByName(QStringLiteral("NOME")).setAsString(componente);
        q.paramByName(QStringLiteral("FORM")).setAsString(janela);
        q.execSql();
    });
}

QSet<QString> direitosDe(db::Connection &conn, const QString &app, int id)
{
    db::Query q(conn);
    // Only UCTABRIGHTS is read, so the control rights in UCTABRIGHTSEX are not part of this set.
    q.setSql(QStringLiteral("select UCCOMPNAME from UCTABRIGHTS where UCIDUSER = :ID and UCMODULE = :APP"));
    q.paramByName(QStringLiteral("ID")).setAsInteger(id);
    q.paramByName(QStringLiteral("APP")).setAsString(app);
    q.open();
    QSet<QString> out;
    for (; !q.eof(); q.next())
        out.insert(q.field(0).asString());
    return out;
}

void gravaDireitos(db::Connection &conn, const QString &app, int id, const QStringList &acoes)
{
    db::inTransaction(conn, [&] {
        // Both tables are cleared for this id and program before anything is inserted. Calling it
        // with an empty list therefore just removes the rights, and copiaDireitos relies on that.
        for (const QString &sql : {QStringLiteral("delete from UCTABRIGHTS where UCIDUSER = :ID and UCMODULE = :APP"),
                                   QStringLiteral("delete from UCTABRIGHTSEX where UCIDUSER = :ID and UCMODULE = :APP")}) {
            db::Query q(conn);
            q.setSql(sql);
            q.paramByName(QStringLiteral("ID")).setAsInteger(id);
            q.paramByName(QStringLiteral("APP")).setAsString(app);
            q.execSql();
        }
        // One UCTABRIGHTS row is inserted per name, in list order; for example ["acVendas",
        // "acCaixa"] gives two rows.
        for (const QString &acao : acoes)
            insereDireito(conn, id, app, acao);
    });
}

// The source is read inside the same transaction as the writes.
void copiaDireitos(db::Connection &conn, const QString &app, int origem, int destino)
{
    // Both queries are prepared here but opened only inside the transaction below, before the
    // destination is cleared.
    db::Query direitos(conn);
    direitos.setSql(QStringLiteral("select UCCOMPNAME from UCTABRIGHTS where UCIDUSER = :ID and UCMODULE = :APP"));
    direitos.paramByName(QStringLiteral("ID")).setAsInteger(origem);
    direitos.paramByName(QStringLiteral("APP")).setAsString(app);
    db::Query controles(conn);
    controles.setSql(QStringLiteral(
        "select UCCOMPNAME, UCFORMNAME from UCTABRIGHTSEX where UCIDUSER = :ID and UCMODULE = :APP"));
    controles.paramByName(QStringLiteral("ID")).setAsInteger(origem);
    controles.paramByName(QStringLiteral("APP")).setAsString(app);
    db::inTransaction(conn, [&] {
        direitos.open();
        controles.open();
        // Clearing first ensures the destination ends up with exactly the source's rights rather
        // than a union of both.
        gravaDireitos(conn, app, destino, {});
        for (; !direitos.eof(); direitos.next())
            insereDireito(conn, destino, app, direitos.field(0).asString());
        for (; !controles.eof(); controles.next())
            insereDireitoEx(conn, destino, app, controles.field(0).asString(), controles.field(1).asString());
    });
}

} // namespace tavo::usercontrol
