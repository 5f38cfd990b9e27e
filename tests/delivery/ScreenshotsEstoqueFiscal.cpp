// Saves pictures of the whole screen, as a window manager shows them, of the fiscal stock
// windows on the demo database: the review of a paid order whose products lack fiscal stock,
// and the report's parameters with a product chosen; then the summary and detailed reports as
// PDF files beside them (scripts/screenshots-estoque-fiscal turns those into pictures). Run it
// under Xvfb with a window manager.

#include "Dados.h"
#include "FormEstoqueFiscal.h"
#include "FormParametroEstoqueFiscal.h"
#include "Logo.h"
#include "RelatorioEstoqueFiscal.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "sys/Clock.h"

#include <QComboBox>
#include <QDir>
#include <QTest>

#include <cstdio>

using namespace tavo;

namespace {

void executa(TDados &dados, const char *sql)
{
    dados.Conexao.executeImmediate(QLatin1String(sql));
}

// The demo's first order loses the fiscal stock of its products; a few fiscal documents of the
// company give the report something to balance.
int preparaDemo(TDados &dados)
{
    for (const char *s : {
             "UPDATE EMPRESA SET EXIBE_ESTOQUE_FISCAL = 'S'",
             "UPDATE PRODUTO SET QTD_FISCAL = 0 WHERE CODIGO IN (2, 19)",
             "INSERT INTO COMPRA (ID, STATUS, EHFISCAL, EMPRESA, NR_NOTA, CHAVE, DTENTRADA) VALUES (9001, 'F', 'S', 1, "
             "'4512', '15260311222333000181550010000045121000045128', CURRENT_DATE - 6)",
             "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (9001, 1, 19, 48)",
             "INSERT INTO COMPRA_ITENS (FK_COMPRA, ITEM, FK_PRODUTO, E_MEDIO) VALUES (9001, 2, 2, 12)",
             "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (9001, 2, CURRENT_DATE - 4, 'S', 12)",
             "INSERT INTO ACERTA_ESTOQUE (CODIGO, FKPRODUTO, DATA, E_S, QTD_F) VALUES (9002, 5, CURRENT_DATE - 4, 'E', 6)",
             "INSERT INTO NFCE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CHAVE, DATA_EMISSAO) VALUES (9001, 381, 'T', 1, "
             "'15260311222333000181650010000003811000003817', CURRENT_DATE - 2)",
             "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (9001, 9001, 19, 6)",
             "INSERT INTO NFCE_DETALHE (CODIGO, FKVENDA, ID_PRODUTO, QTD) VALUES (9002, 9001, 5, 8)",
             "INSERT INTO NFE_MASTER (CODIGO, NUMERO, SITUACAO, FKEMPRESA, CFOP, CHAVE, DATA_EMISSAO) VALUES (9001, 77, '2', 1, "
             "'5102', '15260311222333000181550010000000771000000775', CURRENT_DATE - 1)",
             "INSERT INTO NFE_DETALHE (FKNFE, ITEM, ID_PRODUTO, QTD) VALUES (9001, 1, 19, 12)",
         })
        executa(dados, s);
    dados.Conexao.commit();
    dados.qryEmpresa.refresh();
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("SELECT MIN(FKVENDA) FROM VENDAS_DETALHE WHERE ID_PRODUTO IN (2, 19)"));
    q.open();
    return int(q.field(0).asInteger());
}

bool fotografaRevisao(const QDir &pasta, TDados &dados, int venda)
{
    TFormEstoqueFiscal janela(dados);
    if (!janela.AbreItens(venda)) {
        std::fprintf(stderr, "a venda %d não tem itens sem estoque fiscal\n", venda);
        return false;
    }
    bool tudo = test::mostraJanela(janela);
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("estoque-fiscal-revisao.png"), janela.windowTitle()) && tudo;
}

bool fotografaParametros(const QDir &pasta, TDados &dados)
{
    TFormParametroEstoqueFiscal janela(dados);
    bool tudo = test::mostraJanela(janela);
    janela.cbCodigo->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(janela.cbCodigo, Qt::Key_Down);
    QTest::keyClick(janela.cbCodigo, Qt::Key_Down);
    janela.cbOpcao->setFocus(Qt::OtherFocusReason);
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("estoque-fiscal-parametros.png"), janela.windowTitle()) && tudo;
}

bool exportaRelatorios(const QDir &pasta, TDados &dados)
{
    TRelatorioEstoqueFiscal regras(dados);
    bool tudo = true;
    for (const bool detalhado : {false, true}) {
        report::Relatorio r(dados.programDir(), TRelatorioEstoqueFiscal::Layout(detalhado));
        TFiltroEstoqueFiscal f;
        f.detalhado = detalhado;
        regras.Preenche(f, r.dados());
        r.dados().variavel(QStringLiteral("EMITIDO"), Clock::now());
        const QString arquivo =
            pasta.filePath(detalhado ? QStringLiteral("estoque-fiscal-detalhado.pdf") : QStringLiteral("estoque-fiscal-resumido.pdf"));
        const bool ok = r.exportaPdf(arquivo);
        std::printf("%s %s\n", qPrintable(arquivo), ok ? "ok" : qPrintable(r.erro()));
        tudo = ok && tudo;
    }
    return tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        const int venda = preparaDemo(dados);
        bool tudo = fotografaRevisao(pasta, dados, venda);
        tudo = fotografaParametros(pasta, dados) && tudo;
        return exportaRelatorios(pasta, dados) && tudo;
    });
}
