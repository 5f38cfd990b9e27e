#include "Mascaras.h"

#include "db/Query.h"

#include <QDate>

#include <array>
#include <optional>

namespace tavo {

namespace {

const QString MascaraCNPJ = QStringLiteral("##.###.###/####-##");
const QString MascaraCPF = QStringLiteral("###.###.###-##");
const QString MascaraTelefone = QStringLiteral("(##) ####-####");
const QString MascaraCelular = QStringLiteral("(##) #####-####");
const QString MascaraCEP = QStringLiteral("##.###-###");
const QString MascaraDataCompleta = QStringLiteral("##/##/####");

struct MascaraUF
{
    const char *uf;
    const char *mascara;
};

const std::array<MascaraUF, 27> MascarasIE{{
    {"AC", "##.###.###/###-##"}, {"AL", "#########"},          {"AP", "#########"},
    {"AM", "##.###.###-#"},      {"BA", "######-##"},          {"CE", "########-#"},
    {"DF", "###########-##"},    {"ES", "#########"},          {"GO", "##.###.###-#"},
    {"MA", "#########"},         {"MT", "##########-#"},       {"MS", "#########"},
    {"MG", "###.###.###/####"},  {"PA", "##-######-#"},        {"PB", "########-#"},
    {"PR", "########-##"},       {"PE", "##.#.###.#######-#"}, {"PI", "#########"},
    {"RJ", "##.###.##-#"},       {"RN", "##.###.###-#"},       {"RS", "###/#######"},
    {"RO", "###.#####-#"},       {"RR", "########-#"},         {"SC", "###.###.###"},
    {"SP", "###.###.###.###"},   {"SE", "#########-#"},        {"TO", "###########"},
}};

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool soDigitos(const QString &s)
{
    for (QChar c : s)
        if (!isAsciiDigit(c))
            return false;
    return true;
}

// A number as the program reads it: sign, integer digits, decimal digits after ",".
struct Numero
{
    bool negativo = false;
    QString inteiro;
    QString fracao;
};

std::optional<Numero> lerNumero(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return Numero{};
    Numero n;
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) {
        n.negativo = t[0] == QLatin1Char('-');
        i = 1;
    }
    const int virgula = t.indexOf(QLatin1Char(','), i);
    n.inteiro = t.mid(i, virgula < 0 ? -1 : virgula - i);
    if (virgula >= 0)
        n.fracao = t.mid(virgula + 1);
    if (n.inteiro.isEmpty() && n.fracao.isEmpty())
        return std::nullopt;
    if (!soDigitos(n.inteiro) || !soDigitos(n.fracao))
        return std::nullopt;
    return n;
}

// Adds one to a text of decimal digits.
QString somarUm(QString digitos)
{
    for (qsizetype i = digitos.size() - 1; i >= 0; --i) {
        if (digitos[i] != QLatin1Char('9')) {
            digitos[i] = QChar(digitos[i].unicode() + 1);
            return digitos;
        }
        digitos[i] = QLatin1Char('0');
    }
    return QLatin1Char('1') + digitos;
}

QString agruparMilhares(const QString &inteiro)
{
    QString r;
    for (qsizetype i = 0; i < inteiro.size(); ++i) {
        if (i > 0 && (inteiro.size() - i) % 3 == 0)
            r += QLatin1Char('.');
        r += inteiro[i];
    }
    return r;
}

// Texto over 10^casas, rounded half away from zero to `casas` decimals. Dividing by 10^casas
// and keeping `casas` decimals leaves exactly the integer digits, rounded by the first
// decimal digit, so no arithmetic ever leaves the digit text.
QString formatarDividido(const QString &texto, int casas)
{
    const Numero n = lerNumero(texto).value_or(Numero{});
    QString digitos = n.inteiro;
    if (!n.fracao.isEmpty() && n.fracao[0] >= QLatin1Char('5'))
        digitos = somarUm(digitos);
    while (digitos.size() > 1 && digitos[0] == QLatin1Char('0'))
        digitos.remove(0, 1);
    const bool zero = digitos.isEmpty() || digitos == QLatin1String("0");
    digitos = digitos.rightJustified(casas + 1, QLatin1Char('0'));
    const QString inteiro = digitos.left(digitos.size() - casas);
    const QString sinal = n.negativo && !zero ? QStringLiteral("-") : QString();
    return sinal + agruparMilhares(inteiro) + QLatin1Char(',') + digitos.right(casas);
}

bool dataValida(const QString &oitoDigitos)
{
    if (!soDigitos(oitoDigitos))
        return false;
    const int dia = oitoDigitos.mid(0, 2).toInt();
    const int mes = oitoDigitos.mid(2, 2).toInt();
    const int ano = oitoDigitos.mid(4, 4).toInt();
    return ano >= 1 && QDate::isValid(ano, mes, dia);
}

} // namespace

QString ExtrairDigitos(const QString &Texto)
{
    QString r;
    for (QChar c : Texto)
        if (isAsciiDigit(c))
            r += c;
    return r;
}

QString SemControles(const QString &Texto)
{
    QString r;
    r.reserve(Texto.size());
    for (QChar c : Texto) {
        const char16_t u = c.unicode();
        if (u == u'\t' || u == u'\n' || u == u'\r')
            r += QLatin1Char(' ');
        else if (u >= 0x20 && !(u >= 0x7F && u < 0xA0))
            r += c;
    }
    return r;
}

void LimparControles(db::Query &Registro)
{
    for (int i = 0; i < Registro.fieldCount(); ++i) {
        db::Field &f = Registro.field(i);
        if (f.dataType() != db::FieldType::String || f.isNull())
            continue;
        const QString texto = f.asString();
        const QString limpo = SemControles(texto);
        if (limpo != texto)
            f.setAsString(limpo);
    }
}

QString FormatarValorCentesimal(const QString &Digitos)
{
    return formatarDividido(Digitos, 2);
}

QString FormatarValorMilesimal(const QString &Digitos)
{
    return formatarDividido(Digitos, 3);
}

QString AplicarMascara(const QString &Mascara, const QString &Texto)
{
    QString r;
    qsizetype proximo = 0;
    for (QChar c : Mascara) {
        if (proximo >= Texto.size())
            break;
        r += c == QLatin1Char('#') ? Texto[proximo++] : c;
    }
    return r;
}

QString MascaraInscricaoEstadual(const QString &Digitos, const QString &UF)
{
    for (const MascaraUF &m : MascarasIE)
        if (UF == QLatin1String(m.uf))
            return AplicarMascara(QLatin1String(m.mascara), Digitos);
    return {};
}

QString MascaraData(const QString &Digitos)
{
    const QString oito = Digitos.left(8);
    const QString data = AplicarMascara(MascaraDataCompleta, oito);
    if (oito.size() < 8)
        return data;
    return dataValida(oito) ? data : QString();
}

QString FormatarPorTipo(const QString &Texto, TTipoMascara Tipo, const QString &Extra)
{
    const QString d = ExtrairDigitos(Texto);
    switch (Tipo) {
    case tmCNPJ: return AplicarMascara(MascaraCNPJ, d);
    case tmCPF: return AplicarMascara(MascaraCPF, d);
    case tmInscricaoEstadual: return MascaraInscricaoEstadual(d, Extra);
    case tmCNPJouCPF: return AplicarMascara(d.size() > 11 ? MascaraCNPJ : MascaraCPF, d);
    case tmTelefone: return AplicarMascara(MascaraTelefone, d);
    case tmCelular: return AplicarMascara(MascaraCelular, d);
    case tmPersonalizada: return AplicarMascara(Extra, d);
    case tmValor: return FormatarValorCentesimal(d);
    case tmMoeda:
        return (Extra.isEmpty() ? QStringLiteral("R$") : Extra) + QLatin1Char(' ')
               + FormatarValorCentesimal(d);
    case tmCEP: return AplicarMascara(MascaraCEP, d);
    case tmData: return MascaraData(d);
    case tmMilesimal: return FormatarValorMilesimal(d);
    }
    return Texto;
}

} // namespace tavo

namespace tavo {

QString MascaraDinheiro(const QString &Texto)
{
    QString digitos = Texto;
    digitos.remove(QLatin1Char(',')).remove(QLatin1Char('.'));
    const qsizetype n = digitos.size();
    // One or two digits are whole reais as typed, with the comma the attendant put between
    // them ("5,5" stays 5,50, not 55).
    if (n <= 2 || n >= 15)
        return Texto;
    QString inteiro = digitos.left(n - 2);
    for (qsizetype i = inteiro.size() - 3; i > 0; i -= 3)
        inteiro.insert(i, QLatin1Char('.'));
    return inteiro + QLatin1Char(',') + digitos.right(2);
}

Currency LeMascaraDinheiro(const QString &Texto)
{
    QString t = Texto.trimmed();
    t.remove(QLatin1Char('.'));
    // A comma typed with no digit on one side: "5," is 5 and ",5" is 0,50.
    if (t.endsWith(QLatin1Char(',')))
        t.chop(1);
    if (t.startsWith(QLatin1Char(',')))
        t.prepend(QLatin1Char('0'));
    return Currency::parse(t).value_or(Currency());
}

} // namespace tavo
