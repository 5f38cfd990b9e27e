// A sale from the order to the authorised NFC-e with the rules alone, as a program without
// windows would make it: this binary links the delivery and fiscal rules and no Qt Widgets (the
// build's link checks hold the libraries to that; this shows the rules run that way).

#include "../fiscal/FluxoNFCe.h"

#include "EmissaoNFCe.h"
#include "FinalizaPagamento.h"
#include "ModuloTest.h"
#include "PagamentosEscolhidos.h"
#include "VendaPagamento.h"
#include "dialog/FakeMessages.h"

#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

// What finishing asks outside the database, answered without a screen: the NFC-e "window" is
// the emission's rules run at once, as F6 would.
class FakeEfeitosSemTela : public IEfeitosPagamento
{
public:
    FakeEfeitosSemTela(TDados &dados, IPassosNFCe &passos) : m_dados(dados), m_passos(passos) {}

    bool supervisorAutoriza(const QString &) override { return false; }
    bool cobraPix(const TConfiguraPix &, int, Currency, QString &) override { return false; }
    std::optional<TConfiguraPix> pixAtivo() override { return std::nullopt; }
    bool impressoraBobina() override { return false; }
    void abreGaveta() override {}
    void imprimePedido(int, int) override {}
    void janelaNFCe(const TPagamentoNFCe &pagamento) override
    {
        TEmissaoNFCe emissao(m_dados, m_passos);
        resultado = emissao.Emite(pagamento.venda, TDestinatarioNFCe{}, pagamento);
    }
    void enviaMensagem(const QString &, const QString &, const QString &) override {}

    std::optional<TEmissaoNFCe::Resultado> resultado;

private:
    TDados &m_dados;
    IPassosNFCe &m_passos;
};

class VendaSemJanelasTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        fluxo = std::make_unique<FluxoNFCe>(*dados, std::make_unique<TPassosNFCeRegras>());
        sql(QStringLiteral("UPDATE EMPRESA SET ID_CAIXA_GERAL = 1, ID_PLANO_VENDA = 5, CHECA_LIMITE = 'N', "
                           "ENVIAR_WHATSAPP = 'N' WHERE CODIGO = 1"));
        sql(QStringLiteral("UPDATE FORMA_PAGAMENTO SET TECLA = 'A', DIAS = 0, PARCELAS = 1, FKCONTADESTINO = 0"));
        sql(QStringLiteral("UPDATE VENDAS_PARAMETROS SET CLIENTE_PADRAO = 1"));
        dados->idUsuario = 4;
        dados->idCaixa = 6;
        dados->qryEmpresa.open();
    }

    void TearDown() override
    {
        fluxo.reset();
        ModuloTest::TearDown();
    }

    ui::FakeMessages mensagens; // any message of the rules is recorded, none waits
    std::unique_ptr<FluxoNFCe> fluxo;
};

TEST_F(VendaSemJanelasTest, TheOrderPaidInCashEndsWithTheAuthorisedReceipt)
{
    // Two pizzas, 24,00, paid with 50,00 in cash and finished by F4.
    fluxo->pedido(1, {{1, "2", "12,00", "24,00"}});
    const TVendaPagamento venda = *LeVendaPagamento(*dados, 1);
    TPagamentosEscolhidos pagamentos;
    pagamentos.defineFatura(venda.devido());
    const auto formas = FormasPagamentoAtivas(*dados);
    ASSERT_EQ(formas.size(), 1u);
    ASSERT_FALSE(pagamentos.adiciona(formas.front(), *Currency::parse(QStringLiteral("50,00"))).has_value());

    FakeEfeitosSemTela efeitos(*dados, *fluxo->passos);
    TFinalizaPagamento finaliza(*dados, efeitos);
    finaliza.FID_Usuario = 4;
    ASSERT_TRUE(finaliza.Finaliza(TTeclaFinalizar::NFCe, venda, pagamentos))
        << mensagens.texts().join(u'\n').toStdString();

    ASSERT_EQ(efeitos.resultado, TEmissaoNFCe::Resultado::Emitida) << mensagens.texts().join(u'\n').toStdString();
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO || '|' || NUMERO FROM NFCE_MASTER WHERE FK_VENDA = 1")),
              QStringList{QStringLiteral("T|100")});
    const QByteArray xml = coluna(QStringLiteral("SELECT XML FROM NFCE_MASTER WHERE FK_VENDA = 1")).value(0).toUtf8();
    EXPECT_TRUE(xml.contains("<vPag>50.00</vPag>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<vTroco>26.00</vTroco>"));
    EXPECT_TRUE(FluxoNFCe::assinaturaConfere(xml));
    EXPECT_EQ(coluna(QStringLiteral("SELECT SITUACAO || '|' || NECF FROM VENDAS_MASTER WHERE CODIGO = 1")),
              QStringList{QStringLiteral("F|100")});
    // The receipt went to the roll printer, from the rules' own ESC/POS output.
    EXPECT_FALSE(fluxo->impresso().isEmpty());
}

} // namespace
} // namespace tavo::test
