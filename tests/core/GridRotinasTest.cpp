/*
 * Tests the grid helper routines and the text routines on a real grid bound to a database query.
 * The fixture opens a query on the test connection, binds a freshly built DbGrid to it, puts the
 * grid's model under Qt's model checks and shows the grid at a given width. Width tests rebuild
 * their expected numbers from the grid's own font metrics and client width, so they hold whatever
 * font the platform uses. The rest are table tests of the cell style, digit filtering, document
 * masks, right padding and ASCII conversion.
 */
#include "GridRotinas.h"
#include "QtPrint.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "ui/DbGrid.h"

#include <QAbstractItemModelTester>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

using namespace tavo;

namespace {

class GridTest : public test::DbTest
{
protected:
    // A shown grid of the given width over a query, with its default options.
    ui::DbGrid &abrir(const QString &sql, int largura = 600)
    {
        // Each call replaces the previous query, grid and tester. The query is opened before the
        // grid is bound, so the grid sees its columns at once.
        query = std::make_unique<db::Query>(conn);
        query->setSql(sql);
        query->open();
        grid = std::make_unique<ui::DbGrid>();
        grid->setQuery(query.get());
        // The grid's model (titles over the query's rows) under Qt's checks of a model.
        tester = std::make_unique<QAbstractItemModelTester>(
            grid->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        // Only the width varies between tests. Every expected width below is derived from this
        // size through clientWidth or viewport width.
        grid->resize(largura, 200);
        grid->show();
        return *grid;
    }

    // Pixel width of a string in the grid's font. Tests measure a title plus one letter "A" as a
    // column's base width before any spare width is added.
    int texto(const QString &t) const { return QFontMetrics(grid->font()).horizontalAdvance(t); }

    // Widths in the order columns() returns them. Hidden columns are left out, since columns()
    // skips them.
    QList<int> larguras() const
    {
        QList<int> out;
        for (int c : grid->columns())
            out << grid->columnWidth(c);
        return out;
    }

    int soma() const
    {
        const QList<int> l = larguras();
        return std::accumulate(l.begin(), l.end(), 0);
    }

    // Members are destroyed in reverse order: tester first, then the grid, then the query the grid
    // points to.
    std::unique_ptr<db::Query> query;
    std::unique_ptr<ui::DbGrid> grid;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

} // namespace

TEST_F(GridTest, GridColumnsFieldsAndTitles)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select cast('a' as varchar(10)) as NOME, cast(1.5 as numeric(15,2)) as VALOR, 7 as QTD from rdb$database"));
    EXPECT_EQ(g.columns(), (QList<int>{0, 1, 2}));
    ASSERT_NE(g.columnField(0), nullptr);
    EXPECT_EQ(g.columnField(0)->size(), 10) << "declared characters, not bytes";
    EXPECT_EQ(g.columnField(1)->decimals(), 2);
    // An index past the last column gives no field rather than failing.
    EXPECT_EQ(g.columnField(3), nullptr);
    EXPECT_EQ(g.findColumn(QStringLiteral("VALOR")), 1);
    // Lookup is by exact field name, so case matters.
    EXPECT_EQ(g.findColumn(QStringLiteral("valor")), -1);
    EXPECT_EQ(g.columnTitle(1), QStringLiteral("VALOR"));
    g.setColumnTitle(1, QStringLiteral("Valor R$"));
    EXPECT_EQ(g.columnTitle(1), QStringLiteral("Valor R$"));
    EXPECT_EQ(g.model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Valor R$"));
    EXPECT_EQ(g.findColumn(QStringLiteral("VALOR")), 1) << "found by field, whatever the title";
    g.setColumnHidden(0, true);
    EXPECT_EQ(g.columns(), (QList<int>{1, 2}));
    EXPECT_EQ(g.findColumn(QStringLiteral("NOME")), -1);
    EXPECT_TRUE(g.indicator());
    EXPECT_EQ(g.verticalHeader()->width(), ui::DbGrid::IndicatorWidth);
    // The indicator strip is outside the viewport, yet it counts in the client width.
    EXPECT_EQ(g.clientWidth(), g.viewport()->width() + ui::DbGrid::IndicatorWidth);

    // Closed, the grid has no rows nor columns; reopened, the same columns and the titles set.
    query->close();
    EXPECT_EQ(g.model()->rowCount(), 0);
    EXPECT_EQ(g.model()->columnCount(), 0);
    query->open();
    EXPECT_EQ(g.model()->rowCount(), 1);
    EXPECT_EQ(g.model()->columnCount(), 3);
    EXPECT_EQ(g.columnTitle(1), QStringLiteral("Valor R$"));
    // After reopening, the value shows with the field's two decimals and a comma separator.
    EXPECT_EQ(g.model()->data(g.model()->index(0, 1)).toString(), QStringLiteral("1,50"));
}

TEST_F(GridTest, AjustarColunasSharesTheSpareWidthByFieldSize)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select cast('a' as varchar(10)) as CURTO, cast('b' as varchar(30)) as LONGO from rdb$database"));
    // Each column starts at its title plus one letter. The spare width is split in proportion to
    // the declared field sizes, 10 and 30 out of 40.
    AjustarColunasGrid(g);
    const int curto = texto(QStringLiteral("CURTOA"));
    const int longo = texto(QStringLiteral("LONGOA"));
    // The 2 is one pixel of column line per column. For example, a spare of 200 gives 50 to CURTO
    // and 150 to LONGO.
    const int sobra = g.clientWidth() - (curto + longo + 2 + ui::DbGrid::IndicatorWidth);
    ASSERT_GT(sobra, 0);
    EXPECT_EQ(larguras(), (QList<int>{curto + sobra * 10 / 40, longo + sobra * 30 / 40}));
    // Integer shares can lose a pixel, hence the tolerance. Column widths plus line pixels fill
    // the viewport.
    EXPECT_NEAR(soma() + 2, g.viewport()->width(), 1) << "the columns fill the grid";
}

TEST_F(GridTest, AjustarColunasWeighsDecimalsByTheirScaleAndHonoursTheOptions)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select cast(1 as numeric(15,2)) as VALOR, 5 as QTD, cast('x' as varchar(6)) as NOME from rdb$database"));
    // With lines and indicator off, no extra pixels enter the sum below.
    g.setColumnLines(false);
    g.setIndicator(false);
    // The title is set before the adjustment, so the base width uses the new, longer title.
    g.setColumnTitle(2, QStringLiteral("Nome do cliente"));
    AjustarColunasGrid(g);
    const int valor = texto(QStringLiteral("VALORA"));
    const int qtd = texto(QStringLiteral("QTDA"));
    const int nome = texto(QStringLiteral("Nome do clienteA"));
    const int sobra = g.clientWidth() - (valor + qtd + nome);
    // A numeric field weighs its scale (2), the integer weighs nothing and keeps only its title
    // width, and the varchar weighs its size (6). Total weight is 8.
    EXPECT_EQ(larguras(), (QList<int>{valor + sobra * 2 / 8, qtd, nome + sobra * 6 / 8}));
    EXPECT_NEAR(soma(), g.viewport()->width(), 1);
}

TEST_F(GridTest, AjustarColunasWithoutWeightsGivesEqualWidths)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select 1 as CODIGO, current_date as DATA_CADASTRO, cast(2 as bigint) as N from rdb$database"));
    AjustarColunasGrid(g);
    // None of integer, date or bigint carries a weight. All three get the same share, whatever
    // their titles.
    const int igual = (g.width() - texto(QStringLiteral("AAAAAA"))) / 3;
    EXPECT_EQ(larguras(), (QList<int>{igual, igual, igual}));
}

TEST_F(GridTest, AjustarColunasOnANarrowGridShrinksAndOnNoColumnsDoesNothing)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select cast('a' as varchar(10)) as UM_TITULO_BEM_COMPRIDO, cast('b' as varchar(10)) as OUTRO_TITULO_COMPRIDO "
        "from rdb$database"), 120);
    AjustarColunasGrid(g);
    // At 120 pixels the titles do not fit. Columns shrink below their title width but stay
    // non-negative.
    EXPECT_LT(larguras()[0], texto(QStringLiteral("UM_TITULO_BEM_COMPRIDOA")));
    EXPECT_GE(larguras()[0], 0);

    g.setColumnHidden(0, true);
    g.setColumnHidden(1, true);
    const int antes = g.columnWidth(0);
    // With every column hidden the list is empty and the widths stay as they were.
    AjustarColunasGrid(g);  // no columns: no division by zero
    EXPECT_EQ(g.columnWidth(0), antes);
    // A grid with no query must also pass through both routines untouched.
    ui::DbGrid semQuery;
    AjustarColunasGrid(semQuery);
    EsticarColunasGrid(semQuery);
}

TEST_F(GridTest, EsticarColunasSharesTheSpareWidthEquallyWithAMinimum)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select cast('a' as varchar(40)) as NOME, 1 as QTD, current_date as DATA from rdb$database"));
    for (int c : g.columns())
        g.setColumnWidth(c, 50 + 10 * c);
    EsticarColunasGrid(g);
    // Stretching forces the vertical scroll bar on. The share below is computed afterwards, so
    // clientWidth already allows for it.
    EXPECT_EQ(g.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_TRUE(g.verticalScrollBar()->isVisible());
    // Equal share of the spare width after the 180 pixels of columns and 3 line pixels.
    const int parte = (g.clientWidth() - (50 + 60 + 70 + 3)) / 3;
    EXPECT_EQ(larguras(), (QList<int>{50 + parte, 60 + parte, 70 + parte}));

    g.resize(60, 200);
    g.setColumnWidth(2, 400);
    // At 60 pixels wide with one 400-pixel column, the spare is negative. It is computed from the
    // widths before stretching.
    const int negativa = (g.clientWidth() - (larguras()[0] + larguras()[1] + 400 + 3)) / 3;
    // Guards that this case really drives the first two columns below the floor.
    ASSERT_LT(larguras()[0] + negativa, 15);
    EsticarColunasGrid(g);
    // The two narrow columns clamp at 15. The wide one still loses the full share, so the clamped
    // shortfall is not spread to others.
    EXPECT_EQ(larguras(), (QList<int>{15, 15, 400 + negativa})) << "never narrower than 15";
}

TEST(ZebrarGrid, StyleOfEachCell)
{
    // Each case gives a record number and selection state with the expected background and bold
    // flag. The text colour is white exactly when the row is selected.
    const struct
    {
        int recNo;
        bool selecionada;
        QColor fundo;
        bool negrito;
    } casos[] = {
        {1, false, QColor(251, 251, 251), false}, {2, false, QColor(Qt::white), false},
        {3, false, QColor(251, 251, 251), false}, {1, true, QColor(0, 92, 185), true},
        {2, true, QColor(0, 92, 185), true},
    };
    for (const auto &c : casos) {
        const EstiloCelula e = EstiloZebra(c.recNo, c.selecionada);
        EXPECT_EQ(e.fundo, c.fundo) << c.recNo << c.selecionada;
        EXPECT_EQ(e.negrito, c.negrito);
        EXPECT_EQ(e.texto == QColor(Qt::white), c.selecionada);
    }
}

TEST_F(GridTest, ZebrarGridPaintsStripesTheSelectionAndTheTextOffset)
{
    ui::DbGrid &g = abrir(QStringLiteral(
        "select 'Linha um' as T from rdb$database union all select 'Linha dois' from rdb$database "
        "union all select 'Linha tres' from rdb$database union all select 'Linha quatro' from rdb$database"));
    g.setColumnWidth(0, 200);
    // The callback must be set before the grab so this paint uses it.
    g.setOnDrawColumnCell(ZebrarGrid);
    // Row index 2 is record 3. Rows 0 to 3 should paint odd-grey, white, selection blue, white.
    g.selectionModel()->select(g.model()->index(2, 0), QItemSelectionModel::ClearAndSelect);
    const QImage imagem = g.viewport()->grab().toImage();
    const QColor esperado[] = {QColor(251, 251, 251), QColor(Qt::white), QColor(0, 92, 185), QColor(Qt::white)};
    for (int linha = 0; linha < 4; ++linha) {
        SCOPED_TRACE(linha);
        const QRect celula = g.visualRect(g.model()->index(linha, 0));
        const QColor fundo = esperado[linha];
        // The background is sampled near the right edge at mid-height, away from the short text.
        EXPECT_EQ(imagem.pixelColor(celula.right() - 2, celula.center().y()), fundo);
        bool margemLimpa = true;
        // The first 8 columns of pixels must be pure background.
        for (int x = celula.left(); x < celula.left() + 8; ++x)
            for (int y = celula.top(); y <= celula.bottom(); ++y)
                margemLimpa = margemLimpa && imagem.pixelColor(x, y) == fundo;
        EXPECT_TRUE(margemLimpa) << "the text starts 8 pixels in";
        bool temTexto = false;
        // Something other than background must appear between 8 and 40 pixels in, so text is drawn
        // there.
        for (int x = celula.left() + 8; x < celula.left() + 40; ++x)
            for (int y = celula.top(); y <= celula.bottom(); ++y)
                temTexto = temTexto || imagem.pixelColor(x, y) != fundo;
        EXPECT_TRUE(temTexto);
    }
}

// ---- text routines ----------------------------------------------------------------------

TEST(SomenteNumeros, DigitsOnlyOrWithoutOneCharacter)
{
    const struct
    {
        // An empty character means keep only digits. Otherwise only that one character is removed
        // and the rest is kept.
        QString texto, caractere, esperado;
    } casos[] = {
        {QStringLiteral("(91) 9876-5432"), QString(), QStringLiteral("9198765432")},
        {QStringLiteral("(91) 9876-5432"), QStringLiteral("-"), QStringLiteral("(91) 98765432")},
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("."), QStringLiteral("12345678/0001-90")},
        {QStringLiteral("a1b2c3"), QString(), QStringLiteral("123")},
        {QStringLiteral("١٢٣ 45"), QString(), QStringLiteral("45")},  // only the ASCII digits count
        {QString(), QString(), QString()},
        {QStringLiteral("sem digitos"), QString(), QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(SomenteNumeros(c.texto, c.caractere), c.esperado) << c.texto.toStdString();
}

TEST(MascaraCpfCnpj, MaskChosenByTheDigitCount)
{
    const struct
    {
        // Digits are taken from the input first, so already-masked input comes out the same. 11
        // digits get the CPF mask and 14 the CNPJ mask. 15 digits get a mixed mask, fewer are
        // padded with spaces to 14, and more than 15 are cut to 14 unmasked digits.
        QString documento, esperado;
    } casos[] = {
        {QStringLiteral("12345678901"), QStringLiteral("123.456.789-01")},
        {QStringLiteral("12345678000190"), QStringLiteral("12.345.678/0001-90")},
        {QStringLiteral("12.345.678/0001-90"), QStringLiteral("12.345.678/0001-90")},
        {QStringLiteral("123.456.789-01"), QStringLiteral("123.456.789-01")},
        {QStringLiteral("123456789012345"), QStringLiteral("123.456.789/0123-45")},
        {QStringLiteral("123"), QStringLiteral("123           ")},
        {QString(), QStringLiteral("              ")},
        {QStringLiteral("123456789012345678"), QStringLiteral("12345678901234")},
    };
    for (const auto &c : casos)
        EXPECT_EQ(MascaraCpfCnpj(c.documento), c.esperado) << c.documento.toStdString();
}

TEST(CompletarDireita, CutOrPadToTheSize)
{
    const struct
    {
        // Text is cut or padded on the right to the size. A size of zero or below gives an empty
        // string.
        QString texto;
        QChar caractere;
        int tamanho;
        QString esperado;
    } casos[] = {
        {QStringLiteral("abcdef"), QLatin1Char('*'), 4, QStringLiteral("abcd")},
        {QStringLiteral("ab"), QLatin1Char('*'), 4, QStringLiteral("ab**")},
        {QStringLiteral("abcd"), QLatin1Char('*'), 4, QStringLiteral("abcd")},
        {QString(), QLatin1Char(' '), 3, QStringLiteral("   ")},
        {QStringLiteral("abc"), QLatin1Char('*'), 0, QString()},
        {QStringLiteral("abc"), QLatin1Char('*'), -2, QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CompletarDireita(c.texto, c.caractere, c.tamanho), c.esperado)
            << c.texto.toStdString() << " " << c.tamanho;
}

TEST(ConverterAscii, AccentsDroppedFixedTableAndQuestionMarks)
{
    const struct
    {
        // Accents are dropped and plain ASCII, tabs included, passes through. Each character
        // outside ASCII that has no plain form becomes one question mark, counted per code point.
        QString texto, esperado;
    } casos[] = {
        {QStringLiteral("Ação"), QStringLiteral("Acao")},
        {QStringLiteral("ÇÉÍÕÚ"), QStringLiteral("CEIOU")},
        {QStringLiteral("àáâãäåèéêëìíîïòóôõöùúûüýÿñ"), QStringLiteral("aaaaaaeeeeiiiiooooouuuuyyn")},
        {QStringLiteral("ÀÁÂÃÄÅÈÉÊËÌÍÎÏÒÓÔÕÖÙÚÛÜÝÑ"), QStringLiteral("AAAAAAEEEEIIIIOOOOOUUUUYN")},
        {QStringLiteral("nº 12, 3ª via"), QStringLiteral("no 12, 3a via")},
        {QStringLiteral("R$ 10 €"), QStringLiteral("R$ 10 ?")},
        {QStringLiteral("Rua 7, {x} [y] ~^`\\|@#%&*()_+=<>?/;:'\"\t"),
         QStringLiteral("Rua 7, {x} [y] ~^`\\|@#%&*()_+=<>?/;:'\"\t")},
        {QStringLiteral("Cafe\u0301"), QStringLiteral("Cafe")},  // already decomposed
        {QStringLiteral("ǣ"), QStringLiteral("ae")},              // accent on a letter of the table
        {QStringLiteral("日本"), QStringLiteral("??")},
        {QStringLiteral("a😀b"), QStringLiteral("a?b")},          // one mark per character, not per half
        {QString(), QString()},
    };
    for (const auto &c : casos)
        EXPECT_EQ(ConverterAscii(c.texto), c.esperado) << c.texto.toStdString();
}

TEST(ConverterAscii, TheFixedTable)
{
    const struct
    {
        // Each entry maps a single character with no accent to strip. The last four have no
        // mapping and become a question mark.
        QString de, para;
    } tabela[] = {
        {QStringLiteral("º"), QStringLiteral("o")},   {QStringLiteral("ª"), QStringLiteral("a")},
        {QStringLiteral("°"), QStringLiteral("o")},   {QStringLiteral("¹"), QStringLiteral("1")},
        {QStringLiteral("²"), QStringLiteral("2")},   {QStringLiteral("³"), QStringLiteral("3")},
        {QStringLiteral("ß"), QStringLiteral("ss")},  {QStringLiteral("Æ"), QStringLiteral("AE")},
        {QStringLiteral("æ"), QStringLiteral("ae")},  {QStringLiteral("Œ"), QStringLiteral("OE")},
        {QStringLiteral("œ"), QStringLiteral("oe")},  {QStringLiteral("Ø"), QStringLiteral("O")},
        {QStringLiteral("ø"), QStringLiteral("o")},   {QStringLiteral("Ð"), QStringLiteral("D")},
        {QStringLiteral("ð"), QStringLiteral("d")},   {QStringLiteral("Đ"), QStringLiteral("D")},
        {QStringLiteral("đ"), QStringLiteral("d")},   {QStringLiteral("Ł"), QStringLiteral("L")},
        {QStringLiteral("ł"), QStringLiteral("l")},   {QStringLiteral("\u00A0"), QStringLiteral(" ")},
        {QStringLiteral("´"), QStringLiteral("'")},   {QStringLiteral("‘"), QStringLiteral("'")},
        {QStringLiteral("’"), QStringLiteral("'")},   {QStringLiteral("‚"), QStringLiteral(",")},
        {QStringLiteral("“"), QStringLiteral("\"")},  {QStringLiteral("”"), QStringLiteral("\"")},
        {QStringLiteral("„"), QStringLiteral("\"")},  {QStringLiteral("–"), QStringLiteral("-")},
        {QStringLiteral("—"), QStringLiteral("-")},   {QStringLiteral("…"), QStringLiteral("...")},
        {QStringLiteral("«"), QStringLiteral("<")},   {QStringLiteral("»"), QStringLiteral(">")},
        {QStringLiteral("·"), QStringLiteral(".")},   {QStringLiteral("×"), QStringLiteral("x")},
        // Not in the table: no plain form.
        {QStringLiteral("€"), QStringLiteral("?")},   {QStringLiteral("©"), QStringLiteral("?")},
        {QStringLiteral("¿"), QStringLiteral("?")},   {QStringLiteral("Þ"), QStringLiteral("?")},
    };
    // Each character is converted on its own, so no neighbour affects the result.
    for (const auto &t : tabela)
        EXPECT_EQ(ConverterAscii(t.de), t.para) << t.de.toStdString();
}
