/*
 * Reads the shop's active Pix settings, checks them, and builds the static Pix charge text from
 * them. ConfiguraPixAtivo reads the row, ChavePixDoTipo puts the key in the form its kind is
 * written, and ConfereCobrancaPix runs the checks in a fixed order and returns the first message
 * that applies. Gerar_Payload_Pix checks again only the limits every key has and the amount, then
 * joins the fields and appends the checksum, so a key of the wrong kind reaches it unless
 * ChavePixDoTipo is applied first.
 */
#include "Pix.h"

#include "Dados.h"
#include "Mascaras.h"
#include "constantes/TipoChavePix.h"
#include "db/Query.h"
#include "dfe/ValidadorDocumento.h"

#include <algorithm>

namespace tavo {

namespace {

// A NULL column becomes an empty QString, so the checks treat a missing value the same as a blank
// one.
QString colunaPix(db::Query &q, const char *coluna)
{
    const db::Field &f = q.fieldByName(QLatin1String(coluna));
    return f.isNull() ? QString() : f.asString();
}

// Accents and other marks taken off by the compatibility decomposition ("Ã" is "A" and a
// tilde, "º" is "o").
QString semMarcas(const QString &texto)
{
    QString out;
    for (const QChar c : texto.normalized(QString::NormalizationForm_KD)) {
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    }
    return out;
}

// Space (0x20) and DEL (0x7F) are both outside the range, so a key with any blank fails
// problemaDaChave.
bool asciiVisivel(QChar c) { return c.unicode() > 0x20 && c.unicode() < 0x7F; }

QString letrasEDigitos(const QString &texto)
{
    QString out;
    for (const QChar c : semMarcas(texto)) {
        // The check for below 0x80 keeps only ASCII letters and digits; isLetterOrNumber alone
        // would keep Greek or Cyrillic letters. "Loja Nº 1" gives "LojaNo1".
        if (c.unicode() < 0x80 && c.isLetterOrNumber())
            out += c;
    }
    return out;
}

QString chaveEscrita(const QString &chave) { return chave.trimmed(); }

// Empty when the key can be written into a charge.
QString problemaDaChave(const QString &chave)
{
    // The checks run in order: empty, then length (MaxChavePix is 99 - 22 = 77, so a 78-character
    // key gets the length message), then characters.
    if (chave.isEmpty())
        return QStringLiteral("Nenhuma chave Pix configurada. Informe a chave em MENU > CONFIGURAÇÕES, aba Pix.");
    if (chave.size() > MaxChavePix)
        return QStringLiteral("A chave Pix deve ter no máximo %1 caracteres.").arg(MaxChavePix);
    if (!std::all_of(chave.begin(), chave.end(), asciiVisivel))
        return QStringLiteral("A chave Pix não pode ter espaços nem letras acentuadas.");
    return {};
}

bool soCaracteres(const QString &texto, QLatin1String permitidos)
{
    // Digits are always allowed. An empty text passes because all_of is true on an empty range.
    return std::all_of(texto.begin(), texto.end(),
                       [&](QChar c) { return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || QString(permitidos).contains(c); });
}

// A phone key: "+55", the area code and the number; the country code may be typed or not.
QString chaveCelular(const QString &chave)
{
    // A "+" is allowed only as the first character. "+55 (11) 91234-5678" gives digits
    // "5511912345678", which is 13 digits starting with "55"; that prefix is removed, leaving
    // "11912345678".
    if (!soCaracteres(chave, QLatin1String("+()-. ")) || chave.lastIndexOf(QLatin1Char('+')) > 0)
        return {};
    QString digitos = ExtrairDigitos(chave);
    if (chave.startsWith(QLatin1Char('+')) || digitos.size() == 13) {
        if (!digitos.startsWith(QLatin1String("55")))
            return {};
        digitos.remove(0, 2);
    }
    // Two digits of area code (no zero in it) and a mobile number: nine digits starting with 9.
    if (digitos.size() != 11 || digitos.at(0) == QLatin1Char('0') || digitos.at(1) == QLatin1Char('0')
        || digitos.at(2) != QLatin1Char('9'))
        return {};
    return QStringLiteral("+55") + digitos;
}

QString chaveEmail(const QString &chave)
{
    const QString email = chave.toLower();
    const qsizetype arroba = email.indexOf(QLatin1Char('@'));
    // The address needs exactly one "@", not first and not last, a "." after it, and no final ".".
    // For example, "a@b" and "a@b." are both rejected.
    if (arroba <= 0 || arroba != email.lastIndexOf(QLatin1Char('@')) || arroba == email.size() - 1
        || !email.mid(arroba + 1).contains(QLatin1Char('.')) || email.endsWith(QLatin1Char('.')))
        return {};
    return email;
}

QString chaveDocumento(dfe::TipoDocumento tipo, const QString &chave, int digitos)
{
    if (!soCaracteres(chave, QLatin1String("./- ")))
        return {};
    const QString numero = ExtrairDigitos(chave);
    // The digit count is checked before validaDocumento, whose empty result the code takes as
    // valid.
    if (numero.size() != digitos || !dfe::validaDocumento(tipo, numero).isEmpty())
        return {};
    return numero;
}

// The amount as the charge writes it, "1234.50"; empty when it is not positive or too long.
QString valorEscrito(Currency valor)
{
    // 1234.5 scales to 123450 centavos and is written "1234.50"; 0.05 gives 5 and "0.05". The
    // amount is rejected when there is no scaled value or it is not positive.
    const std::optional<std::int64_t> centavos = valor.toScaled(2);
    if (!centavos || *centavos <= 0)
        return {};
    const QString texto = QStringLiteral("%1.%2").arg(*centavos / 100).arg(*centavos % 100, 2, 10, QLatin1Char('0'));
    return texto.size() <= MaxValorPix ? texto : QString();
}

// One field: its id, the length of its value in two digits, the value.
QString campo(const char *id, const QString &valor)
{
    // campo("53", "986") gives "5303986", and campo("58", "BR") gives "5802BR".
    return QLatin1String(id) + QStringLiteral("%1").arg(valor.size(), 2, 10, QLatin1Char('0')) + valor;
}

} // namespace

std::optional<TConfiguraPix> ConfiguraPixAtivo()
{
    // With no data module, nothing is read and the result is the same as having no active row.
    if (!Dados)
        return std::nullopt;
    db::Query q(Dados->Conexao);
    // Only the first row is read, so among several active rows the lowest CODIGO wins.
    q.setSql(QStringLiteral("SELECT * FROM CONFIGURA_PIX WHERE SITUACAO = 'ATIVO' ORDER BY CODIGO"));
    q.open();
    if (q.isEmpty())
        return std::nullopt;
    // The column order follows the struct's fields: key, beneficiary, city, identification, bank,
    // kind.
    TConfiguraPix pix{colunaPix(q, "CHAVE_PIX"), colunaPix(q, "BENEFICIARIO"), colunaPix(q, "CIDADE"),
                      colunaPix(q, "IDENTIFICACAO"), colunaPix(q, "BANCO_RECEBER"), colunaPix(q, "TIPO_CHAVE")};
    q.close();
    return pix;
}

QString TextoPix(const QString &texto, int maximo)
{
    QString out;
    for (const QChar c : semMarcas(texto)) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            out += c;
    }
    // simplified trims and joins runs of blanks, then the cut can leave a blank at the end. With a
    // maximum of 15, "Rio de Janeiro X" cuts to "Rio de Janeiro " and is trimmed to "Rio de
    // Janeiro".
    return out.simplified().left(maximo).trimmed();
}

QString TxidPix(const QString &identificacao, int idVenda)
{
    // rightJustified pads but never cuts, so a sale number longer than five digits stays whole and
    // the identification shrinks instead. std::max keeps the cut from going negative. "Loja
    // Centro" with sale 123 gives "LojaCentro00123".
    const QString venda = QString::number(idVenda).rightJustified(DigitosVendaTxid, QLatin1Char('0'));
    return letrasEDigitos(identificacao).left(std::max(0, int(MaxTxidPix - venda.size()))) + venda;
}

QString ChavePixDoTipo(const QString &tipo, const QString &chave, QString *problema)
{
    const QString escrita = chaveEscrita(chave);
    // A kind that is blank or not recognised gives no value and falls to the last branch, where
    // the key is kept as stored.
    const std::optional<TipoChavePix> t = TipoChavePixDe(tipo.trimmed().toUpper());
    QString saida;
    QString mensagem;
    if (escrita.isEmpty()) {
        saida = escrita;  // no key at all: ConfereCobrancaPix says so
    } else if (t == TipoChavePix::Cpf) {
        saida = chaveDocumento(dfe::TipoDocumento::CPF, escrita, 11);
        mensagem = QStringLiteral("A chave Pix do tipo CPF deve ser um CPF válido, com os seus 11 dígitos.");
    } else if (t == TipoChavePix::Cnpj) {
        saida = chaveDocumento(dfe::TipoDocumento::CNPJ, escrita, 14);
        mensagem = QStringLiteral("A chave Pix do tipo CNPJ deve ser um CNPJ válido, com os seus 14 dígitos.");
    } else if (t == TipoChavePix::Celular) {
        saida = chaveCelular(escrita);
        mensagem = QStringLiteral("A chave Pix do tipo CELULAR deve ser o DDD e o número do celular "
                                  "(11 dígitos), com ou sem o +55 na frente.");
    } else if (t == TipoChavePix::Email) {
        saida = chaveEmail(escrita);
        mensagem = QStringLiteral("A chave Pix do tipo EMAIL deve ser um endereço de e-mail (nome@dominio).");
    } else {
        saida = escrita;  // a random key is written as the bank gave it
    }
    if (problema)
        *problema = saida.isEmpty() && !escrita.isEmpty() ? mensagem : QString();
    return saida;
}

QString ConfereCobrancaPix(const TConfiguraPix &pix, Currency valor)
{
    QString problema;
    // The kind check runs first, so the general limits are applied to the normalised key. A CPF
    // typed as "123.456.789-09" has already become 11 digits by then.
    const QString chave = ChavePixDoTipo(pix.tipo, pix.chave, &problema);
    if (!problema.isEmpty())
        return problema;
    if (problema = problemaDaChave(chave); !problema.isEmpty())
        return problema;
    if (TextoPix(pix.beneficiario, MaxNomePix).isEmpty())
        return QStringLiteral("Informe o nome do beneficiário em MENU > CONFIGURAÇÕES, aba Pix.");
    if (TextoPix(pix.cidade, MaxCidadePix).isEmpty())
        return QStringLiteral("Informe a cidade em MENU > CONFIGURAÇÕES, aba Pix.");
    // The zero-or-negative case is tested first because valorEscrito is also empty for it; that
    // way the user gets the more specific message.
    if (valor <= Currency())
        return QStringLiteral("O valor do Pix deve ser maior que zero.");
    if (valorEscrito(valor).isEmpty())
        return QStringLiteral("O valor do Pix passa do máximo de uma cobrança.");
    return {};
}

quint16 Calcular_CRC16(const QByteArray &texto)
{
    // Each byte enters the high bits and is shifted out most significant bit first, with no
    // reflection and no final XOR.
    quint16 crc = 0xFFFF;
    for (const char c : texto) {
        crc ^= quint16(quint8(c)) << 8;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x8000) ? quint16((crc << 1) ^ 0x1021) : quint16(crc << 1);
    }
    return crc;
}

QString Gerar_Payload_Pix(const QString &chave, const QString &nome, const QString &cidade,
                          const QString &txid, Currency valor)
{
    const QString chaveFinal = chaveEscrita(chave);
    const QString valorTexto = valorEscrito(valor);
    if (!problemaDaChave(chaveFinal).isEmpty() || valorTexto.isEmpty())
        return {};
    // The transaction id is filtered and cut here again, so a txid made without TxidPix still fits
    // its field.
    QString referencia = letrasEDigitos(txid).left(MaxTxidPix);
    if (referencia.isEmpty())
        referencia = QStringLiteral("***");  // the standard's "no transaction id"

    // "6304" is the checksum field's id and length with no value yet. It is part of the text the
    // CRC covers, and the CRC is written after it as four upper-case hex digits.
    QString payload = campo("00", QStringLiteral("01"))
                      + campo("26", campo("00", QStringLiteral("br.gov.bcb.pix")) + campo("01", chaveFinal))
                      + campo("52", QStringLiteral("0000")) + campo("53", QStringLiteral("986"))
                      + campo("54", valorTexto) + campo("58", QStringLiteral("BR"))
                      + campo("59", TextoPix(nome, MaxNomePix)) + campo("60", TextoPix(cidade, MaxCidadePix))
                      + campo("62", campo("05", referencia)) + QStringLiteral("6304");
    // The name, city and transaction id have been filtered to ASCII, and problemaDaChave accepts
    // only visible ASCII in the key, so toLatin1 loses no character.
    payload += QStringLiteral("%1").arg(Calcular_CRC16(payload.toLatin1()), 4, 16, QLatin1Char('0')).toUpper();
    return payload;
}

} // namespace tavo
