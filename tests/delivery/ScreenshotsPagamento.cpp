// Saves a picture of the whole screen, as a window manager shows it, of the payment screen on
// one of the demo's open orders with two forms of payment chosen (part in cash, the rest on the
// credit card). Run it under Xvfb with a window manager: scripts/screenshots-pagamento.

#include "Dados.h"
#include "FormReceberPagamento.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Query.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

using namespace tavo;

namespace {

// The demo's newest open delivery order.
int pedidoAberto(TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("SELECT FIRST 1 CODIGO FROM VENDAS_MASTER WHERE SITUACAO = 'X' AND TELA = 'DELIVERY' "
                            "ORDER BY CODIGO DESC"));
    q.open();
    return q.isEmpty() ? 0 : int(q.field(0).asInteger());
}

bool fotografaPagamento(const QDir &pasta, TDados &dados)
{
    Ttela_receber_pagamento janela(dados);
    janela.FID_Usuario = dados.idUsuario;
    if (!janela.AbreVenda(pedidoAberto(dados)))
        return false;
    ui::preparaJanela(janela);
    janela.show();
    bool tudo = test::esperaJanela(janela);
    // Twenty in cash, the rest on the credit card, as the attendant types them.
    janela.EscolheForma(QStringLiteral("A"));
    janela.edt_valor_recebido->setText(QStringLiteral("20,00"));
    janela.Confirma();
    janela.EscolheForma(QStringLiteral("C"));
    janela.Confirma();
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("pagamento-duas-formas.png"), janela.windowTitle()) && tudo;
    janela.tbl_pagamento_selecionado.limpa();  // nothing was paid: the screen may close
    janela.close();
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
        dados.FTIpoPDV = QStringLiteral("DELIVERY");
        return fotografaPagamento(pasta, dados);
    });
}
