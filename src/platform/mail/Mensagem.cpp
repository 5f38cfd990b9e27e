#include "mail/Mensagem.h"

#include "mail/Mailer.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QUuid>

namespace tavo::mail {

namespace {

constexpr int kLarguraBase64 = 76;  // RFC 2045: encoded lines of at most 76 characters
// UTF-8 bytes per RFC 2047 encoded word: 52 base64 characters and 12 of framing, so even the
// first word fits a 78-character line after "Subject: ".
constexpr int kBytesPorPalavra = 39;

bool ascii(const QString &texto)
{
    for (QChar c : texto)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

bool temQuebra(const QString &texto)
{
    return texto.contains(QLatin1Char('\r')) || texto.contains(QLatin1Char('\n'));
}

bool enderecoValido(const QString &e)
{
    if (e.isEmpty() || temQuebra(e) || !ascii(e))
        return false;
    for (QChar c : e)
        if (c.isSpace() || c == QLatin1Char('<') || c == QLatin1Char('>') || c == QLatin1Char(',')
            || c == QLatin1Char('"'))
            return false;
    const qsizetype arroba = e.lastIndexOf(QLatin1Char('@'));
    return arroba > 0 && arroba < e.size() - 1;
}

QByteArray base64EmLinhas(const QByteArray &dados)
{
    const QByteArray b64 = dados.toBase64();
    QByteArray saida;
    saida.reserve(b64.size() + b64.size() / kLarguraBase64 * 2 + 2);
    for (qsizetype i = 0; i < b64.size(); i += kLarguraBase64) {
        saida += b64.mid(i, kLarguraBase64);
        saida += "\r\n";
    }
    return saida;
}

// A header text: as it is when it is plain ASCII, else RFC 2047 encoded words of UTF-8 in
// base64, each short enough for a folded line, never splitting a character.
QByteArray textoCabecalho(const QString &texto)
{
    if (ascii(texto))
        return texto.toLatin1();
    QByteArray saida;
    QByteArray pedaco;
    auto fecha = [&] {
        if (pedaco.isEmpty())
            return;
        if (!saida.isEmpty())
            saida += "\r\n ";
        saida += "=?UTF-8?B?" + pedaco.toBase64() + "?=";
        pedaco.clear();
    };
    for (qsizetype i = 0; i < texto.size(); ++i) {
        qsizetype n = texto.at(i).isHighSurrogate() && i + 1 < texto.size() ? 2 : 1;
        const QByteArray caractere = QStringView(texto).mid(i, n).toUtf8();
        if (pedaco.size() + caractere.size() > kBytesPorPalavra)
            fecha();
        pedaco += caractere;
        i += n - 1;
    }
    fecha();
    return saida;
}

// A display name: a quoted string when plain ASCII, else encoded words.
QByteArray nomeCabecalho(const QString &nome)
{
    if (!ascii(nome))
        return textoCabecalho(nome);
    QByteArray q = nome.toLatin1();
    q.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + q + '"';
}

// Content-Type and Content-Disposition parameters for a file name: a quoted name when plain
// ASCII, else the RFC 2231 form (and an encoded word in "name" for older readers).
QByteArray parametrosNome(const QString &nome, const char *parametro)
{
    if (ascii(nome)) {
        QByteArray q = nome.toLatin1();
        q.replace('\\', "\\\\").replace('"', "\\\"");
        return QByteArray("; ") + parametro + "=\"" + q + '"';
    }
    if (qstrcmp(parametro, "name") == 0)
        return "; name=\"" + textoCabecalho(nome).replace("\r\n ", " ") + '"';
    return QByteArray("; ") + parametro + "*=UTF-8''" + nome.toUtf8().toPercentEncoding();
}

QByteArray dataRfc5322(const QDateTime &data)
{
    const QLocale c = QLocale::c();
    const int desvio = data.offsetFromUtc() / 60;
    const int absoluto = qAbs(desvio);
    return c.toString(data, QStringLiteral("ddd, d MMM yyyy HH:mm:ss ")).toLatin1()
           + (desvio < 0 ? '-' : '+')
           + QByteArray::number(absoluto / 60).rightJustified(2, '0')
           + QByteArray::number(absoluto % 60).rightJustified(2, '0');
}

QByteArray textoComCrlf(const QString &texto)
{
    QString t = texto;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.toUtf8().replace("\n", "\r\n");
}

ErroEmail invalida(const QString &texto)
{
    return ErroEmail(ErroEmail::Motivo::Invalida, texto);
}

} // namespace

Anexo Anexo::deArquivo(const QString &caminho)
{
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw ErroEmail(ErroEmail::Motivo::Anexo, QStringLiteral("Arquivo anexo não encontrado: %1").arg(caminho));
    return Anexo{QFileInfo(caminho).fileName(), arquivo.readAll(), {}};
}

QString tipoDoAnexo(const QString &nomeArquivo)
{
    static const struct { const char *extensao; const char *tipo; } kTipos[] = {
        {"xml", "application/xml"}, {"pdf", "application/pdf"}, {"txt", "text/plain"},
        {"png", "image/png"},       {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"},
    };
    const QString extensao = QFileInfo(nomeArquivo).suffix().toLower();
    for (const auto &t : kTipos)
        if (extensao == QLatin1String(t.extensao))
            return QLatin1String(t.tipo);
    return QStringLiteral("application/octet-stream");
}

void validaMensagem(const Mensagem &m)
{
    if (m.remetente.trimmed().isEmpty())
        throw invalida(QStringLiteral("Informe o endereço de e-mail do remetente."));
    if (!enderecoValido(m.remetente))
        throw invalida(QStringLiteral("Endereço de e-mail do remetente inválido: %1").arg(m.remetente));
    if (m.destinatarios.isEmpty())
        throw invalida(QStringLiteral("Informe o endereço de e-mail do destinatário."));
    for (const QString &d : m.destinatarios)
        if (!enderecoValido(d))
            throw invalida(QStringLiteral("Endereço de e-mail do destinatário inválido: %1").arg(d));
    if (temQuebra(m.assunto) || temQuebra(m.nomeRemetente))
        throw invalida(QStringLiteral("O assunto e o nome do remetente não podem ter quebras de linha."));
    for (const Anexo &a : m.anexos)
        if (a.nomeArquivo.trimmed().isEmpty() || temQuebra(a.nomeArquivo) || temQuebra(a.tipo))
            throw invalida(QStringLiteral("Anexo sem nome de arquivo válido."));
}

QByteArray montaMime(const Mensagem &m, const QDateTime &data, QByteArray fronteira, QByteArray idMensagem)
{
    validaMensagem(m);
    const QByteArray unico = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    if (fronteira.isEmpty())
        fronteira = "=_tavo_" + unico;
    if (idMensagem.isEmpty())
        idMensagem = unico + m.remetente.mid(m.remetente.lastIndexOf(QLatin1Char('@'))).toLatin1();

    QByteArray s;
    s += "Date: " + dataRfc5322(data) + "\r\n";
    s += "From: ";
    if (!m.nomeRemetente.isEmpty())
        s += nomeCabecalho(m.nomeRemetente) + ' ';
    s += '<' + m.remetente.toLatin1() + ">\r\n";
    QByteArrayList para;
    for (const QString &d : m.destinatarios)
        para += '<' + d.toLatin1() + '>';
    s += "To: " + para.join(",\r\n ") + "\r\n";
    s += "Subject: " + textoCabecalho(m.assunto) + "\r\n";
    s += "Message-ID: <" + idMensagem + ">\r\n";
    if (m.confirmacaoLeitura)
        s += "Disposition-Notification-To: <" + m.remetente.toLatin1() + ">\r\n";
    s += "MIME-Version: 1.0\r\n";

    const QByteArray texto = "Content-Type: text/plain; charset=UTF-8\r\n"
                             "Content-Transfer-Encoding: base64\r\n\r\n"
                             + base64EmLinhas(textoComCrlf(m.corpo));
    if (m.anexos.isEmpty())
        return s + texto;

    s += "Content-Type: multipart/mixed; boundary=\"" + fronteira + "\"\r\n\r\n";
    s += "This is a multi-part message in MIME format.\r\n";
    s += "--" + fronteira + "\r\n" + texto;
    for (const Anexo &a : m.anexos) {
        const QString tipo = a.tipo.isEmpty() ? tipoDoAnexo(a.nomeArquivo) : a.tipo;
        s += "--" + fronteira + "\r\n";
        s += "Content-Type: " + tipo.toLatin1() + parametrosNome(a.nomeArquivo, "name") + "\r\n";
        s += "Content-Transfer-Encoding: base64\r\n";
        s += "Content-Disposition: attachment" + parametrosNome(a.nomeArquivo, "filename") + "\r\n\r\n";
        s += base64EmLinhas(a.conteudo);
    }
    s += "--" + fronteira + "--\r\n";
    return s;
}

} // namespace tavo::mail
