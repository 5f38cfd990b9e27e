// The texts the printouts share: key groups, documents, numbers, payment forms, wrapping.

#include "danfe/FormatosDanfe.h"

#include <gtest/gtest.h>

namespace {

using namespace tavo;
using namespace tavo::danfe;

TEST(FormatosDanfe, KeyDocumentsNumbersAndQuantities)
{
    EXPECT_EQ(chaveEmGrupos("35261212345678000195650010000012341026258826"),
              "3526 1212 3456 7800 0195 6500 1000 0012 3410 2625 8826");
    EXPECT_EQ(documentoFormatado("12345678000195"), "12.345.678/0001-95");
    EXPECT_EQ(documentoFormatado("123.456.789-09"), "123.456.789-09");
    EXPECT_EQ(documentoFormatado("12345678909"), "123.456.789-09");
    EXPECT_EQ(documentoFormatado("X123"), "X123");
    EXPECT_EQ(numeroNota(1234), "000001234");
    EXPECT_EQ(numeroNota(88, true), "000.000.088");
    EXPECT_EQ(quantidade(*Currency::parse(u"2,000")), "2");
    EXPECT_EQ(quantidade(*Currency::parse(u"0,250")), "0,25");
    EXPECT_EQ(quantidade(*Currency::parse(u"1.500,5")), "1.500,5");
}

TEST(FormatosDanfe, PaymentFormsByCode)
{
    const struct { const char *tPag, *xPag, *esperado; } casos[] = {
        {"01", "", "Dinheiro"},          {"03", "", "Cartão de Crédito"}, {"04", "", "Cartão de Débito"},
        {"17", "", "PIX"},               {"99", "VALE FUNCIONARIO", "VALE FUNCIONARIO"},
        {"99", "  ", "Outros"},          {"77", "", "Outros"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(descricaoPagamento(c.tPag, c.xPag), QString::fromUtf8(c.esperado)) << c.tPag;
}

TEST(FormatosDanfe, WrapsAtSpacesAndCutsLongWords)
{
    EXPECT_EQ(quebraTexto(QStringLiteral("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO"), 20),
              QStringList({"EMITIDA EM AMBIENTE", QStringLiteral("DE HOMOLOGAÇÃO")}));
    EXPECT_EQ(quebraTexto("ab https://example.com/abcdef", 10),
              QStringList({"ab", "https://ex", "ample.com/", "abcdef"}));
    EXPECT_EQ(quebraTexto("linha 1\nlinha  2", 40), QStringList({"linha 1", "linha 2"}));
    EXPECT_TRUE(quebraTexto("", 10).isEmpty());
}

TEST(FormatosDanfe, ConsumerByItsDocument)
{
    nfe::NotaFiscal n;
    EXPECT_EQ(textoConsumidor(n), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
    n.dest = nfe::Destinatario{};
    EXPECT_EQ(textoConsumidor(n), QStringLiteral("CONSUMIDOR NÃO IDENTIFICADO"));
    n.dest->CPF = "12345678909";
    EXPECT_EQ(textoConsumidor(n), "CONSUMIDOR - CPF 123.456.789-09");
    n.dest->xNome = "MARIA";
    EXPECT_EQ(textoConsumidor(n), "CONSUMIDOR - CPF 123.456.789-09 - MARIA");
    n.dest->CPF.clear();
    n.dest->CNPJ = "11222333000181";
    EXPECT_EQ(textoConsumidor(n), "CONSUMIDOR - CNPJ 11.222.333/0001-81 - MARIA");
}

} // namespace
