// The tests' printouts: what the fiscal module's tests rely on.

#include "danfe/DanfeFalso.h"

#include <gtest/gtest.h>

namespace {

using namespace tavo;
using namespace tavo::danfe;

TEST(DanfeFalso, RecordsEachPrintoutAndFailsWhenAsked)
{
    DanfeFalso falso;
    DanfeRenderer &danfe = falso;
    nfe::NotaLida nota;
    nota.nota.chave = QStringLiteral("35261212345678000195650010000012341026258826");
    AjustesBobina bobina;
    bobina.cancelada = true;
    danfe.imprimeBobina(nota, bobina);
    AjustesA4 a4;
    a4.pastaPdf = QStringLiteral("/tmp/pdf");
    EXPECT_EQ(danfe.pdfA4(nota, a4), "/tmp/pdf/" + nota.nota.chave + "-nfe.pdf");
    ASSERT_EQ(falso.chamadas.size(), 2);
    EXPECT_EQ(falso.chamadas[0].saida, DanfeFalso::Saida::Bobina);
    EXPECT_TRUE(falso.chamadas[0].bobina.cancelada);
    EXPECT_EQ(falso.chamadas[1].saida, DanfeFalso::Saida::PdfA4);
    CartaCorrecaoLida carta;
    carta.chave = nota.nota.chave;
    carta.sequencia = 3;
    EXPECT_EQ(danfe.pdfCartaCorrecao(carta, a4), "/tmp/pdf/" + nota.nota.chave + "-cce-3.pdf");
    EXPECT_EQ(falso.chamadas.takeLast().saida, DanfeFalso::Saida::PdfCartaCorrecao);
    falso.erro = QStringLiteral("Impressora desligada.");
    EXPECT_THROW(danfe.imprimeA4(nota, a4), ErroDanfe);
    EXPECT_EQ(falso.chamadas.size(), 2);
}

} // namespace
