#include "Dados.h"
#include "Email.h"
#include "sys/Hex.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace tavo {

TEmail ConfigEmail;

namespace {

// Our own key table. Values the back-office product stored with its table read back as
// garbage here (docs/decisions.md).
constexpr std::string_view CryptKey = "N9PDLDBCD8U0DNLMULZJX326XDB7I63C8O8TWSHLXWJYDUB2";
static_assert(CryptKey.size() == 48);

constexpr int StartValue = 128;

int keyCode(qsizetype position)
{
    return static_cast<unsigned char>(CryptKey[static_cast<size_t>(position) % CryptKey.size()]);
}

[[noreturn]] void refuse(char32_t cp)
{
    const QString glyph = QChar::isPrint(cp) ? QStringLiteral("\"%1\" ").arg(QString::fromUcs4(&cp, 1)) : QString();
    throw TDados::ECrypt(QStringLiteral("A senha contém o caractere %1(U+%2), que não pode ser gravado. "
                                        "Use apenas letras, números e símbolos comuns.")
                             .arg(glyph)
                             .arg(QString::number(uint(cp), 16).toUpper().rightJustified(4, QLatin1Char('0')))
                             .toStdString());
}

// A text is refused before a password is silently stored wrong: code 0 and anything beyond
// Latin-1 never come back from the cipher, and 255 ("ÿ") does except right after a running
// value of 255, where it reads back as 0.
QString encipher(const QString &src)
{
    for (const char32_t cp : src.toUcs4())
        if (cp < 1 || cp > 255)
            refuse(cp);
    int a = StartValue;
    QString out = QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0'));
    for (qsizetype i = 0; i < src.size(); ++i) {
        if (a == 255 && src[i].unicode() == 255)
            refuse(255);
        a = ((a + src[i].unicode()) % 255) ^ keyCode(i);
        out += QStringLiteral("%1").arg(a, 2, 16, QLatin1Char('0'));
    }
    return out;
}

int hexPair(const QString &src, qsizetype pos)
{
    const int high = pos < src.size() ? hexDigitValue(src[pos]) : -1;
    const int low = pos + 1 < src.size() ? hexDigitValue(src[pos + 1]) : -1;
    if (high < 0 || low < 0)
        throw TDados::ECrypt(QStringLiteral("'%1' não é um valor hexadecimal válido.")
                                 .arg(src.mid(pos, 2))
                                 .toStdString());
    return high * 16 + low;
}

// A trailing odd digit is ignored; the first pair after the start value is read even when
// it is missing, so "80" alone is an error.
QString decipher(const QString &src)
{
    int a = hexPair(src, 0);
    const qsizetype pairs = std::max<qsizetype>(1, (src.size() - 2) / 2);
    QString out;
    out.reserve(pairs);
    for (qsizetype k = 0; k < pairs; ++k) {
        const int b = hexPair(src, 2 + 2 * k);
        const int c = b ^ keyCode(k);
        out += QChar(char16_t(c > a ? c - a : c + 255 - a));
        a = b;
    }
    return out;
}

} // namespace

QString TDados::Crypt(const QString &Action, const QString &Src)
{
    if (Src.isEmpty())
        return {};
    if (Action == QLatin1String("C"))
        return encipher(Src);
    if (Action == QLatin1String("D"))
        return decipher(Src);
    return {};
}

// Both flags follow the row on every call, so a switched-off SSL or TLS takes effect at once.
void TEmail::GetEmail()
{
    if (!Dados)
        throw std::logic_error("TEmail::GetEmail sem o módulo de dados");
    GetEmail(*Dados);
}

void TEmail::GetEmail(TDados &module)
{
    db::Query &cfg = module.qryConfig;
    if (!cfg.isActive())
        cfg.open();
    const QString senha = TDados::Crypt(QStringLiteral("D"), cfg.fieldByName(QStringLiteral("EMAILSENHA")).asString());
    SSL = cfg.fieldByName(QStringLiteral("EMAILSSL")).asString() == QLatin1String("S");
    TLS = cfg.fieldByName(QStringLiteral("EMAILTLS")).asString() == QLatin1String("S");
    usuario = cfg.fieldByName(QStringLiteral("EMAILUSER")).asString();
    Senha = senha;
    servidor = cfg.fieldByName(QStringLiteral("EMAILHOST")).asString();
    porta = cfg.fieldByName(QStringLiteral("EMAILPORTA")).asString();
}

// A stored password that cannot be deciphered does not stop start-up; the senders read the
// settings again before sending and report it there.
void TDados::afterSettingsRowsOpened()
{
    try {
        ConfigEmail.GetEmail(*this);
    } catch (const ECrypt &) {
    }
}

} // namespace tavo
