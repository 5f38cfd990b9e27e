#include "Cores.h"

#include <array>

namespace tavo {

namespace {

// The toolkit's colour value: 0x00BBGGRR for a colour of its own, 0xFF0000nn for the system
// colour number nn, and two special values.
constexpr quint32 ValorSistema = 0xFF000000u;
constexpr quint32 ValorNenhuma = 0x1FFFFFFFu;  // clNone
constexpr quint32 ValorPadrao = 0x20000000u;   // clDefault

struct CorNomeada
{
    const char *nome;
    QRgb rgb;
    int sistema;  // the system colour's number, -1 for the others
};

// Writing picks the first name of a colour, so the plain names come before the system ones
// that share their value (clWindow is white, and is written "clWhite"); clBtnFace, the usual
// window background, comes before clMenu and clMenuBar. System colours get the usual desktop
// values: this program does not follow the desktop theme.
constexpr std::array<CorNomeada, 51> Nomes{{
    // standard
    {"clBlack", 0x000000, -1}, {"clMaroon", 0x800000, -1}, {"clGreen", 0x008000, -1},
    {"clOlive", 0x808000, -1}, {"clNavy", 0x000080, -1}, {"clPurple", 0x800080, -1},
    {"clTeal", 0x008080, -1}, {"clGray", 0x808080, -1}, {"clSilver", 0xC0C0C0, -1},
    {"clRed", 0xFF0000, -1}, {"clLime", 0x00FF00, -1}, {"clYellow", 0xFFFF00, -1},
    {"clBlue", 0x0000FF, -1}, {"clFuchsia", 0xFF00FF, -1}, {"clAqua", 0x00FFFF, -1},
    {"clWhite", 0xFFFFFF, -1},
    // extended
    {"clMoneyGreen", 0xC0DCC0, -1}, {"clSkyBlue", 0xA6CAF0, -1}, {"clCream", 0xFFFBF0, -1},
    {"clMedGray", 0xA0A0A4, -1},
    // system, with their numbers
    {"clBtnFace", 0xF0F0F0, 15}, {"clScrollBar", 0xC8C8C8, 0}, {"clBackground", 0x000000, 1},
    {"clActiveCaption", 0x99B4D1, 2}, {"clInactiveCaption", 0xBFCDDB, 3}, {"clMenu", 0xF0F0F0, 4},
    {"clWindow", 0xFFFFFF, 5}, {"clWindowFrame", 0x646464, 6}, {"clMenuText", 0x000000, 7},
    {"clWindowText", 0x000000, 8}, {"clCaptionText", 0x000000, 9}, {"clActiveBorder", 0xB4B4B4, 10},
    {"clInactiveBorder", 0xF4F7FC, 11}, {"clAppWorkSpace", 0xABABAB, 12}, {"clHighlight", 0x0078D7, 13},
    {"clHighlightText", 0xFFFFFF, 14}, {"clBtnShadow", 0xA0A0A0, 16}, {"clGrayText", 0x6D6D6D, 17},
    {"clBtnText", 0x000000, 18}, {"clInactiveCaptionText", 0x000000, 19}, {"clBtnHighlight", 0xFFFFFF, 20},
    {"cl3DDkShadow", 0x696969, 21}, {"cl3DLight", 0xE3E3E3, 22}, {"clInfoText", 0x000000, 23},
    {"clInfoBk", 0xFFFFE1, 24}, {"clHotLight", 0x0066CC, 26}, {"clGradientActiveCaption", 0xB9D1EA, 27},
    {"clGradientInactiveCaption", 0xD7E4F2, 28}, {"clMenuHighlight", 0x3399FF, 29},
    {"clMenuBar", 0xF0F0F0, 30},
    // clNone paints black; it is never written for black, which is clBlack.
    {"clNone", 0x000000, -1},
}};
// The names the settings window offers and writes: all but clNone.
constexpr size_t NomesEscritos = Nomes.size() - 1;

// clDefault is the control's own colour: the caller's default.
const QLatin1String NomePadrao("clDefault");
// The toolkit's web colours are the CSS named colours with "clWeb" in front ("clWebAliceBlue").
const QLatin1String PrefixoWeb("clWeb");

QColor deRgb(QRgb rgb)
{
    return QColor::fromRgb(rgb);
}

std::optional<QColor> porSistema(quint32 numero)
{
    for (const auto &c : Nomes)
        if (c.sistema >= 0 && quint32(c.sistema) == numero)
            return deRgb(c.rgb);
    return std::nullopt;
}

std::optional<QColor> porWebNome(QStringView nome)
{
    if (nome.isEmpty())
        return std::nullopt;
    for (const QChar ch : nome)
        if (ch.unicode() > 127 || !ch.isLetter())
            return std::nullopt;
    const QString css = nome.toString().toLower();
    if (css == QLatin1String("transparent") || !QColor::isValidColorName(css))
        return std::nullopt;
    return QColor::fromString(css);
}

std::optional<QColor> porNome(const QString &texto)
{
    for (const auto &c : Nomes)
        if (texto.compare(QLatin1String(c.nome), Qt::CaseInsensitive) == 0)
            return deRgb(c.rgb);
    if (texto.startsWith(PrefixoWeb, Qt::CaseInsensitive))
        return porWebNome(QStringView(texto).sliced(PrefixoWeb.size()));
    return std::nullopt;
}

bool soDigitos(QStringView s, int base)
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

std::optional<QColor> porValor(quint32 v)
{
    if (v <= 0x00FFFFFFu)
        return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
    if ((v & 0xFF000000u) == ValorSistema)
        return porSistema(v & 0x00FFFFFFu);
    if (v == ValorNenhuma)
        return porNome(QStringLiteral("clNone"));
    // clDefault, and palette-relative values, which this program does not keep.
    Q_UNUSED(ValorPadrao);
    return std::nullopt;
}

// The toolkit's value: red in the low byte, blue in the third. A decimal value may be negative,
// as the toolkit writes a system colour's number ("-16777201" is clBtnFace).
std::optional<QColor> porNumero(QStringView texto, int base)
{
    const bool negativo = base == 10 && texto.startsWith(QLatin1Char('-'));
    const QStringView digitos = negativo ? texto.sliced(1) : texto;
    if (!soDigitos(digitos, base) || digitos.size() > 10)
        return std::nullopt;
    bool ok = false;
    const qlonglong v = digitos.toLongLong(&ok, base);
    if (!ok || v > 0xFFFFFFFFLL || (negativo && v > 0x80000000LL))
        return std::nullopt;
    return porValor(negativo ? quint32(0u - quint32(v)) : quint32(v));
}

std::optional<QColor> porWeb(QStringView digitos)
{
    if (!soDigitos(digitos, 16) || (digitos.size() != 3 && digitos.size() != 6))
        return std::nullopt;
    QString longo = digitos.toString();
    if (digitos.size() == 3)
        longo = QString(2, digitos[0]) + QString(2, digitos[1]) + QString(2, digitos[2]);
    return QColor::fromRgb(QRgb(longo.toUInt(nullptr, 16)));
}

} // namespace

std::optional<QColor> TextoParaCor(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.startsWith(QLatin1Char('$')))
        return porNumero(QStringView(t).sliced(1), 16);
    if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        return porNumero(QStringView(t).sliced(2), 16);
    if (t.startsWith(QLatin1Char('#')))
        return porWeb(QStringView(t).sliced(1));
    if (soDigitos(t, 10) || (t.startsWith(QLatin1Char('-')) && soDigitos(QStringView(t).sliced(1), 10)))
        return porNumero(t, 10);
    if (t.compare(NomePadrao, Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return porNome(t);
}

QStringList NomesDeCores()
{
    QStringList nomes;
    for (size_t i = 0; i < NomesEscritos; ++i)
        nomes << QLatin1String(Nomes[i].nome);
    return nomes;
}

QString CorParaTexto(const QColor &cor)
{
    const QRgb rgb = cor.rgb() & 0x00FFFFFFu;
    for (size_t i = 0; i < NomesEscritos; ++i)
        if (Nomes[i].rgb == rgb)
            return QLatin1String(Nomes[i].nome);
    const uint bgr = uint(cor.red()) | uint(cor.green()) << 8 | uint(cor.blue()) << 16;
    return QLatin1Char('$') + QStringLiteral("%1").arg(bgr, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace tavo
