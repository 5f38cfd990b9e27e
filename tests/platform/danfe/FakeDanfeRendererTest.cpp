// The tests' printouts: what the fiscal module's tests rely on.

#include "danfe/FakeDanfeRenderer.h"

#include <gtest/gtest.h>

namespace {

using namespace tavo;
using namespace tavo::danfe;

TEST(FakeDanfeRenderer, RecordsEachPrintoutAndFailsWhenAsked)
{
    FakeDanfeRenderer fake;
    DanfeRenderer &danfe = fake;
    nfe::NotaLida nota;
    nota.nota.chave = QStringLiteral("35261212345678000195650010000012341026258826");
    AjustesBobina bobina;
    bobina.cancelada = true;
    danfe.imprimeBobina(nota, bobina);
    AjustesA4 a4;
    a4.pastaPdf = QStringLiteral("/tmp/pdf");
    EXPECT_EQ(danfe.pdfA4(nota, a4), "/tmp/pdf/" + nota.nota.chave + "-nfe.pdf");
    ASSERT_EQ(fake.chamadas.size(), 2);
    EXPECT_EQ(fake.chamadas[0].saida, FakeDanfeRenderer::Saida::Bobina);
    EXPECT_TRUE(fake.chamadas[0].bobina.cancelada);
    EXPECT_EQ(fake.chamadas[1].saida, FakeDanfeRenderer::Saida::PdfA4);
    CartaCorrecaoLida carta;
    carta.chave = nota.nota.chave;
    carta.sequencia = 3;
    EXPECT_EQ(danfe.pdfCartaCorrecao(carta, a4), "/tmp/pdf/" + nota.nota.chave + "-cce-3.pdf");
    EXPECT_EQ(fake.chamadas.takeLast().saida, FakeDanfeRenderer::Saida::PdfCartaCorrecao);
    fake.erro = QStringLiteral("Impressora desligada.");
    EXPECT_THROW(danfe.imprimeA4(nota, a4), ErroDanfe);
    EXPECT_EQ(fake.chamadas.size(), 2);
}

} // namespace
