// The till summary and closing window on a real batch: its lines, the modes, the count typed
// through the money field, the closing as one transaction, print and receipt.

#include "FormResumoCaixa.h"

#include "CaixaNoBanco.h"
#include "report/Relatorio.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tavo::test {
namespace {

class FormResumoCaixaTest : public CaixaNoBanco
{
protected:
    void TearDown() override
    {
        janela.reset();
        CaixaNoBanco::TearDown();
    }

    TFormResumoCaixa &abre(bool visualizacao, int lote = 7)
    {
        janela = std::make_unique<TFormResumoCaixa>(*dados);
        janela->FUsuario = 5;
        janela->FLote = lote;
        janela->VwResumo = visualizacao;
        janela->Tag = 1;
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    // The grid as shown: "HISTORICO|ENTRADA|SAIDA".
    QStringList grade() const
    {
        QStringList out;
        for (int r = 0; r < janela->DBGridEh1->rowCount(); ++r)
            out << janela->DBGridEh1->item(r, 0)->text() + QLatin1Char('|') + janela->DBGridEh1->item(r, 1)->text()
                       + QLatin1Char('|') + janela->DBGridEh1->item(r, 2)->text();
        return out;
    }

    // Types into the money field as a cashier does: everything selected, then the keys.
    void digita(const char *teclas)
    {
        janela->edtValor->setFocus();
        janela->edtValor->selectAll();
        if (*teclas == '\0')
            QTest::keyClick(janela->edtValor, Qt::Key_Backspace);
        else
            QTest::keyClicks(janela->edtValor, QLatin1String(teclas));
    }

    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }

    std::int64_t linhasCaixa() { return scalar(conn, QStringLiteral("SELECT COUNT(*) FROM CAIXA")); }
    QString situacaoConta()
    {
        return coluna(QStringLiteral("SELECT coalesce(SITUACAO, '') || '|' || LOTE || '|' || coalesce(ID_USUARIO, 0) "
                                     "FROM CONTAS WHERE CODIGO = 2")).value(0);
    }

    ui::FakeDialogs dialogos;
    std::unique_ptr<TFormResumoCaixa> janela;
};

// Cash 100 + 70 supplied + 40 of sales (50 less 10 of change) + 15 received - 40 withdrawn.
const QStringList kLinhas = {
    "ABERTURA DE CAIXA|100,00|0,00",
    "CARTÃO DE CRÉDITO|80,00|0,00",   // one order with two movements counts once
    "DINHEIRO|40,00|0,00",
    "PIX|25,50|0,00",
    "REC.JOÃO DA SILVA|12,00|0,00",   // by Pix
    "REC.JOÃO DA SILVA|15,00|0,00",   // in cash
    "RETIRADA DE DINHEIRO|0,00|10,00",
    "SANGRIA P/ CAIXA GERAL|0,00|30,00",
    "SUPRIMENTO DE CAIXA|70,00|0,00", // two supplies of different histories
    "À PRAZO|60,00|0,00",
};

TEST_F(FormResumoCaixaTest, ShowsTheBatchLineByLineWithTotalsCashAndProducts)
{
    TFormResumoCaixa &w = abre(false);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Resumo Caixa - Usuário:ANA"));
    QStringList mostradas = grade();
    // Two receipts of one customer: their order between them is the database's.
    std::sort(mostradas.begin(), mostradas.end(), [](const QString &a, const QString &b) {
        return a.startsWith(QLatin1String("REC.")) && b.startsWith(QLatin1String("REC.")) ? a < b : false;
    });
    EXPECT_EQ(mostradas, kLinhas);
    EXPECT_EQ(w.lblEntrada->text(), QStringLiteral("402,50"));
    EXPECT_EQ(w.lblSaida->text(), QStringLiteral("40,00"));
    EXPECT_EQ(w.lblTotal->text(), QStringLiteral("362,50"));
    EXPECT_EQ(w.lblDinheiro->text(), QStringLiteral("185,00"));
    EXPECT_EQ(w.resumo()->Dinheiro(), money("185"));
    // The lines are written for the batch and user, each kind of payment with its letter.
    EXPECT_EQ(linhasGravadas(),
              (QStringList{"ABERTURA DE CAIXA|100.0000|0.0000|D|A", "CARTÃO DE CRÉDITO|80.0000|0.0000|C|A",
                           "DINHEIRO|40.0000|0.0000|D|A", "PIX|25.5000|0.0000|B|A",
                           "REC.JOÃO DA SILVA|12.0000|0.0000|B|A", "REC.JOÃO DA SILVA|15.0000|0.0000|D|A",
                           "RETIRADA DE DINHEIRO|0.0000|10.0000|D|A", "SANGRIA P/ CAIXA GERAL|0.0000|30.0000|D|A",
                           "SUPRIMENTO DE CAIXA|70.0000|0.0000|D|A", "À PRAZO|60.0000|0.0000|F|A"}));
    // Products of the paid orders only: not the cancelled one's, not the open one's.
    const QList<TProdutoVendido> produtos = w.resumo()->Produtos();
    ASSERT_EQ(produtos.size(), 2);
    EXPECT_EQ(produtos[0].Descricao, QStringLiteral("PIZZA GRANDE"));
    EXPECT_EQ(produtos[0].Quantidade, money("2"));
    EXPECT_EQ(produtos[0].Total, money("40"));
    EXPECT_EQ(produtos[1].Descricao, QStringLiteral("REFRIGERANTE"));
    EXPECT_EQ(w.resumo()->AberturasGaveta(), 4);
    // Closing mode with the values shown.
    EXPECT_TRUE(w.Panel3->isVisible());
    EXPECT_TRUE(w.edtValor->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), w.edtValor);
    EXPECT_EQ(w.edtValor->text(), QStringLiteral("0,00"));
    EXPECT_TRUE(w.btnImprimir->isVisible());
    EXPECT_FALSE(w.btnRecibo->isVisible());
    EXPECT_TRUE(w.btnFinalizar->isVisible());
    EXPECT_TRUE(dialogos.messages().isEmpty());
}

TEST_F(FormResumoCaixaTest, OpeningAgainRebuildsTheLinesAndTheViewKeepsARecordedCount)
{
    struct Caso
    {
        const char *oque;
        bool visualizacao;
        bool contagemFica;
    };
    const Caso casos[] = {{"view", true, true}, {"closing", false, false}};
    for (const Caso &c : casos) {
        sql(QStringLiteral("DELETE FROM RESUMO_CAIXA"));
        // An earlier count, and a line the movements no longer give.
        sql(QStringLiteral("INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, HISTORICO, ENTRADA, SAIDA, TIPO, FLAG) "
                           "VALUES (900, 7, 5, 'FECHAMENTO DE CAIXA', 0, 185, 'D', 'B')"));
        sql(QStringLiteral("INSERT INTO RESUMO_CAIXA (CODIGO, LOTE, USUARIO, HISTORICO, ENTRADA, SAIDA, TIPO, FLAG) "
                           "VALUES (901, 7, 5, 'VELHA', 5, 0, 'D', 'A')"));
        TFormResumoCaixa &w = abre(c.visualizacao);
        const QStringList gravadas = linhasGravadas();
        EXPECT_EQ(gravadas.size(), kLinhas.size() + (c.contagemFica ? 1 : 0)) << c.oque;
        EXPECT_FALSE(gravadas.join(QLatin1Char(';')).contains(QLatin1String("VELHA"))) << c.oque;
        EXPECT_EQ(gravadas.contains(QStringLiteral("FECHAMENTO DE CAIXA|0.0000|185.0000|D|B")), c.contagemFica) << c.oque;
        if (c.visualizacao) {
            // Nothing to count, print or close; F2 and F10 do nothing.
            for (QWidget *oculto : std::initializer_list<QWidget *>{w.edtValor, w.Label7, w.btnFinalizar, w.btnImprimir, w.btnRecibo})
                EXPECT_FALSE(oculto->isVisible()) << oculto->objectName().toStdString();
            tecla(Qt::Key_F10);
            tecla(Qt::Key_F2);
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(w.pnImpressao->isVisible());
            EXPECT_EQ(situacaoConta(), QStringLiteral("A|7|5"));
        }
        EXPECT_TRUE(dialogos.messages().isEmpty()) << c.oque;
        janela.reset();
    }
}

TEST_F(FormResumoCaixaTest, ClosingChecksTheCountedCashAsMoney)
{
    struct Caso
    {
        const char *oque;
        int lote;          // 7: 185,00 in cash; 8: none
        const char *teclas;
        const char *campo; // the field as the keys leave it
        const char *recusa; // the message, or nullptr when the till closes
        bool linhaCaixa;   // a ledger row for the cash
        const char *saida = ""; // the closing line's SAIDA
    };
    const Caso casos[] = {
        {"empty field, cash in the till", 7, "", "", "Atenção! Informe o total em dinheiro no caixa!!", false},
        {"\"0\"", 7, "0", "0", "Atenção! Informe o total em dinheiro no caixa!!", false},
        {"\"00\"", 7, "00", "00", "Atenção! Informe o total em dinheiro no caixa!!", false},
        {"\"0,00\"", 7, "000", "0,00", "Atenção! Informe o total em dinheiro no caixa!!", false},
        {"a letter and a dot are not typed", 7, "a.", "0,00", "Atenção! Informe o total em dinheiro no caixa!!", false},
        {"the cash counted", 7, "18500", "185,00", nullptr, true, "185.0000"},
        {"no cash, \"0,00\"", 8, "000", "0,00", nullptr, false, "0.0000"},
        {"no cash, empty", 8, "", "", nullptr, false, "0.0000"},
        {"no cash, 5,00 counted", 8, "500", "5,00", "Atenção! Total em dinheiro no caixa é zero!!", false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        sql(QStringLiteral("DELETE FROM CAIXA"));
        sql(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', LOTE = %1, ID_USUARIO = 5 WHERE CODIGO = 2").arg(c.lote));
        dados->vPodeFecharCaixa = false;
        dialogos.clear();
        TFormResumoCaixa &w = abre(false, c.lote);
        digita(c.teclas);
        EXPECT_EQ(w.edtValor->text(), QLatin1String(c.campo));
        tecla(Qt::Key_F10);
        if (c.recusa) {
            EXPECT_EQ(dialogos.texts(), QStringList{QString::fromUtf8(c.recusa)});
            EXPECT_TRUE(w.isVisible());
            EXPECT_FALSE(dados->vPodeFecharCaixa);
            EXPECT_EQ(situacaoConta(), QStringLiteral("A|%1|5").arg(c.lote));
            EXPECT_EQ(scalar(conn, QStringLiteral("SELECT COUNT(*) FROM RESUMO_CAIXA WHERE FLAG = 'B' AND LOTE = %1").arg(c.lote)), 0);
        } else {
            EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(w.isVisible());
            EXPECT_EQ(w.result(), QDialog::Accepted);
            EXPECT_TRUE(dados->vPodeFecharCaixa);
            EXPECT_EQ(situacaoConta(), QStringLiteral("F|0|0"));
            EXPECT_EQ(coluna(QStringLiteral("SELECT HISTORICO || '|' || SAIDA || '|' || FPG FROM RESUMO_CAIXA "
                                            "WHERE LOTE = %1 AND FLAG = 'B'").arg(c.lote)),
                      QStringList{QStringLiteral("FECHAMENTO DE CAIXA|%1|1").arg(QLatin1String(c.saida))});
        }
        EXPECT_EQ(linhasCaixa(), c.linhaCaixa ? 1 : 0);
        if (c.linhaCaixa) {
            // The ledger gets the till's cash balance, whatever was counted.
            const QStringList caixa = coluna(QStringLiteral(
                "SELECT DOC || '|' || ENTRADA || '|' || SAIDA || '|' || FKPLANO || '|' || FKCONTA || '|' || "
                "RESUMO_CAIXA || '|' || TIPO_MOVIMENTO || '|' || FPG || '|' || ID_USUARIO || '|' || EMPRESA FROM CAIXA"));
            EXPECT_EQ(caixa, QStringList{QStringLiteral("CX.2|185.00|0.00|3|1|S|VA|1|5|1")});
            EXPECT_TRUE(coluna(QStringLiteral("SELECT HISTORICO FROM CAIXA")).value(0).startsWith(
                QStringLiteral("FECHAMENTO DO CX:CAIXA 01-ANA-")));
        }
        janela.reset();
    }
}

// A count that is not the till's cash (185,00), short or over, closes the till at once as
// counted, whether the totals are shown or not: the closing line keeps the count, the ledger the
// till's cash.
TEST_F(FormResumoCaixaTest, ClosingWithADifferenceClosesAsCountedWithoutAQuestion)
{
    struct Caso
    {
        const char *oque;
        const char *exibe;
        const char *teclas;
        const char *saida;
    };
    const Caso casos[] = {
        {"short, totals shown", "S", "12345", "123.4500"},
        {"over, totals shown", "S", "20000", "200.0000"},
        {"even, totals shown", "S", "18500", "185.0000"},
        {"short, blind count", "N", "12345", "123.4500"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.oque);
        sql(QStringLiteral("DELETE FROM CAIXA"));
        sql(QStringLiteral("DELETE FROM RESUMO_CAIXA WHERE FLAG = 'B'"));
        sql(QStringLiteral("UPDATE CONTAS SET SITUACAO = 'A', LOTE = 7, ID_USUARIO = 5 WHERE CODIGO = 2"));
        sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_RESUMO_CAIXA = '%1'").arg(QLatin1String(c.exibe)));
        dados->qryEmpresa.close();
        dados->qryEmpresa.open();
        dados->vPodeFecharCaixa = false;
        dialogos.clear();
        TFormResumoCaixa &w = abre(false);
        digita(c.teclas);
        tecla(Qt::Key_F10);
        EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(w.isVisible());
        EXPECT_TRUE(dados->vPodeFecharCaixa);
        EXPECT_EQ(situacaoConta(), QStringLiteral("F|0|0"));
        EXPECT_EQ(coluna(QStringLiteral("SELECT SAIDA || '' FROM RESUMO_CAIXA WHERE LOTE = 7 AND FLAG = 'B'")),
                  QStringList{QLatin1String(c.saida)});
        EXPECT_EQ(coluna(QStringLiteral("SELECT ENTRADA || '' FROM CAIXA")), QStringList{QStringLiteral("185.00")});
        janela.reset();
    }
}

TEST_F(FormResumoCaixaTest, TheCountedCashFieldRebuildsOnDigitsAndTheKeypadsStarAndPlus)
{
    TFormResumoCaixa &w = abre(false);
    struct Caso
    {
        const char *oque;
        std::function<void(QLineEdit *)> teclas;
        const char *texto;
    };
    const Caso casos[] = {
        {"keypad digits", [](QLineEdit *e) { for (Qt::Key k : {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4})
                                                 QTest::keyClick(e, k, Qt::KeypadModifier); },
         "12,34"},
        {"Backspace keeps the text as it is", [](QLineEdit *e) { QTest::keyClicks(e, "12345");
                                                                  QTest::keyClick(e, Qt::Key_Backspace); },
         "123,4"},
        {"then the keypad's plus rebuilds it", [](QLineEdit *e) { QTest::keyClicks(e, "12345");
                                                                   QTest::keyClick(e, Qt::Key_Backspace);
                                                                   QTest::keyClick(e, Qt::Key_Plus, Qt::KeypadModifier); },
         "12,34"},
        {"and its star", [](QLineEdit *e) { QTest::keyClicks(e, "12345");
                                             QTest::keyClick(e, Qt::Key_Backspace);
                                             QTest::keyClick(e, Qt::Key_Asterisk, Qt::KeypadModifier); },
         "12,34"},
        {"a comma is typed, letters are not", [](QLineEdit *e) { QTest::keyClicks(e, "7x,"); }, "7,"},
        {"one or two digits keep their comma", [](QLineEdit *e) { QTest::keyClicks(e, "0,5"); }, "0,5"},
        {"thousands", [](QLineEdit *e) { QTest::keyClicks(e, "123456"); }, "1.234,56"},
    };
    for (const Caso &c : casos) {
        w.edtValor->setFocus();
        w.edtValor->selectAll();
        c.teclas(w.edtValor);
        EXPECT_EQ(w.edtValor->text(), QLatin1String(c.texto)) << c.oque;
    }
    EXPECT_EQ(w.edtValor->alignment() & Qt::AlignRight, Qt::AlignRight);
}

TEST_F(FormResumoCaixaTest, AFailureHalfWayLeavesTheTillOpenAndNothingWritten)
{
    // The ledger refuses the row: the closing line before it and the till's closing after it
    // must go with it. The refusal holds until the test puts drawer row 999 in as a switch.
    sql(QStringLiteral("CREATE EXCEPTION E_LIVRO_FECHADO 'livro caixa fechado'"));
    sql(QStringLiteral("CREATE TRIGGER CAIXA_RECUSA FOR CAIXA BEFORE INSERT AS BEGIN "
                       "IF (NOT EXISTS (SELECT 1 FROM GAVETA WHERE CODIGO = 999)) THEN EXCEPTION E_LIVRO_FECHADO; END"));
    TFormResumoCaixa &w = abre(false);
    digita("18500");
    tecla(Qt::Key_F10);
    ASSERT_EQ(dialogos.messages().size(), 1);
    EXPECT_TRUE(dialogos.texts().value(0).contains(QStringLiteral("livro caixa fechado"))) << dialogos.texts().value(0).toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(dados->vPodeFecharCaixa);
    EXPECT_EQ(situacaoConta(), QStringLiteral("A|7|5"));
    EXPECT_EQ(linhasCaixa(), 0);
    EXPECT_EQ(linhasGravadas().size(), kLinhas.size());  // the 'A' lines only
    EXPECT_FALSE(dados->qryCaixa.isEditing());

    // Once the ledger takes rows again, the same window closes the till.
    sql(QStringLiteral("INSERT INTO GAVETA (CODIGO, FLAG, QTD_ABERTO) VALUES (999, 0, 0)"));
    dialogos.clear();
    tecla(Qt::Key_F10);
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(situacaoConta(), QStringLiteral("F|0|0"));
    EXPECT_EQ(linhasCaixa(), 1);
}

TEST_F(FormResumoCaixaTest, PrintWritesTheCountAndPreviewsTheA4AndTheRoll)
{
    TFormResumoCaixa &w = abre(false);
    QStringList previstos;
    dialogos.onWindow(QStringLiteral("VisualizaRelatorio"), [&](QDialog &) { previstos << QStringLiteral("preview"); });
    digita("18500");
    tecla(Qt::Key_F2);
    EXPECT_TRUE(w.pnImpressao->isVisible());
    EXPECT_TRUE(linhasGravadas().contains(QStringLiteral("FECHAMENTO DE CAIXA|0.0000|185.0000|D|B")));
    EXPECT_EQ(situacaoConta(), QStringLiteral("A|7|5"));  // printing closes nothing
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_FALSE(w.pnImpressao->isVisible());
    tecla(Qt::Key_F2);
    QTest::mouseClick(w.Button2, Qt::LeftButton);
    EXPECT_EQ(previstos.size(), 2);
    EXPECT_TRUE(dialogos.messages().isEmpty()) << dialogos.texts().join(QLatin1Char('\n')).toStdString();

    // The variables the layouts ask for, read again from the lines at each request: every
    // line with a kind of payment, the closing line's 185,00 among the outs.
    auto variavel = [&](const char *nome) {
        return report::formata(*w.resumo()->Variavel(QLatin1String(nome), money("185")));
    };
    EXPECT_EQ(variavel("ENTRADAS"), QStringLiteral("R$ 402,50"));
    EXPECT_EQ(variavel("SAIDAS"), QStringLiteral("R$ 225,00"));
    EXPECT_EQ(variavel("TOTAL"), QStringLiteral("R$ 177,50"));
    EXPECT_EQ(variavel("VALOR"), QStringLiteral("185,00"));
    EXPECT_EQ(variavel("CAIXA"), QStringLiteral("CAIXA 01"));
    EXPECT_TRUE(variavel("PARAMETROS").endsWith(QStringLiteral(" | USUÁRIO: ANA | CAIXA: 2")));

    // Each layout fills with the lines, the totals and the products.
    for (const QString &layout : {TResumo::LayoutA4(), TResumo::LayoutBobina()}) {
        report::Relatorio r(pasta.path(), layout);
        w.resumo()->PreencheRelatorio(r.dados(), money("185"));
        const auto html = r.html();
        ASSERT_TRUE(html) << r.erro().toStdString();
        for (const char *esperado : {"SANGRIA P/ CAIXA GERAL", "PIZZA GRANDE", "R$ 402,50", "R$ 177,50", "185,00", "PIZZARIA BOA"})
            EXPECT_TRUE(html->contains(QString::fromUtf8(esperado))) << layout.toStdString() << ": " << esperado;
    }
}

TEST_F(FormResumoCaixaTest, BlindCountShowsNoValuesAndPrintsTheReceipt)
{
    sql(QStringLiteral("UPDATE EMPRESA SET EXIBE_RESUMO_CAIXA = 'N'"));
    dados->qryEmpresa.close();
    dados->qryEmpresa.open();
    TFormResumoCaixa &w = abre(false);
    EXPECT_FALSE(w.Panel3->isVisible());
    EXPECT_TRUE(w.DBGridEh1->isColumnHidden(1));
    EXPECT_TRUE(w.DBGridEh1->isColumnHidden(2));
    EXPECT_FALSE(w.btnImprimir->isVisible());
    EXPECT_TRUE(w.btnRecibo->isVisible());
    QString recibo;
    dialogos.onWindow(QStringLiteral("VisualizaRelatorio"), [&](QDialog &) { recibo = QStringLiteral("mostrado"); });
    digita("500");
    tecla(Qt::Key_F2);
    EXPECT_EQ(recibo, QStringLiteral("mostrado"));
    EXPECT_TRUE(linhasGravadas().contains(QStringLiteral("FECHAMENTO DE CAIXA|0.0000|5.0000|D|B")));

    report::Relatorio r(pasta.path(), TResumo::LayoutRecibo());
    w.resumo()->PreencheRelatorio(r.dados(), money("5"));
    const auto html = r.html();
    ASSERT_TRUE(html) << r.erro().toStdString();
    EXPECT_TRUE(html->contains(QStringLiteral("R$ 5,00")));
    EXPECT_FALSE(html->contains(QStringLiteral("185,00")));  // the blind count shows no balance
}

TEST_F(FormResumoCaixaTest, AMissingLayoutIsReported)
{
    QFile::remove(QDir(pasta.path()).filePath(QStringLiteral("Report/A4/MovimentoCaixaPdv.html")));
    TFormResumoCaixa &w = abre(false);
    digita("18500");
    tecla(Qt::Key_F2);
    QTest::mouseClick(w.Button1, Qt::LeftButton);
    EXPECT_EQ(dialogos.texts(),
              QStringList{QStringLiteral("O layout do relatório não foi encontrado: %1/Report/A4/MovimentoCaixaPdv.html")
                              .arg(pasta.path())});
}

} // namespace
} // namespace tavo::test
