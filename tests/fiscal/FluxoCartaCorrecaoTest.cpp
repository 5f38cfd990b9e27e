// The correction letter as the module sends it: the real engine against the fake tax authority,
// the event registered, and its printout laid out on A4 from the processed event.

#include "FluxoNFCe.h"
#include "PassosNFCeJanela.h"

#include "../platform/nfe/Fixtures.h"
#include "ErroDe.h"
#include "ImpressaoDanfeFiscal.h"
#include "ModuloTest.h"
#include "nfe/ChaveAcesso.h"
#include "report/Relatorio.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

class FluxoCartaCorrecaoTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        fluxo = std::make_unique<FluxoNFCe>(*dados, std::make_unique<TPassosNFCePrograma>());
        auto impressao = std::make_unique<ImpressaoDanfeFiscal>(QStringLiteral(TAVO_RESOURCES_DIR));
        impressao->imprimeNo(&sink);
        fluxo->nfe.setImpressao(std::move(impressao));
        // An NF-e of the company (its CNPJ in the key).
        nfe::NotaFiscal n = nfe::teste::nota(nfe::teste::Caso::NfeNormalCnpj);
        nfe::preencheChave(n);
        chave = n.chave;
    }

    void TearDown() override
    {
        fluxo.reset();
        ModuloTest::TearDown();
    }

    std::unique_ptr<FluxoNFCe> fluxo;
    report::SinkImpressao sink;
    QString chave;
};

TEST_F(FluxoCartaCorrecaoTest, TheRegisteredLetterIsPrintedFromTheProcessedEvent)
{
    const QString texto = QStringLiteral("O numero do endereco do destinatario e 100, nao 10.");
    fluxo->sefaz.responde(135);
    EXPECT_TRUE(fluxo->nfe.CartaCorrecao(chave, QStringLiteral("12.345.678/0001-95"), 3, texto, QStringLiteral("NFe")));

    const QList<RequisicaoSefaz> pedidos = fluxo->sefaz.requisicoes();
    ASSERT_FALSE(pedidos.isEmpty());
    EXPECT_EQ(pedidos.last().servico, "NFeRecepcaoEvento4");
    ASSERT_EQ(sink.paginas.size(), 1);
    const QString impresso = sink.texto().simplified();
    for (const QString &esperado :
         {QStringLiteral("CARTA DE CORREÇÃO ELETRÔNICA"), QStringLiteral("CC-e sequência 3"), chave.left(4),
          QStringLiteral("PIZZARIA TESTE LTDA"),
          QStringLiteral("135260000000001"), QStringLiteral("135 - Evento registrado e vinculado a NF-e"), texto})
        EXPECT_TRUE(impresso.contains(esperado)) << esperado.toStdString() << "\n" << impresso.toStdString();

    // A refused letter prints nothing and says the authority's reason.
    sink.paginas.clear();
    fluxo->sefaz.responde(573);
    EXPECT_EQ(erroDe([&] {
                  fluxo->nfe.CartaCorrecao(chave, QStringLiteral("12.345.678/0001-95"), 3, texto, QStringLiteral("NFe"));
              }),
              QStringLiteral("Erro:\nRejeicao: Duplicidade de Evento"));
    EXPECT_TRUE(sink.paginas.isEmpty());
}

} // namespace
} // namespace tavo::test
