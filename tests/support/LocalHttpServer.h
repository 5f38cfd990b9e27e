#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace tavo::test {

// A real HTTP server on 127.0.0.1 for the tests: answers every complete request with the first
// of `seguintes` still unused, then with `resposta` (or never, when mute), and keeps the bytes
// that arrived in `recebido`.
class LocalHttpServer
{
public:
    explicit LocalHttpServer(QByteArray resposta, bool mudo = false);
    QString url(const char *path) const;
    QString base() const { return url("/api"); }

    QByteArray resposta;
    QList<QByteArray> seguintes;
    QByteArray recebido;

private:
    void recebe(QTcpSocket *s);

    QTcpServer m_server;
    bool m_mudo;
};

// A complete HTTP response with a JSON body.
QByteArray respostaHttp(int status, const QByteArray &body);

} // namespace tavo::test
