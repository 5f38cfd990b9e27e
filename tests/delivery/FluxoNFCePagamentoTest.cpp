// F4 on the payment screen to the authorised NFC-e: the payment recorded, the NFC-e window
// opened over it with the payment as chosen, F6, the receipt authorised by the fake authority.

#include "../fiscal/FluxoNFCe.h"
#include "PassosNFCeJanela.h"

#include "EfeitosPagamentoTela.h"
#include "FormGerarNFCe.h"
#include "FormReceberPagamento.h"
#include "ModuloTest.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// The screen's own effects, but the order note, which is not what this test is about.
class FakeEfeitosSemNota : public TEfeitosPagamentoTela
{
public:
    using TEfeitosPagamentoTela::TEfeitosPagamentoTela;
    void imprimePedido(int, int) override {}
};

class FluxoNFCePagamentoTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        fluxo = std::make_unique<FluxoNFCe>(*dados, std::make_unique<TPassosNFCePrograma>());
        sql(QStringLiteral("UPDATE EMPRESA SET ID_CAIXA_GERAL = 1, ID_PLANO_VENDA = 5, CHECA_LIMITE = 'N', "
                           "ENVIAR_WHATSAPP = 'N' WHERE CODIGO = 1"));
        sql(QStringLiteral("UPDATE FORMA_PAGAMENTO SET TECLA = 'A', DIAS = 0, PARCELAS = 1, FKCONTADESTINO = 0"));
        sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = 1"));
        dados->idUsuario = 4;
        dados->idCaixa = 6;
        dados->qryEmpresa.open();
        // Two pizzas, 24,00.
        fluxo->pedido(1, {{1, "2", "12,00", "24,00"}});
    }

    void TearDown() override
    {
        tela.reset();
        fluxo.reset();
        ModuloTest::TearDown();
    }

    std::unique_ptr<FluxoNFCe> fluxo;
    std::unique_ptr<Ttela_receber_pagamento> tela;
    ui::FakeDialogs dialogos;
};

TEST_F(FluxoNFCePagamentoTest, F4EndsWithTheAuthorisedReceipt)
{
    FakeEfeitosSemNota efeitos(nullptr);
    tela = std::make_unique<Ttela_receber_pagamento>(*dados, &efeitos);
    tela->FID_Usuario = 4;
    ASSERT_TRUE(tela->AbreVenda(1));
    tela->show();
    QApplication::setActiveWindow(tela.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(tela.get()));

    QString titulo;
    dialogos.onWindow(QStringLiteral("FormGerarNFCe"), [&](QDialog &d) {
        auto &janela = static_cast<TFormGerarNFCe &>(d);
        titulo = janela.windowTitle();
        QTest::keyClick(&janela, Qt::Key_F6);
        EXPECT_TRUE(janela.vFinalizou) << dialogos.texts().join(u'\n').toStdString();
    });
    // 50,00 in cash for 24,00, then F4.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A);
    tela->edt_valor_recebido->clear();
    QTest::keyClicks(tela->edt_valor_recebido, QStringLiteral("5000"));
    QTest::keyClick(tela->edt_valor_recebido, Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);

    EXPECT_EQ(dialogos.windowsShown(), QStringList{QStringLiteral("FormGerarNFCe")});
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(titulo, QStringLiteral("Pagamento - Venda N°:000001"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO || '|' || NUMERO FROM NFCE_MASTER WHERE FK_VENDA = 1")),
              QStringList{QStringLiteral("T|100")});
    // The document carries the cash tendered and the change the screen gave.
    const QByteArray xml = coluna(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = 1")).value(0).toUtf8();
    EXPECT_TRUE(xml.contains("<vPag>50.00</vPag>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<vTroco>26.00</vTroco>"));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO || '|' || NECF FROM VENDAS_MASTER WHERE CODIGO = 1")),
              QStringList{QStringLiteral("F|100")});
    EXPECT_FALSE(fluxo->impresso().isEmpty());
}

} // namespace
} // namespace tavo::test
