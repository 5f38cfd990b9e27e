// The utility routines, the key-press masks on edits and the sizing of a grid's columns.

#include "Biblioteca.h"
#include "Dados.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/FakeDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLineEdit>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavo;
namespace B = tavo::TBiblioteca;

namespace {

// ---------------------------------------------------------------- utility routines

TEST(Biblioteca, DigitsOnly)
{
    // Each case pairs an input with the digits both routines must return, and the two routines
    // must agree. Separators, letters and blanks are dropped, and text without digits gives an
    // empty string rather than an error.
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"(91) 9876-5432", "9198765432"}, {"abc", ""}, {"", ""}, {"a1b2 c3", "123"},
    };
    for (const auto &[texto, esperado] : casos) {
        EXPECT_EQ(B::Converte_Numero(QString::fromLatin1(texto)), QString::fromLatin1(esperado));
        EXPECT_EQ(B::Pegar_Numero(QString::fromLatin1(texto)), QString::fromLatin1(esperado));
    }
    // Only the trailing 4 survives. The fraction sign and the non-Latin digit are both discarded,
    // even though Unicode classes that digit as a decimal digit.
    EXPECT_EQ(B::Converte_Numero(QStringLiteral("½٣4")), QStringLiteral("4"));  // ASCII digits only
}

TEST(Biblioteca, WeekdayAndMonthNames)
{
    // The names run Sunday first, matching the loop below, which starts on a Sunday and walks
    // seven days in a row.
    const char *dias[] = {"Domingo", "Segunda feira", "Terça feira", "Quarta feira",
                          "Quinta feira", "Sexta feira", "Sábado"};
    for (int i = 0; i < 7; ++i)  // 3 March 2024 was a Sunday
        EXPECT_EQ(B::fDia_Semana(QDate(2024, 3, 3 + i)), QString::fromUtf8(dias[i]));
    // A null date has no weekday and gives an empty string, not a default name.
    EXPECT_EQ(B::fDia_Semana(QDate()), QString());

    // Slots 0 and 13 are empty so that the table index equals the month number. Any month outside
    // 1 to 12 gives an empty string, which is checked at both ends and again at -3.
    const char *meses[] = {"", "JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                           "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO", ""};
    for (int m = 0; m <= 13; ++m)
        EXPECT_EQ(B::Mes_Extenso(m), QString::fromUtf8(meses[m])) << m;
    EXPECT_EQ(B::Mes_Extenso(-3), QString());
}

TEST(Biblioteca, Ean13CheckDigit)
{
    // The cases are 12-digit prefixes with known check digits and a whole 13-digit code whose last
    // digit is ignored. The rest are too short, hold a letter or a dash, or are empty, and each of
    // those gives an empty string.
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"978030640615", "7"},
        {"400638133393", "1"},
        {"789100031550", "7"},
        {"000000000055", "0"},   // weighted sum 20
        {"000000000000", "0"},
        {"9780306406157", "7"},  // a whole code: the first 12 count
        {"97803064061", ""},     // too short
        {"97803064061X", ""},
        {"9780-3064061", ""},
        {"", ""},
    };
    // The expected digits follow the EAN-13 rule: weights 1 and 3 alternate from the left, and the
    // digit makes the sum a multiple of ten. For "000000000055" the last two fives give 5 + 15 =
    // 20, which is already a multiple of ten, so the digit is 0 and not 10.
    for (const auto &[codigo, digito] : casos)
        EXPECT_EQ(B::fGerar_EAN13(QString::fromLatin1(codigo)), QString::fromLatin1(digito)) << codigo;
}

TEST(Biblioteca, Sha1OfUtf8)
{
    // The empty-string digest shows that a null QString is hashed as zero bytes rather than
    // rejected.
    EXPECT_EQ(B::fGerar_Sha(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(B::fGerar_Sha(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    // The input is hashed from its UTF-8 bytes, so this digest pins the encoding; hashing the
    // Latin-1 bytes would give a different value.
    EXPECT_EQ(B::fGerar_Sha(QStringLiteral("ção")), QStringLiteral("a8c3a4e61d4a3edd86dc934a26d7e1ca6def3540"));
}

TEST(Biblioteca, CpfCheckDigits)
{
    // Only eleven plain digits can pass. Punctuation, a letter, ten or twelve digits and empty
    // input all fail, and so does altering either check digit alone.
    const std::vector<std::pair<const char *, bool>> casos = {
        {"52998224725", true},
        {"12345678909", true},      // first check digit from a remainder of 1
        {"98765432100", true},      // both check digits 0
        {"11111111111", true},      // equal digits pass, as the routine always did
        {"52998224724", false},
        {"52998224735", false},
        {"5299822472", false},
        {"529982247250", false},
        {"529.982.247-25", false},
        {"5299822472a", false},
        {"", false},
    };
    for (const auto &[cpf, valido] : casos)
        EXPECT_EQ(B::fValidar_Cpf(QString::fromLatin1(cpf)), valido) << cpf;
}

TEST(Biblioteca, SelectADirectoryEndsTheFolderWithASlash)
{
    // A trailing slash is added only when one is missing, so the root stays "/". An empty or blank
    // choice gives an empty string rather than "/".
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"/home/caixa/backup", "/home/caixa/backup/"},
        {"/home/caixa/backup/", "/home/caixa/backup/"},
        {"/", "/"},
        {"", ""},
        {"   ", ""},
    };
    // One name is queued before each call, so each call of fSelectADirectory gets exactly the
    // case's choice.
    ui::FakeDialogs dialogos;
    for (const auto &[escolhida, esperado] : casos) {
        dialogos.queueFileName(QString::fromLatin1(escolhida));
        EXPECT_EQ(B::fSelectADirectory(QStringLiteral("Pasta")), QString::fromLatin1(esperado)) << escolhida;
    }
}

TEST(Biblioteca, VersionOfTheProgram)
{
    // The version must be four dot-separated numbers and must equal what TDados reads from the
    // running executable, so the two ways of getting the version agree.
    const QString versao = B::fVersao_App();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(versao).hasMatch()) << versao.toStdString();
    EXPECT_EQ(versao, TDados::VersaoAplicativo(QCoreApplication::applicationFilePath()));
}

// ---------------------------------------------------------------- key-press masks

struct CasoTecla
{
    const char *nome;
    B::MascaraTecla mascara;
    // This is the text in the edit before typing; the cursor is put at its end so typed keys
    // append.
    const char *inicial;
    const char *teclas;   // '\r' is Enter, '\b' Backspace
    // This is the text the edit must hold after every key has been delivered.
    const char *esperado;
};

// Each character is sent as a real key event, so it passes through the filter that
// LigarMascaraTecla installs before the edit can insert it.
void digitar(QLineEdit &edit, const char *teclas)
{
    for (const char *p = teclas; *p; ++p) {
        // Enter and Backspace go as key codes because the masks treat them differently from
        // printable characters.
        if (*p == '\r')
            QTest::keyClick(&edit, Qt::Key_Return);
        else if (*p == '\b')
            QTest::keyClick(&edit, Qt::Key_Backspace);
        else
            QTest::keyClicks(&edit, QString(QLatin1Char(*p)));
    }
}

TEST(MascaraTecla, TypingThroughEachMask)
{
    // A digit typed on a full field starts the text again from that digit, while a letter on a
    // full field is dropped. Enter adds the next separator only when the text stands at one, as
    // after "123", or as "(" on an empty phone field. The CMC7 mask writes its own brackets around
    // the three blocks.
    const std::vector<CasoTecla> casos = {
        {"cpf", B::fValida_Mascara_CPF, "", "12345678901", "123.456.789-01"},
        {"cpf, twelfth digit", B::fValida_Mascara_CPF, "", "123456789019", "9"},
        {"cpf, letters", B::fValida_Mascara_CPF, "", "1a2b3c4", "123.4"},
        {"cpf, letter on a full field", B::fValida_Mascara_CPF, "", "12345678901x", "123.456.789-01"},
        {"cpf, enter at a separator", B::fValida_Mascara_CPF, "", "123\r", "123."},
        {"cpf, enter elsewhere", B::fValida_Mascara_CPF, "", "12\r", "12"},
        {"cpf, backspace", B::fValida_Mascara_CPF, "", "1234\b\b5", "123.5"},
        {"cnpj", B::fValida_Mascara_CNPJ, "", "12345678000190", "12.345.678/0001-90"},
        {"celular", B::fValida_Mascara_Celular, "", "91987654321", "(91)98765-4321"},
        {"celular, over long", B::fValida_Mascara_Celular, "(91)98765-43210", "5", "5"},
        {"telefone", B::fValida_Mascara_Telefone, "", "9132221234", "(91)3222-1234"},
        {"telefone, enter when empty", B::fValida_Mascara_Telefone, "", "\r", "("},
        {"telefone, new number", B::fValida_Mascara_Telefone, "", "91322212347", "(7"},
        {"cep", B::fValida_Mascara_CEP, "", "66010000", "66010-000"},
        {"data", B::fValida_Mascara_Data, "", "31022024", "31/02/2024"},
        {"cmc7", B::fValida_Mascara_CMC7, "", "123456781234567890123456789012",
         "{12345678{ 1234567890} 123456789012["},
        {"cmc7, next line", B::fValida_Mascara_CMC7, "", "1234567812345678901234567890125",
         "{5"},
    };
    for (const CasoTecla &c : casos) {
        SCOPED_TRACE(c.nome);
        QLineEdit edit(QString::fromLatin1(c.inicial));
        // Without this the cursor would sit at 0 and the keys would be inserted before the initial
        // text.
        edit.setCursorPosition(int(edit.text().size()));
        // The mask is attached after the text is set, so only the typed keys pass through it.
        B::LigarMascaraTecla(edit, c.mascara);
        digitar(edit, c.teclas);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.esperado));
    }
}

TEST(MascaraTecla, WhatTheMaskDoesWithTheKey)
{
    // Called directly, a mask gets the key by reference. Clearing it stops the edit from inserting
    // the key, and the mask may change the edit's text itself.
    QLineEdit edit;
    QChar key(QLatin1Char('x'));
    B::fValida_Mascara_CPF(key, edit);
    EXPECT_TRUE(key.isNull());

    edit.setText(QStringLiteral("123"));
    key = QChar(13);
    B::fValida_Mascara_CPF(key, edit);
    EXPECT_TRUE(key.isNull());   // Enter asked for the separator and is spent
    EXPECT_EQ(edit.text(), QStringLiteral("123."));

    key = QLatin1Char('4');
    B::fValida_Mascara_CPF(key, edit);
    EXPECT_EQ(key, QLatin1Char('4'));  // the edit inserts it
    EXPECT_EQ(edit.text(), QStringLiteral("123."));

    // The text here is 34 characters, one digit short of the last 12-digit block. The mask appends
    // the closing "[" and puts the cursor at 34, before the bracket, so the "2" the edit then
    // inserts completes the block inside it.
    edit.setText(QStringLiteral("{12345678{ 1234567890} 12345678901"));
    key = QLatin1Char('2');
    B::fValida_Mascara_CMC7(key, edit);
    EXPECT_EQ(edit.text(), QStringLiteral("{12345678{ 1234567890} 12345678901["));
    EXPECT_EQ(edit.cursorPosition(), 34);
}

// Enter that the mask does not spend still reaches the edit (and the window's default button).
TEST(MascaraTecla, EnterOutsideASeparatorIsNotSwallowed)
{
    // returnPressed counts each Enter that reaches the edit. With "12" the mask leaves Enter alone
    // and the count becomes 1. With "123" Enter is spent on the separator and the count stays at
    // 1.
    QLineEdit edit(QStringLiteral("12"));
    B::LigarMascaraTecla(edit, B::fValida_Mascara_CPF);
    int enter = 0;
    QObject::connect(&edit, &QLineEdit::returnPressed, [&] { ++enter; });
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(enter, 1);
    edit.setText(QStringLiteral("123"));
    QTest::keyClick(&edit, Qt::Key_Return);
    EXPECT_EQ(enter, 1);
}

// ---------------------------------------------------------------- grid sizing

class GridNoBanco : public test::DbTest
{
protected:
    // The query is kept in the fixture because the grid is given only a raw pointer to it. The
    // grid is shown and sized so the sizing routine has a real client width to share.
    void abrir(const QString &sql, int largura)
    {
        query = std::make_unique<db::Query>(conn);
        query->setSql(sql);
        query->open();
        grid.setQuery(query.get());
        grid.show();
        grid.resize(largura, 200);
    }
    // A column's minimum is its title's width plus one "A", the allowance the expectations assume
    // for every title.
    int titulo(int coluna) const
    {
        return QFontMetrics(grid.font()).horizontalAdvance(grid.columnTitle(coluna) + QLatin1Char('A'));
    }
    // The free width the columns share.
    int livre(const std::vector<int> &colunas) const
    {
        // With column lines on, each column costs one more pixel. The indicator takes 11 and a
        // further 20 is held back, and the remainder is what the columns share by weight.
        int total = grid.columnLines() ? int(colunas.size()) : 0;
        for (int c : colunas)
            total += titulo(c);
        return grid.clientWidth() - total - (grid.indicator() ? 11 : 0) - 20;
    }

    // The query is declared before the grid, so it is destroyed after it and outlives every use
    // the grid makes of it.
    std::unique_ptr<db::Query> query;
    ui::DbGrid grid;
};

TEST_F(GridNoBanco, IntegerAndDateColumnsShareTheWidthEqually)
{
    abrir(QStringLiteral("SELECT CAST(1 AS INTEGER) AS CODIGO, CURRENT_DATE AS DATA, "
                         "CAST(2 AS SMALLINT) AS NIVEL FROM RDB$DATABASE"), 400);
    B::pDimensionarGrid(grid);
    // Integer, date and smallint columns all weigh the same, so each gets a third of the width
    // left after six "A"s. The titles do not enter this expectation.
    const int esperado = (400 - QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("AAAAAA"))) / 3;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.columnWidth(c), esperado) << c;
}

TEST_F(GridNoBanco, ColumnsGrowByTheirFieldsDeclaredSize)
{
    abrir(QStringLiteral("SELECT CAST('a' AS VARCHAR(10)) AS CURTO, CAST('b' AS VARCHAR(30)) AS LONGO, "
                         "CAST(1 AS NUMERIC(15,2)) AS VALOR, CAST(1 AS INTEGER) AS CODIGO "
                         "FROM RDB$DATABASE"), 700);
    // This confirms the declared VARCHAR length comes through as the field size, which the weights
    // below rely on.
    ASSERT_EQ(query->field(0).size(), 10);
    // The weights are VARCHAR lengths 10 and 30, the numeric's 2 decimals and 0 for the integer,
    // 42 in all. If the remainder were 420, the columns would get 100, 300, 20 and 0 pixels over
    // their titles.
    const int pesos[] = {10, 30, 2, 0};
    // All four combinations are tried because the lines and the indicator each change the free
    // width.
    for (bool linhas : {true, false}) {
        for (bool indicador : {true, false}) {
            SCOPED_TRACE(std::to_string(linhas) + std::to_string(indicador));
            grid.setColumnLines(linhas);
            grid.setIndicator(indicador);
            B::pDimensionarGrid(grid);
            const int sobra = livre({0, 1, 2, 3});
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(grid.columnWidth(c), titulo(c) + sobra * pesos[c] / 42) << c;
        }
    }
}

TEST_F(GridNoBanco, NarrowGridMakesColumnsNarrowerThanTheirTitles)
{
    abrir(QStringLiteral("SELECT CAST('a' AS VARCHAR(10)) AS DESCRICAO_DO_PRODUTO, "
                         "CAST('b' AS VARCHAR(10)) AS NOME_DO_CLIENTE FROM RDB$DATABASE"), 120);
    // After renaming, column 1's minimum follows the new title, so the sizing reads the grid's
    // titles and not the field names.
    grid.setColumnTitle(1, QStringLiteral("Cliente"));
    B::pDimensionarGrid(grid);
    const int sobra = livre({0, 1});
    ASSERT_LT(sobra, 0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_LT(grid.columnWidth(c), titulo(c)) << c;
        // Two equal weights of 10 split the negative remainder in halves, taking each column below
        // its title; a column's width is floored at 0.
        EXPECT_EQ(grid.columnWidth(c), std::max(0, titulo(c) + sobra / 2)) << c;
    }
}

TEST_F(GridNoBanco, HiddenColumnIsNotOneOfTheGridsColumns)
{
    abrir(QStringLiteral("SELECT CAST('a' AS VARCHAR(10)) AS A, CAST('b' AS VARCHAR(10)) AS B "
                         "FROM RDB$DATABASE"), 500);
    // A hidden column gets no share, so the one visible column takes all the free width, computed
    // as if it were the only column.
    grid.setColumnHidden(1, true);
    B::pDimensionarGrid(grid);
    EXPECT_EQ(grid.columnWidth(0), titulo(0) + livre({0}));
}

TEST(GridSemCampos, ColumnsWithoutFieldsWeighOneAndAnEmptyGridIsLeftAlone)
{
    QStandardItemModel model(1, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Pedido"), QStringLiteral("Cliente")});
    ui::DbGrid grid;
    grid.setModel(&model);
    grid.show();
    grid.resize(600, 100);
    B::pDimensionarGrid(grid);
    const QFontMetrics fm(grid.font());
    const int t0 = fm.horizontalAdvance(QStringLiteral("PedidoA"));
    const int t1 = fm.horizontalAdvance(QStringLiteral("ClienteA"));
    // Without fields each column weighs 1. The 2, 11 and 20 are one line per column, the indicator
    // and the reserve, so a new grid has both lines and the indicator on.
    const int sobra = grid.clientWidth() - t0 - t1 - 2 - 11 - 20;
    EXPECT_EQ(grid.columnWidth(0), t0 + sobra / 2);
    EXPECT_EQ(grid.columnWidth(1), t1 + sobra / 2);

    QStandardItemModel vazio;
    grid.setModel(&vazio);
    B::pDimensionarGrid(grid);  // no columns: nothing to share, no division
    // A grid that never got a model or a query is sized as well; the test passes if the call
    // returns.
    ui::DbGrid semConsulta;
    B::pDimensionarGrid(semConsulta);
}

} // namespace
