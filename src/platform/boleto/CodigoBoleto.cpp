#include "boleto/CodigoBoleto.h"

#include "boleto/ErroBoleto.h"

namespace tavo::boleto {

int modulo10(const QString &digitos)
{
    int soma = 0;
    int peso = 2;
    for (auto i = digitos.size() - 1; i >= 0; --i) {
        const int produto = digitos.at(i).digitValue() * peso;
        soma += produto / 10 + produto % 10;
        peso = peso == 2 ? 1 : 2;
    }
    return (10 - soma % 10) % 10;
}

int somaModulo11(const QString &digitos, int pesoMaximo)
{
    int soma = 0;
    int peso = 2;
    for (auto i = digitos.size() - 1; i >= 0; --i) {
        soma += digitos.at(i).digitValue() * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    return soma;
}

int fatorVencimento(const QDate &vencimento)
{
    if (!vencimento.isValid())
        return 0;
    const qint64 dias = QDate(1997, 10, 7).daysTo(vencimento);
    if (dias < 1000)
        throw ErroBoleto(QStringLiteral("Vencimento %1 anterior ao início dos fatores de vencimento (03/07/2000).")
                             .arg(vencimento.toString(QStringLiteral("dd/MM/yyyy"))));
    return static_cast<int>((dias - 1000) % 9000 + 1000);
}

namespace {

bool soDigitos(const QString &s)
{
    for (const QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

// The general check digit: modulus 11 over the 43 other digits, 1 where it would be 0, 10 or 11.
int digitoGeral(const QString &semDigito)
{
    const int dv = 11 - somaModulo11(semDigito) % 11;
    return dv == 0 || dv == 10 || dv == 11 ? 1 : dv;
}

} // namespace

QString codigoDeBarras(const QString &banco, const QDate &vencimento, Currency valor, const QString &campoLivre)
{
    if (banco.size() != 3 || !soDigitos(banco))
        throw ErroBoleto(QStringLiteral("Código do banco inválido para o boleto: \"%1\".").arg(banco));
    if (campoLivre.size() != 25 || !soDigitos(campoLivre))
        throw ErroBoleto(QStringLiteral("Campo livre do boleto inválido: \"%1\".").arg(campoLivre));
    const std::optional<std::int64_t> centavos = valor.toScaled(2);
    if (!centavos || *centavos < 0 || *centavos > 9999999999LL)
        throw ErroBoleto(QStringLiteral("Valor do boleto fora do que o código de barras comporta (de R$ 0,00 a "
                                        "R$ 99.999.999,99): %1.")
                             .arg(valor.formatMoney()));
    const QString resto = QStringLiteral("%1").arg(fatorVencimento(vencimento), 4, 10, QLatin1Char('0'))
                          + QStringLiteral("%1").arg(*centavos, 10, 10, QLatin1Char('0')) + campoLivre;
    const QString semDigito = banco + QLatin1Char('9') + resto;
    return banco + QLatin1Char('9') + QString::number(digitoGeral(semDigito)) + resto;
}

QString linhaDigitavel(const QString &codigo)
{
    if (codigo.size() != 44 || !soDigitos(codigo))
        return {};
    const auto campo = [](const QString &digitos) {
        const QString comDigito = digitos + QString::number(modulo10(digitos));
        return comDigito.left(5) + QLatin1Char('.') + comDigito.mid(5);
    };
    return campo(codigo.left(4) + codigo.mid(19, 5)) + QLatin1Char(' ') + campo(codigo.mid(24, 10)) + QLatin1Char(' ')
           + campo(codigo.mid(34, 10)) + QLatin1Char(' ') + codigo.at(4) + QLatin1Char(' ') + codigo.mid(5, 14);
}

} // namespace tavo::boleto
