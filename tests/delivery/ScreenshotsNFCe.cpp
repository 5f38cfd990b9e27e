// Saves pictures of the whole screen, as a window manager shows it, of the fiscal receipt's
// windows on the demo database: the NFC-e window of a paid order with its recipient, the same
// with the identification being edited, and the reprint list of today's receipts. Run it under
// Xvfb with a window manager: scripts/screenshots-nfce.

#include "Dados.h"
#include "FormGerarNFCe.h"
#include "FormReimprimir.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QLineEdit>
#include <QTest>

using namespace tavo;

namespace {

void executa(TDados &dados, const QString &sql)
{
    db::Query q(dados.Conexao);
    q.setSql(sql);
    q.execSql();
    dados.Conexao.commit();
}

int vendaPaga(TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("select first 1 CODIGO, ID_CLIENTE from VENDAS_MASTER where SITUACAO = 'F' and ID_CLIENTE > 1 "
                            "order by CODIGO"));
    q.open();
    const int cliente = int(q.fieldByName(QStringLiteral("ID_CLIENTE")).asInteger());
    // The demo's customers keep no city: this one lives in São Paulo.
    executa(dados, QStringLiteral("update PESSOA set CODMUN = 3550308, MUNICIPIO = 'SÃO PAULO', UF = 'SP', "
                                  "FONE1 = coalesce(FONE1, CELULAR1) where CODIGO = %1").arg(cliente));
    return int(q.fieldByName(QStringLiteral("CODIGO")).asInteger());
}

bool fotografaNFCe(const QDir &pasta, TDados &dados)
{
    TPagamentoNFCe pagamento;
    pagamento.venda = vendaPaga(dados);
    TFormGerarNFCe janela(dados, pagamento);
    janela.setWindowTitle(QStringLiteral("Pagamento - Venda N°:") + QStringLiteral("%1").arg(pagamento.venda, 6, 10, QLatin1Char('0')));
    ui::preparaJanela(janela);
    janela.show();
    bool tudo = test::esperaJanela(janela);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("nfce-destinatario.png"), janela.windowTitle()) && tudo;
    janela.act_gravar->trigger();
    janela.dbe_cpf->selectAll();
    QTest::keyClicks(janela.dbe_cpf, QStringLiteral("12345678000195"));
    janela.dbe_razao->setFocus();
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("nfce-identificando.png"), janela.windowTitle()) && tudo;
    janela.done(QDialog::Rejected);
    return tudo;
}

bool fotografaReimpressao(const QDir &pasta, TDados &dados)
{
    const char *notas[][4] = {{"1", "118", "T", "85.90"}, {"2", "119", "O", "42.50"}, {"3", "120", "T", "131.80"},
                              {"4", "121", "C", "19.90"}};
    for (const auto &n : notas)
        executa(dados, QStringLiteral("insert into NFCE_MASTER (CODIGO, NUMERO, SITUACAO, DATA_EMISSAO, FKEMPRESA, SERIE, "
                                      "ID_CLIENTE, TOTAL) values (%1, %2, '%3', current_date, 1, '1', %1 + 1, %4)")
                           .arg(QLatin1String(n[0]), QLatin1String(n[1]), QLatin1String(n[2]), QLatin1String(n[3])));
    TFormReimprimir janela(dados);
    ui::preparaJanela(janela);
    janela.show();
    bool tudo = test::esperaJanela(janela);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("nfce-reimpressao.png"), janela.windowTitle()) && tudo;
    janela.done(QDialog::Rejected);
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
        bool tudo = fotografaNFCe(pasta, dados);
        tudo = fotografaReimpressao(pasta, dados) && tudo;
        return tudo;
    });
}
