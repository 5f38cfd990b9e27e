#include "escpos/Transporte.h"

#include "sys/ArquivoPrivado.h"

#include <QProcess>
#include <QRegularExpression>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace tavo::escpos {

namespace {

QString textoErro(int numero)
{
    return QString::fromLocal8Bit(std::strerror(numero));
}

QString naoRespondeu(const QString &porta)
{
    return QStringLiteral("A impressora em %1 não respondeu. Verifique se está ligada e livre.").arg(porta);
}

speed_t velocidade(int baud)
{
    switch (baud) {
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return B9600;
    }
}

// Writes all the bytes to a non-blocking descriptor, each wait for room at most esperaMs.
QString escreveTudo(int fd, const QByteArray &dados, const QString &porta, int esperaMs)
{
    qsizetype enviados = 0;
    while (enviados < dados.size()) {
        const ssize_t n = ::write(fd, dados.constData() + enviados, size_t(dados.size() - enviados));
        if (n > 0) {
            enviados += n;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return QStringLiteral("Erro ao enviar para a impressora em %1: %2").arg(porta, textoErro(errno));
        pollfd p{fd, POLLOUT, 0};
        const int r = ::poll(&p, 1, esperaMs);
        if (r == 0)
            return naoRespondeu(porta);
        if (r < 0 && errno != EINTR)
            return QStringLiteral("Erro ao enviar para a impressora em %1: %2").arg(porta, textoErro(errno));
        if (r > 0 && (p.revents & (POLLERR | POLLHUP)) && !(p.revents & POLLOUT))
            return QStringLiteral("A impressora em %1 fechou a conexão.").arg(porta);
    }
    return {};
}

QString enviaDispositivo(const QString &porta, const QByteArray &dados, int baud, int esperaMs, bool arquivo)
{
    const QByteArray caminho = porta.toLocal8Bit();
    const int flags = arquivo ? (O_WRONLY | O_CREAT | O_APPEND) : (O_WRONLY | O_NOCTTY | O_NONBLOCK);
    // A file the receipts are appended to holds customers' names: made as the program's other
    // files (a device keeps its own mode).
    const int fd = ::open(caminho.constData(), flags | O_CLOEXEC, mode_t(modoDe(Sigilo::Grupo)));
    if (fd < 0) {
        if (errno == ENOENT && !arquivo)
            return QStringLiteral("Impressora não encontrada em %1.").arg(porta);
        if (errno == EBUSY)
            return QStringLiteral("A impressora em %1 está ocupada.").arg(porta);
        return QStringLiteral("Não foi possível abrir a porta da impressora %1: %2").arg(porta, textoErro(errno));
    }
    if (!arquivo && ::isatty(fd)) {
        termios t{};
        if (::tcgetattr(fd, &t) == 0) {
            ::cfmakeraw(&t);
            t.c_cflag |= CLOCAL | CREAD;
            ::cfsetispeed(&t, velocidade(baud));
            ::cfsetospeed(&t, velocidade(baud));
            ::tcsetattr(fd, TCSANOW, &t);
        }
    }
    QString erro = escreveTudo(fd, dados, porta, esperaMs);
    ::close(fd);
    return erro;
}

QString enviaTcp(const QString &porta, const QByteArray &dados, int esperaMs)
{
    const int doisPontos = porta.lastIndexOf(QLatin1Char(':'));
    const QByteArray host = porta.left(doisPontos).toLatin1();
    const QByteArray servico = porta.mid(doisPontos + 1).toLatin1();
    addrinfo dica{};
    dica.ai_family = AF_UNSPEC;
    dica.ai_socktype = SOCK_STREAM;
    addrinfo *lista = nullptr;
    if (::getaddrinfo(host.constData(), servico.constData(), &dica, &lista) != 0 || !lista)
        return QStringLiteral("Endereço da impressora não encontrado: %1").arg(porta);
    QString erro = QStringLiteral("Não foi possível conectar à impressora em %1.").arg(porta);
    for (addrinfo *a = lista; a; a = a->ai_next) {
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int r = ::connect(fd, a->ai_addr, a->ai_addrlen);
        if (r < 0 && errno == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            r = ::poll(&p, 1, esperaMs);
            if (r == 0) {
                ::close(fd);
                erro = naoRespondeu(porta);
                continue;
            }
            int so = 0;
            socklen_t tam = sizeof so;
            ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &so, &tam);
            r = so == 0 ? 0 : -1;
            errno = so;
        }
        if (r < 0) {
            erro = QStringLiteral("Não foi possível conectar à impressora em %1: %2").arg(porta, textoErro(errno));
            ::close(fd);
            continue;
        }
        erro = escreveTudo(fd, dados, porta, esperaMs);
        ::shutdown(fd, SHUT_WR);
        ::close(fd);
        break;
    }
    ::freeaddrinfo(lista);
    return erro;
}

QString enviaCups(const QString &porta, const QByteArray &dados, int esperaMs)
{
    QString fila = porta;
    if (fila.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive))
        fila = fila.mid(5);
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), fila, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(esperaMs))
        return QStringLiteral("Não foi possível usar o comando lp para a fila %1.").arg(fila);
    lp.write(dados);
    lp.closeWriteChannel();
    if (!lp.waitForFinished(esperaMs * 2)) {
        lp.kill();
        lp.waitForFinished(1000);
        return naoRespondeu(fila);
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString motivo = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return QStringLiteral("A fila de impressão %1 recusou o documento: %2").arg(fila, motivo);
    }
    return {};
}

} // namespace

TipoPorta tipoDaPorta(const QString &porta)
{
    if (porta.startsWith(QLatin1String("/dev/")))
        return TipoPorta::Dispositivo;
    if (porta.startsWith(QLatin1String("cups:"), Qt::CaseInsensitive))
        return TipoPorta::Cups;
    static const QRegularExpression kTcp(QStringLiteral("^[^/:\\s]+:\\d{1,5}$"));
    if (kTcp.match(porta).hasMatch())
        return TipoPorta::Tcp;
    if (!porta.contains(QLatin1Char('/')) && !porta.contains(QLatin1Char(':')) && !porta.contains(QLatin1Char('.')))
        return TipoPorta::Cups;
    return TipoPorta::Arquivo;
}

QString enviaParaImpressora(const QString &porta, const QByteArray &dados, int baud, int esperaMs)
{
    if (porta.trimmed().isEmpty())
        return QStringLiteral("A porta da impressora não foi informada.");
    switch (tipoDaPorta(porta)) {
    case TipoPorta::Dispositivo: return enviaDispositivo(porta, dados, baud, esperaMs, false);
    case TipoPorta::Tcp: return enviaTcp(porta, dados, esperaMs);
    case TipoPorta::Cups: return enviaCups(porta, dados, esperaMs);
    case TipoPorta::Arquivo: return enviaDispositivo(porta, dados, baud, esperaMs, true);
    }
    return {};
}

} // namespace tavo::escpos
