// The mailer against a real SMTP server on 127.0.0.1 (tests/support/LocalSmtpServer): what arrives
// is read back header by header and part by part.

#include "mail/MailerSmtp.h"

#include "LocalSmtpServer.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace tavo::mail;
using tavo::test::LocalSmtpServer;

namespace {

const QByteArray kXml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc versao=\"4.00\"><NFe/></nfeProc>";

ConfiguracaoSmtp configuracao(quint16 porta, const QString &usuario = "loja@exemplo.com.br",
                              const QString &senha = "s3nh@Secreta")
{
    ConfiguracaoSmtp c;
    c.servidor = "127.0.0.1";
    c.porta = porta;
    c.usuario = usuario;
    c.senha = senha;
    c.esperaConexaoMs = 5000;
    c.esperaTotalMs = 20000;
    return c;
}

Mensagem mensagemComAnexos(const QString &pdf)
{
    Mensagem m;
    m.remetente = "loja@exemplo.com.br";
    m.nomeRemetente = QString::fromUtf8("João da Silva");
    m.destinatarios = {"cliente@exemplo.com.br"};
    m.assunto = QString::fromUtf8("NFE-João da Silva");
    m.corpo = QString::fromUtf8("SEGUE EM ANEXO XML e DANFE NFE nº 15");
    m.confirmacaoLeitura = true;
    m.anexos = {Anexo{"35260312345678000195650010000000151000000150-nfe.xml", kXml, {}}, Anexo::deArquivo(pdf)};
    return m;
}

// A small binary file standing for the printout: every byte value, so base64 is really tested.
QString pdfDeTeste(const QTemporaryDir &dir, QByteArray *conteudo)
{
    QByteArray b = "%PDF-1.4\n";
    for (int i = 0; i < 3000; ++i)
        b.append(char(i % 256));
    const QString caminho = dir.filePath("DANFE-15.pdf");
    QFile f(caminho);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(b);
    *conteudo = b;
    return caminho;
}

ErroEmail erroAoEnviar(Mailer &mailer, const Mensagem &m)
{
    try {
        mailer.envia(m);
    } catch (const ErroEmail &e) {
        return e;
    }
    ADD_FAILURE() << "enviou";
    return ErroEmail(ErroEmail::Motivo::Outro, {});
}

LocalSmtpServer::Opcoes opcoes(const QByteArray &usuario, const QByteArray &senha, const QList<QByteArray> &mecanismos,
                            LocalSmtpServer::Opcoes::Seguranca seguranca = LocalSmtpServer::Opcoes::Seguranca::Nenhuma,
                            const QString &certificado = {}, const QString &chave = {})
{
    LocalSmtpServer::Opcoes o;
    o.usuario = usuario;
    o.senha = senha;
    o.mecanismos = mecanismos;
    o.seguranca = seguranca;
    o.certificado = certificado;
    o.chave = chave;
    return o;
}

// A self-signed certificate for 127.0.0.1 and its key, made now by the openssl tool.
bool certificadoDeTeste(const QTemporaryDir &dir, QString *certificado, QString *chave)
{
    *certificado = dir.filePath("smtp.pem");
    *chave = dir.filePath("smtp.key");
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", *chave, "-out", *certificado});
    return openssl.waitForFinished(60000) && openssl.exitCode() == 0;
}

} // namespace

TEST(MailerSmtp, TheMessageArrivesWithHeadersBodyAndBothAttachments)
{
    for (const char *mecanismo : {"PLAIN", "LOGIN"}) {
        SCOPED_TRACE(mecanismo);
        LocalSmtpServer servidor(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {QByteArray(mecanismo)}));
        QTemporaryDir dir;
        QByteArray pdf;
        const Mensagem m = mensagemComAnexos(pdfDeTeste(dir, &pdf));

        qint64 ultimoEnviado = -1;
        qint64 total = 0;
        int chamadas = 0;
        MailerSmtp mailer(configuracao(servidor.porta()));
        mailer.envia(m, [&](qint64 enviados, qint64 t) {
            EXPECT_GE(enviados, ultimoEnviado);
            ultimoEnviado = enviados;
            total = t;
            ++chamadas;
        });
        EXPECT_GT(chamadas, 0);
        EXPECT_EQ(ultimoEnviado, total);

        ASSERT_EQ(servidor.mensagens().size(), 1);
        const auto recebida = servidor.mensagens().first();
        EXPECT_EQ(recebida.mecanismo, QByteArray(mecanismo));
        EXPECT_EQ(recebida.usuario, "loja@exemplo.com.br");
        EXPECT_EQ(recebida.de, "loja@exemplo.com.br");
        EXPECT_EQ(recebida.para, QList<QByteArray>{"cliente@exemplo.com.br"});
        EXPECT_EQ(total, recebida.dados.size());

        const auto cab = recebida.cabecalhos();
        EXPECT_EQ(cab.cabecalho("To"), "<cliente@exemplo.com.br>");
        EXPECT_EQ(cab.cabecalho("From"), "=?UTF-8?B?" + QString::fromUtf8("João da Silva").toUtf8().toBase64()
                                             + "?= <loja@exemplo.com.br>");
        EXPECT_EQ(cab.cabecalho("Subject"), "=?UTF-8?B?" + QString::fromUtf8("NFE-João da Silva").toUtf8().toBase64() + "?=");
        EXPECT_EQ(cab.cabecalho("Disposition-Notification-To"), "<loja@exemplo.com.br>");
        EXPECT_TRUE(cab.cabecalho("Content-Type").startsWith("multipart/mixed; boundary="));

        const auto partes = recebida.partes();
        ASSERT_EQ(partes.size(), 3);
        EXPECT_EQ(partes[0].cabecalho("Content-Type"), "text/plain; charset=UTF-8");
        EXPECT_EQ(QString::fromUtf8(partes[0].conteudo), QString::fromUtf8("SEGUE EM ANEXO XML e DANFE NFE nº 15"));
        EXPECT_EQ(partes[1].cabecalho("Content-Type"),
                  "application/xml; name=\"35260312345678000195650010000000151000000150-nfe.xml\"");
        EXPECT_EQ(partes[1].cabecalho("Content-Disposition"),
                  "attachment; filename=\"35260312345678000195650010000000151000000150-nfe.xml\"");
        EXPECT_EQ(partes[1].conteudo, kXml);
        EXPECT_EQ(partes[2].cabecalho("Content-Type"), "application/pdf; name=\"DANFE-15.pdf\"");
        EXPECT_EQ(partes[2].cabecalho("Content-Disposition"), "attachment; filename=\"DANFE-15.pdf\"");
        EXPECT_EQ(partes[2].conteudo, pdf);
        // The password crossed the wire only inside AUTH, never in the message.
        EXPECT_FALSE(recebida.dados.contains("s3nh@Secreta"));
    }
}

TEST(MailerSmtp, EveryRecipientGetsItsRcpt)
{
    LocalSmtpServer servidor(opcoes("u@exemplo.com", "p", {"PLAIN"}));
    Mensagem m;
    m.remetente = "u@exemplo.com";
    m.destinatarios = {"a@exemplo.com", "b@exemplo.com"};
    m.assunto = "Boleto -Cliente";
    m.corpo = "x";
    MailerSmtp(configuracao(servidor.porta(), "u@exemplo.com", "p")).envia(m);
    ASSERT_EQ(servidor.mensagens().size(), 1);
    EXPECT_EQ(servidor.mensagens().first().para, (QList<QByteArray>{"a@exemplo.com", "b@exemplo.com"}));
    // Without attachments the body is the text alone.
    const auto partes = servidor.mensagens().first().partes();
    ASSERT_EQ(partes.size(), 1);
    EXPECT_EQ(partes[0].conteudo, "x");
}

TEST(MailerSmtp, NoUserMeansNoAuth)
{
    LocalSmtpServer servidor;
    Mensagem m;
    m.remetente = "u@exemplo.com";
    m.destinatarios = {"a@exemplo.com"};
    m.corpo = "x";
    MailerSmtp(configuracao(servidor.porta(), {}, {})).envia(m);
    ASSERT_EQ(servidor.mensagens().size(), 1);
    EXPECT_TRUE(servidor.mensagens().first().mecanismo.isEmpty());
    for (const QByteArray &c : servidor.comandos())
        EXPECT_FALSE(c.toUpper().startsWith("AUTH")) << c.constData();
}

TEST(MailerSmtp, FailuresGiveTheirMessage)
{
    QTemporaryDir dir;
    QByteArray pdf;
    const Mensagem m = mensagemComAnexos(pdfDeTeste(dir, &pdf));

    // Nothing listens on the port: refused.
    const quint16 fechada = tavo::test::portaFechada();
    MailerSmtp semServidor(configuracao(fechada));
    const ErroEmail recusada = erroAoEnviar(semServidor, m);
    EXPECT_EQ(recusada.motivo(), ErroEmail::Motivo::ConexaoRecusada);
    EXPECT_EQ(recusada.mensagem(),
              QStringLiteral("O servidor de e-mail 127.0.0.1 recusou a conexão na porta %1.").arg(fechada));

    // A wrong password: refused by the server, nothing delivered, the password in no message.
    LocalSmtpServer servidor(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN", "LOGIN"}));
    MailerSmtp senhaErrada(configuracao(servidor.porta(), "loja@exemplo.com.br", "errada123"));
    const ErroEmail autenticacao = erroAoEnviar(senhaErrada, m);
    EXPECT_EQ(autenticacao.motivo(), ErroEmail::Motivo::Autenticacao);
    EXPECT_EQ(autenticacao.mensagem(),
              QStringLiteral("O servidor de e-mail 127.0.0.1 recusou o usuário ou a senha. Verifique a configuração do e-mail."));
    EXPECT_FALSE(autenticacao.mensagem().contains("errada123"));
    EXPECT_FALSE(QString::fromUtf8(autenticacao.what()).contains("errada123"));
    EXPECT_TRUE(servidor.mensagens().isEmpty());

    // STARTTLS asked for, the server does not offer it: nothing goes out in clear.
    ConfiguracaoSmtp tls = configuracao(servidor.porta());
    tls.tls = true;
    MailerSmtp semTls(tls);
    const ErroEmail segura = erroAoEnviar(semTls, m);
    EXPECT_EQ(segura.motivo(), ErroEmail::Motivo::ConexaoSegura);
    EXPECT_EQ(segura.mensagem(),
              QStringLiteral("O servidor de e-mail 127.0.0.1 não oferece conexão segura (STARTTLS) na porta %1.")
                  .arg(servidor.porta()));
    for (const QByteArray &c : servidor.comandos())
        EXPECT_FALSE(c.toUpper().startsWith("AUTH") && c.contains(QByteArray("s3nh@Secreta").toBase64()));
    EXPECT_TRUE(servidor.mensagens().isEmpty());

    // A server that takes the connection and never greets: the wait ends it.
    QTcpServer mudo;
    ASSERT_TRUE(mudo.listen(QHostAddress::LocalHost, 0));
    ConfiguracaoSmtp curto = configuracao(mudo.serverPort());
    curto.esperaTotalMs = 300;
    MailerSmtp semResposta(curto);
    const ErroEmail tempo = erroAoEnviar(semResposta, m);
    EXPECT_EQ(tempo.motivo(), ErroEmail::Motivo::TempoEsgotado);
    EXPECT_EQ(tempo.mensagem(), QStringLiteral("O servidor de e-mail 127.0.0.1 não respondeu a tempo."));

    // No server configured: refused before any connection.
    MailerSmtp vazio(configuracao(servidor.porta()));
    ConfiguracaoSmtp semNome = vazio.configuracao();
    semNome.servidor = "  ";
    MailerSmtp semNomeMailer(semNome);
    const ErroEmail invalida = erroAoEnviar(semNomeMailer, m);
    EXPECT_EQ(invalida.motivo(), ErroEmail::Motivo::Invalida);
    EXPECT_EQ(invalida.mensagem(), QStringLiteral("Configure o servidor de e-mail."));
}

TEST(MailerSmtp, DefaultPortsFollowTheSecurityMode)
{
    const struct { bool ssl; bool tls; int porta; int efetiva; } casos[] = {
        {false, false, 0, 25}, {true, false, 0, 465}, {false, true, 0, 587}, {true, true, 0, 465}, {false, true, 2525, 2525},
    };
    for (const auto &c : casos) {
        ConfiguracaoSmtp cfg;
        cfg.ssl = c.ssl;
        cfg.tls = c.tls;
        cfg.porta = c.porta;
        EXPECT_EQ(cfg.portaEfetiva(), c.efetiva);
    }
}

TEST(MailerSmtp, SecureConnectionsCarryTheMessageAndTheLogin)
{
    QTemporaryDir dir;
    QString certificado, chave;
    ASSERT_TRUE(certificadoDeTeste(dir, &certificado, &chave));
    QByteArray pdf;
    const Mensagem m = mensagemComAnexos(pdfDeTeste(dir, &pdf));
    using Seguranca = LocalSmtpServer::Opcoes::Seguranca;

    const struct { const char *nome; Seguranca seguranca; bool ssl; bool tls; } casos[] = {
        {"TLS from the first byte", Seguranca::Implicita, true, false},
        {"STARTTLS", Seguranca::StartTls, false, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        LocalSmtpServer servidor(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN", "LOGIN"}, c.seguranca, certificado, chave));
        ConfiguracaoSmtp cfg = configuracao(servidor.porta());
        cfg.ssl = c.ssl;
        cfg.tls = c.tls;
        cfg.arquivoCa = certificado;
        MailerSmtp(cfg).envia(m);
        ASSERT_EQ(servidor.mensagens().size(), 1);
        const auto recebida = servidor.mensagens().first();
        EXPECT_TRUE(recebida.cifrada);
        EXPECT_EQ(recebida.usuario, "loja@exemplo.com.br");
        ASSERT_EQ(recebida.partes().size(), 3);
        EXPECT_EQ(recebida.partes()[2].conteudo, pdf);
    }

    // A certificate nobody vouches for: refused, nothing sent.
    LocalSmtpServer estranho(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN"}, Seguranca::Implicita, certificado, chave));
    ConfiguracaoSmtp cfg = configuracao(estranho.porta());
    cfg.ssl = true;
    MailerSmtp semConfianca(cfg);
    const ErroEmail erro = erroAoEnviar(semConfianca, m);
    EXPECT_EQ(erro.motivo(), ErroEmail::Motivo::ConexaoSegura);
    EXPECT_TRUE(erro.mensagem().startsWith("Não foi possível estabelecer a conexão segura com o servidor de e-mail 127.0.0.1: "))
        << erro.mensagem().toStdString();
    EXPECT_TRUE(estranho.mensagens().isEmpty());
    EXPECT_TRUE(estranho.comandos().isEmpty());
}

TEST(MailerSmtp, WithoutSslOrTlsSetStartTlsIsUsedWheneverTheServerOffersIt)
{
    QTemporaryDir dir;
    QString certificado, chave;
    ASSERT_TRUE(certificadoDeTeste(dir, &certificado, &chave));
    Mensagem m;
    m.remetente = "loja@exemplo.com.br";
    m.destinatarios = {"a@exemplo.com"};
    m.corpo = "x";
    using Seguranca = LocalSmtpServer::Opcoes::Seguranca;

    // Offered: the login and the message go inside TLS.
    LocalSmtpServer oferece(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN"}, Seguranca::StartTls, certificado, chave));
    ConfiguracaoSmtp cfg = configuracao(oferece.porta());
    cfg.arquivoCa = certificado;
    const Envio cifrado = MailerSmtp(cfg).envia(m);
    ASSERT_EQ(oferece.mensagens().size(), 1);
    EXPECT_TRUE(oferece.mensagens().first().cifrada);
    EXPECT_FALSE(cifrado.senhaEmClaro);

    // Offered with a certificate nobody vouches for: refused, never downgraded to clear text.
    LocalSmtpServer estranho(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN"}, Seguranca::StartTls, certificado, chave));
    MailerSmtp semConfianca(configuracao(estranho.porta()));
    EXPECT_EQ(erroAoEnviar(semConfianca, m).motivo(), ErroEmail::Motivo::ConexaoSegura);
    EXPECT_TRUE(estranho.mensagens().isEmpty());
    for (const QByteArray &c : estranho.comandos())
        EXPECT_FALSE(c.toUpper().startsWith("AUTH")) << c.constData();

    // Not offered: sent as before, and the answer says the password went in clear.
    LocalSmtpServer semTls(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN"}));
    const Envio claro = MailerSmtp(configuracao(semTls.porta())).envia(m);
    ASSERT_EQ(semTls.mensagens().size(), 1);
    EXPECT_FALSE(semTls.mensagens().first().cifrada);
    EXPECT_TRUE(claro.senhaEmClaro);

    // No login, nothing to say.
    LocalSmtpServer anonimo;
    EXPECT_FALSE(MailerSmtp(configuracao(anonimo.porta(), {}, {})).envia(m).senhaEmClaro);
}

// A server that offers STARTTLS and then answers it "454 TLS not available" is what a downgrade
// looks like: whatever the settings, it gets neither the login nor the message, and the failure
// names it.
TEST(MailerSmtp, AServerThatOffersStartTlsAndRefusesItGetsNothing)
{
    Mensagem m;
    m.remetente = "loja@exemplo.com.br";
    m.destinatarios = {"a@exemplo.com"};
    m.corpo = "x";
    const struct { const char *nome; bool tls; const char *usuario; } casos[] = {
        {"STARTTLS when offered", false, "loja@exemplo.com.br"},
        {"STARTTLS required", true, "loja@exemplo.com.br"},
        {"no login", false, ""},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        LocalSmtpServer servidor(opcoes("loja@exemplo.com.br", "s3nh@Secreta", {"PLAIN", "LOGIN"},
                                        LocalSmtpServer::Opcoes::Seguranca::StartTlsRecusado));
        ConfiguracaoSmtp cfg = configuracao(servidor.porta(), QString::fromLatin1(c.usuario));
        cfg.tls = c.tls;
        MailerSmtp mailer(cfg);
        const ErroEmail erro = erroAoEnviar(mailer, m);
        EXPECT_EQ(erro.motivo(), ErroEmail::Motivo::StartTlsRecusado);
        EXPECT_EQ(erro.mensagem(),
                  QStringLiteral("O servidor de e-mail 127.0.0.1 ofereceu conexão segura (STARTTLS) na porta %1 e depois "
                                 "a recusou. O e-mail não foi enviado, para que a senha não siga sem proteção.")
                      .arg(servidor.porta()));
        EXPECT_TRUE(servidor.comandos().contains("STARTTLS"));
        for (const QByteArray &comando : servidor.comandos()) {
            const QByteArray verbo = comando.toUpper().split(' ').first();
            EXPECT_TRUE(verbo == "EHLO" || verbo == "STARTTLS" || verbo == "QUIT") << comando.constData();
        }
        EXPECT_TRUE(servidor.mensagens().isEmpty());
    }
}
