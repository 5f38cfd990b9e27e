// The settings cipher and the e-mail settings record it guards.

#include "ModuloTest.h"

#include "Dados.h"
#include "Email.h"
#include "db/Query.h"
#include "dialog/FakeMessages.h"

using namespace tavo;
using tavo::test::ModuloTest;

namespace {

// The action is passed as text and must match exactly, case included.
QString crypt(const char *action, const QString &src)
{
    return TDados::Crypt(QString::fromLatin1(action), src);
}

} // namespace

// ---- cipher ---------------------------------------------------------------------------------

TEST(Crypt, RoundTripsEveryTextItCanHold)
{
    // This holds codes 1 to 254. Codes 0 and 255 are left out because the cipher can refuse them,
    // as the tests below show.
    QString everyCode;
    for (char16_t c = 1; c <= 254; ++c)
        everyCode += QChar(c);
    const QString texts[] = {
        QStringLiteral("abc"), QStringLiteral("senha123"), QStringLiteral("ção"), QStringLiteral("Açaí & Pão"),
        QString(60, QLatin1Char('x')) + QStringLiteral("fim"),  // the key table cycles
        everyCode,
    };
    for (const QString &t : texts) {
        const QString cipher = crypt("C", t);
        // The output is a two-digit hex seed plus two lower-case hex digits per character, so
        // "abc" gives 8 characters.
        EXPECT_EQ(cipher.size(), 2 + 2 * t.size()) << t.toStdString();
        // The seed is always 80, which is why enciphering the same text twice gives the same
        // output.
        EXPECT_TRUE(cipher.startsWith(QLatin1String("80"))) << cipher.toStdString();
        EXPECT_EQ(cipher, cipher.toLower());
        EXPECT_EQ(crypt("D", cipher), t) << t.toStdString();
        EXPECT_EQ(crypt("C", t), cipher) << "the same text must give the same cipher";
    }
}

TEST(Crypt, KnownVectorPinsTheKeyTable)
{
    // a=128; 'a': (128+97) mod 255 = 225 xor 'N' = 0xaf; 'b': (175+98) mod 255 = 18 xor '9' = 0x2b;
    // 'c': (43+99) mod 255 = 142 xor 'P' = 0xde.
    EXPECT_EQ(crypt("C", QStringLiteral("abc")), QStringLiteral("80af2bde"));
    EXPECT_EQ(crypt("D", QStringLiteral("80af2bde")), QStringLiteral("abc"));
}

TEST(Crypt, OnlyExactActionsAndNonEmptyTextDoAnything)
{
    // Any action other than exactly C or D returns an empty string, not an error, even for valid
    // cipher text.
    for (const char *action : {"c", "d", "x", "", "CD", " C"})
        EXPECT_EQ(crypt(action, QStringLiteral("80af2bde")), QString()) << action;
    // Empty input gives empty output for every action, so C never writes a lone seed.
    for (const char *action : {"C", "D", "x"})
        EXPECT_EQ(crypt(action, QString()), QString()) << action;
}

TEST(Crypt, DecipherReadsPairsAndRejectsWhatIsNotHex)
{
    EXPECT_EQ(crypt("D", QStringLiteral("80af2bdef")), QStringLiteral("abc")) << "a trailing odd digit is ignored";
    // Upper-case hex reads the same as lower-case. A text with no character pair after the seed,
    // or any pair that is not hex, throws ECrypt rather than returning empty.
    EXPECT_EQ(crypt("D", QStringLiteral("80AF2BDE")), QStringLiteral("abc"));
    for (const char *bad : {"8", "80", "80a", "80zz", "zz00", "80af2b-e", "80 f"})
        EXPECT_THROW(crypt("D", QString::fromLatin1(bad)), TDados::ECrypt) << bad;
}

TEST(Crypt, RefusesCharactersThatWouldNotComeBack)
{
    // Characters above U+00FF cannot fit in one byte pair and are refused. The message quotes the
    // character when it can be printed; for the emoji and U+0000 only the code point is expected.
    const struct { QString text; QString shown; } cases[] = {
        {QStringLiteral("senha€1"), QStringLiteral("\"€\" (U+20AC)")},
        {QStringLiteral("a😀"), QStringLiteral("(U+1F600)")},
        // '1' makes the running value 255, after which "ÿ" would read back as U+0000.
        {QStringLiteral("1ÿ"), QStringLiteral("\"ÿ\" (U+00FF)")},
        {QString(QChar(u'\0')) + QLatin1Char('a'), QStringLiteral("(U+0000)")},
    };
    for (const auto &c : cases) {
        // A refusal must be a throw of ECrypt; returning any value counts as a failure.
        try {
            crypt("C", c.text);
            ADD_FAILURE() << "accepted " << c.shown.toStdString();
        } catch (const TDados::ECrypt &e) {
            const QString msg = QString::fromUtf8(e.what());
            EXPECT_TRUE(msg.startsWith(QStringLiteral("A senha contém o caractere"))) << msg.toStdString();
            EXPECT_TRUE(msg.contains(c.shown)) << msg.toStdString();
        }
    }
}

TEST(Crypt, EveryLatin1CharacterThatComesBackIsAccepted)
{
    // Each ÿ here follows a running value other than 255, so it deciphers correctly and is
    // accepted.
    for (const QString &text : {QStringLiteral("ÿ"), QStringLiteral("SENHAÿ"), QStringLiteral("ÿÿÿ"),
                                QStringLiteral("çãé ÀÿÑ"), QString(QChar(u'\x01'))}) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(crypt("D", crypt("C", text)), text);
    }
    // Each code in every position of a short text, after each possible running value.
    for (char16_t first = 1; first <= 255; ++first)
        for (char16_t second : {char16_t(1), char16_t(0x7F), char16_t(0xFE), char16_t(0xFF)}) {
            // Every first code from 1 to 255 is paired with four second codes. Only a second ÿ may
            // be refused, and only when the first character has left the running value at 255.
            const QString text = QString(QChar(first)) + QChar(second);
            try {
                EXPECT_EQ(crypt("D", crypt("C", text)), text) << int(first) << "," << int(second);
            } catch (const TDados::ECrypt &) {
                EXPECT_EQ(second, 0xFF) << "only a \"ÿ\" that would be lost is refused";
            }
        }
}

// ---- e-mail settings ------------------------------------------------------------------------

class EmailTest : public ModuloTest
{
protected:
    // ConfigEmail is one shared record, reset before and after each test so no test sees another's
    // values.
    void SetUp() override
    {
        ModuloTest::SetUp();
        ConfigEmail = TEmail{};
    }
    void TearDown() override
    {
        ConfigEmail = TEmail{};
        ModuloTest::TearDown();
    }

    // This writes or replaces one company's settings row and commits it, so the program's own
    // settings query can read it.
    void writeSettings(int empresa, const QString &senha, const char *ssl, const char *tls)
    {
        db::Query q(conn);
        q.setSql(QStringLiteral("update or insert into VENDAS_PARAMETROS (EMPRESA, EMAILUSER, EMAILSENHA, EMAILHOST, "
                                "EMAILPORTA, EMAILSSL, EMAILTLS) values (:E, 'loja@exemplo.com.br', :S, "
                                "'smtp.exemplo.com.br', '587', :SSL, :TLS) matching (EMPRESA)"));
        q.paramByName(QStringLiteral("E")).setAsInteger(empresa);
        q.paramByName(QStringLiteral("S")).setAsString(senha);
        q.paramByName(QStringLiteral("SSL")).setAsString(QString::fromLatin1(ssl));
        q.paramByName(QStringLiteral("TLS")).setAsString(QString::fromLatin1(tls));
        q.execSql();
        conn.commit();
    }
};

TEST_F(EmailTest, GetEmailOpensTheSettingsAndFillsTheRecord)
{
    writeSettings(1, crypt("C", QStringLiteral("s3nha-ção")), "S", "N");
    // The settings query starts closed, and GetEmail opens it. "S" reads as true and "N" as false.
    ASSERT_FALSE(dados->qryConfig.isActive());
    ConfigEmail.GetEmail();
    EXPECT_TRUE(dados->qryConfig.isActive());
    EXPECT_EQ(ConfigEmail.usuario, QStringLiteral("loja@exemplo.com.br"));
    EXPECT_EQ(ConfigEmail.Senha, QStringLiteral("s3nha-ção"));
    EXPECT_EQ(ConfigEmail.servidor, QStringLiteral("smtp.exemplo.com.br"));
    EXPECT_EQ(ConfigEmail.porta, QStringLiteral("587"));
    EXPECT_TRUE(ConfigEmail.SSL);
    EXPECT_FALSE(ConfigEmail.TLS);
}

TEST_F(EmailTest, FlagsFollowTheRowBothWays)
{
    const struct { const char *ssl, *tls; bool wantSsl, wantTls; } steps[] = {
        {"S", "S", true, true}, {"N", "S", false, true}, {"S", "N", true, false}, {"N", "N", false, false},
    };
    for (const auto &s : steps) {
        writeSettings(1, QString(), s.ssl, s.tls);
        // Closing the query makes GetEmail open it again and read the row just written.
        dados->qryConfig.close();
        ConfigEmail.GetEmail();
        EXPECT_EQ(ConfigEmail.SSL, s.wantSsl) << s.ssl << s.tls;
        EXPECT_EQ(ConfigEmail.TLS, s.wantTls) << s.ssl << s.tls;
        // An empty stored password comes back empty rather than throwing.
        EXPECT_EQ(ConfigEmail.Senha, QString());
    }
}

TEST_F(EmailTest, UnreadablePasswordLeavesTheRecordAsItWas)
{
    writeSettings(1, crypt("C", QStringLiteral("boa")), "S", "S");
    ConfigEmail.GetEmail();
    const TEmail before = ConfigEmail;
    writeSettings(1, QStringLiteral("senha em claro"), "N", "N");
    dados->qryConfig.close();
    // Plain text is not valid cipher text, so the read throws. The record keeps every field from
    // the earlier read, including SSL and TLS still true although the new row says N.
    EXPECT_THROW(ConfigEmail.GetEmail(), TDados::ECrypt);
    EXPECT_EQ(ConfigEmail.Senha, before.Senha);
    EXPECT_TRUE(ConfigEmail.SSL);
    EXPECT_TRUE(ConfigEmail.TLS);
}

TEST_F(EmailTest, CompanyWithoutSettingsRowGivesEmptySettings)
{
    // Only company 2 has a row, so the record ends up empty with both flags false.
    writeSettings(2, crypt("C", QStringLiteral("outra")), "S", "S");
    ConfigEmail.GetEmail();
    EXPECT_EQ(ConfigEmail.usuario, QString());
    EXPECT_EQ(ConfigEmail.Senha, QString());
    EXPECT_FALSE(ConfigEmail.SSL);
    EXPECT_FALSE(ConfigEmail.TLS);
}

// Start-up reads the e-mail settings once the company rows are open; a password it cannot
// decipher does not stop it and shows nothing (the senders report it when they read again).
TEST_F(EmailTest, StartUpFillsTheRecordAndSurvivesAnUnreadablePassword)
{
    // Writing the settings and closing the connection let DataModuleCreate start from nothing.
    // FakeMessages collects any dialog, so the second start can prove that none was shown.
    escreveConfig();
    dados->Conexao.close();
    ui::FakeMessages dialogs;

    writeSettings(1, crypt("C", QStringLiteral("inicio")), "N", "S");
    ASSERT_TRUE(dados->DataModuleCreate());
    EXPECT_EQ(ConfigEmail.Senha, QStringLiteral("inicio"));
    EXPECT_TRUE(ConfigEmail.TLS);

    dados->Conexao.close();
    dados->qryConfig.close();
    ConfigEmail = TEmail{};
    // With a password it cannot decipher, start-up still succeeds and leaves the record as it was
    // just reset, empty.
    writeSettings(1, QStringLiteral("xyz"), "S", "S");
    ASSERT_TRUE(dados->DataModuleCreate());
    EXPECT_EQ(ConfigEmail.usuario, QString());
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.texts().join(QLatin1Char('\n')).toStdString();
}
