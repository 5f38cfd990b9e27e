#include "boleto/Extenso.h"

#include <QStringList>

#include <array>
#include <stdexcept>

namespace tavo::boleto {

namespace {

constexpr std::int64_t kLimite = 1'000'000'000'000; // the first amount past the billions

const std::array<const char *, 20> kUnidades = {
    "zero", "um", "dois", "três", "quatro", "cinco", "seis", "sete", "oito", "nove", "dez",
    "onze", "doze", "treze", "quatorze", "quinze", "dezesseis", "dezessete", "dezoito", "dezenove"};
const std::array<const char *, 10> kDezenas = {
    "", "", "vinte", "trinta", "quarenta", "cinquenta", "sessenta", "setenta", "oitenta", "noventa"};
const std::array<const char *, 10> kCentenas = {
    "", "cento", "duzentos", "trezentos", "quatrocentos", "quinhentos", "seiscentos", "setecentos",
    "oitocentos", "novecentos"};

// 1..999
QString classe(int n)
{
    if (n == 100)
        return QStringLiteral("cem");
    QStringList partes;
    if (n >= 100)
        partes << QString::fromUtf8(kCentenas[n / 100]);
    const int resto = n % 100;
    if (resto >= 20) {
        partes << QString::fromUtf8(kDezenas[resto / 10]);
        if (resto % 10)
            partes << QString::fromUtf8(kUnidades[resto % 10]);
    } else if (resto > 0) {
        partes << QString::fromUtf8(kUnidades[resto]);
    }
    return partes.join(QStringLiteral(" e "));
}

struct Escala
{
    std::int64_t valor;
    const char *singular;
    const char *plural;
};

const std::array<Escala, 3> kEscalas = {{
    {1'000'000'000, "bilhão", "bilhões"},
    {1'000'000, "milhão", "milhões"},
    {1'000, "mil", "mil"},
}};

} // namespace

QString numeroPorExtenso(std::int64_t numero, UmMil mil)
{
    if (numero < 0 || numero >= kLimite)
        throw std::invalid_argument("Valor fora do limite do extenso (até 999.999.999.999,99).");
    if (numero == 0)
        return QString::fromUtf8(kUnidades[0]);

    // The classes from the billions down, each with the words of its scale.
    struct Parte
    {
        int valor;
        QString texto;
    };
    QList<Parte> partes;
    std::int64_t resto = numero;
    for (const Escala &escala : kEscalas) {
        const int n = int(resto / escala.valor);
        resto %= escala.valor;
        if (n == 0)
            continue;
        QString texto;
        if (escala.valor == 1000 && n == 1 && mil == UmMil::Mil)
            texto = QStringLiteral("mil");
        else
            texto = classe(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? escala.singular : escala.plural);
        partes.append({n, texto});
    }
    if (resto > 0)
        partes.append({int(resto), classe(int(resto))});

    QString texto = partes.first().texto;
    for (qsizetype i = 1; i < partes.size(); ++i) {
        const int n = partes[i].valor;
        const bool ultima = i == partes.size() - 1;
        const bool comE = ultima && (n < 100 || n % 100 == 0);
        texto += (comE ? QStringLiteral(" e ") : QStringLiteral(" ")) + partes[i].texto;
    }
    return texto;
}

QString extenso(Currency valor, UmMil mil)
{
    if (valor < Currency())
        throw std::invalid_argument("Valor negativo não pode ser escrito por extenso.");
    const std::optional<std::int64_t> centavosTotais = valor.toScaled(2);
    if (!centavosTotais || *centavosTotais / 100 >= kLimite)
        throw std::invalid_argument("Valor fora do limite do extenso (até 999.999.999.999,99).");
    const std::int64_t reais = *centavosTotais / 100;
    const int centavos = int(*centavosTotais % 100);

    if (reais == 0 && centavos == 0)
        return QStringLiteral("zero real");

    QString texto;
    if (reais > 0) {
        texto = numeroPorExtenso(reais, mil);
        // Whole millions and billions: "um milhão de reais".
        const bool de = reais % 1'000'000 == 0;
        texto += reais == 1 ? QStringLiteral(" real") : de ? QStringLiteral(" de reais") : QStringLiteral(" reais");
    }
    if (centavos > 0) {
        if (!texto.isEmpty())
            texto += QStringLiteral(" e ");
        texto += numeroPorExtenso(centavos) + (centavos == 1 ? QStringLiteral(" centavo") : QStringLiteral(" centavos"));
    }
    return texto;
}

} // namespace tavo::boleto
