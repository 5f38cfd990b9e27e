// The order notes on a real database, laid out from the program's own layouts into the print
// sink. In the windows' binary: laying out text needs a GUI application.

#include "ImpressaoPedido.h"

#include "ImpressoraTerminal.h"
#include "PedidosNoBanco.h"

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

// For the controller "Sim", matched exactly as the lower-case "sim" case shows, the copies go by
// the clock alone: one from 07:00:00 through 17:00:00, two outside, whatever the copies value,
// even null. Any other controller gives the terminal's copies as a number, a null value counting
// as 0.
TEST(ViasDoPedido, ByTheHourWhenControlledElseTheTerminalsCopies)
{
    // Each case: the controller text, the terminal's copies, the time of day and the copies
    // expected.
    const struct
    {
        const char *controlar;
        QVariant nvias;
        QTime agora;
        int vias;
    } casos[] = {
        {"Sim", 5, QTime(6, 59, 59), 2},
        {"Sim", 5, QTime(7, 0, 0), 1},
        {"Sim", 5, QTime(9, 0, 0), 1},  // "9:00:00" would sort after "17:00:00" as text
        {"Sim", 5, QTime(17, 0, 0), 1},
        {"Sim", 5, QTime(17, 0, 1), 2},
        {"Sim", QVariant(), QTime(0, 0, 0), 2},
        {"sim", 2, QTime(12, 0), 2},
        {"", 1, QTime(12, 0), 1},
        {"Não", 0, QTime(12, 0), 0},
        {"", QVariant(), QTime(12, 0), 0},
    };
    for (const auto &c : casos) {
        // Names the case in a failure's output; a null copies value prints as nothing.
        SCOPED_TRACE(std::string(c.controlar) + " " + c.nvias.toString().toStdString() + " "
                     + c.agora.toString().toStdString());
        EXPECT_EQ(ViasDoPedido(QString::fromUtf8(c.controlar), c.nvias, c.agora), c.vias);
    }
}

// The printer name is the port text from its fifth character on, so a port of four characters or
// fewer, as "USB:", "LPT" or an empty one, gives an empty name, the default printer.
TEST(ImpressoraDoPedido, ThePortFromItsFifthCharacterOrTheDefaultPrinter)
{
    const std::pair<const char *, const char *> casos[] = {
        {"USB:PRN1", "PRN1"}, {"LPT:Cozinha Balcão", "Cozinha Balcão"}, {"USB:", ""}, {"LPT", ""}, {"", ""},
    };
    for (const auto &[porta, impressora] : casos)
        EXPECT_EQ(ImpressoraDoPedido(QString::fromUtf8(porta)), QString::fromUtf8(impressora)) << porta;
}

// Order 1 of PedidosNoBanco's database, plus the order layouts copied into the test folder, a
// terminal name, the company's name and phone, a cash (D) and an on-account (F) payment form, and
// a pizza line whose observation carries flavours, add-ons and a note.
class ImpressaoPedidoTest : public PedidosNoBanco
{
protected:
    void SetUp() override
    {
        PedidosNoBanco::SetUp();
        copiaLayoutsPedido(pasta.path());
        // The name the VENDAS_TERMINAIS rows written by terminal() carry.
        dados->nometerminal = QStringLiteral("CAIXA01");
        sql(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'PIZZARIA DO PORTO LTDA', FONE = '(91) 3222-1000' WHERE CODIGO = 1"));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (1, 'DINHEIRO', 'D')"));
        sql(QStringLiteral("INSERT INTO FORMA_PAGAMENTO (CODIGO, DESCRICAO, TIPO) VALUES (2, 'CREDIÁRIO', 'F')"));
        // The observation as the flavour and add-on windows write it: " + " before each flavour,
        // the add-ons in brackets, the note after " OBS.: ".
        sql(QStringLiteral("UPDATE VENDAS_DETALHE SET OBSERVACAO = ' + CALABRESA + FRANGO[BORDA CHEDDAR /BACON] OBS.: BEM ASSADA' "
                           "WHERE CODIGO = 102"));
    }

    // A payment of order 1; the value goes into the SQL as written, so it takes a decimal point,
    // as "34.56".
    void pagamento(int codigo, int forma, const char *tipo, const char *valor)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_FPG (CODIGO, VENDAS_MASTER, ID_FORMA, TIPO, VALOR) VALUES (%1, 1, %2, '%3', %4)")
                .arg(codigo).arg(forma).arg(QLatin1String(tipo), QLatin1String(valor)));
    }

    // The port goes into the SQL as written: a quoted text or null.
    void terminal(const char *porta)
    {
        sql(QStringLiteral("INSERT INTO VENDAS_TERMINAIS (NOME, PORTA) VALUES ('CAIXA01', %1)").arg(QLatin1String(porta)));
    }

    // Text without blanks and line breaks: what a check reads whatever the layout wraps.
    static QString compacto(QString texto)
    {
        return texto.remove(QLatin1Char(' ')).remove(QLatin1Char('|'));
    }

    // The pages' lines, each page's joined by "|".
    static QStringList paginas(const report::SinkImpressao &sink)
    {
        QStringList todas;
        for (const report::Pagina &p : sink.paginas)
            todas << p.linhas.join(QLatin1Char('|'));
        return todas;
    }

    // Collects the laid-out pages in place of a printer; it keeps them across calls, so the loops
    // clear it.
    report::SinkImpressao sink;
};

// One copy of an order paid in cash gives one page on 80 mm paper holding each expected text,
// compared without blanks and "|", so each "|" only marks a line break the layout may place
// elsewhere.
TEST_F(ImpressaoPedidoTest, TheOrderNoteShowsWhatTheShopAndTheRiderNeed)
{
    pagamento(1, 1, "D", "1200");
    TImpressaoPedido(&sink).ImprimePedido(1, 1);
    ASSERT_EQ(sink.paginas.size(), 1);
    EXPECT_EQ(sink.tamanhoMm.width(), 80);
    const QString nota = paginas(sink).first();
    const char *esperados[] = {
        "PIZZARIA|PIZZARIA DO PORTO LTDA",
        "PEDIDO Nº 000001",
        "04/03/2026 19:05",
        "JOÃO DA SILVA",
        "91987654321",
        "RUA DAS FLORES, 12B",
        "Bairro: CENTRO",
        "Compl./Ref.: APTO 3",
        // By ITEM, the flavours, add-ons and note of the pizza on lines of their own.
        "2x|REFRI|4,00|2x|PIZZA|Sabores: CALABRESA / FRANGO|Adicionais: BORDA CHEDDAR /BACON|Obs.: BEM ASSADA|6,00",
        "Taxa de entrega|R$ 5,00",
        "Desconto|- R$ 1,00",
        "Acréscimo|R$ 2,00",
        "TOTAL|R$ 1.234,56",
        "DINHEIRO|R$ 1.200,00",
        "LEVAR TROCO|R$ 3,00",
        "Tavo Delivery 2.0.25.52",
    };
    for (const char *e : esperados)
        EXPECT_TRUE(compacto(nota).contains(compacto(QString::fromUtf8(e)))) << e << "\n" << nota.toStdString();
    // Without an on-account payment no on-account note is laid out.
    EXPECT_FALSE(nota.contains(QStringLiteral("A PRAZO")));
}

// A payment of type F with its receivable makes every copy an order note followed by an on-account
// note: two copies give four pages, order notes at 0 and 2, on-account notes at 1 and 3.
TEST_F(ImpressaoPedidoTest, AnOnAccountOrderPrintsTheOrderNoteThenTheOnAccountNotePerCopy)
{
    pagamento(1, 1, "D", "34.56");
    pagamento(2, 2, "F", "1200");
    // The receivable whose document and due date the on-account note shows.
    sql(QStringLiteral("INSERT INTO CRECEBER (CODIGO, FK_VENDA, FKCLIENTE, DOC, VALOR, DTVENCIMENTO) "
                       "VALUES (1, 1, 1, '1/1', 1200, '2026-04-04')"));
    TImpressaoPedido(&sink).ImprimePedido(1, 2);
    const QStringList p = paginas(sink);
    ASSERT_EQ(p.size(), 4);
    for (int i : {0, 2}) {
        EXPECT_TRUE(p[i].contains(QStringLiteral("PEDIDO Nº 000001"))) << i;
        EXPECT_TRUE(p[i].contains(QStringLiteral("CREDIÁRIO|R$ 1.200,00"))) << p[i].toStdString();
        EXPECT_FALSE(p[i].contains(QStringLiteral("NOTA DE VENDA A PRAZO"))) << i;
    }
    for (int i : {1, 3}) {
        SCOPED_TRACE(p[i].toStdString());
        for (const char *e : {"NOTA DE VENDA A PRAZO", "VALOR A PRAZO|R$ 1.200,00", "Doc. 1/1 - Venc. 04/04/2026|R$ 1.200,00",
                              "Assinatura do cliente", "JOÃO DA SILVA"})
            EXPECT_TRUE(p[i].contains(QString::fromUtf8(e))) << e;
    }
}

// Cash only: each copy is one order-note page, and zero copies print nothing.
TEST_F(ImpressaoPedidoTest, CopiesWithoutAnOnAccountPaymentAreOrderNotesOnly)
{
    pagamento(1, 1, "D", "1234.56");
    for (int vias : {0, 1, 3}) {
        sink.paginas.clear();
        TImpressaoPedido(&sink).ImprimePedido(1, vias);
        EXPECT_EQ(sink.paginas.size(), vias);
        for (const QString &p : paginas(sink))
            EXPECT_TRUE(p.contains(QStringLiteral("PEDIDO Nº 000001")));
    }
}

// The note names the order's customer even when the board's customer list leaves him out
// (inactive, flagged, not a customer), and never the one that list would stand on.
TEST_F(ImpressaoPedidoTest, TheCustomerIsTheOrdersWhateverTheListsFilters)
{
    // A second person whose name would come first in the board's customer list.
    sql(QStringLiteral("INSERT INTO PESSOA (CODIGO, RAZAO, CLI, ATIVO, CCF) VALUES (2, 'AAA PRIMEIRO DA LISTA', 'S', 'S', 'N')"));
    const char *filtros[] = {"ATIVO = 'N'", "CCF = 'S'", "CLI = 'N'"};
    for (const char *filtro : filtros) {
        SCOPED_TRACE(filtro);
        // Person 1 is made an active customer again every round, so each round applies one filter
        // only.
        sql(QStringLiteral("UPDATE PESSOA SET CLI = 'S', ATIVO = 'S', CCF = 'N' WHERE CODIGO = 1"));
        sql(QStringLiteral("UPDATE PESSOA SET %1 WHERE CODIGO = 1").arg(QLatin1String(filtro)));
        sink.paginas.clear();
        TImpressaoPedido(&sink).ImprimePedido(1, 1);
        // value(0) gives an empty text when nothing was printed, so the checks fail instead of
        // reading past the list.
        const QString nota = paginas(sink).value(0);
        EXPECT_TRUE(nota.contains(QStringLiteral("JOÃO DA SILVA"))) << nota.toStdString();
        EXPECT_FALSE(nota.contains(QStringLiteral("AAA PRIMEIRO")));
    }
}

// The printer comes from the terminal's PORTA by the same rule as ImpressoraDoPedido; a null port
// gives an empty name.
TEST_F(ImpressaoPedidoTest, ThePrinterIsThePortFromItsFifthCharacter)
{
    const std::pair<const char *, const char *> casos[] = {
        {"'USB:PRN1'", "PRN1"}, {"'USB'", ""}, {"null", ""},
    };
    for (const auto &[porta, impressora] : casos) {
        SCOPED_TRACE(porta);
        // Leaves a single terminal row per round.
        sql(QStringLiteral("DELETE FROM VENDAS_TERMINAIS"));
        terminal(porta);
        TImpressaoPedido impressao(&sink);
        impressao.ImprimePedido(1, 1);
        EXPECT_EQ(impressao.Impressora(), QString::fromUtf8(impressora));
    }
}

// The on-account payment needs the on-account layout, removed here: printing throws
// ErroImpressora, and its message names the layout's path.
TEST_F(ImpressaoPedidoTest, AMissingLayoutOrOrderIsAnErrorAndNothingIsPrinted)
{
    pagamento(1, 2, "F", "1234.56");
    QFile::remove(QDir(pasta.path()).filePath(LayoutNotaPrazo + QStringLiteral(".html")));
    try {
        TImpressaoPedido(&sink).ImprimePedido(1, 2);
        // Reached only when ImprimePedido returns without throwing.
        ADD_FAILURE() << "no error for a missing layout";
    } catch (const ErroImpressora &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("Report/Bubina/DeliveryPrazo.html"))) << e.what();
    }
    // The order note went out before the failure; the copies after it did not.
    EXPECT_EQ(sink.paginas.size(), 1);

    sink.paginas.clear();
    // Order 99 does not exist: it throws before any page is laid out.
    EXPECT_THROW(TImpressaoPedido(&sink).ImprimePedido(99, 1), ErroImpressora);
    EXPECT_TRUE(sink.paginas.isEmpty());
}

} // namespace
} // namespace tavo::test
