// The masks on the controls that show them: entering and leaving a field of every kind, on
// edits, labels and data-aware edits.

#include "MascarasControles.h"
#include "TestDatabase.h"
#include "db/Query.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

using namespace tavo;

namespace {

// ---------------------------------------------------------------- field masks

struct CasoCampo
{
    // The kind of mask passed to FormatarCampo.
    TTipoMascara tipo;
    // The kind's extra argument: the state code for tmInscricaoEstadual, the pattern for
    // tmPersonalizada, the symbol for tmMoeda.
    const char *extra;
    const char *mostrado;   // what the field shows before the attendant enters it
    const char *aoEntrar;   // after LimparMascara
    const char *aoSair;     // after FormatarCampo
};

// tmCNPJouCPF picks the form by digit count, 11 for CPF and 14 for CNPJ, and gives a partial CNPJ
// for 12 or 13. tmValor reads digits as cents, so 5 gives 0,05 and empty gives 0,00, even at
// twenty digits. Impossible dates such as 31/02 or 29/02/2023 come out empty, and digits past
// eight are dropped. State codes must be upper case, and LimparMascara keeps only digits, so
// ISENTO leaves nothing.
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
    // Both controls get the case's text on every pass, so each control starts from the same text.
    for (const CasoCampo &c : casosCampo) {
        QLineEdit edit;
        QLabel label;
        for (QObject *controle : std::initializer_list<QObject *>{&edit, &label}) {
            SCOPED_TRACE(std::string(controle->metaObject()->className()) + " " + c.mostrado
                         + " kind " + std::to_string(c.tipo) + " extra " + c.extra);
            edit.setText(QString::fromUtf8(c.mostrado));
            label.setText(QString::fromUtf8(c.mostrado));
            // Keeps only the digits, as happens when the attendant enters the field.
            LimparMascara(controle);
            const auto texto = [&] { return controle == &edit ? edit.text() : label.text(); };
            EXPECT_EQ(texto(), QString::fromUtf8(c.aoEntrar));
            FormatarCampo(controle, c.tipo, QString::fromUtf8(c.extra));
            EXPECT_EQ(texto(), QString::fromUtf8(c.aoSair));
        }
    }
}

// Twenty digits go in for every state, and each mask keeps only as many as it needs, e.g. 11 for
// TO. A mixed-case or empty state code gives an empty mask.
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

// Kinds 12 and -1 lie outside the enumeration and leave the text as it is. A push button is not
// touched either, and null controls must be accepted.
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
    // Copies the field's text in, then writes every later text change back to the field, so the
    // mask functions change the field through the edit.
    explicit EditDeCampo(db::Field &campo) : m_campo(campo)
    {
        setText(campo.asString());
        connect(this, &QLineEdit::textChanged, this, [this](const QString &t) { m_campo.setAsString(t); });
    }

private:
    // Held by reference, so the field must outlive the edit.
    db::Field &m_campo;
};

class MascaraNoBanco : public test::DbTest {};

// Entering strips the CPF to digits in both the edit and the field. Leaving writes the formatted
// text back, and that text is what is posted, committed and read back by a second query.
TEST_F(MascaraNoBanco, DataAwareCnpjCpfFieldOnEnterAndExit)
{
    db::Query pessoa(conn);
    pessoa.setSql(QStringLiteral("SELECT CODIGO, CNPJ FROM PESSOA WHERE CODIGO = 1"));
    // Writes go to PESSOA keyed by CODIGO, which lets append and post insert the row.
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

} // namespace
