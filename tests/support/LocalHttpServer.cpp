#include "LocalHttpServer.h"

#include <QTcpSocket>

namespace tavo::test {

LocalHttpServer::LocalHttpServer(QByteArray r, bool mudo) : resposta(std::move(r)), m_mudo(mudo)
{
    m_server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
        while (QTcpSocket *s = m_server.nextPendingConnection())
            QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { recebe(s); });
    });
}

QString LocalHttpServer::url(const char *path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(QLatin1String(path));
}

// Answers once the headers and the body they announce have arrived.
void LocalHttpServer::recebe(QTcpSocket *s)
{
    recebido += s->readAll();
    const qsizetype fim = recebido.indexOf("\r\n\r\n");
    if (fim < 0 || m_mudo)
        return;
    qsizetype tamanho = 0;
    for (const QByteArray &linha : recebido.left(fim).split('\n'))
        if (linha.toLower().startsWith("content-length:"))
            tamanho = linha.mid(15).trimmed().toLongLong();
    if (recebido.size() - fim - 4 < tamanho)
        return;
    s->write(seguintes.isEmpty() ? resposta : seguintes.takeFirst());
    s->disconnectFromHost();
}

QByteArray respostaHttp(int status, const QByteArray &body)
{
    return "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: application/json\r\nContent-Length: "
        + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace tavo::test
