// Saves pictures of the whole screen, as a window manager shows them, of the customer search
// with a few customers and the first one's addresses, the neighbourhood picker offering a
// choice, the same with nothing found, and the seller picker, into the folder given as
// argument. Run it under Xvfb with a window manager: scripts/screenshots-clientes.

#include "Dados.h"
#include "FormConsultarVendedor.h"
#include "FormPesquisaCliente.h"
#include "FormSelecionarBairro.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Connection.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

using namespace tavo;

namespace {

// Lets the window manager frame and draw what was just shown; a picture, not a test.
bool mostra(QDialog &janela)
{
    ui::preparaJanela(janela);
    janela.show();
    return test::esperaJanela(janela);
}

// A few more customers like the demo's, with second addresses, so the search lists several.
void maisClientes(db::Connection &c)
{
    const char *const linhas[] = {
        "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, WHATSAPP, EMPRESA, CLI, ATIVO) VALUES "
        "(108, 'MARIA EDUARDA ROCHA', '11991234567', '11991234567', 1, 'S', 'S')",
        "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, WHATSAPP, EMPRESA, CLI, ATIVO) VALUES "
        "(109, 'MARIANA D''ÁVILA PRADO', '11982345678', '11982345678', 1, 'S', 'S')",
        "INSERT INTO PESSOA (CODIGO, RAZAO, CELULAR1, WHATSAPP, EMPRESA, CLI, ATIVO) VALUES "
        "(110, 'ROSA MARIA TEIXEIRA', '11973456789', NULL, 1, 'S', 'S')",
        "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO) VALUES "
        "(101, 2, 'TRABALHO', 'AVENIDA PAULISTA', '1578', 'BELA VISTA')",
        "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO) VALUES "
        "(102, 2, 'MÃE', 'RUA D''ALEMBERT', '77', 'VILA CLEMENTINO')",
        "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO) VALUES "
        "(103, 108, 'CASA', 'RUA DOMINGOS DE MORAIS', '2210', 'VILA MARIANA')",
        "INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO) VALUES "
        "(104, 109, 'CASA', 'RUA TUTÓIA', '410', 'PARAÍSO')",
    };
    for (const char *linha : linhas)
        c.executeImmediate(QString::fromUtf8(linha));
    c.commit();
}

bool fotografaPesquisa(const QDir &pasta, TDados &dados)
{
    TFormPesquisaCliente janela(dados);
    bool tudo = mostra(janela);
    QTest::keyClicks(janela.edt_pesquisa, QStringLiteral("MARIA"));
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("clientes-pesquisa.png"), janela.windowTitle()) && tudo;
}

bool fotografaBairros(const QDir &pasta, TDados &dados)
{
    TFormSelecionarBairro janela(dados);
    janela.FFechar = true;
    bool tudo = mostra(janela);
    tudo = test::salvaTela(pasta, QStringLiteral("clientes-bairros.png"), janela.windowTitle()) && tudo;
    QTest::keyClicks(janela.EditPesquisa, QStringLiteral("XYZ"));
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("clientes-bairros-vazio.png"), janela.windowTitle()) && tudo;
}

bool fotografaVendedores(const QDir &pasta, TDados &dados)
{
    TFormConsultarVendedor janela(dados);
    janela.idVendedor = 4;
    bool tudo = mostra(janela);
    return test::salvaTela(pasta, QStringLiteral("clientes-vendedores.png"), janela.windowTitle()) && tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        maisClientes(dados.Conexao);
        bool tudo = fotografaPesquisa(pasta, dados);
        tudo = fotografaBairros(pasta, dados) && tudo;
        return fotografaVendedores(pasta, dados) && tudo;
    });
}
