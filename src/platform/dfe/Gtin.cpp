#include "dfe/Gtin.h"

namespace tavo::dfe {

QString validaGtin(const QString &gtin)
{
    for (QChar c : gtin)
        if (!c.isDigit() || c.unicode() > 127)
            return QStringLiteral("o código \"%1\" tem caracteres que não são dígitos.").arg(gtin);
    const qsizetype n = gtin.size();
    if (n != 8 && n != 12 && n != 13 && n != 14)
        return QStringLiteral("o código \"%1\" tem %2 dígitos; um GTIN tem 8, 12, 13 ou 14.").arg(gtin).arg(n);
    // Weights 3 and 1 alternate from the digit next to the check digit, leftwards.
    int soma = 0;
    for (qsizetype i = n - 2, peso = 3; i >= 0; --i, peso = 4 - peso)
        soma += (gtin.at(i).unicode() - '0') * int(peso);
    const int digito = (10 - soma % 10) % 10;
    if (gtin.at(n - 1).unicode() - '0' != digito)
        return QStringLiteral("o dígito verificador do código \"%1\" deveria ser %2.").arg(gtin).arg(digito);
    return {};
}

} // namespace tavo::dfe
