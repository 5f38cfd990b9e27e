// The recipient's rules without the window: the CNPJ/CPF mask as it is typed, and the
// registry's company taken all or nothing.

#include "IdentificacaoNFCe.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

TEST(IdentificacaoNFCe, MasksTheDocumentByItsLength)
{
    const std::pair<const char *, const char *> casos[] = {
        {"52998224725", "529.982.247-25"},
        {"529.982.247-25", "529.982.247-25"},
        {"12345678000195", "12.345.678/0001-95"},
        {"123456780001", "12.345.678/0001"},       // 12: a partial CNPJ, sent to the registry
        {"1234567800019", "12.345.678/0001-9"},
        {"12abc34500/01-95", "12.ABC.345/0001-95"},  // the alphanumeric CNPJ
        {"", ""},
    };
    for (const auto &[digitado, mostrado] : casos) {
        SCOPED_TRACE(digitado);
        EXPECT_EQ(TIdentificacaoNFCe::ComMascara(QString::fromUtf8(digitado)).toStdString(), mostrado);
    }
    EXPECT_EQ(TIdentificacaoNFCe::SemMascara(QStringLiteral("12.abc.345/0001-95")).toStdString(), "12ABC345000195");
    EXPECT_GE(TIdentificacaoNFCe::ComMascara(QStringLiteral("123456780001")).size(), TIdentificacaoNFCe::TamanhoCNPJ);
    EXPECT_LT(TIdentificacaoNFCe::ComMascara(QStringLiteral("52998224725")).size(), TIdentificacaoNFCe::TamanhoCNPJ);
}

TEST(IdentificacaoNFCe, TakesTheRegistrysCompanyWholeOrNotAtAll)
{
    TConsultaCNPJ c;
    c.cnpj = QStringLiteral("12345678000195");
    c.razao = QStringLiteral("PORTO ALIMENTOS LTDA");
    c.logradouro = QStringLiteral("AV. PRESIDENTE VARGAS");
    c.numero = QStringLiteral("1000");
    c.bairro = QStringLiteral("CAMPINA");
    c.codigoCidade = QStringLiteral("abc");
    c.cidade = QStringLiteral("Belém");
    c.uf = QStringLiteral("PA");
    c.cep = QStringLiteral("66017000");
    c.telefone = QStringLiteral("(91) 3222-1000");
    TDestinatarioNFCe d;
    d.CNPJ_CPF = QStringLiteral("12.345.678/0001-95");
    d.RAZAO = QStringLiteral("ANTES");
    const TDestinatarioNFCe antes = d;
    for (const char *codigo : {"abc", "", "15014O2"}) {
        c.codigoCidade = QLatin1String(codigo);
        EXPECT_FALSE(TIdentificacaoNFCe::AplicaRegistro(c, d)) << codigo;
        EXPECT_EQ(d, antes);
    }
    c.codigoCidade = QStringLiteral("1501402");
    ASSERT_TRUE(TIdentificacaoNFCe::AplicaRegistro(c, d));
    EXPECT_EQ(d.CNPJ_CPF, antes.CNPJ_CPF);
    EXPECT_EQ(d.RAZAO, c.razao);
    EXPECT_EQ(d.CODMUN, 1501402);
    EXPECT_EQ(d.MUNICIPIO, QStringLiteral("Belém"));
    EXPECT_EQ(d.FONE, QStringLiteral("9132221000"));
    EXPECT_EQ(d.ENDERECO + d.NUMERO + d.BAIRRO + d.UF + d.CEP, QStringLiteral("AV. PRESIDENTE VARGAS1000CAMPINAPA66017000"));
}

} // namespace
} // namespace tavo::test
