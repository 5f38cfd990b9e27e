#include "VendaPagamento.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

Currency vpDin(const char *texto)
{
    return *Currency::parse(QString::fromUtf8(texto));
}

TEST(VendaPagamento, DiscountAndSurcharge)
{
    struct Passo {
        TCampoDesconto campo;
        const char *valor;
        const char *recusa;  // the start of the message, or nothing
        const char *depois;  // PERCENTUAL DESCONTO PERCENTUAL_ACRESCIMO ACRESCIMO due
    };
    using C = TCampoDesconto;
    struct Caso {
        const char *nome;
        const char *subtotal;
        std::vector<Passo> passos;
    };
    const Caso casos[] = {
        {"10 % on 80 with a fee of 5", "80", {{C::PercentualDesconto, "10", nullptr, "10,00 8,00 0,00 0,00 77,00"}}},
        {"a value gives its percentage", "80", {{C::Desconto, "6", nullptr, "7,50 6,00 0,00 0,00 79,00"}}},
        {"surcharge after a discount", "80",
         {{C::Desconto, "8", nullptr, "10,00 8,00 0,00 0,00 77,00"},
          {C::PercentualAcrescimo, "5", "VOCÊ JÁ DEU DESCONTO", "10,00 8,00 0,00 0,00 77,00"},
          {C::Acrescimo, "0", nullptr, "10,00 8,00 0,00 0,00 77,00"}}},
        {"discount after a surcharge", "80",
         {{C::PercentualAcrescimo, "12,5", nullptr, "0,00 0,00 12,50 10,00 95,00"},
          {C::Desconto, "3", "VOCÊ JÁ CALCULOU O ACRESCIMO", "0,00 0,00 12,50 10,00 95,00"},
          {C::PercentualAcrescimo, "0", nullptr, "0,00 0,00 0,00 0,00 85,00"},
          {C::Desconto, "3", nullptr, "3,75 3,00 0,00 0,00 82,00"}}},
        {"a subtotal of 0 divides by nothing", "0",
         {{C::Acrescimo, "2", nullptr, "0,00 0,00 0,00 2,00 7,00"}}},
        {"a negative or too big discount", "80",
         {{C::Desconto, "-1", "VALOR INVÁLIDO", "0,00 0,00 0,00 0,00 85,00"},
          {C::PercentualDesconto, "101", "VALOR INVÁLIDO", "0,00 0,00 0,00 0,00 85,00"},
          {C::Desconto, "80", nullptr, "100,00 80,00 0,00 0,00 5,00"},
          {C::Acrescimo, "-1", "VOCÊ JÁ DEU DESCONTO", "100,00 80,00 0,00 0,00 5,00"}}},
        {"cents rounded half away from zero", "33,33", {{C::PercentualDesconto, "15", nullptr, "15,00 5,00 0,00 0,00 33,33"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TVendaPagamento v;
        v.subtotal = vpDin(c.subtotal);
        v.taxaEntrega = vpDin("5");
        for (const Passo &s : c.passos) {
            SCOPED_TRACE(s.valor);
            const auto recusa = DefineDescontoAcrescimo(v, s.campo, vpDin(s.valor));
            EXPECT_EQ(recusa.has_value(), s.recusa != nullptr);
            if (recusa && s.recusa) {
                EXPECT_TRUE(recusa->startsWith(QString::fromUtf8(s.recusa))) << recusa->toStdString();
            }
            EXPECT_EQ(QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(v.percentual.format(2), v.desconto.format(2), v.percentualAcrescimo.format(2),
                               v.acrescimo.format(2), v.devido().format(2))
                          .toStdString(),
                      s.depois);
        }
    }
}

TEST(VendaPagamento, TheReceiptDocumentIsTheCustomersDigits)
{
    const std::pair<const char *, const char *> casos[] = {
        {"123.456.789-09", "12345678909"}, {"12.ABC.345/01DE-35", "12ABC34501DE35"}, {"000.000.000-00", nullptr},
        {"00.000.000/0000-00", nullptr},   {"  ", nullptr},                           {"", nullptr},
    };
    for (const auto &[cnpj, doc] : casos) {
        const auto r = DocumentoDaNota(QString::fromLatin1(cnpj));
        EXPECT_EQ(r.value_or(QStringLiteral("<none>")).toStdString(), doc ? doc : "<none>") << cnpj;
    }
}

} // namespace
} // namespace tavo::test
