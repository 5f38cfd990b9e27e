#include <gtest/gtest.h>

#include "constantes/FecharMotoboy.h"
#include "constantes/FlagResumo.h"
#include "constantes/SituacaoAcerto.h"
#include "constantes/SituacaoCaixa.h"
#include "constantes/SituacaoMesa.h"
#include "constantes/SituacaoOrcamento.h"
#include "constantes/SituacaoPagamento.h"
#include "constantes/SituacaoPedido.h"
#include "constantes/SituacaoReceber.h"
#include "constantes/TipoDesconto.h"
#include "constantes/TipoPagamento.h"
#include "constantes/TipoPedido.h"
#include "constantes/TipoReceber.h"

#include <QSet>

#include <functional>
#include <string>
#include <vector>

namespace tavo {
namespace {

// One code: its name, whether every value round-trips through its stored text, and what an
// unknown text gives.
struct Codigo
{
    const char *nome;
    std::function<void()> confereIdaEVolta;
    std::function<bool(QStringView)> conhece;
};

// Every value of the enum (0 to N-1, the table's size) has a text of one letter, no two alike,
// and the text gives the value back.
template <typename Valor, std::size_t N>
Codigo codigo(const char *nome, const codigos::Tabela<Valor, N> &tabela, QString (*texto)(Valor),
              std::optional<Valor> (*de)(QStringView))
{
    return {nome,
            [&tabela, texto, de] {
                QSet<QString> vistos;
                for (std::size_t i = 0; i < N; ++i) {
                    const auto v = static_cast<Valor>(i);
                    const QString t = texto(v);
                    SCOPED_TRACE(t.toStdString());
                    EXPECT_EQ(t.size(), 1);
                    EXPECT_FALSE(vistos.contains(t));
                    vistos.insert(t);
                    EXPECT_EQ(de(t), v);
                }
                EXPECT_EQ(std::size_t(vistos.size()), tabela.size());
            },
            [de](QStringView t) { return de(t).has_value(); }};
}

std::vector<Codigo> codigosVenda()
{
    return {
        codigo("SituacaoPedido", kSituacoesPedido, &Texto, &SituacaoPedidoDe),
        codigo("TipoPedido", kTiposPedido, &Texto, &TipoPedidoDe),
        codigo("TipoDesconto", kTiposDesconto, &Texto, &TipoDescontoDe),
        codigo("TipoPagamento", kTiposPagamento, &Texto, &TipoPagamentoDe),
        codigo("SituacaoPagamento", kSituacoesPagamento, &Texto, &SituacaoPagamentoDe),
        codigo("SituacaoCaixa", kSituacoesCaixa, &Texto, &SituacaoCaixaDe),
        codigo("SituacaoAcerto", kSituacoesAcerto, &Texto, &SituacaoAcertoDe),
        codigo("SituacaoReceber", kSituacoesReceber, &Texto, &SituacaoReceberDe),
        codigo("TipoReceber", kTiposReceber, &Texto, &TipoReceberDe),
        codigo("SituacaoOrcamento", kSituacoesOrcamento, &Texto, &SituacaoOrcamentoDe),
        codigo("SituacaoMesa", kSituacoesMesa, &Texto, &SituacaoMesaDe),
        codigo("FecharMotoboy", kFecharMotoboy, &Texto, &FecharMotoboyDe),
        codigo("FlagResumo", kFlagsResumo, &Texto, &FlagResumoDe),
    };
}

TEST(CodigosVendaTest, EveryValueRoundTripsThroughItsLetter)
{
    for (const Codigo &c : codigosVenda()) {
        SCOPED_TRACE(c.nome);
        c.confereIdaEVolta();
    }
}

// The stored text is taken as it is: empty, blanks around a letter, lower case and two letters
// name nothing (callers trim or raise the case where the column asks for it).
TEST(CodigosVendaTest, AnUnknownTextGivesNone)
{
    for (const Codigo &c : codigosVenda()) {
        SCOPED_TRACE(c.nome);
        for (const char *texto : {"", " ", "?", "Z", " F", "F ", "f", "FF", "x", "a"})
            EXPECT_FALSE(c.conhece(QString::fromLatin1(texto))) << '"' << texto << '"';
    }
}

// The same letter means different things by column: a paid order's letter is, read elsewhere,
// a payment on account, a closed till and a closed settlement.
TEST(CodigosVendaTest, OneLetterIsReadByItsColumn)
{
    const QString pago = Texto(SituacaoPedido::Pago);
    EXPECT_EQ(TipoPagamentoDe(pago), TipoPagamento::Prazo);
    EXPECT_EQ(SituacaoCaixaDe(pago), SituacaoCaixa::Fechado);
    EXPECT_EQ(SituacaoAcertoDe(pago), SituacaoAcerto::Fechado);
    EXPECT_EQ(FecharMotoboyDe(pago), FecharMotoboy::ForaDoQuadro);
    EXPECT_EQ(TipoPagamentoDe(Texto(SituacaoPedido::Aberto)), TipoPagamento::CreditoLojaX);
}

} // namespace
} // namespace tavo
