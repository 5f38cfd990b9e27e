// Saves pictures of the whole screen, as a window manager shows them, of the riders' windows on
// the demo database: the handover of a paid order with a rider and a form chosen, the open
// settlements with the orders of the first, a new settlement being written, the rider order
// list before and after FECHAR MOTOBOY, and one order with its lines. Run it under Xvfb with a
// window manager: scripts/screenshots-motoboy.

#include "Dados.h"
#include "FormConfirmarFechamentoMotoboy.h"
#include "FormFechamentoMotoboy.h"
#include "FormFecharMotoboy.h"
#include "FormItensFechar.h"
#include "Logo.h"

#include "Fotografias.h"
#include "SessaoDemo.h"
#include "db/Connection.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

using namespace tavo;

namespace {

bool mostra(QDialog &janela)
{
    ui::preparaJanela(janela);
    janela.show();
    return test::esperaJanela(janela);
}

// The demo's paid orders still on the board, oldest first.
QList<int> pagos(TDados &dados)
{
    db::Query q(dados.Conexao);
    q.setSql(QStringLiteral("SELECT CODIGO FROM VENDAS_MASTER WHERE SITUACAO = 'F' AND FECHAR_MOTOBOY = 'A' "
                            "ORDER BY CODIGO"));
    q.open();
    QList<int> out;
    for (q.first(); !q.eof(); q.next())
        out << int(q.field(0).asInteger());
    return out;
}

void escolhe(QListWidget *lista, int linha)
{
    lista->setFocus(Qt::OtherFocusReason);
    QTest::keyClick(lista, Qt::Key_Home);
    for (int i = 0; i < linha; ++i)
        QTest::keyClick(lista, Qt::Key_Down);
}

bool fotografaConfirmacao(const QDir &pasta, TDados &dados, int venda)
{
    TFormConfirmarFechamentoMotoboy janela(dados);
    janela.CarregaPedido(venda);
    bool tudo = mostra(janela);
    escolhe(janela.ControlListMotoboy, 0);  // the order's own forms show; none is chosen
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("motoboy-confirmar.png"), janela.windowTitle()) && tudo;
    QTest::keyClick(&janela, Qt::Key_F5);
    return janela.Gravou && tudo;
}

bool fotografaFechamento(const QDir &pasta, TDados &dados)
{
    TFormFechamentoMotoboy janela(dados);
    bool tudo = mostra(janela);
    QTest::keyClick(janela.ControlListMotoboy, Qt::Key_Home);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("motoboy-fechamento.png"), janela.windowTitle()) && tudo;
    janela.BitBtnCadastrarClick();
    QTest::keyClick(janela.DBLookupComboNomeMotoboy, Qt::Key_Down);
    QTest::keyClicks(janela.DBCalcEditDescontos, QStringLiteral("12,50"));
    QTest::keyClicks(janela.DBCalcEditDinheiro, QStringLiteral("50"));
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("motoboy-cadastro.png"), janela.windowTitle()) && tudo;
}

bool fotografaLista(const QDir &pasta, TDados &dados)
{
    TFormFecharMotoboy janela(dados);
    bool tudo = mostra(janela);
    QTest::qWait(200);
    tudo = test::salvaTela(pasta, QStringLiteral("motoboy-lista.png"), janela.windowTitle()) && tudo;
    {
        TFormItensFechar itens(janela.Lista, &janela);
        tudo = mostra(itens) && tudo;
        QTest::qWait(200);
        tudo = test::salvaTela(pasta, QStringLiteral("motoboy-itens.png"), itens.windowTitle()) && tudo;
    }
    janela.Lista.FechaMotoboy();  // the rows stay listed, now settled (green)
    janela.dbg_lista->setFocus(Qt::OtherFocusReason);
    janela.dbg_lista->viewport()->update();
    QTest::qWait(200);
    return test::salvaTela(pasta, QStringLiteral("motoboy-lista-fechada.png"), janela.windowTitle()) && tudo;
}

} // namespace

int main(int argc, char *argv[])
{
    return test::principalFotografias(argc, argv, [](const QDir &pasta) {
        IdentificaPrograma();  // the name and icon the program gives its windows
        test::PastaPrograma programa;
        test::SessaoDemo sessao(programa.path());
        TDados &dados = sessao.dados();
        TFechamentoMotoboy fechamento(dados.Conexao);
        // Two riders out with change in their pockets.
        int rafael = 0;
        bool tudo = !fechamento.NovoFechamento(QStringLiteral("RAFAEL MOREIRA SANTOS"), Currency::fromInt(8),
                                               Currency::fromInt(30), &rafael);
        tudo = !fechamento.NovoFechamento(QStringLiteral("DIEGO ALVES PEREIRA"), std::nullopt,
                                          Currency::fromInt(20)) && tudo;
        const QList<int> venda = pagos(dados);
        tudo = venda.size() >= 2 && tudo;
        // One order handed over already, the other through the window.
        const auto recusa = fechamento.Entrega(venda.value(1), rafael, 1);
        tudo = venda.size() >= 2 && !recusa && tudo;
        tudo = fotografaConfirmacao(pasta, dados, venda.value(0)) && tudo;
        tudo = fotografaFechamento(pasta, dados) && tudo;
        return fotografaLista(pasta, dados) && tudo;
    });
}
