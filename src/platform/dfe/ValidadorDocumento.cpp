#include "ValidadorDocumento.h"

#include <initializer_list>

namespace tavo::dfe {

namespace {

const QString kCpfInvalido = QStringLiteral("CPF INVÁLIDO!");
const QString kCnpjInvalido = QStringLiteral("CNPJ INVÁLIDO!");
const QString kUfInvalida = QStringLiteral("UF INVÁLIDA PARA INSCRIÇÃO ESTADUAL!");
const QString kIsento = QStringLiteral("ISENTO");

// The text as it is checked: without the separators people type ("./-" and blanks), in upper
// case (the alphanumeric CNPJ's letters, SP's rural "P", "ISENTO").
QString semSeparadores(const QString &documento)
{
    QString texto;
    texto.reserve(documento.size());
    for (const QChar c : documento) {
        if (c == u'.' || c == u'/' || c == u'-' || c.isSpace())
            continue;
        texto.append(c);
    }
    return texto.toUpper();
}

bool soDigitos(QStringView texto)
{
    for (const QChar c : texto)
        if (c < u'0' || c > u'9')
            return false;
    return !texto.isEmpty();
}

bool todosIguais(QStringView texto)
{
    for (const QChar c : texto)
        if (c != texto.front())
            return false;
    return true;
}

// A character's value in a weighted sum: its code minus that of '0', so '0'..'9' are 0..9 and
// the CNPJ's letters 'A'..'Z' are 17..42.
int valor(QChar c)
{
    return c.unicode() - u'0';
}

// The weighted sum with weights 2, 3, ... pesoMaximo from the right, starting again at 2 after
// pesoMaximo.
int somaPesos(QStringView texto, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (qsizetype i = texto.size() - 1; i >= 0; --i) {
        soma += valor(texto[i]) * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

// The weighted sum with the weights given from the left, one for each character.
int somaPesos(QStringView texto, std::initializer_list<int> pesos)
{
    int soma = 0;
    qsizetype i = 0;
    for (const int peso : pesos)
        soma += valor(texto[i++]) * peso;
    return soma;
}

// Modulus 11, the most common rule: 11 minus the remainder, and 0 when the remainder is 0 or 1.
int dvModulo11(int soma)
{
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

// Modulus 11 where 10 and 11 become 0 and 1 (11 minus the remainder, less 10 past 9).
int dvModulo11Menos10(int soma)
{
    const int dv = 11 - soma % 11;
    return dv > 9 ? dv - 10 : dv;
}

// The sum times 10, modulus 11; a remainder of 10 gives 0.
int dvProduto10(int soma)
{
    const int resto = soma * 10 % 11;
    return resto == 10 ? 0 : resto;
}

// Modulus 10: 10 minus the remainder, 0 when the remainder is 0.
int dvModulo10(int soma)
{
    return (10 - soma % 10) % 10;
}

bool confere(QChar c, int dv)
{
    return valor(c) == dv;
}

// The last character checks all the others, modulus 11, weights 2..pesoMaximo from the right.
bool umDigitoModulo11(QStringView texto, int pesoMaximo = 9)
{
    return confere(texto.back(), dvModulo11(somaPesos(texto.chopped(1), pesoMaximo)));
}

// The last two characters check the others: the first of them checks what comes before it,
// the second everything before it, first check digit included (CPF, CNPJ and several states).
bool doisDigitosModulo11(QStringView texto, int pesoMaximo = 9)
{
    return umDigitoModulo11(texto.chopped(1), pesoMaximo) && umDigitoModulo11(texto, pesoMaximo);
}

bool comecaCom(QStringView texto, std::initializer_list<const char16_t *> prefixos)
{
    for (const char16_t *prefixo : prefixos)
        if (texto.startsWith(QStringView(prefixo)))
            return true;
    return false;
}

// ---- CPF and CNPJ ----

bool cpfValido(QStringView cpf)
{
    // Weights 10..2 and 11..2: the highest weight is never reached again, so nothing cycles.
    return cpf.size() == 11 && soDigitos(cpf) && !todosIguais(cpf) && doisDigitosModulo11(cpf, 11);
}

bool caractereDeCnpj(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z');
}

// Fourteen characters: twelve letters or digits, then two check digits; the numeric CNPJ is the
// case with digits only.
bool cnpjValido(QStringView cnpj)
{
    if (cnpj.size() != 14 || !soDigitos(cnpj.right(2)) || todosIguais(cnpj))
        return false;
    for (const QChar c : cnpj.left(12))
        if (!caractereDeCnpj(c))
            return false;
    return doisDigitosModulo11(cnpj);
}

// ---- State registrations: one rule for each UF. `ie` holds digits only, except SP's rural
// producers ("P" first). ----

bool ieAC(QStringView ie)
{
    return ie.size() == 13 && ie.startsWith(u"01") && doisDigitosModulo11(ie);
}

bool ieAL(QStringView ie)
{
    // "24", then the kind of business: 0 normal, 3 rural producer, 5 substitute, 7 itinerant
    // micro business, 8 micro business.
    return ie.size() == 9 && ie.startsWith(u"24") && QStringView(u"03578").contains(ie[2])
        && confere(ie[8], dvProduto10(somaPesos(ie.left(8), 9)));
}

bool ieAP(QStringView ie)
{
    if (ie.size() != 9 || !ie.startsWith(u"03"))
        return false;
    // The number without its digit picks two constants: p enters the sum, d is the digit when
    // 11 minus the remainder gives 11.
    const int numero = ie.left(8).toInt();
    int p = 0;
    int d = 0;
    if (numero <= 3017000) {
        p = 5;
    } else if (numero <= 3019022) {
        p = 9;
        d = 1;
    }
    const int dv = 11 - (p + somaPesos(ie.left(8), 9)) % 11;
    return confere(ie[8], dv == 10 ? 0 : dv == 11 ? d : dv);
}

bool ieBA(QStringView ie)
{
    // 8 digits (the first one picks the modulus) or 9 (the second one does). The last digit is
    // computed first, from the number alone; the one before it from the number and that digit.
    if (ie.size() != 8 && ie.size() != 9)
        return false;
    const QChar seletor = ie.size() == 8 ? ie[0] : ie[1];
    const bool modulo11 = seletor == u'6' || seletor == u'7' || seletor == u'9';
    const auto dv = [modulo11](int soma) { return modulo11 ? dvModulo11(soma) : dvModulo10(soma); };
    const QStringView numero = ie.chopped(2);
    const int segundo = dv(somaPesos(numero, 9));
    const int primeiro = dv(somaPesos(numero.toString() + QChar(u'0' + segundo), 9));
    return confere(ie[ie.size() - 2], primeiro) && confere(ie.back(), segundo);
}

bool ieDF(QStringView ie)
{
    return ie.size() == 13 && comecaCom(ie, {u"07", u"08"}) && doisDigitosModulo11(ie);
}

bool ieGO(QStringView ie)
{
    if (ie.size() != 9)
        return false;
    const int prefixo = ie.left(2).toInt();
    if (prefixo != 10 && prefixo != 11 && prefixo != 15 && (prefixo < 20 || prefixo > 29))
        return false;
    const int numero = ie.left(8).toInt();
    if (numero == 11094402)
        return ie[8] == u'0' || ie[8] == u'1';
    const int resto = somaPesos(ie.left(8), 9) % 11;
    int dv = 11 - resto;
    if (resto == 0)
        dv = 0;
    else if (resto == 1)
        dv = numero >= 10103105 && numero <= 10119997 ? 1 : 0;
    return confere(ie[8], dv);
}

bool ieMG(QStringView ie)
{
    // Municipality (3), number (6), establishment (2), two check digits.
    if (ie.size() != 13)
        return false;
    // First digit: a 0 goes after the municipality; the digits are multiplied by 1, 2, 1, 2...
    // from the left and the digits of the products added; the digit completes the next ten.
    const QString igualado = ie.left(3).toString() + u'0' + ie.mid(3, 8).toString();
    int soma = 0;
    for (qsizetype i = 0; i < igualado.size(); ++i) {
        const int produto = valor(igualado[i]) * (i % 2 == 0 ? 1 : 2);
        soma += produto / 10 + produto % 10;
    }
    if (!confere(ie[11], dvModulo10(soma)))
        return false;
    // Second digit: weights 2..11 from the right over the number with the first digit.
    return umDigitoModulo11(ie, 11);
}

bool ieMS(QStringView ie)
{
    return ie.size() == 9 && comecaCom(ie, {u"28", u"50"}) && umDigitoModulo11(ie);
}

bool ieMT(QStringView ie)
{
    // Eleven digits; a shorter number (it is often written with 9) is completed with zeros on
    // the left.
    if (ie.size() < 9 || ie.size() > 11)
        return false;
    return umDigitoModulo11(QString(11 - ie.size(), u'0') + ie.toString());
}

bool iePE(QStringView ie)
{
    if (ie.size() == 9) // eFisco: two check digits
        return doisDigitosModulo11(ie);
    if (ie.size() == 14) // the old CACEPE number: one digit
        return confere(ie[13], dvModulo11Menos10(somaPesos(ie, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})));
    return false;
}

bool iePR(QStringView ie)
{
    return ie.size() == 10 && doisDigitosModulo11(ie, 7);
}

bool ieRJ(QStringView ie)
{
    return ie.size() == 8 && umDigitoModulo11(ie, 7);
}

bool ieRN(QStringView ie)
{
    // 9 digits, or 10 (weights 10..2): the highest weight is never reached again.
    return (ie.size() == 9 || ie.size() == 10) && ie.startsWith(u"20")
        && confere(ie.back(), dvProduto10(somaPesos(ie.chopped(1), 10)));
}

bool ieRO(QStringView ie)
{
    if (ie.size() == 9) // before August 2000: municipality (3), company (5), digit
        return confere(ie[8], dvModulo11Menos10(somaPesos(ie.mid(3, 5), 9)));
    if (ie.size() == 14) // since: company (13), digit
        return confere(ie[13], dvModulo11Menos10(somaPesos(ie.left(13), 9)));
    return false;
}

bool ieRR(QStringView ie)
{
    return ie.size() == 9 && ie.startsWith(u"24")
        && confere(ie[8], somaPesos(ie.left(8), {1, 2, 3, 4, 5, 6, 7, 8}) % 9);
}

bool ieRS(QStringView ie)
{
    return ie.size() == 10 && umDigitoModulo11(ie);
}

// SP's digits: the remainder of the sum by 11, its units digit.
int dvSP(int soma)
{
    return soma % 11 % 10;
}

bool ieSP(QStringView ie)
{
    if (ie.size() == 13 && ie[0] == u'P') {
        // A rural producer: "P", then 12 digits with one check digit at the ninth.
        const QStringView numero = ie.mid(1);
        return soDigitos(numero) && confere(numero[8], dvSP(somaPesos(numero, {1, 3, 4, 5, 6, 7, 8, 10})));
    }
    return ie.size() == 12 && soDigitos(ie)
        && confere(ie[8], dvSP(somaPesos(ie, {1, 3, 4, 5, 6, 7, 8, 10})))
        && confere(ie[11], dvSP(somaPesos(ie.left(11), 10)));
}

bool ieTO(QStringView ie)
{
    if (ie.size() == 9)
        return umDigitoModulo11(ie);
    // The old 11 digits: the third and fourth are the kind of business and stay out of the sum.
    return ie.size() == 11 && comecaCom(ie.mid(2), {u"01", u"02", u"03", u"99"})
        && umDigitoModulo11(ie.left(2).toString() + ie.mid(4).toString());
}

// The states whose number is 9 digits with one modulus-11 digit, with or without a prefix.
bool nove(QStringView ie)
{
    return ie.size() == 9 && umDigitoModulo11(ie);
}

bool ieMA(QStringView ie)
{
    return ie.startsWith(u"12") && nove(ie);
}

bool iePA(QStringView ie)
{
    return ie.startsWith(u"15") && nove(ie);
}

struct RegraUf
{
    QStringView uf;
    bool (*valida)(QStringView ie);
};

// AM, CE, ES, PB, PI, SC and SE share the plain rule (AM's "11 minus a sum below 11" gives the
// same digit: such a sum is its own remainder, and no number but zeros sums to less than 2).
const RegraUf kRegras[] = {
    {u"AC", ieAC}, {u"AL", ieAL}, {u"AM", nove}, {u"AP", ieAP}, {u"BA", ieBA}, {u"CE", nove},
    {u"DF", ieDF}, {u"ES", nove}, {u"GO", ieGO}, {u"MA", ieMA}, {u"MG", ieMG}, {u"MS", ieMS},
    {u"MT", ieMT}, {u"PA", iePA}, {u"PB", nove}, {u"PE", iePE}, {u"PI", nove}, {u"PR", iePR},
    {u"RJ", ieRJ}, {u"RN", ieRN}, {u"RO", ieRO}, {u"RR", ieRR}, {u"RS", ieRS}, {u"SC", nove},
    {u"SE", nove}, {u"SP", ieSP}, {u"TO", ieTO},
};

const RegraUf *regraDaUf(const QString &uf)
{
    for (const RegraUf &regra : kRegras)
        if (regra.uf == uf)
            return &regra;
    return nullptr;
}

bool inscricaoValida(const RegraUf &regra, const QString &ie)
{
    // Digits only, but for SP's rural "P" (checked by SP's rule); a number of zeros is no
    // registration.
    const bool rural = regra.uf == u"SP" && ie.startsWith(u'P');
    const QStringView numero = rural ? QStringView(ie).mid(1) : QStringView(ie);
    if (!soDigitos(numero) || numero.count(u'0') == numero.size())
        return false;
    return regra.valida(ie);
}

} // namespace

QString validaDocumento(TipoDocumento tipo, const QString &documento, const QString &complemento)
{
    const QString texto = semSeparadores(documento);
    if (texto.isEmpty())
        return {};
    switch (tipo) {
    case TipoDocumento::CPF:
        return cpfValido(texto) ? QString() : kCpfInvalido;
    case TipoDocumento::CNPJ:
        return cnpjValido(texto) ? QString() : kCnpjInvalido;
    case TipoDocumento::InscricaoEstadual: {
        const QString uf = complemento.trimmed().toUpper();
        const RegraUf *regra = regraDaUf(uf);
        if (!regra)
            return kUfInvalida;
        if (texto == kIsento || inscricaoValida(*regra, texto))
            return {};
        return QStringLiteral("INSCRIÇÃO ESTADUAL INVÁLIDA PARA A UF %1!").arg(uf);
    }
    }
    return {};
}

} // namespace tavo::dfe
