// Saves pictures of the whole screen, as a window manager shows them, of the till's windows on
// the demo database: the opening with an amount typed and with its till list dropped down, a
// withdrawal and a supply being filled in. Run it under Xvfb with a window manager:
// scripts/screenshots-caixa.

#include "Dados.h"
#include "EstadoCaixa.h"
#include "FormAbreCaixa.h"
#include "FormSuprimentoSangria.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

using namespace tavo;

namespace {

bool fotografaAbertura(const QDir &pasta, TDados &dados)
{
    // Till 2 of the demo, still closed, on this computer.
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("update CONTAS set NOME_TERMINAL = :NOME where CODIGO = 2"));
    q.paramByName(QStringLiteral("NOME")).setAsString(dados.Getcomputer());
    q.execSql();
    dados.Conexao.commit();
    TEstadoCaixa::PesquisaTerminal(dados);
    dados.tela = QStringLiteral("PDV");

    TFormAbreCaixa janela(dados);
    ui::preparaJanela(janela);
    janela.show();
    bool tudo = test::esperaJanela(janela);
    janela.edtValor->selectAll();
    QTest::keyClicks(janela.edtValor, QStringLiteral("15000"));
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("caixa-abertura.png"), janela.windowTitle()) && tudo;
    janela.cbCaixa->setFocus(Qt::TabFocusReason);
    QTest::qWait(300);
    tudo = test::salvaTela(pasta, QStringLiteral("caixa-abertura-lista.png"), janela.windowTitle()) && tudo;
    janela.cbCaixa->hidePopup();
    janela.done(QDialog::Rejected);
    return tudo;
}

bool fotografaMovimento(const QDir &pasta, TDados &dados, const char *tipo, const char *historico,
                        const char *valor, const QString &plano, const QString &arquivo)
{
    dados.idCaixa = 3;
    dados.Lote = 1;
    dados.vConta = QStringLiteral("CAIXA 02 - DELIVERY");
    TFormSuprimentoSangria janela(dados);
    janela.vTipo = QLatin1String(tipo);
    ui::preparaJanela(janela);
    janela.show();
    bool tudo = test::esperaJanela(janela);
    if (historico) {
        janela.DBEditEh2->clear();
        QTest::keyClicks(janela.DBEditEh2, QLatin1String(historico));
    }
    janela.DBEditEh1->selectAll();
    QTest::keyClicks(janela.DBEditEh1, QLatin1String(valor));
    janela.DBLookupCombobox1->setCurrentIndex(janela.DBLookupCombobox1->findText(plano));
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, arquivo, janela.windowTitle()) && tudo;
    janela.done(QDialog::Rejected);
    return tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        bool tudo = fotografaAbertura(pasta, dados);
        tudo = fotografaMovimento(pasta, dados, "1", "deposito no banco", "200", QStringLiteral("SANGRIA / RETIRADA"),
                                  QStringLiteral("caixa-sangria.png"))
               && tudo;
        tudo = fotografaMovimento(pasta, dados, "2", nullptr, "50", QStringLiteral("SUPRIMENTO DE CAIXA"),
                                  QStringLiteral("caixa-suprimento.png"))
               && tudo;
        return tudo;
    });
}
