// The receipt of a delivered order and of one taken at the counter, from F6 of the NFC-e window
// to the fake tax authority applying its rule tables: the delivery's recipient asked for before
// anything is numbered, the order's own delivery address, the CPF typed at payment, and a
// normal-regime sale mixing taxed and substituted lines.

#include "FluxoNFCe.h"
#include "PassosNFCeJanela.h"

#include "../platform/nfe/Fixtures.h"
#include "FormGerarNFCe.h"
#include "ModuloTest.h"
#include "nfe/LeitorNFe.h"
#include "nfe/ValidadorSchema.h"
#include "ui/FakeDialogs.h"

#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

QByteArray nfeDaMensagem(const QByteArray &xml)
{
    const qsizetype ini = xml.indexOf("<NFe ");
    const qsizetype fim = xml.indexOf("</NFe>");
    return ini < 0 || fim < ini ? QByteArray() : xml.mid(ini, fim + 6 - ini);
}

class EntregaNFCeTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        fluxo = std::make_unique<FluxoNFCe>(*dados, std::make_unique<TPassosNFCePrograma>());
        fluxo->sefaz.aplicaRegras(true);
        // Customer 7 without a document of record; the order's delivery address is not the
        // customer's own (RUA AUGUSTA).
        sql(QStringLiteral("update PESSOA set CNPJ = '' where CODIGO = 7"));
        sql(QStringLiteral("insert into ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, "
                           "UF, CEP) values (31, 7, 'TRABALHO', 'RUA DOS PINHEIROS', '870', 'PINHEIROS', 3550308, "
                           "'SAO PAULO', 'SP', '05422-001')"));
        fluxo->venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
        sql(QStringLiteral("update VENDAS_MASTER set CPF_NOTA = '' where CODIGO = 1"));
    }

    void TearDown() override
    {
        janela.reset();
        fluxo.reset();
        ModuloTest::TearDown();
    }

    void entregue() { sql(QStringLiteral("update VENDAS_MASTER set ID_ENDERECO = 31 where CODIGO = 1")); }

    void abre()
    {
        janela = std::make_unique<TFormGerarNFCe>(*dados, fluxo->pagamento(1));
        janela->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        dialogos.clear();
    }
    // F6; whether the window closed itself with the receipt issued.
    bool f6()
    {
        QTest::keyClick(janela.get(), Qt::Key_F6);
        return janela->vFinalizou && !janela->isVisible();
    }

    // F5 saves the recipient being typed and F6 issues the receipt: the document authorised.
    QByteArray gravaEEmite()
    {
        QTest::keyClick(janela.get(), Qt::Key_F5);
        dialogos.clear();
        const bool emitida = f6();
        EXPECT_TRUE(emitida) << dialogos.texts().join(u'\n').toStdString();
        return emitida ? autorizado() : QByteArray();
    }

    QString umValor(const QString &sql) { return coluna(sql).value(0); }
    // The one document the authority was asked to authorise, checked: the schemas take it and
    // its signature is the company's.
    QByteArray autorizado()
    {
        QList<RequisicaoSefaz> envios;
        for (const RequisicaoSefaz &r : fluxo->sefaz.requisicoes())
            if (r.servico == "NFeAutorizacao4")
                envios << r;
        EXPECT_EQ(envios.size(), 1);
        if (envios.isEmpty())
            return {};
        const QByteArray m = envios[0].mensagem;
        EXPECT_EQ(nfe::validaContraSchema(
                      m, QDir(QStringLiteral(TAVO_NFE_SCHEMAS)).filePath(QStringLiteral("enviNFe_v4.00.xsd"))),
                  QStringList());
        QByteArray saida;
        EXPECT_TRUE(FluxoNFCe::assinaturaConfere(nfeDaMensagem(m), &saida)) << saida.toStdString();
        EXPECT_EQ(FakeSefaz::regraNFCe(m), 0);
        EXPECT_EQ(umValor(QStringLiteral("select SITUACAO from NFCE_MASTER where FK_VENDA = 1")), "T");
        return m;
    }

    std::unique_ptr<FluxoNFCe> fluxo;
    std::unique_ptr<TFormGerarNFCe> janela;
    ui::FakeDialogs dialogos;
};

// A delivered order without the recipient's CPF: F6 says so and opens the recipient before any
// row or number; with the CPF typed and saved the receipt is a home delivery to the order's
// address, which the authority's rules 787 and 788 accept.
TEST_F(EntregaNFCeTest, EntregaSemCpfPedeODocumentoAntesDeNumerar)
{
    entregue();
    abre();
    EXPECT_EQ(janela->dbe_endereco->text(), "RUA DOS PINHEIROS") << "the window shows where the order goes";
    EXPECT_EQ(janela->dbe_bairro->text(), "PINHEIROS");
    EXPECT_TRUE(janela->dbe_cpf->text().isEmpty());

    EXPECT_FALSE(f6());
    EXPECT_EQ(dialogos.texts(), QStringList{TIdentificacaoNFCe::MsgEntregaSemDocumento()});
    EXPECT_TRUE(janela->Identificando()) << "the recipient is opened for the document";
    EXPECT_TRUE(janela->pnlDestinatario->isEnabled());
    EXPECT_TRUE(janela->dbe_cpf->hasFocus());
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from NFCE_MASTER")), "0") << "nothing numbered";
    EXPECT_TRUE(fluxo->sefaz.requisicoes().isEmpty()) << "no round trip";

    QTest::keyClicks(janela->dbe_cpf, QStringLiteral("52998224725"));
    dialogos.clear();
    QTest::keyClick(janela.get(), Qt::Key_F5);
    EXPECT_EQ(dialogos.texts(), QStringList{TFormGerarNFCe::MsgGravado()});
    dialogos.clear();
    ASSERT_TRUE(f6()) << dialogos.texts().join(u'\n').toStdString();

    const QByteArray m = autorizado();
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("indPres")), "4");
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("CPF")), "52998224725");
    EXPECT_TRUE(m.contains("<enderDest><xLgr>RUA DOS PINHEIROS</xLgr><nro>870</nro><xBairro>PINHEIROS</xBairro>"))
        << m.toStdString();
    EXPECT_FALSE(m.contains("RUA AUGUSTA")) << "not the customer's own address";
}

// A customer found by the CPF typed (or a company by its CNPJ) brings its name and document; a
// delivered order's recipient stays at the delivery address.
TEST_F(EntregaNFCeTest, UmClienteProcuradoFicaNoEnderecoDeEntrega)
{
    entregue();
    sql(QStringLiteral("insert into PESSOA (CODIGO, RAZAO, CNPJ, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CLI) "
                       "values (8, 'JOSE LIMA', '111.444.777-35', 'AV ANGELICA', '10', 'HIGIENOPOLIS', 3550308, "
                       "'SAO PAULO', 'SP', 'S')"));
    abre();
    QTest::keyClick(janela.get(), Qt::Key_F5);
    janela->dbe_cpf->clear();
    QTest::keyClicks(janela->dbe_cpf, QStringLiteral("11144477735"));
    janela->spb_pesquisa->click();
    EXPECT_EQ(janela->dbe_razao->text(), "JOSE LIMA");
    EXPECT_EQ(janela->dbe_endereco->text(), "RUA DOS PINHEIROS");
    EXPECT_EQ(janela->dbe_numero->text(), "870");
    const QByteArray m = gravaEEmite();
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("CPF")), "11144477735");
    EXPECT_TRUE(m.contains("<enderDest><xLgr>RUA DOS PINHEIROS</xLgr>")) << m.toStdString();
}

// A delivered order whose address lacks its city code: asked for, like the document.
TEST_F(EntregaNFCeTest, EntregaSemEnderecoCompletoPedeOEndereco)
{
    entregue();
    sql(QStringLiteral("update ENDERECO set CODMUN = null where CODIGO = 31"));
    sql(QStringLiteral("update VENDAS_MASTER set CPF_NOTA = '529.982.247-25' where CODIGO = 1"));
    abre();
    EXPECT_FALSE(f6());
    EXPECT_EQ(dialogos.texts(), QStringList{TIdentificacaoNFCe::MsgEntregaSemEndereco()});
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from NFCE_MASTER")), "0");

    QTest::keyClicks(janela->dbe_codmun, QStringLiteral("3550308"));
    const QByteArray m = gravaEEmite();
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("indPres")), "4");
    EXPECT_TRUE(m.contains("<xBairro>PINHEIROS</xBairro><cMun>3550308</cMun>")) << m.toStdString();
}

// An order taken at the counter without a CPF: a sale in person with no recipient, accepted.
TEST_F(EntregaNFCeTest, BalcaoSemCpfSaiSemDestinatario)
{
    abre();
    EXPECT_EQ(janela->dbe_endereco->text(), "RUA AUGUSTA") << "the customer's own address";
    ASSERT_TRUE(f6()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    const QByteArray m = autorizado();
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("indPres")), "1");
    EXPECT_FALSE(m.contains("<dest>"));
}

// The CPF typed on the payment screen is the window's recipient; when the customer of record
// has another document, the customer's name and address go no more with it.
TEST_F(EntregaNFCeTest, CpfDaTelaDePagamentoNoDestinatario)
{
    sql(QStringLiteral("update VENDAS_MASTER set CPF_NOTA = '52998224725' where CODIGO = 1"));
    abre();
    EXPECT_EQ(janela->dbe_cpf->text(), "529.982.247-25");
    EXPECT_EQ(janela->dbe_razao->text(), "MARIA SOUZA") << "a customer without a document of record keeps the name";
    janela.reset();

    sql(QStringLiteral("update PESSOA set CNPJ = '111.444.777-35' where CODIGO = 7"));
    abre();
    EXPECT_EQ(janela->dbe_cpf->text(), "529.982.247-25");
    EXPECT_TRUE(janela->dbe_razao->text().isEmpty());
    EXPECT_TRUE(janela->dbe_endereco->text().isEmpty());
    ASSERT_TRUE(f6()) << dialogos.texts().join(u'\n').toStdString();
    const QByteArray m = autorizado();
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("CPF")), "52998224725");
    EXPECT_EQ(nfe::teste::valorXml(m, QStringLiteral("indPres")), "1");
}

// The normal regime with a taxed line (CST 00) and a substituted one (CST 060, its product
// with a rate): ICMS base and value only on the taxed line, the totals the items' sums, which
// rules 531 and 532 accept.
TEST_F(EntregaNFCeTest, RegimeNormalComCst00E060)
{
    sql(QStringLiteral("update EMPRESA set CRT = 3 where CODIGO = 1"));
    sql(QStringLiteral("update PRODUTO set ALIQ_ICM = 12 where CODIGO = 2"));
    abre();
    ASSERT_TRUE(f6()) << dialogos.texts().join(u'\n').toStdString();
    const QByteArray m = autorizado();
    EXPECT_TRUE(m.contains("<ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>24.00</vBC><pICMS>18.00</pICMS>"
                           "<vICMS>4.32</vICMS></ICMS00>"))
        << m.toStdString();
    EXPECT_TRUE(m.contains("<ICMS60><orig>2</orig><CST>60</CST></ICMS60>")) << m.toStdString();
    EXPECT_TRUE(m.contains("<ICMSTot><vBC>24.00</vBC><vICMS>4.32</vICMS>")) << m.toStdString();
    EXPECT_EQ(umValor(QStringLiteral("select BASEICMS || ' ' || TOTALICMS from NFCE_MASTER where FK_VENDA = 1")),
              "24.00 4.32");
}

// A line the authority would refuse stops F6 with the product and the code named, before a row
// or a number; corrected, the same F6 issues the receipt under the first number.
TEST_F(EntregaNFCeTest, UmaLinhaRecusadaParaOF6AntesDoNumero)
{
    sql(QStringLiteral("update PRODUTO set CODBARRA = '7891000100104' where CODIGO = 1"));
    abre();
    EXPECT_FALSE(f6());
    ASSERT_EQ(dialogos.texts().size(), 1);
    EXPECT_TRUE(dialogos.texts().value(0).contains(
        QStringLiteral("Produto 1 - PIZZA MUSSARELA: GTIN inválido: o dígito verificador do código \"7891000100104\"")))
        << dialogos.texts().value(0).toStdString();
    EXPECT_TRUE(janela->btnFinalizarTransmitir->isEnabled());
    EXPECT_EQ(umValor(QStringLiteral("select count(*) from NFCE_MASTER")), "0");
    EXPECT_TRUE(fluxo->sefaz.requisicoes().isEmpty());

    sql(QStringLiteral("update PRODUTO set CODBARRA = '7891000100103' where CODIGO = 1"));
    dialogos.clear();
    ASSERT_TRUE(f6()) << dialogos.texts().join(u'\n').toStdString();
    autorizado();
    EXPECT_EQ(umValor(QStringLiteral("select NUMERO from NFCE_MASTER where FK_VENDA = 1")), "100");
}

// A sale with a delivery fee of 5,00, at the counter or delivered, in either regime: the fake
// authority, with every rule of its table, authorises what F6 sends. At the counter nothing is
// transported (modFrete 9, no carrier, no indIntermed) and the fee is another charge; a home
// delivery declares it as freight, the shop its carrier. In the normal regime the taxed line's
// ICMS base holds its share of the fee.
struct CasoTaxa
{
    int crt;
    bool entrega;
};

class TaxaDeEntregaNFCeTest : public EntregaNFCeTest, public ::testing::WithParamInterface<CasoTaxa>
{
};

TEST_P(TaxaDeEntregaNFCeTest, AutorizadaComAsRegrasDaSefaz)
{
    const CasoTaxa c = GetParam();
    sql(QStringLiteral("update EMPRESA set CRT = %1 where CODIGO = 1").arg(c.crt));
    sql(QStringLiteral("update VENDAS_MASTER set TAXA_ENTREGA = 5, TOTAL = TOTAL + 5 where CODIGO = 1"));
    sql(QStringLiteral("update VENDAS_FPG set VALOR = VALOR + 5 where VENDAS_MASTER = 1"));
    if (c.entrega) {
        entregue();
        sql(QStringLiteral("update VENDAS_MASTER set CPF_NOTA = '529.982.247-25' where CODIGO = 1"));
    }
    abre();
    ASSERT_TRUE(f6()) << dialogos.texts().join(u'\n').toStdString();
    const QByteArray m = autorizado();
    const nfe::NotaFiscal n = nfe::leXmlNFe(nfeDaMensagem(m)).nota;
    EXPECT_EQ(n.ide.indPres, c.entrega ? 4 : 1);
    EXPECT_EQ(n.ide.indIntermed, c.entrega ? std::optional<int>(0) : std::nullopt);
    EXPECT_EQ(n.transp.modFrete, c.entrega ? 1 : 9);
    EXPECT_EQ(n.transp.transporta.has_value(), c.entrega);
    EXPECT_EQ(n.total.vFrete, c.entrega ? money("5,00") : Currency());
    EXPECT_EQ(n.total.vOutro, c.entrega ? Currency() : money("5,00"));
    EXPECT_EQ(n.total.vNF, money("36,00"));
    // The pizza, 24,00 of 31,00, takes 3,87 of the fee.
    EXPECT_EQ(n.det[0].prod.vFrete + n.det[0].prod.vOutro, money("3,87"));
    EXPECT_EQ(n.total.vBC, money(c.crt == 3 ? "27,87" : "0"));
    EXPECT_EQ(n.total.vICMS, money(c.crt == 3 ? "5,02" : "0"));
    ASSERT_TRUE(n.infRespTec);
    EXPECT_EQ(n.infRespTec->CNPJ, "99888777000100");
}

INSTANTIATE_TEST_SUITE_P(BalcaoEEntrega, TaxaDeEntregaNFCeTest,
                         ::testing::Values(CasoTaxa{1, false}, CasoTaxa{1, true}, CasoTaxa{3, false},
                                           CasoTaxa{3, true}),
                         [](const ::testing::TestParamInfo<CasoTaxa> &i) {
                             return std::string(i.param.entrega ? "Entrega" : "Balcao") + "Crt"
                                    + std::to_string(i.param.crt);
                         });

} // namespace
} // namespace tavo::test
