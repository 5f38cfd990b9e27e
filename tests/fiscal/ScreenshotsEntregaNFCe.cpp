// Pictures of the NFC-e window of a delivered order whose recipient has no document: the window
// as it opens, with the order's delivery address, and after F6, which asked for the CPF and
// opened the recipient for it (the message itself is the program's common box, said here
// without waiting). Run it under Xvfb with a window manager: scripts/screenshots-nfce-entrega.

#include "FluxoNFCe.h"
#include "PassosNFCeJanela.h"

#include "FormGerarNFCe.h"
#include "Fotografias.h"
#include "ModuloTest.h"
#include "db/Query.h"
#include "ui/FakeDialogs.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace tavo;

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        ui::FakeDialogs mensagens;
        test::TestDatabase banco;
        QTemporaryDir programa;
        const auto dados = test::moduloNoBanco(programa.path(), banco.params());
        test::FluxoNFCe fluxo(*dados, std::make_unique<TPassosNFCePrograma>());
        fluxo.venda(1, {{1, "2", "12,00", "24,00"}, {2, "1", "7,00", "7,00"}}, "19,00");
        dados->Conexao.executeScript(QStringLiteral(R"(
UPDATE PESSOA SET CNPJ = '' WHERE CODIGO = 7;
INSERT INTO ENDERECO (CODIGO, FK_PESSOA, NOME, ENDERECO, NUMERO, BAIRRO, CODMUN, MUNICIPIO, UF, CEP)
  VALUES (31, 7, 'TRABALHO', 'RUA DOS PINHEIROS', '870', 'PINHEIROS', 3550308, 'SAO PAULO', 'SP', '05422-001');
UPDATE VENDAS_MASTER SET CPF_NOTA = '', ID_ENDERECO = 31 WHERE CODIGO = 1;
)"));
        dados->Conexao.commit();

        TFormGerarNFCe janela(*dados, fluxo.pagamento(1));
        janela.setWindowTitle(QStringLiteral("Pagamento - Venda N°:000001"));
        bool tudo = test::mostraJanela(janela);
        QTest::qWait(200);
        tudo = test::salvaTela(pasta, QStringLiteral("nfce-entrega-janela.png"), janela.windowTitle()) && tudo;
        janela.act_emitir_nfce->trigger();
        QTest::qWait(200);
        tudo = test::salvaTela(pasta, QStringLiteral("nfce-entrega-pede-cpf.png"), janela.windowTitle()) && tudo;
        for (const QString &m : mensagens.texts())
            std::printf("mensagem: %s\n", qPrintable(m));
        return tudo && janela.Identificando();
    });
}
