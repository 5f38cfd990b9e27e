// The reprint window by keys on a real database: today's receipts sent or in contingency,
// highest number first; the period typed as dd/MM/yyyy and a bad date refused; F3 printing
// the selected receipt (found by its key, so two receipts of one number are told apart) with
// its XML, situation and tax totals in order.

#include "FormReimprimir.h"

#include "ModuloTest.h"
#include "sys/Clock.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace tavo::test {
namespace {

class FakePassosReimpressao : public TPassosNFCeAusentes
{
public:
    QStringList impressos;
    void imprimeNFe(const QString &xml, const QString &situacao, const QString &modelo, Currency federal,
                    Currency municipal, Currency estadual) override
    {
        impressos << QStringList{xml, situacao, modelo, federal.format(2), municipal.format(2), estadual.format(2)}.join(u'|');
    }
};

class FormReimprimirTest : public ModuloTest
{
protected:
    void SetUp() override
    {
        ModuloTest::SetUp();
        // 5 March: a date read month-first would be 3 May.
        Clock::setFixed(QDateTime(QDate(2026, 3, 5), QTime(20, 0)));
        sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO) VALUES (7, 'MARIA SOUZA')"));
        nota(1, 10, "2026-03-05", "T", "1");
        nota(2, 12, "2026-03-05", "O", "1");
        nota(3, 12, "2026-03-05", "T", "2");  // the same number in another series
        nota(4, 11, "2026-03-05", "C", "1");
        nota(5, 13, "2026-03-05", "X", "1");
        nota(6, 14, "2026-03-05", "D", "1");
        nota(7, 9, "2026-03-04", "T", "1");
        nota(8, 15, "2026-05-03", "T", "1");
        // Receipt 2 was issued offline; 9 and 10 are normal ones, refused and never sent.
        sql(QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = '35260312345678000195650010000000129123456780' WHERE CODIGO = 2"));
        nota(9, 16, "2026-03-05", "O", "1");
        sql(QStringLiteral("UPDATE NFCE_MASTER SET CHAVE = '35260312345678000195650010000000161123456780', XML = NULL "
                           "WHERE CODIGO = 9"));
        nota(10, 17, "2026-03-05", "O", "1");
    }
    void TearDown() override
    {
        janela.reset();
        Clock::setFixed(QDateTime());
        ModuloTest::TearDown();
    }

    void nota(int codigo, int numero, const char *data, const char *situacao, const char *serie)
    {
        sql(QStringLiteral("INSERT INTO NFCE_MASTER (CODIGO, NUMERO, DATA_EMISSAO, SITUACAO, SERIE, FKEMPRESA, ID_CLIENTE, "
                           "TOTAL, XML, TRIB_FED, TRIB_IMP, TRIB_MUN, TRIB_EST) VALUES (%1, %2, '%3', '%4', '%5', 1, 7, "
                           "%1.5, '<nfe codigo=\"%1\"/>', 1.25, 0.5, 0.1, %1)")
                .arg(codigo).arg(numero).arg(QLatin1String(data), QLatin1String(situacao), QLatin1String(serie)));
    }

    TFormReimprimir &abre()
    {
        janela = std::make_unique<TFormReimprimir>(*dados, &passos);
        janela->show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(janela.get()));
        return *janela;
    }

    void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : janela.get(), k); }

    QString lista()
    {
        db::Query &q = janela->regras().qryVenda;
        QStringList l;
        for (int r = 0; r < q.recordCount(); ++r)
            l << db::valueToText(q.valueAt(r, q.fieldByName(QStringLiteral("CODIGO")).index())) + u':'
                     + db::valueToText(q.valueAt(r, q.fieldByName(QStringLiteral("NUMERO")).index()));
        return l.join(u' ');
    }

    void periodo(const char *inicio, const char *fim)
    {
        for (auto [campo, texto] : {std::pair{janela->maskInicio, inicio}, std::pair{janela->maskFim, fim}}) {
            campo->setFocus();
            campo->selectAll();
            QTest::keyClick(campo, Qt::Key_Backspace);
            campo->setCursorPosition(0);
            QTest::keyClicks(campo, QLatin1String(texto));
        }
        tecla(Qt::Key_F2);
    }

    FakePassosReimpressao passos;
    std::unique_ptr<TFormReimprimir> janela;
    ui::FakeDialogs dialogos;
};

TEST_F(FormReimprimirTest, ListsTodaysSentReceiptsAndPrintsTheSelectedOne)
{
    TFormReimprimir &w = abre();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Reimprimir NFCe"));
    EXPECT_EQ(w.size(), QSize(813, 299));
    EXPECT_EQ(w.maskInicio->text(), QStringLiteral("05/03/2026"));
    EXPECT_EQ(w.maskFim->text(), QStringLiteral("05/03/2026"));
    // 'C', 'X' and 'D' never, nor a normal receipt refused or never sent; the other day's
    // receipts not; the number's key hidden.
    EXPECT_EQ(lista().toStdString(), "3:12 2:12 1:10");
    EXPECT_EQ(w.DBGrid2->findColumn(QStringLiteral("CODIGO")), -1);
    EXPECT_EQ(w.DBGrid2->columnTitle(w.DBGrid2->findColumn(QStringLiteral("TOTAL"))), QStringLiteral("Total"));

    // The second of the two receipts numbered 12.
    w.DBGrid2->setFocus();
    tecla(Qt::Key_Down);
    tecla(Qt::Key_F3);
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(passos.impressos, QStringList{QStringLiteral("<nfe codigo=\"2\"/>|O|NFCe|1,75|0,10|2,00")});

    // A wider period, typed as dd/MM/yyyy.
    periodo("04032026", "03052026");
    EXPECT_TRUE(dialogos.texts().isEmpty()) << dialogos.texts().join(u'\n').toStdString();
    EXPECT_EQ(lista().toStdString(), "8:15 3:12 2:12 1:10 7:9");
    EXPECT_TRUE(w.isVisible());
    tecla(Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(FormReimprimirTest, RefusesABadPeriodAndAReceiptThatCannotBePrinted)
{
    TFormReimprimir &w = abre();
    const struct
    {
        const char *inicio, *fim;
        QString mensagem;
    } casos[] = {
        {"31022026", "05032026", TReimpressaoNFCe::MsgDataInvalida(QStringLiteral("INICIAL"), QStringLiteral("31/02/2026"))},
        {"0503", "05032026", TReimpressaoNFCe::MsgDataInvalida(QStringLiteral("INICIAL"), QStringLiteral("05/03/"))},
        {"05032026", "99999999", TReimpressaoNFCe::MsgDataInvalida(QStringLiteral("FINAL"), QStringLiteral("99/99/9999"))},
        {"06032026", "05032026", TReimpressaoNFCe::MsgPeriodo()},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.inicio);
        dialogos.clear();
        periodo(c.inicio, c.fim);
        EXPECT_EQ(dialogos.texts(), QStringList{c.mensagem});
        EXPECT_EQ(lista().toStdString(), "3:12 2:12 1:10");  // the list as it was
    }

    // Refused since it was listed (no fiscal value: not printed), and numbered 0.
    sql(QStringLiteral("UPDATE NFCE_MASTER SET SITUACAO = 'D' WHERE CODIGO = 3"));
    sql(QStringLiteral("UPDATE NFCE_MASTER SET NUMERO = 0 WHERE CODIGO = 7"));
    dialogos.clear();
    w.DBGrid2->setFocus();
    tecla(Qt::Key_F3);
    periodo("04032026", "04032026");
    tecla(Qt::Key_F3);
    EXPECT_EQ(dialogos.texts(), (QStringList{TReimpressaoNFCe::MsgNaoEncontrada(), TReimpressaoNFCe::MsgSemNumero()}));

    // An empty list: F3 does nothing.
    periodo("01012026", "01012026");
    dialogos.clear();
    tecla(Qt::Key_F3);
    EXPECT_TRUE(dialogos.texts().isEmpty());
    EXPECT_TRUE(passos.impressos.isEmpty());
}

} // namespace
} // namespace tavo::test
