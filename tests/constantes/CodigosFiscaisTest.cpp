// The fiscal codes: each value's stored text as the shared database holds it, the value read
// back from it, and no value for a text the table does not hold.

#include "constantes/AplicativoFiscal.h"
#include "constantes/SituacaoCompra.h"
#include "constantes/SituacaoNFCe.h"
#include "constantes/SituacaoNFe.h"
#include "constantes/SituacaoPix.h"
#include "constantes/TipoChavePix.h"
#include "constantes/TipoImpressora.h"
#include "constantes/TipoPessoa.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <utility>

namespace tavo {
namespace {

template <typename Valor>
using Casos = std::initializer_list<std::pair<Valor, const char *>>;

// Every value round-trips through its text; the unknown texts (an empty one, a letter of no
// value, another case, a text with a space) give none.
template <typename Valor, typename De>
void confere(Casos<Valor> casos, De de, std::initializer_list<const char *> desconhecidos)
{
    for (const auto &[valor, texto] : casos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(Texto(valor), QString::fromUtf8(texto));
        EXPECT_EQ(de(Texto(valor)), valor);
    }
    for (const char *texto : desconhecidos) {
        SCOPED_TRACE(texto);
        EXPECT_EQ(de(QString::fromUtf8(texto)), std::nullopt);
    }
}

TEST(CodigosFiscaisTest, SituacaoDaNFCe)
{
    confere<SituacaoNFCe>({{SituacaoNFCe::Gerada, "G"},
                           {SituacaoNFCe::Aberta, "O"},
                           {SituacaoNFCe::Autorizada, "T"},
                           {SituacaoNFCe::Cancelada, "C"},
                           {SituacaoNFCe::Denegada, "X"},
                           {SituacaoNFCe::Rejeitada, "D"},
                           {SituacaoNFCe::TentativaPendente, "P"},
                           {SituacaoNFCe::Inutilizada, "I"}},
                          SituacaoNFCeDe, {"", "2", "t", "T ", "TT"});
}

TEST(CodigosFiscaisTest, SituacaoDaNFe)
{
    confere<SituacaoNFe>({{SituacaoNFe::Autorizada, "2"}, {SituacaoNFe::Cancelada, "3"}, {SituacaoNFe::Denegada, "6"}},
                         SituacaoNFeDe, {"", "T", "9", "02"});
}

TEST(CodigosFiscaisTest, AplicativoFiscal)
{
    confere<AplicativoFiscal>(
        {{AplicativoFiscal::NFCe, "N"}, {AplicativoFiscal::Sat, "S"}, {AplicativoFiscal::Mfe, "M"}},
        AplicativoFiscalDe, {"", "X", "n", "NS", "SAT"});
}

TEST(CodigosFiscaisTest, SituacaoDaCompra)
{
    confere<SituacaoCompra>({{SituacaoCompra::Finalizada, "F"}, {SituacaoCompra::Cancelada, "C"}}, SituacaoCompraDe,
                            {"", "A", "f"});
}

TEST(CodigosFiscaisTest, TipoDeImpressora)
{
    confere<TipoImpressora>({{TipoImpressora::A4, "1"}, {TipoImpressora::Bobina, "2"}}, TipoImpressoraDe,
                            {"", "0", "3", " 1"});
}

TEST(CodigosFiscaisTest, SituacaoDoPix)
{
    confere<SituacaoPix>({{SituacaoPix::Ativo, "ATIVO"}, {SituacaoPix::Inativo, "INATIVO"}}, SituacaoPixDe,
                         {"", "A", "ativo", "ATIVA"});
}

// The accented capitals come through whole, both ways.
TEST(CodigosFiscaisTest, TipoDePessoa)
{
    confere<TipoPessoa>({{TipoPessoa::Fisica, "FÍSICA"}, {TipoPessoa::Juridica, "JURÍDICA"}}, TipoPessoaDe,
                        {"", "FISICA", "física", "F"});
}

// The window writes the first text of a kind; the older spellings are read as the same kind.
TEST(CodigosFiscaisTest, TipoDeChavePix)
{
    confere<TipoChavePix>({{TipoChavePix::Cpf, "CPF"},
                           {TipoChavePix::Cnpj, "CNPJ"},
                           {TipoChavePix::Celular, "CELULAR"},
                           {TipoChavePix::Email, "EMAIL"},
                           {TipoChavePix::Aleatoria, "ALEATORIA"}},
                          TipoChavePixDe, {"", "cpf", "FONE", "EVP"});
    EXPECT_EQ(TipoChavePixDe(QStringLiteral("TELEFONE")), TipoChavePix::Celular);
    EXPECT_EQ(TipoChavePixDe(QStringLiteral("E-MAIL")), TipoChavePix::Email);
}

} // namespace
} // namespace tavo
