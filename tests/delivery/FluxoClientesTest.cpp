// The customer flow an attendant goes through, with every piece real: the search finds nobody,
// F2 opens the record on a new person with the typed name, the postal code fills the address
// from a local postal-code service, the main address is made, F5 saves; back in the search the
// new customer is listed and F3 hands it over with its address.

#include "CadastroPessoa.h"
#include "DMRotinas.h"
#include "FormCadastroPessoa.h"
#include "FormPesquisaCliente.h"
#include "ModuloTest.h"
#include "ModulosDelivery.h"
#include "LocalHttpServer.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

const QByteArray RespostaCep =
    R"({"cep": "01001-000", "logradouro": "Praça da Sé", "complemento": "lado ímpar", "bairro": "Sé",
        "localidade": "São Paulo", "uf": "SP", "ibge": "3550308"})";

class FluxoClientesTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        sql(QStringLiteral("insert into CIDADE (CODIGO, DESCRICAO, UF, CODUF) values (3550308, 'SÃO PAULO', 'SP', 35)"));
        rotinas = std::make_unique<TDMRotinas>();
        DMRotinas = rotinas.get();
    }

    void TearDown() override
    {
        busca.reset();
        DMRotinas = nullptr;
        rotinas.reset();
        ModuloTest::TearDown();
    }

    // Typed character by character where the focus is, accents included.
    static void digita(const QString &texto)
    {
        for (const QChar c : texto)
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_unknown, QString(c),
                                Qt::NoModifier);
    }

    static void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    // Into a field, then Tab out of it, as the attendant fills a form.
    static void preenche(QLineEdit *campo, const QString &texto)
    {
        campo->setFocus();
        campo->selectAll();
        digita(texto);
        tecla(Qt::Key_Tab);
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TDMRotinas> rotinas;
    std::unique_ptr<TFormPesquisaCliente> busca;
};

TEST_F(FluxoClientesTest, ANewCustomerRegisteredFromTheSearchIsChosenWithItsAddress)
{
    LocalHttpServer servicoCep(respostaHttp(200, RespostaCep));
    rotinas->UrlCep = servicoCep.url("/ws/{CEP}/json/");

    dialogos.onWindow(QStringLiteral("FormCadastroPessoa"), [](QDialog &d) {
        auto &ficha = static_cast<TFormCadastroPessoa &>(d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&ficha));
        EXPECT_EQ(ficha.DBEditNome->text(), QStringLiteral("JOANA D'AVILA"));
        preenche(ficha.DBEditCEP, QStringLiteral("01001000"));
        ficha.DBEditCEP->setFocus();
        tecla(Qt::Key_F2);
        EXPECT_EQ(ficha.DBEditEndereco->text(), QStringLiteral("PRAÇA DA SÉ"));
        preenche(ficha.DBEditNumero, QStringLiteral("10"));
        preenche(ficha.DBEditCelular1, QStringLiteral("11987654321"));
        ASSERT_TRUE(ficha.btnEnderecoPrincipal->isEnabled());
        QTest::mouseClick(ficha.btnEnderecoPrincipal, Qt::LeftButton);
        EXPECT_FALSE(ficha.btnEnderecoPrincipal->isEnabled()) << "one main address";
        tecla(Qt::Key_F5);
        EXPECT_EQ(ficha.result(), QDialog::Accepted);
    });

    busca = std::make_unique<TFormPesquisaCliente>(*dados);
    busca->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(busca.get()));
    digita(QStringLiteral("joana d'avila"));
    ASSERT_EQ(busca->Clientes.rowCount(), 0);
    tecla(Qt::Key_F2);
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(servicoCep.recebido.startsWith("GET /ws/01001000/json/ "));

    // Saved and committed: the other terminal sees the person and its address.
    const std::int64_t codigo = scalar(conn, QStringLiteral("select CODIGO from PESSOA where RAZAO = 'JOANA D''AVILA'"));
    EXPECT_EQ(scalar(conn, QStringLiteral("select CODMUN from PESSOA where CODIGO = %1").arg(codigo)), 3550308);
    EXPECT_EQ(scalar(conn, QStringLiteral("select count(*) from PESSOA where CODIGO = %1 and WHATSAPP = '11987654321' "
                                          "and BAIRRO = 'SÉ' and CEP = '01001000'").arg(codigo)), 1);
    const std::int64_t endereco = scalar(conn, QStringLiteral("select CODIGO from ENDERECO where FK_PESSOA = %1").arg(codigo));

    ASSERT_EQ(busca->Clientes.rowCount(), 1) << "the search ran again";
    busca->edt_pesquisa->setFocus();
    tecla(Qt::Key_F3);
    EXPECT_EQ(busca->vTipoFecha, 1);
    EXPECT_EQ(busca->clienteEscolhido, codigo);
    EXPECT_EQ(busca->enderecoEscolhido, endereco);
}

} // namespace
} // namespace tavo::test
