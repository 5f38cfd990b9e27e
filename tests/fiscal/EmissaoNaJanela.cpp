#include "EmissaoNaJanela.h"

#include "PassosNFCeJanela.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace tavo::test {

void EmissaoNaJanela::SetUp()
{
    ModuloTest::SetUp();
    fluxo = std::make_unique<FluxoNFCe>(*dados, std::make_unique<TPassosNFCePrograma>());
}

void EmissaoNaJanela::TearDown()
{
    janela.reset();
    fluxo.reset();
    ModuloTest::TearDown();
}

bool EmissaoNaJanela::emite(int venda)
{
    janela = std::make_unique<TFormGerarNFCe>(*dados, fluxo->pagamento(venda));
    janela->show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
    dialogos.clear();
    QTest::keyClick(janela.get(), Qt::Key_F6);
    EXPECT_TRUE(janela->btnFinalizarTransmitir->isEnabled());
    return janela->vFinalizou && !janela->isVisible();
}

} // namespace tavo::test
