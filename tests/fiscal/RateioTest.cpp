// Spreading a value over lines by their values, and a percentage rounded to the cent.

#include "Rateio.h"

#include "TestDatabase.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace tavo::test {
namespace {

QString partes(const std::vector<Currency> &v)
{
    QStringList t;
    for (Currency c : v)
        t << c.format(2);
    return t.join(QLatin1Char(' '));
}

TEST(Rateio, PartesProporcionaisSomamOValorExato)
{
    struct Caso
    {
        const char *valor;
        std::vector<const char *> pesos;
        const char *esperado;
    };
    const Caso casos[] = {
        {"10,00", {"10,00", "10,00", "10,00"}, "3,33 3,34 3,33"},      // the equal split lost a cent
        {"10,00", {"50,00", "30,00", "20,00"}, "5,00 3,00 2,00"},
        {"1,00", {"0,50", "99,50"}, "0,01 0,99"},                    // a cheap line gets a cheap share
        {"0,05", {"1,00", "1,00", "1,00"}, "0,02 0,01 0,02"},          // halves away from zero
        {"7,00", {"0,00", "0,00"}, "0,00 7,00"},                       // no weight: all on the last
        {"0,00", {"3,00", "4,00"}, "0,00 0,00"},
        {"5,00", {"12,34"}, "5,00"},
        {"-3,00", {"1,00", "2,00"}, "-1,00 -2,00"},
    };
    for (const Caso &c : casos) {
        std::vector<Currency> pesos;
        for (const char *p : c.pesos)
            pesos.push_back(money(p));
        const std::vector<Currency> r = rateiaProporcional(money(c.valor), pesos);
        EXPECT_EQ(partes(r), QString::fromLatin1(c.esperado)) << c.valor;
        Currency soma;
        for (Currency x : r)
            soma += x;
        EXPECT_EQ(soma, money(c.valor)) << c.valor;
    }
    EXPECT_TRUE(rateiaProporcional(money("1,00"), {}).empty());

    // Many equal lines: every share within a cent of 2,00 ÷ 30, none negative.
    const std::vector<Currency> r = rateiaProporcional(money("2,00"), std::vector<Currency>(30, money("45,90")));
    Currency soma;
    for (Currency x : r) {
        EXPECT_TRUE(x == money("0,06") || x == money("0,07")) << x.format(2).toStdString();
        soma += x;
    }
    EXPECT_EQ(soma, money("2,00"));
}

TEST(Rateio, PercentualArredondadoDoProdutoExato)
{
    EXPECT_EQ(percentualArredondado(money("10,00"), money("18")), money("1,80"));
    EXPECT_EQ(percentualArredondado(money("12,50"), money("1")), money("0,13")) << "0,125 half away from zero";
    EXPECT_EQ(percentualArredondado(money("0,99"), money("0,65")), money("0,01"));      // 0,006435
    EXPECT_EQ(percentualArredondado(money("33,33"), money("13,45")), money("4,48"));    // 4,482885
    EXPECT_EQ(percentualArredondado(money("10,00"), money("0")), money("0,00"));
    EXPECT_EQ(percentualArredondado(money("100,00"), money("0,0049")), money("0,00"));
}

} // namespace
} // namespace tavo::test
