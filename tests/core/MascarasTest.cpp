#include "Biblioteca.h"
#include "Dados.h"
#include "Mascaras.h"
#include "TestDatabase.h"
#include "db/Query.h"
#include "ui/DbGrid.h"
#include "ui/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QDate>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace tavo;
namespace B = tavo::TBiblioteca;

namespace {

// ---------------------------------------------------------------- field masks

struct CasoCampo
{
    TTipoMascara tipo;
    const char *extra;
    const char *mostrado;   // what the field shows before the attendant enters it
    const char *aoEntrar;   // after LimparMascara
    const char *aoSair;     // after FormatarCampo
};

const std::vector<CasoCampo> casosCampo = {
    {tmCNPJouCPF, "", "123.456.789-01", "12345678901", "123.456.789-01"},
    {tmCNPJouCPF, "", "12345678000190", "12345678000190", "12.345.678/0001-90"},
    {tmCNPJouCPF, "", "123456780001", "123456780001", "12.345.678/0001"},
    {tmCNPJouCPF, "", "1234567800019", "1234567800019", "12.345.678/0001-9"},
    {tmCNPJouCPF, "", "", "", ""},
    {tmCNPJ, "", "12.345.678/0001-90", "12345678000190", "12.345.678/0001-90"},
    {tmCPF, "", "123456789012345", "123456789012345", "123.456.789-01"},
    {tmCPF, "", "1234", "1234", "123.4"},
    {tmInscricaoEstadual, "SP", "123456789012", "123456789012", "123.456.789.012"},
    {tmInscricaoEstadual, "sp", "123456789012", "123456789012", ""},
    {tmInscricaoEstadual, "XX", "123456789012", "123456789012", ""},
    {tmInscricaoEstadual, "SP", "ISENTO", "", ""},
    {tmTelefone, "", "12", "12", "(12"},
    {tmTelefone, "", "(91) 3222-1234", "9132221234", "(91) 3222-1234"},
    {tmCelular, "", "91987654321", "91987654321", "(91) 98765-4321"},
    {tmCelular, "", "(91) 9876", "919876", "(91) 9876"},
    {tmPersonalizada, "###-###", "ab123456", "123456", "123-456"},
    {tmPersonalizada, "", "123", "123", ""},
    {tmValor, "", "1234", "1234", "12,34"},
    {tmValor, "", "", "", "0,00"},
    {tmValor, "", "5", "5", "0,05"},
    {tmValor, "", "1.234,56", "123456", "1.234,56"},
    {tmValor, "", "12345678901234567890", "12345678901234567890", "123.456.789.012.345.678,90"},
    {tmMoeda, "", "100", "100", "R$ 1,00"},
    {tmMoeda, "US$", "R$ 1.234.567,89", "123456789", "US$ 1.234.567,89"},
    {tmCEP, "", "66010000", "66010000", "66.010-000"},
    {tmData, "", "31022024", "31022024", ""},
    {tmData, "", "0102", "0102", "01/02"},
    {tmData, "", "29/02/2024", "29022024", "29/02/2024"},
    {tmData, "", "29022023", "29022023", ""},
    {tmData, "", "00000000", "00000000", ""},
    {tmData, "", "010120249", "010120249", "01/01/2024"},
    {tmMilesimal, "", "1500", "1500", "1,500"},
    {tmMilesimal, "", "", "", "0,000"},
    {tmMilesimal, "", "98765432109876543210", "98765432109876543210", "98.765.432.109.876.543,210"},
};

// Entering and leaving a field, on an edit box and on a label alike.
TEST(Mascaras, EnteringAndLeavingAFieldOfEveryKind)
{
    for (const CasoCampo &c : casosCampo) {
        QLineEdit edit;
        QLabel label;
        for (QObject *controle : std::initializer_list<QObject *>{&edit, &label}) {
            SCOPED_TRACE(std::string(controle->metaObject()->className()) + " " + c.mostrado
                         + " kind " + std::to_string(c.tipo) + " extra " + c.extra);
            edit.setText(QString::fromUtf8(c.mostrado));
            label.setText(QString::fromUtf8(c.mostrado));
            LimparMascara(controle);
            const auto texto = [&] { return controle == &edit ? edit.text() : label.text(); };
            EXPECT_EQ(texto(), QString::fromUtf8(c.aoEntrar));
            FormatarCampo(controle, c.tipo, QString::fromUtf8(c.extra));
            EXPECT_EQ(texto(), QString::fromUtf8(c.aoSair));
        }
    }
}

TEST(Mascaras, StateRegistrationMaskOfEveryState)
{
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"AC", "12.345.678/901-23"}, {"AL", "123456789"},        {"AP", "123456789"},
        {"AM", "12.345.678-9"},      {"BA", "123456-78"},        {"CE", "12345678-9"},
        {"DF", "12345678901-23"},    {"ES", "123456789"},        {"GO", "12.345.678-9"},
        {"MA", "123456789"},         {"MT", "1234567890-1"},     {"MS", "123456789"},
        {"MG", "123.456.789/0123"},  {"PA", "12-345678-9"},      {"PB", "12345678-9"},
        {"PR", "12345678-90"},       {"PE", "12.3.456.7890123-4"}, {"PI", "123456789"},
        {"RJ", "12.345.67-8"},       {"RN", "12.345.678-9"},     {"RS", "123/4567890"},
        {"RO", "123.45678-9"},       {"RR", "12345678-9"},       {"SC", "123.456.789"},
        {"SP", "123.456.789.012"},   {"SE", "123456789-0"},      {"TO", "12345678901"},
    };
    for (const auto &[uf, esperado] : casos) {
        SCOPED_TRACE(uf);
        QLineEdit edit(QStringLiteral("12345678901234567890"));
        FormatarCampo(&edit, tmInscricaoEstadual, QString::fromLatin1(uf));
        EXPECT_EQ(edit.text(), QString::fromLatin1(esperado));
    }
    EXPECT_EQ(MascaraInscricaoEstadual(QStringLiteral("1234"), QStringLiteral("Sp")), QString());
    EXPECT_EQ(MascaraInscricaoEstadual(QStringLiteral("1234"), QString()), QString());
}

TEST(Mascaras, AplicarMascaraStopsAtTheLastCharacter)
{
    const std::vector<std::tuple<const char *, const char *, const char *>> casos = {
        {"(##) ####-####", "12", "(12"},
        {"(##) ####-####", "", ""},
        {"##.###-###", "12345678999", "12.345-678"},
        {"###.###.###-##", "123", "123"},
        {"###.###.###-##", "1234", "123.4"},
        {"", "123", ""},
        {"AB#", "1", "AB1"},
    };
    for (const auto &[mascara, texto, esperado] : casos)
        EXPECT_EQ(AplicarMascara(QString::fromLatin1(mascara), QString::fromLatin1(texto)),
                  QString::fromLatin1(esperado))
            << mascara << " / " << texto;
}

TEST(Mascaras, ValuesReadInBrazilianFormAndRoundedHalfAway)
{
    const std::vector<std::tuple<const char *, const char *, const char *>> casos = {
        // text, over 100, over 1000
        {"", "0,00", "0,000"},
        {"0", "0,00", "0,000"},
        {"abc", "0,00", "0,000"},
        {"1.234", "0,00", "0,000"},        // no grouping when reading
        {"-", "0,00", "0,000"},
        {" 250 ", "2,50", "0,250"},
        {"-150", "-1,50", "-0,150"},
        {"12,5", "0,13", "0,013"},
        {"12,4", "0,12", "0,012"},
        {"-0,4", "0,00", "0,000"},
        {"99999,5", "1.000,00", "100,000"},
        {"000123456", "1.234,56", "123,456"},
        {"123456789012345678901234567890", "1.234.567.890.123.456.789.012.345.678,90",
         "123.456.789.012.345.678.901.234.567,890"},
    };
    for (const auto &[texto, centesimal, milesimal] : casos) {
        EXPECT_EQ(FormatarValorCentesimal(QString::fromLatin1(texto)), QString::fromLatin1(centesimal)) << texto;
        EXPECT_EQ(FormatarValorMilesimal(QString::fromLatin1(texto)), QString::fromLatin1(milesimal)) << texto;
    }
}

TEST(Mascaras, MascaraDataOnOtherCharacters)
{
    EXPECT_EQ(MascaraData(QStringLiteral("31/12/20")), QString());
    EXPECT_EQ(MascaraData(QStringLiteral("311")), QStringLiteral("31/1"));
    EXPECT_EQ(MascaraData(QStringLiteral("01019999")), QStringLiteral("01/01/9999"));
    EXPECT_EQ(MascaraData(QStringLiteral("01010000")), QString());
}

TEST(Mascaras, KindOutsideTheEnumerationAndOtherControlsAreLeftAlone)
{
    QLineEdit edit(QStringLiteral("ab-12"));
    FormatarCampo(&edit, static_cast<TTipoMascara>(12), QString());
    EXPECT_EQ(edit.text(), QStringLiteral("ab-12"));
    FormatarCampo(&edit, static_cast<TTipoMascara>(-1), QString());
    EXPECT_EQ(edit.text(), QStringLiteral("ab-12"));

    QPushButton botao(QStringLiteral("12.345"));
    LimparMascara(&botao);
    FormatarCampo(&botao, tmValor, QString());
    EXPECT_EQ(botao.text(), QStringLiteral("12.345"));
    LimparMascara(nullptr);
    FormatarCampo(nullptr, tmCPF, QString());
}

// A data-aware edit as the program's windows bind them: whatever is set as its text goes
// into its field.
class EditDeCampo : public QLineEdit
{
public:
    explicit EditDeCampo(db::Field &campo) : m_campo(campo)
    {
        setText(campo.asString());
        connect(this, &QLineEdit::textChanged, this, [this](const QString &t) { m_campo.setAsString(t); });
    }

private:
    db::Field &m_campo;
};

class MascaraNoBanco : public test::DbTest {};

TEST_F(MascaraNoBanco, DataAwareCnpjCpfFieldOnEnterAndExit)
{
    db::Query pessoa(conn);
    pessoa.setSql(QStringLiteral("SELECT CODIGO, CNPJ FROM PESSOA WHERE CODIGO = 1"));
    pessoa.setUpdateTable(QStringLiteral("PESSOA"), {QStringLiteral("CODIGO")});
    pessoa.open();
    pessoa.append();
    pessoa.fieldByName(QStringLiteral("CODIGO")).setAsInteger(1);
    pessoa.fieldByName(QStringLiteral("CNPJ")).setAsString(QStringLiteral("529.982.247-25"));
    db::Field &cnpj = pessoa.fieldByName(QStringLiteral("CNPJ"));
    EditDeCampo edit(cnpj);

    LimparMascara(&edit);
    EXPECT_EQ(edit.text(), QStringLiteral("52998224725"));
    EXPECT_EQ(cnpj.asString(), QStringLiteral("52998224725"));

    FormatarCampo(&edit, tmCNPJouCPF, QString());
    EXPECT_EQ(edit.text(), QStringLiteral("529.982.247-25"));
    pessoa.post();
    conn.commit();

    db::Query lido(conn);
    lido.setSql(QStringLiteral("SELECT CNPJ FROM PESSOA WHERE CODIGO = :CODIGO"));
    lido.paramByName(QStringLiteral("CODIGO")).setAsInteger(1);
    lido.open();
    EXPECT_EQ(lido.fieldByName(QStringLiteral("CNPJ")).asString(), QStringLiteral("529.982.247-25"));
}

// ---------------------------------------------------------------- utility routines

TEST(Biblioteca, DigitsOnly)
{
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"(91) 9876-5432", "9198765432"}, {"abc", ""}, {"", ""}, {"a1b2 c3", "123"},
    };
    for (const auto &[texto, esperado] : casos) {
        EXPECT_EQ(B::Converte_Numero(QString::fromLatin1(texto)), QString::fromLatin1(esperado));
        EXPECT_EQ(B::Pegar_Numero(QString::fromLatin1(texto)), QString::fromLatin1(esperado));
    }
    EXPECT_EQ(B::Converte_Numero(QStringLiteral("½٣4")), QStringLiteral("4"));  // ASCII digits only
}

TEST(Biblioteca, WeekdayAndMonthNames)
{
    const char *dias[] = {"Domingo", "Segunda feira", "Terça feira", "Quarta feira",
                          "Quinta feira", "Sexta feira", "Sábado"};
    for (int i = 0; i < 7; ++i)  // 3 March 2024 was a Sunday
        EXPECT_EQ(B::fDia_Semana(QDate(2024, 3, 3 + i)), QString::fromUtf8(dias[i]));
    EXPECT_EQ(B::fDia_Semana(QDate()), QString());

    const char *meses[] = {"", "JANEIRO", "FEVEREIRO", "MARÇO", "ABRIL", "MAIO", "JUNHO", "JULHO",
                           "AGOSTO", "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO", ""};
    for (int m = 0; m <= 13; ++m)
        EXPECT_EQ(B::Mes_Extenso(m), QString::fromUtf8(meses[m])) << m;
    EXPECT_EQ(B::Mes_Extenso(-3), QString());
}

TEST(Biblioteca, Ean13CheckDigit)
{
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
    for (const auto &[codigo, digito] : casos)
        EXPECT_EQ(B::fGerar_EAN13(QString::fromLatin1(codigo)), QString::fromLatin1(digito)) << codigo;
}

TEST(Biblioteca, Sha1OfUtf8)
{
    EXPECT_EQ(B::fGerar_Sha(QStringLiteral("abc")), QStringLiteral("a9993e364706816aba3e25717850c26c9cd0d89d"));
    EXPECT_EQ(B::fGerar_Sha(QString()), QStringLiteral("da39a3ee5e6b4b0d3255bfef95601890afd80709"));
    EXPECT_EQ(B::fGerar_Sha(QStringLiteral("ção")), QStringLiteral("a8c3a4e61d4a3edd86dc934a26d7e1ca6def3540"));
}

TEST(Biblioteca, CpfCheckDigits)
{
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
    const std::vector<std::pair<const char *, const char *>> casos = {
        {"/home/caixa/backup", "/home/caixa/backup/"},
        {"/home/caixa/backup/", "/home/caixa/backup/"},
        {"/", "/"},
        {"", ""},
        {"   ", ""},
    };
    ui::ScriptedDialogs dialogos;
    for (const auto &[escolhida, esperado] : casos) {
        dialogos.queueFileName(QString::fromLatin1(escolhida));
        EXPECT_EQ(B::fSelectADirectory(QStringLiteral("Pasta")), QString::fromLatin1(esperado)) << escolhida;
    }
}

TEST(Biblioteca, VersionOfTheProgram)
{
    const QString versao = B::fVersao_App();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+\\.\\d+$")).match(versao).hasMatch()) << versao.toStdString();
    EXPECT_EQ(versao, TDados::VersaoAplicativo(QCoreApplication::applicationFilePath()));
}

// ---------------------------------------------------------------- key-press masks

struct CasoTecla
{
    const char *nome;
    B::MascaraTecla mascara;
    const char *inicial;
    const char *teclas;   // '\r' is Enter, '\b' Backspace
    const char *esperado;
};

void digitar(QLineEdit &edit, const char *teclas)
{
    for (const char *p = teclas; *p; ++p) {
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
        edit.setCursorPosition(int(edit.text().size()));
        B::LigarMascaraTecla(edit, c.mascara);
        digitar(edit, c.teclas);
        EXPECT_EQ(edit.text(), QString::fromLatin1(c.esperado));
    }
}

TEST(MascaraTecla, WhatTheMaskDoesWithTheKey)
{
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

    edit.setText(QStringLiteral("{12345678{ 1234567890} 12345678901"));
    key = QLatin1Char('2');
    B::fValida_Mascara_CMC7(key, edit);
    EXPECT_EQ(edit.text(), QStringLiteral("{12345678{ 1234567890} 12345678901["));
    EXPECT_EQ(edit.cursorPosition(), 34);
}

// Enter that the mask does not spend still reaches the edit (and the window's default button).
TEST(MascaraTecla, EnterOutsideASeparatorIsNotSwallowed)
{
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
    void abrir(const QString &sql, int largura)
    {
        query = std::make_unique<db::Query>(conn);
        query->setSql(sql);
        query->open();
        grid.setQuery(query.get());
        grid.show();
        grid.resize(largura, 200);
    }
    int titulo(int coluna) const
    {
        return QFontMetrics(grid.font()).horizontalAdvance(grid.columnTitle(coluna) + QLatin1Char('A'));
    }
    // The free width the columns share.
    int livre(const std::vector<int> &colunas) const
    {
        int total = grid.columnLines() ? int(colunas.size()) : 0;
        for (int c : colunas)
            total += titulo(c);
        return grid.clientWidth() - total - (grid.indicator() ? 11 : 0) - 20;
    }

    std::unique_ptr<db::Query> query;
    ui::DbGrid grid;
};

TEST_F(GridNoBanco, IntegerAndDateColumnsShareTheWidthEqually)
{
    abrir(QStringLiteral("SELECT CAST(1 AS INTEGER) AS CODIGO, CURRENT_DATE AS DATA, "
                         "CAST(2 AS SMALLINT) AS NIVEL FROM RDB$DATABASE"), 400);
    B::pDimensionarGrid(grid);
    const int esperado = (400 - QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("AAAAAA"))) / 3;
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.columnWidth(c), esperado) << c;
}

TEST_F(GridNoBanco, ColumnsGrowByTheirFieldsDeclaredSize)
{
    abrir(QStringLiteral("SELECT CAST('a' AS VARCHAR(10)) AS CURTO, CAST('b' AS VARCHAR(30)) AS LONGO, "
                         "CAST(1 AS NUMERIC(15,2)) AS VALOR, CAST(1 AS INTEGER) AS CODIGO "
                         "FROM RDB$DATABASE"), 700);
    ASSERT_EQ(query->field(0).size(), 10);
    const int pesos[] = {10, 30, 2, 0};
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
    grid.setColumnTitle(1, QStringLiteral("Cliente"));
    B::pDimensionarGrid(grid);
    const int sobra = livre({0, 1});
    ASSERT_LT(sobra, 0);
    for (int c = 0; c < 2; ++c) {
        EXPECT_LT(grid.columnWidth(c), titulo(c)) << c;
        EXPECT_EQ(grid.columnWidth(c), std::max(0, titulo(c) + sobra / 2)) << c;
    }
}

TEST_F(GridNoBanco, HiddenColumnIsNotOneOfTheGridsColumns)
{
    abrir(QStringLiteral("SELECT CAST('a' AS VARCHAR(10)) AS A, CAST('b' AS VARCHAR(10)) AS B "
                         "FROM RDB$DATABASE"), 500);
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
    const int sobra = grid.clientWidth() - t0 - t1 - 2 - 11 - 20;
    EXPECT_EQ(grid.columnWidth(0), t0 + sobra / 2);
    EXPECT_EQ(grid.columnWidth(1), t1 + sobra / 2);

    QStandardItemModel vazio;
    grid.setModel(&vazio);
    B::pDimensionarGrid(grid);  // no columns: nothing to share, no division
    ui::DbGrid semConsulta;
    B::pDimensionarGrid(semConsulta);
}

} // namespace
