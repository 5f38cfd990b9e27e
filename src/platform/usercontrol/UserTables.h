#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

namespace tavo::db {
class Connection;
}

namespace tavo::usercontrol {

// The users and profiles of UCTABUSERS, their rights in UCTABRIGHTS and UCTABRIGHTSEX, as the
// administration windows read and write them. Every write is one transaction: all of it or
// nothing. Names and texts are always bound as parameters.

// The users-list filter: each filled field must occur in its column, letter case ignored.
struct FiltroUsuarios
{
    QString Nome;
    QString Login;
    QString Email;

    bool vazio() const;
    bool aceita(const QString &nome, const QString &login, const QString &email) const;
};

// A user picture as UCIMAGE keeps it: zlib stream (best compression) in Base64.
QString codificaImagem(const QByteArray &bytes);
QByteArray decodificaImagem(const QString &texto);
inline constexpr qint64 ImagemMaxima = 8100;

// The users list (IdUser, Login, Nome, Email, Perfil, Privilegiado, Tipo, Senha,
// UserNaoExpira, DaysOfExpire, UserInative, Image) ordered by one of the columns Nome, Login
// or Email, letter case ignored; empty for any other column.
QString sqlListaUsuarios(const QString &coluna);
// The profiles list (IdUser, Login, Nome, Tipo) by name.
QString sqlListaPerfis();

// A session of this user is open on some terminal.
bool usuarioLogado(db::Connection &conn, int idUser);
// A user has this profile.
bool perfilEmUso(db::Connection &conn, int idPerfil);
// Every profile but this one, by name: (id, name).
QList<QPair<int, QString>> outrosPerfis(db::Connection &conn, int idPerfil);

// The rights go with the user, or a newcomer given the same id would inherit them.
void excluiUsuario(db::Connection &conn, int idUser);
int incluiPerfil(db::Connection &conn, const QString &nome);
void renomeiaPerfil(db::Connection &conn, int idPerfil, const QString &nome);
// The profile goes with its rights; its users are left without a profile.
void excluiPerfil(db::Connection &conn, int idPerfil);

// One right of a user or profile.
void insereDireito(db::Connection &conn, int id, const QString &app, const QString &acao);
void insereDireitoEx(db::Connection &conn, int id, const QString &app, const QString &componente,
                     const QString &janela);
// Names of the actions granted to this id itself, in the program `app`.
QSet<QString> direitosDe(db::Connection &conn, const QString &app, int id);
// Replaces the id's rights in the program `app`; its control rights there go too, as nothing
// here grants them.
void gravaDireitos(db::Connection &conn, const QString &app, int id, const QStringList &acoes);
// The destination's rights in `app` become those of the source.
void copiaDireitos(db::Connection &conn, const QString &app, int origem, int destino);

} // namespace tavo::usercontrol
