// The message as it goes on the wire, checked against RFC 5322 (header syntax, date), RFC 2045
// (base64 lines of at most 76 characters) and RFC 2047 (encoded words of at most 75 characters).

#include "mail/Mailer.h"
#include "mail/Mensagem.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTimeZone>

using namespace tavo::mail;

namespace {

Mensagem exemplo()
{
    Mensagem m;
    m.remetente = "loja@exemplo.com.br";
    m.nomeRemetente = "Cliente Teste";
    m.destinatarios = {"comprador@exemplo.com.br"};
    m.assunto = "NFE-Cliente Teste";
    m.corpo = "SEGUE EM ANEXO XML e DANFE NFE nº 15";
    return m;
}

QDateTime quinzeHoras()
{
    return QDateTime(QDate(2026, 3, 7), QTime(15, 4, 5), QTimeZone(-3 * 3600));
}

QList<QByteArray> linhas(const QByteArray &mime)
{
    return mime.split('\n');
}

// The header block, unfolded: folded continuation lines joined to their header.
QByteArray cabecalho(const QByteArray &mime, const QByteArray &nome)
{
    const QByteArray bloco = mime.left(mime.indexOf("\r\n\r\n"));
    QByteArray atual;
    QByteArray achado;
    for (const QByteArray &l : bloco.split('\n')) {
        const QByteArray linha = l.trimmed();
        if (l.startsWith(' ')) {
            if (!achado.isNull() && atual == nome)
                achado += ' ' + linha;
            continue;
        }
        atual = linha.left(linha.indexOf(':'));
        if (atual == nome)
            achado = linha.mid(linha.indexOf(':') + 1).trimmed();
    }
    return achado;
}

// RFC 2047 "B" encoded words of UTF-8 back to text; the space between two words is dropped.
QString decodificaPalavras(const QByteArray &valor)
{
    static const QRegularExpression palavra(QStringLiteral("=\\?UTF-8\\?B\\?([^?]*)\\?="));
    QString saida;
    QByteArray bytes;
    auto it = palavra.globalMatch(QString::fromLatin1(valor));
    if (!it.hasNext())
        return QString::fromUtf8(valor);
    while (it.hasNext())
        bytes += QByteArray::fromBase64(it.next().captured(1).toLatin1());
    return QString::fromUtf8(bytes);
}

} // namespace

TEST(Mensagem, AttachmentTypesFollowTheExtension)
{
    const struct { const char *nome; const char *tipo; } casos[] = {
        {"35260312345678000195650010000000151000000150-nfe.xml", "application/xml"},
        {"DANFE.PDF", "application/pdf"},
        {"boleto.Pdf", "application/pdf"},
        {"leia.txt", "text/plain"},
        {"logo.jpeg", "image/jpeg"},
        {"dados.bin", "application/octet-stream"},
        {"sem_extensao", "application/octet-stream"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(tipoDoAnexo(QString::fromUtf8(c.nome)), QString::fromUtf8(c.tipo));
    }
}

TEST(Mensagem, BadInputIsRefusedWithItsMessage)
{
    const struct { void (*estraga)(Mensagem &); const char *mensagem; } casos[] = {
        {[](Mensagem &m) { m.remetente.clear(); }, "Informe o endereço de e-mail do remetente."},
        {[](Mensagem &m) { m.remetente = "loja.exemplo.com.br"; }, "Endereço de e-mail do remetente inválido: loja.exemplo.com.br"},
        {[](Mensagem &m) { m.destinatarios.clear(); }, "Informe o endereço de e-mail do destinatário."},
        {[](Mensagem &m) { m.destinatarios = {"a@b.com", "c d@e.com"}; }, "Endereço de e-mail do destinatário inválido: c d@e.com"},
        {[](Mensagem &m) { m.destinatarios = {"x@y.com>\r\nRCPT TO:<z@w.com"}; }, "Endereço de e-mail do destinatário inválido: x@y.com>\r\nRCPT TO:<z@w.com"},
        {[](Mensagem &m) { m.destinatarios = {"fim@"}; }, "Endereço de e-mail do destinatário inválido: fim@"},
        {[](Mensagem &m) { m.assunto = "NFE\r\nBcc: outro@exemplo.com"; }, "O assunto e o nome do remetente não podem ter quebras de linha."},
        {[](Mensagem &m) { m.nomeRemetente = "A\nB"; }, "O assunto e o nome do remetente não podem ter quebras de linha."},
        {[](Mensagem &m) { m.anexos = {Anexo{"", "x", {}}}; }, "Anexo sem nome de arquivo válido."},
    };
    for (const auto &c : casos) {
        Mensagem m = exemplo();
        c.estraga(m);
        SCOPED_TRACE(c.mensagem);
        try {
            montaMime(m, quinzeHoras());
            ADD_FAILURE() << "aceitou";
        } catch (const ErroEmail &e) {
            EXPECT_EQ(e.motivo(), ErroEmail::Motivo::Invalida);
            EXPECT_EQ(e.mensagem(), QString::fromUtf8(c.mensagem));
        }
    }
}

TEST(Mensagem, HeadersOfAPlainMessage)
{
    Mensagem m = exemplo();
    m.confirmacaoLeitura = true;
    m.destinatarios = {"um@exemplo.com.br", "dois@exemplo.com.br"};
    const QByteArray mime = montaMime(m, quinzeHoras(), "FRONTEIRA", "id-1@exemplo.com.br");

    EXPECT_EQ(cabecalho(mime, "Date"), "Sat, 7 Mar 2026 15:04:05 -0300");
    EXPECT_EQ(cabecalho(mime, "From"), "\"Cliente Teste\" <loja@exemplo.com.br>");
    EXPECT_EQ(cabecalho(mime, "To"), "<um@exemplo.com.br>, <dois@exemplo.com.br>");
    EXPECT_EQ(cabecalho(mime, "Subject"), "NFE-Cliente Teste");
    EXPECT_EQ(cabecalho(mime, "Message-ID"), "<id-1@exemplo.com.br>");
    EXPECT_EQ(cabecalho(mime, "Disposition-Notification-To"), "<loja@exemplo.com.br>");
    EXPECT_EQ(cabecalho(mime, "MIME-Version"), "1.0");
    // Without attachments the text is the whole body: no multipart.
    EXPECT_EQ(cabecalho(mime, "Content-Type"), "text/plain; charset=UTF-8");
    EXPECT_EQ(cabecalho(mime, "Content-Transfer-Encoding"), "base64");
    const QByteArray corpo = mime.mid(mime.indexOf("\r\n\r\n") + 4);
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromBase64(QByteArray(corpo).replace("\r\n", ""))),
              QStringLiteral("SEGUE EM ANEXO XML e DANFE NFE nº 15"));

    m.confirmacaoLeitura = false;
    EXPECT_TRUE(cabecalho(montaMime(m, quinzeHoras()), "Disposition-Notification-To").isNull());
}

TEST(Mensagem, EveryLineEndsInCrlfAndStaysShort)
{
    Mensagem m = exemplo();
    m.corpo = "linha um\nlinha dois\r\nlinha três";
    m.assunto = QString("NFE-") + QString::fromUtf8("Açougue São João da Conceição ").repeated(4);
    m.nomeRemetente = QString::fromUtf8("Padaria Pão Quente");
    m.anexos = {Anexo{"nota.xml", QByteArray(1000, 'x'), {}}};
    const QByteArray mime = montaMime(m, quinzeHoras(), "FRONTEIRA", "id@x");
    EXPECT_FALSE(mime.contains("\r\r"));
    EXPECT_EQ(mime.count("\n"), mime.count("\r\n"));  // no bare LF
    for (const QByteArray &l : linhas(mime))
        EXPECT_LE(l.size(), 78 + 1) << l.constData();  // RFC 5322 2.1.1, the CR counted
    // The subject comes back whole from its encoded words, each at most 75 characters.
    const QByteArray assunto = cabecalho(mime, "Subject");
    for (const QByteArray &w : assunto.split(' '))
        EXPECT_LE(w.size(), 75);
    EXPECT_EQ(decodificaPalavras(assunto), m.assunto);
    EXPECT_EQ(decodificaPalavras(cabecalho(mime, "From").split(' ').first()), m.nomeRemetente);
    // The text's line breaks all become CRLF.
    const qsizetype inicio = mime.indexOf("--FRONTEIRA\r\n");
    const qsizetype corpo = mime.indexOf("\r\n\r\n", inicio) + 4;
    const QByteArray b64 = mime.mid(corpo, mime.indexOf("--FRONTEIRA", corpo) - corpo);
    EXPECT_EQ(QByteArray::fromBase64(QByteArray(b64).replace("\r\n", "")),
              QString::fromUtf8("linha um\r\nlinha dois\r\nlinha três").toUtf8());
}

TEST(Mensagem, AttachmentNamesOutsideAsciiUseTheExtendedParameter)
{
    Mensagem m = exemplo();
    m.anexos = {Anexo{QString::fromUtf8("cobrança.pdf"), "%PDF", {}}};
    const QByteArray mime = montaMime(m, quinzeHoras(), "F", "id@x");
    EXPECT_TRUE(mime.contains("Content-Disposition: attachment; filename*=UTF-8''cobran%C3%A7a.pdf\r\n"));
    EXPECT_TRUE(mime.contains("Content-Type: application/pdf; name=\"=?UTF-8?B?"));
}

TEST(Mensagem, AMissingAttachmentFileIsNamed)
{
    try {
        Anexo::deArquivo("/nao/existe/danfe.pdf");
        FAIL() << "leu";
    } catch (const ErroEmail &e) {
        EXPECT_EQ(e.motivo(), ErroEmail::Motivo::Anexo);
        EXPECT_EQ(e.mensagem(), QStringLiteral("Arquivo anexo não encontrado: /nao/existe/danfe.pdf"));
    }
}
