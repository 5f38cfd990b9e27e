#include "Cores.h"

#include <array>

namespace tavo {

namespace {

struct CorNomeada
{
    const char *nome;
    QRgb rgb;
};

// Writing picks the first name of a colour, so the plain names come before the system ones
// that share their value (clWindow is white, and is written "clWhite"); clBtnFace, the usual
// window background, comes before clMenu. System colours get
// the usual desktop values: this program does not follow the desktop theme.
constexpr std::array<CorNomeada, 44> Nomes{{
    {"clBlack", 0x000000}, {"clMaroon", 0x800000}, {"clGreen", 0x008000},
    {"clOlive", 0x808000}, {"clNavy", 0x000080}, {"clPurple", 0x800080},
    {"clTeal", 0x008080}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
    {"clRed", 0xFF0000}, {"clLime", 0x00FF00}, {"clYellow", 0xFFFF00},
    {"clBlue", 0x0000FF}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0x00FFFF},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xA6CAF0},
    {"clCream", 0xFFFBF0}, {"clMedGray", 0xA0A0A4},
    {"clBtnFace", 0xF0F0F0}, {"clScrollBar", 0xC8C8C8}, {"clBackground", 0x000000}, {"clActiveCaption", 0x99B4D1},
    {"clInactiveCaption", 0xBFCDDB}, {"clMenu", 0xF0F0F0}, {"clWindow", 0xFFFFFF},
    {"clWindowFrame", 0x646464}, {"clMenuText", 0x000000}, {"clWindowText", 0x000000},
    {"clCaptionText", 0x000000}, {"clActiveBorder", 0xB4B4B4}, {"clInactiveBorder", 0xF4F7FC},
    {"clAppWorkSpace", 0xABABAB}, {"clHighlight", 0x0078D7}, {"clHighlightText", 0xFFFFFF},
    {"clBtnShadow", 0xA0A0A0}, {"clGrayText", 0x6D6D6D},
    {"clBtnText", 0x000000}, {"clBtnHighlight", 0xFFFFFF}, {"cl3DDkShadow", 0x696969},
    {"cl3DLight", 0xE3E3E3}, {"clInfoText", 0x000000}, {"clInfoBk", 0xFFFFE1},
}};

std::optional<QColor> porNome(const QString &texto)
{
    for (const auto &c : Nomes)
        if (texto.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return QColor::fromRgb(c.rgb);
    return std::nullopt;
}

bool soDigitos(const QString &s, int base)
{
    if (s.isEmpty())
        return false;
    for (const QChar ch : s) {
        const bool ok = base == 16 ? ch.isDigit() || QStringLiteral("abcdefABCDEF").contains(ch)
                                   : ch.isDigit();
        if (!ok || ch.unicode() > 127)
            return false;
    }
    return true;
}

// The toolkit's value: red in the low byte, blue in the third; the high byte must be 0.
std::optional<QColor> porNumero(const QString &digitos, int base)
{
    if (!soDigitos(digitos, base))
        return std::nullopt;
    bool ok = false;
    const qulonglong v = digitos.toULongLong(&ok, base);
    if (!ok || v > 0x00FFFFFFu)
        return std::nullopt;
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

std::optional<QColor> porWeb(const QString &digitos)
{
    if (!soDigitos(digitos, 16) || (digitos.size() != 3 && digitos.size() != 6))
        return std::nullopt;
    QString longo = digitos;
    if (digitos.size() == 3)
        longo = QString(2, digitos[0]) + QString(2, digitos[1]) + QString(2, digitos[2]);
    return QColor::fromRgb(QRgb(longo.toUInt(nullptr, 16)));
}

} // namespace

std::optional<QColor> TextoParaCor(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        return porNumero(t.mid(1), 16);
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return porNumero(t.mid(2), 16);
    if (t.startsWith(QLatin1Char('#')))
        return porWeb(t.mid(1));
    if (soDigitos(t, 10))
        return porNumero(t, 10);
    return porNome(t);
}

QStringList NomesDeCores()
{
    QStringList nomes;
    for (const auto &c : Nomes)
        nomes << QLatin1String(c.nome);
    return nomes;
}

QString CorParaTexto(const QColor &cor)
{
    const QRgb rgb = cor.rgb() & 0x00FFFFFFu;
    for (const auto &c : Nomes)
        if (c.rgb == rgb)
            return QLatin1String(c.nome);
    const uint bgr = uint(cor.red()) | uint(cor.green()) << 8 | uint(cor.blue()) << 16;
    return QLatin1Char('$') + QStringLiteral("%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace tavo
