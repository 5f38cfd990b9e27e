#include "LocalSmtpServer.h"

#include <QFile>
#include <QMutexLocker>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>

namespace tavo::test {

struct LocalSmtpServer::Estado
{
    Opcoes opcoes;
    mutable QMutex mutex;
    QList<MensagemRecebida> mensagens;
    QList<QByteArray> comandos;
};

namespace {

// One connection's conversation.
using Seguranca = LocalSmtpServer::Opcoes::Seguranca;

class Sessao : public QObject
{
public:
    Sessao(QSslSocket *s, std::shared_ptr<LocalSmtpServer::Estado> estado)
        : QObject(s), m_s(s), m_estado(std::move(estado))
    {
        connect(s, &QSslSocket::readyRead, this, [this] { recebe(); });
        connect(s, &QSslSocket::disconnected, s, &QObject::deleteLater);
        if (m_estado->opcoes.seguranca == Seguranca::Implicita) {
            connect(s, &QSslSocket::encrypted, this, [this] { responde("220 sink.test ESMTP pronto"); });
            s->startServerEncryption();
        } else {
            responde("220 sink.test ESMTP pronto");
        }
    }

private:
    enum class Espera { Comando, PlainResposta, LoginUsuario, LoginSenha, Dados };

    void responde(const QByteArray &linha) { m_s->write(linha + "\r\n"); }

    void recebe()
    {
        m_buffer += m_s->readAll();
        qsizetype fim;
        while ((fim = m_buffer.indexOf("\r\n")) >= 0) {
            const QByteArray linha = m_buffer.left(fim);
            m_buffer.remove(0, fim + 2);
            if (m_espera == Espera::Dados)
                linhaDeDados(linha);
            else
                linhaDeComando(linha);
        }
    }

    void linhaDeDados(const QByteArray &linha)
    {
        if (linha == ".") {
            m_atual.dados = m_dados;
            m_atual.cifrada = m_s->isEncrypted();
            {
                QMutexLocker trava(&m_estado->mutex);
                m_estado->mensagens.append(m_atual);
            }
            m_atual = {{}, {}, m_mecanismo, m_usuario, {}};
            m_espera = Espera::Comando;
            responde("250 2.0.0 Mensagem aceita");
            return;
        }
        m_dados += (linha.startsWith('.') ? linha.mid(1) : linha) + "\r\n";
    }

    bool confere(const QByteArray &usuario, const QByteArray &senha, const QByteArray &mecanismo)
    {
        if (usuario == m_estado->opcoes.usuario && senha == m_estado->opcoes.senha) {
            m_usuario = usuario;
            m_mecanismo = mecanismo;
            m_atual.usuario = usuario;
            m_atual.mecanismo = mecanismo;
            responde("235 2.7.0 Autenticado");
            return true;
        }
        responde("535 5.7.8 Usuario ou senha invalidos");
        return false;
    }

    void plain(const QByteArray &b64)
    {
        const QList<QByteArray> partes = QByteArray::fromBase64(b64).split('\0');
        m_espera = Espera::Comando;
        if (partes.size() != 3) {
            responde("501 5.5.2 Resposta invalida");
            return;
        }
        confere(partes.at(1), partes.at(2), "PLAIN");
    }

    void linhaDeComando(const QByteArray &linha)
    {
        {
            QMutexLocker trava(&m_estado->mutex);
            m_estado->comandos.append(linha);
        }
        const LocalSmtpServer::Opcoes &op = m_estado->opcoes;
        switch (m_espera) {
        case Espera::PlainResposta:
            plain(linha);
            return;
        case Espera::LoginUsuario:
            m_loginUsuario = QByteArray::fromBase64(linha);
            m_espera = Espera::LoginSenha;
            responde("334 UGFzc3dvcmQ6");
            return;
        case Espera::LoginSenha:
            m_espera = Espera::Comando;
            confere(m_loginUsuario, QByteArray::fromBase64(linha), "LOGIN");
            return;
        case Espera::Comando:
        case Espera::Dados:
            break;
        }
        const QByteArray maiusculo = linha.toUpper();
        const QByteArray verbo = maiusculo.split(' ').first();
        if (verbo == "EHLO") {
            QList<QByteArray> linhas{"250-sink.test"};
            if ((op.seguranca == Seguranca::StartTls || op.seguranca == Seguranca::StartTlsRecusado) && !m_s->isEncrypted())
                linhas += "250-STARTTLS";
            if (!op.usuario.isEmpty() && !op.mecanismos.isEmpty())
                linhas += "250-AUTH " + op.mecanismos.join(' ');
            linhas += "250 8BITMIME";
            for (const QByteArray &l : linhas)
                responde(l);
        } else if (verbo == "STARTTLS" && op.seguranca == Seguranca::StartTls && !m_s->isEncrypted()) {
            // RFC 3207: the conversation starts again over TLS, nothing learnt before kept.
            responde("220 2.0.0 Pronto para TLS");
            m_usuario.clear();
            m_mecanismo.clear();
            m_atual = {};
            m_buffer.clear();
            m_s->startServerEncryption();
        } else if (verbo == "STARTTLS" && op.seguranca == Seguranca::StartTlsRecusado) {
            responde("454 4.7.0 TLS not available");
        } else if (verbo == "HELO") {
            responde("250 sink.test");
        } else if (verbo == "AUTH") {
            const QList<QByteArray> p = linha.split(' ');
            const QByteArray mecanismo = p.value(1).toUpper();
            if (op.usuario.isEmpty() || !op.mecanismos.contains(mecanismo)) {
                responde("504 5.5.4 Mecanismo nao suportado");
            } else if (mecanismo == "PLAIN") {
                if (p.size() > 2)
                    plain(p.at(2));
                else {
                    m_espera = Espera::PlainResposta;
                    responde("334 ");
                }
            } else if (p.size() > 2) {
                m_loginUsuario = QByteArray::fromBase64(p.at(2));
                m_espera = Espera::LoginSenha;
                responde("334 UGFzc3dvcmQ6");
            } else {
                m_espera = Espera::LoginUsuario;
                responde("334 VXNlcm5hbWU6");
            }
        } else if (verbo == "MAIL") {
            if (!op.usuario.isEmpty() && m_usuario.isEmpty()) {
                responde("530 5.7.0 Autenticacao necessaria");
                return;
            }
            m_atual = {enderecoDe(linha), {}, m_mecanismo, m_usuario, {}};
            responde("250 2.1.0 Ok");
        } else if (verbo == "RCPT") {
            m_atual.para += enderecoDe(linha);
            responde("250 2.1.5 Ok");
        } else if (verbo == "DATA") {
            m_dados.clear();
            m_espera = Espera::Dados;
            responde("354 Termine com <CRLF>.<CRLF>");
        } else if (verbo == "RSET") {
            m_atual = {};
            responde("250 2.0.0 Ok");
        } else if (verbo == "NOOP") {
            responde("250 2.0.0 Ok");
        } else if (verbo == "QUIT") {
            responde("221 2.0.0 Ate logo");
            m_s->disconnectFromHost();
        } else {
            responde("502 5.5.2 Comando desconhecido");
        }
    }

    static QByteArray enderecoDe(const QByteArray &linha)
    {
        const qsizetype a = linha.indexOf('<');
        const qsizetype b = linha.indexOf('>', a + 1);
        return a >= 0 && b > a ? linha.mid(a + 1, b - a - 1) : QByteArray();
    }

    QSslSocket *m_s;
    std::shared_ptr<LocalSmtpServer::Estado> m_estado;
    QByteArray m_buffer;
    Espera m_espera = Espera::Comando;
    QByteArray m_loginUsuario;
    QByteArray m_usuario;
    QByteArray m_mecanismo;
    MensagemRecebida m_atual;
    QByteArray m_dados;
};

// Every connection is a TLS-capable socket, plain until the session asks for TLS.
class ServidorTcp : public QTcpServer
{
public:
    explicit ServidorTcp(std::shared_ptr<LocalSmtpServer::Estado> estado)
        : m_estado(std::move(estado))
    {
        const LocalSmtpServer::Opcoes &op = m_estado->opcoes;
        if (op.seguranca == Seguranca::Nenhuma || op.seguranca == Seguranca::StartTlsRecusado)
            return;
        const QList<QSslCertificate> certificados = QSslCertificate::fromPath(op.certificado);
        if (!certificados.isEmpty())
            m_certificado = certificados.first();
        QFile arquivo(op.chave);
        if (arquivo.open(QIODevice::ReadOnly))
            m_chave = QSslKey(arquivo.readAll(), QSsl::Rsa, QSsl::Pem);
    }

protected:
    void incomingConnection(qintptr descritor) override
    {
        auto *s = new QSslSocket(this);
        if (!s->setSocketDescriptor(descritor)) {
            delete s;
            return;
        }
        s->setLocalCertificate(m_certificado);
        s->setPrivateKey(m_chave);
        new Sessao(s, m_estado);
    }

private:
    std::shared_ptr<LocalSmtpServer::Estado> m_estado;
    QSslCertificate m_certificado;
    QSslKey m_chave;
};

// Headers until the blank line, unfolded, by lower-case name; the rest is the body.
QMap<QByteArray, QByteArray> lerCabecalhos(const QByteArray &texto, QByteArray *corpo)
{
    const qsizetype fim = texto.indexOf("\r\n\r\n");
    const QByteArray cab = fim < 0 ? texto : texto.left(fim);
    if (corpo)
        *corpo = fim < 0 ? QByteArray() : texto.mid(fim + 4);
    QMap<QByteArray, QByteArray> mapa;
    QByteArray ultimo;
    for (const QByteArray &linha : cab.split('\n')) {
        const QByteArray l = linha.endsWith('\r') ? linha.chopped(1) : linha;
        if ((l.startsWith(' ') || l.startsWith('\t')) && !ultimo.isEmpty()) {
            mapa[ultimo] += l;
            continue;
        }
        const qsizetype dois = l.indexOf(':');
        if (dois <= 0)
            continue;
        ultimo = l.left(dois).trimmed().toLower();
        mapa[ultimo] = l.mid(dois + 1).trimmed();
    }
    return mapa;
}

QByteArray decodifica(const QMap<QByteArray, QByteArray> &cab, const QByteArray &corpo)
{
    const QByteArray codificacao = cab.value("content-transfer-encoding").toLower();
    if (codificacao == "base64")
        return QByteArray::fromBase64(QByteArray(corpo).replace("\r\n", ""));
    return corpo;
}

QByteArray parametro(const QByteArray &valor, const QByteArray &nome)
{
    for (const QByteArray &p : valor.split(';')) {
        const QByteArray t = p.trimmed();
        if (t.toLower().startsWith(nome + '=')) {
            QByteArray v = t.mid(nome.size() + 1);
            if (v.startsWith('"') && v.endsWith('"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return {};
}

} // namespace

ParteMime MensagemRecebida::cabecalhos() const
{
    return ParteMime{lerCabecalhos(dados, nullptr), {}};
}

QList<ParteMime> MensagemRecebida::partes() const
{
    QByteArray corpo;
    const QMap<QByteArray, QByteArray> cab = lerCabecalhos(dados, &corpo);
    const QByteArray tipo = cab.value("content-type");
    if (!tipo.toLower().startsWith("multipart/"))
        return {ParteMime{cab, decodifica(cab, corpo)}};
    const QByteArray fronteira = "--" + parametro(tipo, "boundary");
    QList<ParteMime> partes;
    qsizetype pos = corpo.indexOf(fronteira);
    while (pos >= 0) {
        pos += fronteira.size();
        if (corpo.mid(pos, 2) == "--")
            break;
        pos += 2;  // the CRLF after the delimiter
        const qsizetype proxima = corpo.indexOf("\r\n" + fronteira, pos);
        if (proxima < 0)
            break;
        QByteArray conteudo;
        const QMap<QByteArray, QByteArray> c = lerCabecalhos(corpo.mid(pos, proxima - pos), &conteudo);
        partes += ParteMime{c, decodifica(c, conteudo)};
        pos = proxima + 2;
    }
    return partes;
}

LocalSmtpServer::LocalSmtpServer() : LocalSmtpServer(Opcoes{}) {}

LocalSmtpServer::LocalSmtpServer(Opcoes opcoes)
    : m_estado(std::make_shared<Estado>())
{
    m_estado->opcoes = std::move(opcoes);
    auto *servidor = new ServidorTcp(m_estado);
    servidor->moveToThread(&m_thread);
    QObject::connect(&m_thread, &QThread::finished, servidor, &QObject::deleteLater);
    m_thread.start();
    QMetaObject::invokeMethod(
        servidor,
        [servidor, this] {
            servidor->listen(QHostAddress::LocalHost, 0);
            m_porta = servidor->serverPort();
        },
        Qt::BlockingQueuedConnection);
}

LocalSmtpServer::~LocalSmtpServer()
{
    m_thread.quit();
    m_thread.wait();
}

QList<MensagemRecebida> LocalSmtpServer::mensagens() const
{
    QMutexLocker trava(&m_estado->mutex);
    return m_estado->mensagens;
}

QList<QByteArray> LocalSmtpServer::comandos() const
{
    QMutexLocker trava(&m_estado->mutex);
    return m_estado->comandos;
}

quint16 portaFechada()
{
    QTcpServer s;
    s.listen(QHostAddress::LocalHost, 0);
    const quint16 porta = s.serverPort();
    s.close();
    return porta;
}

} // namespace tavo::test
