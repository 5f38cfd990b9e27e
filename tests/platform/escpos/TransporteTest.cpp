// The transports on real ends: a TCP listener on 127.0.0.1, a pseudo-terminal standing for the
// serial port, a missing device and a capture file.

#include "escpos/Transporte.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

using namespace tavo::escpos;

namespace {

// A listening socket on 127.0.0.1 and a free port; closed when it goes.
struct Escuta
{
    int fd = -1;
    int porta = 0;

    explicit Escuta(int fila = 4)
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, fila);
        socklen_t tam = sizeof a;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &tam);
        porta = ntohs(a.sin_port);
    }
    ~Escuta() { fecha(); }
    void fecha()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
    QString endereco() const { return QStringLiteral("127.0.0.1:%1").arg(porta); }

    // Accepts the connection already made and reads it to its end.
    QByteArray recebe() const
    {
        const int c = ::accept(fd, nullptr, nullptr);
        QByteArray lido;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(c, buf, sizeof buf)) > 0)
            lido.append(buf, int(n));
        ::close(c);
        return lido;
    }
};

// ESC @, ESC t 3, bold "PEDIDO", "ÇÃ" in CP860, GS V 1
const QByteArray kRecibo = QByteArray::fromHex("1b40" "1b7403" "1b4501" "50454449444f" "1b4500" "0a" "808e" "0a" "1d5601");

} // namespace

TEST(Transporte, PortTextPicksTheTransport)
{
    const struct { const char *porta; TipoPorta tipo; } casos[] = {
        {"/dev/usb/lp0", TipoPorta::Dispositivo}, {"/dev/ttyUSB0", TipoPorta::Dispositivo},
        {"/dev/ttyS1", TipoPorta::Dispositivo},   {"192.168.0.50:9100", TipoPorta::Tcp},
        {"impressora:9100", TipoPorta::Tcp},      {"cups:COZINHA", TipoPorta::Cups},
        {"COZINHA", TipoPorta::Cups},             {"/tmp/recibo.bin", TipoPorta::Arquivo},
        {"recibo.bin", TipoPorta::Arquivo},       {"C:/x:9100", TipoPorta::Arquivo},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.porta);
        EXPECT_EQ(tipoDaPorta(QString::fromUtf8(caso.porta)), caso.tipo);
    }
}

TEST(Transporte, TcpPrinterReceivesTheBytes)
{
    Escuta escuta;
    const QString erro = enviaParaImpressora(escuta.endereco(), kRecibo);
    EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
    EXPECT_EQ(escuta.recebe().toHex(), kRecibo.toHex());
}

TEST(Transporte, ClosedPortOrSilentPrinterIsReported)
{
    Escuta fechada;
    const QString enderecoFechado = fechada.endereco();
    fechada.fecha();
    QString erro = enviaParaImpressora(enderecoFechado, kRecibo, 9600, 2000);
    EXPECT_TRUE(erro.contains(QStringLiteral("Não foi possível conectar"))) << erro.toStdString();

    // A printer that takes the connection and never reads: the buffers fill and the write
    // gives up after the wait instead of hanging.
    Escuta parada;
    erro = enviaParaImpressora(parada.endereco(), QByteArray(64 * 1024 * 1024, 'x'), 9600, 300);
    EXPECT_TRUE(erro.contains(QStringLiteral("não respondeu"))) << erro.toStdString();

    // A printer whose queue of connections is full never answers the connect: the wait ends it.
    Escuta cheia(0);
    int ocupantes[4];
    for (int &o : ocupantes) {
        o = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(quint16(cheia.porta));
        ::connect(o, reinterpret_cast<sockaddr *>(&a), sizeof a);
    }
    erro = enviaParaImpressora(cheia.endereco(), kRecibo, 9600, 300);
    for (int o : ocupantes)
        ::close(o);
    EXPECT_TRUE(erro.contains(QStringLiteral("não respondeu"))) << erro.toStdString();

    erro = enviaParaImpressora(QStringLiteral("host-que-nao-existe.invalid:9100"), kRecibo, 9600, 2000);
    EXPECT_FALSE(erro.isEmpty());
}

TEST(Transporte, SerialPortIsSetRawAtItsBaud)
{
    for (const auto &[baud, velocidade] : {std::pair{9600, B9600}, std::pair{19200, B19200}, std::pair{115200, B115200}}) {
        SCOPED_TRACE(baud);
        const int mestre = ::posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(mestre, 0);
        ASSERT_EQ(::grantpt(mestre), 0);
        ASSERT_EQ(::unlockpt(mestre), 0);
        const QString escravo = QString::fromLocal8Bit(::ptsname(mestre));
        // Kept open so the terminal's settings outlive the writer's own descriptor.
        const int guarda = ::open(escravo.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(guarda, 0);

        const QString erro = enviaParaImpressora(escravo, kRecibo, baud);
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();

        // Raw: the line feeds arrive without a carriage return added.
        QByteArray lido;
        char buf[256];
        while (lido.size() < kRecibo.size()) {
            const ssize_t n = ::read(mestre, buf, sizeof buf);
            if (n <= 0)
                break;
            lido.append(buf, int(n));
        }
        EXPECT_EQ(lido.toHex(), kRecibo.toHex());

        termios t{};
        ASSERT_EQ(::tcgetattr(guarda, &t), 0);
        EXPECT_EQ(::cfgetospeed(&t), velocidade);
        EXPECT_EQ(t.c_oflag & OPOST, 0u);
        ::close(guarda);
        ::close(mestre);
    }
}

TEST(Transporte, MissingDeviceOrEmptyPortIsReported)
{
    const struct { const char *porta; const char *mensagem; } casos[] = {
        {"/dev/usb/lp_tavo_inexistente", "Impressora não encontrada em /dev/usb/lp_tavo_inexistente."},
        {"/dev/ttyUSB_tavo_inexistente", "Impressora não encontrada em /dev/ttyUSB_tavo_inexistente."},
        {"", "A porta da impressora não foi informada."},
        {"/pasta_tavo_inexistente/recibo.bin", "Não foi possível abrir a porta da impressora"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.porta);
        const QString erro = enviaParaImpressora(QString::fromUtf8(caso.porta), kRecibo);
        EXPECT_TRUE(erro.startsWith(QString::fromUtf8(caso.mensagem))) << erro.toStdString();
    }
}

TEST(Transporte, CaptureFileCollectsEachSending)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString caminho = pasta.filePath(QStringLiteral("recibo.bin"));
    EXPECT_TRUE(enviaParaImpressora(caminho, kRecibo).isEmpty());
    EXPECT_TRUE(enviaParaImpressora(caminho, QByteArray("\x1bp\x00\x32\xc8", 5)).isEmpty());
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll().toHex(), (kRecibo + QByteArray("\x1bp\x00\x32\xc8", 5)).toHex());
}

// The CUPS path through an `lp` of the test's own on PATH, which keeps its arguments and input
// or refuses the job as a stopped queue would.
TEST(Transporte, CupsQueueGetsTheBytesRaw)
{
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    const QString lp = pasta.filePath(QStringLiteral("lp"));
    QFile script(lp);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\n"
                 "if [ \"$2\" = PARADA ]; then echo 'lp: fila parada' >&2; exit 1; fi\n"
                 "echo \"$@\" > \"$(dirname \"$0\")/argumentos\"\n"
                 "cat > \"$(dirname \"$0\")/recebido\"\n");
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray pathAntigo = qgetenv("PATH");
    qputenv("PATH", pasta.path().toLocal8Bit() + ':' + pathAntigo);

    const struct { const char *porta; const char *argumentos; const char *erro; } casos[] = {
        {"cups:COZINHA", "-d COZINHA -o raw", ""},
        {"BALCAO", "-d BALCAO -o raw", ""},
        {"cups:PARADA", "", "A fila de impressão PARADA recusou o documento: lp: fila parada"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.porta);
        QFile::remove(pasta.filePath(QStringLiteral("argumentos")));
        QFile::remove(pasta.filePath(QStringLiteral("recebido")));
        const QString erro = enviaParaImpressora(QString::fromUtf8(caso.porta), kRecibo);
        EXPECT_EQ(erro, QString::fromUtf8(caso.erro));
        if (!erro.isEmpty())
            continue;
        QFile argumentos(pasta.filePath(QStringLiteral("argumentos")));
        QFile recebido(pasta.filePath(QStringLiteral("recebido")));
        ASSERT_TRUE(argumentos.open(QIODevice::ReadOnly));
        ASSERT_TRUE(recebido.open(QIODevice::ReadOnly));
        EXPECT_EQ(argumentos.readAll().trimmed(), QByteArray(caso.argumentos));
        EXPECT_EQ(recebido.readAll().toHex(), kRecibo.toHex());
    }

    qputenv("PATH", pasta.filePath(QStringLiteral("vazia")).toLocal8Bit());
    const QString semLp = enviaParaImpressora(QStringLiteral("cups:COZINHA"), kRecibo);
    qputenv("PATH", pathAntigo);
    EXPECT_EQ(semLp, QStringLiteral("Não foi possível usar o comando lp para a fila COZINHA."));
}
