#include "FakeSefaz.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>
#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace tavo::test {

namespace {

constexpr char NamespaceNFe[] = "http://www.portalfiscal.inf.br/nfe";
constexpr char DataHora[] = "2026-12-12T21:00:00-03:00";
constexpr char Protocolo[] = "135260000000001";
constexpr char Recibo[] = "351000000000001";

struct ArquivosServidor
{
    QString pasta, ca, caChave, certificado, chave;
};

void escreve(const QString &arquivo, const QByteArray &bytes)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        throw std::runtime_error("FakeSefaz: " + arquivo.toStdString());
}

void openssl(const QStringList &argumentos)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start("openssl", argumentos);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        throw std::runtime_error("openssl " + argumentos.join(' ').toStdString() + ": " + p.readAll().toStdString());
}

// The server's certificate authority and its certificate for 127.0.0.1, made once per run.
const ArquivosServidor &arquivosServidor()
{
    static std::unique_ptr<QTemporaryDir> dir;
    static ArquivosServidor a;
    if (dir)
        return a;
    dir = std::make_unique<QTemporaryDir>();
    const QDir d(dir->path());
    a.pasta = dir->path();
    a.ca = d.filePath("sefaz-ca.pem");
    a.caChave = d.filePath("sefaz-ca.key");
    a.certificado = d.filePath("sefaz.pem");
    a.chave = d.filePath("sefaz.key");
    const QString csr = d.filePath("sefaz.csr"), ext = d.filePath("sefaz.ext");
    escreve(ext, "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,keyEncipherment\nextendedKeyUsage=serverAuth\n"
                 "subjectAltName=IP:127.0.0.1,DNS:localhost\n");
    openssl({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", a.caChave, "-out", a.ca, "-days", "3650",
             "-subj", "/C=BR/O=Tavo Teste/CN=AC SEFAZ FALSA", "-addext", "basicConstraints=critical,CA:TRUE",
             "-addext", "keyUsage=critical,keyCertSign,cRLSign"});
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", a.chave, "-out", csr, "-subj",
             "/C=BR/O=SEFAZ FALSA/CN=127.0.0.1"});
    openssl({"x509", "-req", "-in", csr, "-CA", a.ca, "-CAkey", a.caChave, "-CAcreateserial", "-out", a.certificado,
             "-days", "365", "-extfile", ext});
    return a;
}

QByteArray campo(const QByteArray &xml, const char *nome)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(QLatin1String(nome)));
    return re.match(QString::fromUtf8(xml)).captured(1).toUtf8();
}

QByteArray el(const char *nome, const QByteArray &valor)
{
    return '<' + QByteArray(nome) + '>' + valor + "</" + nome + '>';
}

QByteArray raiz(const char *nome, const char *versao, const QByteArray &conteudo)
{
    return '<' + QByteArray(nome) + " xmlns=\"" + NamespaceNFe + "\" versao=\"" + versao + "\">" + conteudo + "</" + nome + '>';
}

QByteArray cabecalho(int cStat)
{
    return el("tpAmb", "2") + el("verAplic", "FALSA-1.0") + el("cStat", QByteArray::number(cStat))
        + el("xMotivo", FakeSefaz::motivo(cStat).toUtf8());
}

bool comProtocolo(int cStat)
{
    return cStat == 100 || cStat == 101 || cStat == 110 || cStat == 150 || cStat == 102 || cStat == 135 || cStat == 136
        || cStat == 155;
}

QByteArray protNFe(const QByteArray &chave, int cStat, const QByteArray &digVal = {}, const QString &xMotivo = {})
{
    return "<protNFe versao=\"4.00\"><infProt>" + el("tpAmb", "2") + el("verAplic", "FALSA-1.0") + el("chNFe", chave)
        + el("dhRecbto", DataHora) + (comProtocolo(cStat) ? el("nProt", Protocolo) : QByteArray())
        + (digVal.isEmpty() ? QByteArray() : el("digVal", digVal)) + el("cStat", QByteArray::number(cStat))
        + el("xMotivo", (xMotivo.isEmpty() ? FakeSefaz::motivo(cStat) : xMotivo).toUtf8()) + "</infProt></protNFe>";
}

QByteArray chaveDaNota(const QByteArray &mensagem)
{
    const QRegularExpression re(QStringLiteral("Id=\"NFe(\\d{44})\""));
    return re.match(QString::fromLatin1(mensagem)).captured(1).toLatin1();
}

// Reads until the headers and a body of Content-Length have come; false when the client
// closed or stalled first.
bool leRequisicao(SSL *ssl, QByteArray &cabecalhos, QByteArray &corpo)
{
    QByteArray tudo;
    char buf[16384];
    qsizetype fim = -1, tamanho = -1;
    for (;;) {
        if (fim < 0 && (fim = tudo.indexOf("\r\n\r\n")) >= 0) {
            cabecalhos = tudo.left(fim);
            const QRegularExpression re(QStringLiteral("(?im)^content-length:\\s*(\\d+)"));
            tamanho = re.match(QString::fromLatin1(cabecalhos)).captured(1).toLongLong();
        }
        if (fim >= 0 && tudo.size() - fim - 4 >= tamanho) {
            corpo = tudo.mid(fim + 4, tamanho);
            return true;
        }
        const int n = SSL_read(ssl, buf, sizeof buf);
        if (n <= 0)
            return false;
        tudo.append(buf, n);
    }
}

// Waits until the client gives up (closes) or the server stops, reading and dropping what
// it sends (a ClientHello left unread would make the close a reset).
void esperaCliente(int socket, const std::atomic<bool> &parar)
{
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char buf[4096];
    while (!parar && std::chrono::steady_clock::now() < limite) {
        pollfd p{socket, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const ssize_t n = recv(socket, buf, sizeof buf, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
            return;
    }
}

} // namespace

QString FakeSefaz::motivo(int cStat)
{
    switch (cStat) {
    case 100: return "Autorizado o uso da NF-e";
    case 101: return "Cancelamento de NF-e homologado";
    case 102: return "Inutilizacao de numero homologado";
    case 103: return "Lote recebido com sucesso";
    case 104: return "Lote processado";
    case 105: return "Lote em processamento";
    case 107: return "Servico em Operacao";
    case 108: return "Servico Paralisado Momentaneamente (curto prazo)";
    case 109: return "Servico Paralisado sem Previsao";
    case 110: return "Uso Denegado";
    case 111: return "Consulta cadastro com uma ocorrencia";
    case 128: return "Lote de Evento Processado";
    case 135: return "Evento registrado e vinculado a NF-e";
    case 136: return "Evento registrado, mas nao vinculado a NF-e";
    case 150: return "Autorizado o uso da NF-e, autorizacao fora de prazo";
    case 204: return QStringLiteral("Rejeicao: Duplicidade de NF-e [nRec:%1]").arg(Recibo);
    case 206: return "Rejeicao: NF-e ja esta inutilizada na Base de dados da SEFAZ";
    case 217: return "Rejeicao: NF-e nao consta na base de dados da SEFAZ";
    case 241: return "Rejeicao: Um numero da faixa ja foi utilizado";
    case 256: return "Rejeicao: Uma NF-e da faixa ja esta inutilizada na Base de dados da SEFAZ";
    case 259: return "Rejeicao: CNPJ da consulta nao cadastrado como contribuinte na UF";
    case 539: return "Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso";
    case 563: return "Rejeicao: Ja existe pedido de Inutilizacao com a mesma faixa de inutilizacao";
    case 573: return "Rejeicao: Duplicidade de Evento";
    case 382: return "Rejeicao: CFOP nao permitido para o CST informado";
    case 383: return "Rejeicao: Item com CSOSN indevido";
    case 386: return "Rejeicao: CFOP nao permitido para o CSOSN informado";
    case 531: return "Rejeicao: Total da BC ICMS difere do somatorio dos itens";
    case 532: return "Rejeicao: Total do ICMS difere do somatorio dos itens";
    case 611: return "Rejeicao: cEAN invalido";
    case 766: return "Rejeicao: Item com CST indevido";
    case 787: return "Rejeicao: NFC-e de entrega a domicilio sem a identificacao do destinatario";
    case 788: return "Rejeicao: NFC-e de entrega a domicilio sem o endereco do destinatario";
    default: return QStringLiteral("Rejeicao: status %1").arg(cStat);
    }
}

QByteArray FakeSefaz::retornoPadrao(const RequisicaoSefaz &r, int cStat, const QByteArray &chaveDada)
{
    const QByteArray &m = r.mensagem;
    const QByteArray uf = el("cUF", "35");
    if (r.servico == "NFeStatusServico4")
        return raiz("retConsStatServ", "4.00", cabecalho(cStat) + uf + el("dhRecbto", DataHora) + el("tMed", "1"));
    if (r.servico == "NFeAutorizacao4") {
        if (cStat == 103)
            return raiz("retEnviNFe", "4.00", cabecalho(103) + uf + el("dhRecbto", DataHora)
                                                  + "<infRec>" + el("nRec", Recibo) + el("tMed", "1") + "</infRec>");
        return raiz("retEnviNFe", "4.00", cabecalho(104) + uf + el("dhRecbto", DataHora) + protNFe(chaveDaNota(m), cStat));
    }
    if (r.servico == "NFeRetAutorizacao4") {
        if (cStat == 105)
            return raiz("retConsReciNFe", "4.00", el("tpAmb", "2") + el("verAplic", "FALSA-1.0") + el("nRec", campo(m, "nRec"))
                                                      + el("cStat", "105") + el("xMotivo", motivo(105).toUtf8()) + uf
                                                      + el("dhRecbto", DataHora));
        return raiz("retConsReciNFe", "4.00", el("tpAmb", "2") + el("verAplic", "FALSA-1.0") + el("nRec", campo(m, "nRec"))
                                                  + el("cStat", "104") + el("xMotivo", motivo(104).toUtf8()) + uf
                                                  + el("dhRecbto", DataHora) + protNFe(chaveDada, cStat));
    }
    if (r.servico == "NFeConsultaProtocolo4") {
        const QByteArray chave = campo(m, "chNFe");
        return raiz("retConsSitNFe", "4.00", cabecalho(cStat) + uf + el("dhRecbto", DataHora) + el("chNFe", chave)
                                                 + (cStat == 100 || cStat == 101 ? protNFe(chave, 100) : QByteArray()));
    }
    if (r.servico == "NFeRecepcaoEvento4") {
        const QByteArray evento = "<retEvento versao=\"1.00\"><infEvento>" + el("tpAmb", "2") + el("verAplic", "FALSA-1.0")
            + el("cOrgao", campo(m, "cOrgao")) + el("cStat", QByteArray::number(cStat))
            + el("xMotivo", motivo(cStat).toUtf8()) + el("chNFe", campo(m, "chNFe")) + el("tpEvento", campo(m, "tpEvento"))
            + el("xEvento", campo(m, "descEvento")) + el("nSeqEvento", campo(m, "nSeqEvento"))
            + el("dhRegEvento", DataHora) + (comProtocolo(cStat) ? el("nProt", Protocolo) : QByteArray())
            + "</infEvento></retEvento>";
        return raiz("retEnvEvento", "1.00", el("idLote", campo(m, "idLote")) + el("tpAmb", "2") + el("verAplic", "FALSA-1.0")
                                                + el("cOrgao", campo(m, "cOrgao")) + el("cStat", "128")
                                                + el("xMotivo", motivo(128).toUtf8()) + evento);
    }
    if (r.servico == "NFeInutilizacao4")
        return raiz("retInutNFe", "4.00", "<infInut>" + cabecalho(cStat) + el("cUF", campo(m, "cUF"))
                                              + el("ano", campo(m, "ano")) + el("CNPJ", campo(m, "CNPJ"))
                                              + el("mod", campo(m, "mod")) + el("serie", campo(m, "serie"))
                                              + el("nNFIni", campo(m, "nNFIni")) + el("nNFFin", campo(m, "nNFFin"))
                                              + el("dhRecbto", DataHora)
                                              + (cStat == 102 ? el("nProt", Protocolo) : QByteArray()) + "</infInut>");
    if (r.servico == "CadConsultaCadastro4") {
        const QByteArray cnpj = campo(m, "CNPJ");
        const QByteArray cadastro = cStat != 111 ? QByteArray()
            : "<infCad>" + el("IE", "110042490114") + el("CNPJ", cnpj) + el("UF", campo(m, "UF")) + el("cSit", "1")
                + el("indCredNFe", "1") + el("indCredCTe", "4") + el("xNome", "CLIENTE ATACADISTA LTDA")
                + el("xRegApur", "SIMPLES NACIONAL") + el("CNAE", "4639701") + "</infCad>";
        return raiz("retConsCad", "2.00", "<infCons>" + el("verAplic", "FALSA-1.0") + el("cStat", QByteArray::number(cStat))
                                              + el("xMotivo", motivo(cStat).toUtf8()) + el("UF", campo(m, "UF"))
                                              + el("CNPJ", cnpj) + el("dhCons", DataHora) + el("cUF", "35") + cadastro
                                              + "</infCons>");
    }
    return {};
}

FakeSefaz::FakeSefaz(const QString &caClientes)
{
    const ArquivosServidor &a = arquivosServidor();
    SSL_CTX *ctx = SSL_CTX_new(TLS_server_method());
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    const QByteArray cert = QFile::encodeName(a.certificado), chave = QFile::encodeName(a.chave),
                     ca = QFile::encodeName(caClientes.isEmpty() ? a.ca : caClientes);
    if (SSL_CTX_use_certificate_file(ctx, cert.constData(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_use_PrivateKey_file(ctx, chave.constData(), SSL_FILETYPE_PEM) != 1
        || SSL_CTX_load_verify_locations(ctx, ca.constData(), nullptr) != 1)
        throw std::runtime_error("FakeSefaz: certificados do servidor");
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    m_ctx = ctx;

    m_escuta = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in end{};
    end.sin_family = AF_INET;
    end.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof end;
    if (bind(m_escuta, reinterpret_cast<sockaddr *>(&end), sizeof end) != 0 || listen(m_escuta, 8) != 0
        || getsockname(m_escuta, reinterpret_cast<sockaddr *>(&end), &tamanho) != 0)
        throw std::runtime_error("FakeSefaz: porta local");
    m_porta = ntohs(end.sin_port);
    m_thread = std::thread([this] { atende(); });
}

FakeSefaz::~FakeSefaz()
{
    m_parar = true;
    m_thread.join();
    close(m_escuta);
    SSL_CTX_free(static_cast<SSL_CTX *>(m_ctx));
}

QString FakeSefaz::endereco() const
{
    return QStringLiteral("https://127.0.0.1:%1").arg(m_porta);
}

QString FakeSefaz::caServidor()
{
    return arquivosServidor().ca;
}

QString FakeSefaz::emiteA1(const QString &cnpj, const QString &senha)
{
    static int numero = 0;
    const ArquivosServidor &a = arquivosServidor();
    const QDir d(a.pasta);
    const QString nome = QStringLiteral("a1-%1-%2").arg(cnpj).arg(++numero);
    const QString chave = d.filePath(nome + ".key"), csr = d.filePath(nome + ".csr"), crt = d.filePath(nome + ".pem"),
                  ext = d.filePath(nome + ".ext"), pfx = d.filePath(nome + ".pfx");
    escreve(ext, "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature,nonRepudiation,keyEncipherment\n"
                 "extendedKeyUsage=clientAuth,emailProtection\n");
    openssl({"req", "-newkey", "rsa:2048", "-nodes", "-keyout", chave, "-out", csr, "-subj",
             QStringLiteral("/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA TESTE LTDA:%1").arg(cnpj)});
    openssl({"x509", "-req", "-in", csr, "-CA", a.ca, "-CAkey", a.caChave, "-CAcreateserial", "-out", crt, "-days",
             "365", "-extfile", ext});
    openssl({"pkcs12", "-export", "-inkey", chave, "-in", crt, "-out", pfx, "-passout", "pass:" + senha});
    return pfx;
}

void FakeSefaz::responde(int cStat, int processando)
{
    std::lock_guard<std::mutex> t(m_trava);
    m_modo = Modo::Responde;
    m_cStat = cStat;
    m_processando = processando;
    m_roteiro = nullptr;
}

void FakeSefaz::modo(Modo modo)
{
    std::lock_guard<std::mutex> t(m_trava);
    m_modo = modo;
}

void FakeSefaz::aplicaRegras(bool sim)
{
    std::lock_guard<std::mutex> t(m_trava);
    m_regras = sim;
}

void FakeSefaz::antesDoEnvelope(const QByteArray &bytes)
{
    std::lock_guard<std::mutex> t(m_trava);
    m_antesDoEnvelope = bytes;
}

void FakeSefaz::respondeCom(std::function<QByteArray(const RequisicaoSefaz &)> roteiro)
{
    std::lock_guard<std::mutex> t(m_trava);
    m_modo = Modo::Responde;
    m_roteiro = std::move(roteiro);
}

QList<RequisicaoSefaz> FakeSefaz::requisicoes() const
{
    std::lock_guard<std::mutex> t(m_trava);
    return m_requisicoes;
}

void FakeSefaz::atende()
{
    while (!m_parar) {
        pollfd p{m_escuta, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
            continue;
        const int s = accept(m_escuta, nullptr, nullptr);
        if (s < 0)
            continue;
        // A client that stalls must not hold the server past the test.
        timeval espera{5, 0};
        setsockopt(s, SOL_SOCKET, SO_RCVTIMEO, &espera, sizeof espera);
        conversa(s);
        close(s);
    }
}

QByteArray FakeSefaz::resposta(const RequisicaoSefaz &r)
{
    std::lock_guard<std::mutex> t(m_trava);
    if (m_roteiro)
        return m_roteiro(r);
    if (m_comRegistro)
        return respostaDoRegistro(r);
    const int cStat = m_cStat ? m_cStat : 107;
    if (m_regras && r.servico == "NFeAutorizacao4")
        if (const int recusa = regraNFCe(r.mensagem))
            return retornoPadrao(r, recusa);
    if (r.servico == "NFeAutorizacao4" && cStat == 103)
        m_chaveEmProcessamento = chaveDaNota(r.mensagem);
    if (r.servico == "NFeRetAutorizacao4") {
        if (m_processando > 0) {
            --m_processando;
            return retornoPadrao(r, 105);
        }
        return retornoPadrao(r, 100, m_chaveEmProcessamento);
    }
    return retornoPadrao(r, cStat);
}

void FakeSefaz::comRegistro()
{
    std::lock_guard<std::mutex> t(m_trava);
    m_comRegistro = true;
    m_roteiro = nullptr;
}

QMap<QByteArray, FakeSefaz::Registro> FakeSefaz::registro() const
{
    std::lock_guard<std::mutex> t(m_trava);
    return m_registro;
}

QList<QByteArray> FakeSefaz::inutilizados() const
{
    std::lock_guard<std::mutex> t(m_trava);
    return m_inutilizados;
}

// Called with the lock held.
QByteArray FakeSefaz::respostaDoRegistro(const RequisicaoSefaz &r)
{
    const QByteArray &m = r.mensagem;
    const QByteArray uf = el("cUF", "35");
    if (r.servico == "NFeAutorizacao4") {
        const QByteArray chave = chaveDaNota(m);
        const QByteArray serieNumero = campo(m, "serie") + '/' + campo(m, "nNF");
        const QByteArray numero = serieNumero + '/' + campo(m, "tpEmis");
        auto lote = [&](const QByteArray &prot) {
            return raiz("retEnviNFe", "4.00", cabecalho(104) + uf + el("dhRecbto", DataHora) + prot);
        };
        if (m_registro.contains(chave))
            return lote(protNFe(chave, 204));
        for (const Registro &x : std::as_const(m_registro))
            if (x.numero == numero)
                return lote(protNFe(chave, 539, {},
                                    QStringLiteral("Rejeicao: Duplicidade de NF-e com diferenca na Chave de Acesso "
                                                   "[chNFe:%1][nRec:%2]").arg(QString::fromLatin1(x.chave), Recibo)));
        if (m_inutilizados.contains(serieNumero))
            return lote(protNFe(chave, 206));
        Registro novo;
        novo.chave = chave;
        novo.numero = numero;
        novo.digVal = campo(m, "DigestValue");
        m_registro.insert(chave, novo);
        return lote(protNFe(chave, 100, novo.digVal));
    }
    if (r.servico == "NFeConsultaProtocolo4") {
        const QByteArray chave = campo(m, "chNFe");
        if (!m_registro.contains(chave))
            return raiz("retConsSitNFe", "4.00", cabecalho(217) + uf + el("dhRecbto", DataHora) + el("chNFe", chave));
        const Registro &x = m_registro[chave];
        return raiz("retConsSitNFe", "4.00", cabecalho(x.cancelado ? 101 : 100) + uf + el("dhRecbto", DataHora)
                                                 + el("chNFe", chave) + protNFe(chave, 100, x.digVal));
    }
    if (r.servico == "NFeRecepcaoEvento4") {
        const QByteArray chave = campo(m, "chNFe"), ref = campo(m, "chNFeRef");
        const int tipo = campo(m, "tpEvento").toInt();
        int cStat = 135;
        if (!m_registro.contains(chave))
            cStat = 217;
        else if (m_registro[chave].cancelado)
            cStat = 573;
        else if (tipo == 110112 && (!m_registro.contains(ref) || m_registro[ref].cancelado || ref.mid(34, 1) != "9"))
            cStat = 690;  // the substitute is not an authorised offline NFC-e
        if (cStat == 135) {
            Registro &x = m_registro[chave];
            x.cancelado = true;
            x.evento = tipo;
            x.substituta = ref;
        }
        return retornoPadrao(r, cStat);
    }
    if (r.servico == "NFeInutilizacao4") {
        const QByteArray serie = campo(m, "serie");
        int cStat = 102;
        QList<QByteArray> faixa;
        for (int n = campo(m, "nNFIni").toInt(); n <= campo(m, "nNFFin").toInt(); ++n)
            faixa << serie + '/' + QByteArray::number(n);
        for (const QByteArray &n : faixa) {
            if (m_inutilizados.contains(n))
                cStat = 206;
            for (const Registro &x : std::as_const(m_registro))
                if (x.numero.startsWith(n + '/'))
                    cStat = 241;
        }
        if (cStat == 102)
            m_inutilizados << faixa;
        return retornoPadrao(r, cStat);
    }
    return retornoPadrao(r, r.servico == "NFeStatusServico4" ? 107 : m_cStat);
}

void FakeSefaz::conversa(int socket)
{
    Modo modo;
    {
        std::lock_guard<std::mutex> t(m_trava);
        modo = m_modo;
    }
    if (modo == Modo::SemTls) {
        esperaCliente(socket, m_parar);
        return;
    }
    SSL *ssl = SSL_new(static_cast<SSL_CTX *>(m_ctx));
    SSL_set_fd(ssl, socket);
    QByteArray cabecalhos, corpo;
    if (SSL_accept(ssl) != 1) {
        ++m_recusados;
    } else if (leRequisicao(ssl, cabecalhos, corpo)) {
        RequisicaoSefaz r;
        r.servico = cabecalhos.left(cabecalhos.indexOf(" HTTP/"));
        r.servico = r.servico.mid(r.servico.lastIndexOf('/') + 1);
        const QRegularExpression acao(QStringLiteral("(?im)^content-type:.*action=\"([^\"]*)\""));
        r.acao = acao.match(QString::fromLatin1(cabecalhos)).captured(1).toLatin1();
        r.envelope = corpo;
        const qsizetype abre = corpo.indexOf("<nfeDadosMsg"), fecha = corpo.lastIndexOf("</nfeDadosMsg>");
        if (abre >= 0 && fecha > abre) {
            const qsizetype inicio = corpo.indexOf('>', abre) + 1;
            r.mensagem = corpo.mid(inicio, fecha - inicio);
        }
        {
            std::lock_guard<std::mutex> t(m_trava);
            m_requisicoes << r;
        }
        if (modo == Modo::Processa || modo == Modo::ProcessaEDerruba)
            resposta(r);
        if (modo == Modo::SemResposta || modo == Modo::Processa) {
            esperaCliente(socket, m_parar);
        } else if (modo != Modo::Derruba && modo != Modo::ProcessaEDerruba) {
            const int status = modo == Modo::FalhaSoap ? 500 : 200;
            const QByteArray conteudo = modo == Modo::FalhaSoap
                ? QByteArray("<soap:Fault><soap:Code><soap:Value>soap:Receiver</soap:Value></soap:Code><soap:Reason>"
                             "<soap:Text xml:lang=\"pt\">Servidor indisponivel</soap:Text></soap:Reason></soap:Fault>")
                : "<nfeResultMsg xmlns=\"http://www.portalfiscal.inf.br/nfe/wsdl/" + r.servico + "\">" + resposta(r)
                    + "</nfeResultMsg>";
            QByteArray antes;
            {
                std::lock_guard<std::mutex> t(m_trava);
                antes = m_antesDoEnvelope;
            }
            const QByteArray envelope = "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + antes + "<soap:Envelope "
                                        "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
                + conteudo + "</soap:Body></soap:Envelope>";
            const QByteArray http = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Internal Server Error")
                + "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: "
                + QByteArray::number(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
            SSL_write(ssl, http.constData(), int(http.size()));
            SSL_shutdown(ssl);
        }
    }
    SSL_free(ssl);
    ERR_clear_error();
}

int FakeSefaz::handshakesRecusados(int n, int ms) const
{
    QDeadlineTimer prazo(ms);
    while (m_recusados < n && !prazo.hasExpired())
        QThread::msleep(10);
    return m_recusados;
}

} // namespace tavo::test
