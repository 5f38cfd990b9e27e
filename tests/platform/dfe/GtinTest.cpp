// The GS1 check of a GTIN by length and check digit.

#include "dfe/Gtin.h"

#include <gtest/gtest.h>

TEST(Gtin, ComprimentosEDigito)
{
    struct Caso
    {
        const char *codigo;
        const char *erro;  // the start of the message; empty: a GTIN
    };
    const Caso casos[] = {
        {"7891000100103", ""},                  // GTIN-13
        {"96385074", ""},                       // GTIN-8
        {"036000291452", ""},                   // GTIN-12 (UPC-A)
        {"17891000100100", ""},                 // GTIN-14
        {"7891000100104", "o dígito verificador do código \"7891000100104\" deveria ser 3"},
        {"777", "o código \"777\" tem 3 dígitos"},
        {"789100010010", "o dígito verificador"},  // 12 digits whose last is wrong
        {"78910001001O3", "o código \"78910001001O3\" tem caracteres"},
    };
    for (const Caso &c : casos) {
        const QString erro = tavo::dfe::validaGtin(QString::fromUtf8(c.codigo));
        EXPECT_TRUE(*c.erro ? erro.startsWith(QString::fromUtf8(c.erro)) : erro.isEmpty())
            << c.codigo << " gave " << erro.toStdString();
    }
}
