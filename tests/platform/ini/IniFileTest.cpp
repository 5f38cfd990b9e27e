#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <ostream>

#include "ini/IniFile.h"

using tavo::IniFile;

// Readable failure messages for the Qt types compared below.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QByteArray &b, std::ostream *os)
{
    *os << '"';
    for (const char c : b) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\r')
            *os << "\\r";
        else if (c == '\n')
            *os << "\\n";
        else if (u < 0x20 || u >= 0x7F)
            *os << "\\x" << "0123456789ABCDEF"[u >> 4] << "0123456789ABCDEF"[u & 15];
        else
            *os << c;
    }
    *os << '"';
}
QT_END_NAMESPACE

namespace {

QString q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class IniFileTest : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("Config.ini")) const { return m_dir.filePath(name); }

    void put(const QByteArray &bytes, const QString &name = QStringLiteral("Config.ini")) const
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    QByteArray contents(const QString &name = QStringLiteral("Config.ini")) const
    {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    QTemporaryDir m_dir;
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGivesTheDefault)
{
    const IniFile missing(path(QStringLiteral("Nenhum.ini")));
    EXPECT_EQ(missing.fileName(), path(QStringLiteral("Nenhum.ini")));
    EXPECT_EQ(missing.readString(q("BD"), q("CONEXAO"), q("x")), q("x"));
    EXPECT_EQ(missing.readString(q("BD"), q("CONEXAO")), QString());
    EXPECT_EQ(missing.readInteger(q("BD"), q("PORTA"), 3050), 3050);
    EXPECT_TRUE(missing.readBool(q("BD"), q("ATIVO"), true));
    EXPECT_FALSE(missing.sectionExists(q("BD")));
    EXPECT_FALSE(missing.valueExists(q("BD"), q("PORTA")));
    EXPECT_TRUE(missing.readSection(q("BD")).isEmpty());
    EXPECT_TRUE(missing.sections().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(missing.fileName())) << "reading must not create the file";

    put("[BD]\r\nCONEXAO=\r\nPORTA=3050\r\n");
    const IniFile ini(path());
    struct Case { const char *section; const char *key; const char *def; const char *expected; };
    const Case cases[] = {
        {"BD", "SENHA", "masterkey", "masterkey"},  // missing key
        {"REDE", "PORTA", "9", "9"},                // missing section
        {"BD", "CONEXAO", "x", ""},                 // present but empty: not the default
        {"BD", "PORTA", "1", "3050"},
        {"BD", "NADA", "  com brancos  ", "  com brancos  "}, // the default comes back untouched
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.readString(q(c.section), q(c.key), q(c.def)), q(c.expected));
    }
}

TEST_F(IniFileTest, NamesAndValuesFollowTheProfileRules)
{
    struct Case { const char *why; const char *file; const char *section; const char *key; const char *expected; };
    const char *absent = "<default>";
    const Case cases[] = {
        {"section and key ignore case", "[Delivery]\nTaxa=5\n", "DELIVERY", "taxa", "5"},
        {"accented letters ignore case too", "[Configuração]\nAção=1\n", "CONFIGURAÇÃO", "AÇÃO", "1"},
        {"blank inside a key", "[BD]\nTIPO CONEXAO=Remoto\n", "BD", "TIPO CONEXAO", "Remoto"},
        {"blank inside a section", "[STANDARD USER]\nNOME=caixa\n", "standard user", "nome", "caixa"},
        {"inner blanks count", "[BD]\nTIPO CONEXAO=Remoto\n", "BD", "TIPOCONEXAO", absent},
        {"inner blanks count exactly", "[BD]\nTIPO  CONEXAO=Remoto\n", "BD", "TIPO CONEXAO", absent},
        {"outer blanks trimmed", "  [ BD ]  \n\t PORTA \t=\t 3050 \t\n", " BD ", " PORTA ", "3050"},
        {"CR of a CRLF file is no part of the value", "[BD]\r\nPORTA=3050\r\n", "BD", "PORTA", "3050"},
        {"no final line break", "[BD]\nPORTA=3050", "BD", "PORTA", "3050"},
        {"value holds '='", "[BD]\nCONEXAO=host/3050:C:\\a=b.fdb\n", "BD", "CONEXAO", "host/3050:C:\\a=b.fdb"},
        {"no escapes or percent-decoding", "[BD]\nCAMINHO=C:\\Tavo Dados\\%20\\t\n", "BD", "CAMINHO",
         "C:\\Tavo Dados\\%20\\t"},
        {"double quotes stripped", "[BD]\nSENHA=\" se cret \"\n", "BD", "SENHA", " se cret "},
        {"single quotes stripped", "[BD]\nSENHA='x y'\n", "BD", "SENHA", "x y"},
        {"only one pair stripped", "[BD]\nSENHA=\"\"x\"\"\n", "BD", "SENHA", "\"x\""},
        {"empty quotes", "[BD]\nSENHA=\"\"\n", "BD", "SENHA", ""},
        {"lone quote kept", "[BD]\nSENHA=\"\n", "BD", "SENHA", "\""},
        {"unmatched quote kept", "[BD]\nSENHA=\"abc\n", "BD", "SENHA", "\"abc"},
        {"mixed quotes kept", "[BD]\nSENHA=\"abc'\n", "BD", "SENHA", "\"abc'"},
        {"inner quotes kept", "[BD]\nSENHA=a \"b\"\n", "BD", "SENHA", "a \"b\""},
        {"comment is not a key", "[BD]\n;PORTA=1\n", "BD", ";PORTA", absent},
        {"commented-out key is absent", "[BD]\n; PORTA=1\n", "BD", "PORTA", absent},
        {"line without '=' is not a key", "[BD]\nPORTA\n", "BD", "PORTA", absent},
        {"first of two equal keys wins", "[BD]\nA=1\na=2\n", "BD", "A", "1"},
        {"only the first of two equal sections counts", "[BD]\nA=1\n[bd]\nB=2\n", "BD", "B", absent},
        {"keys do not leak between sections", "[A]\nX=1\n[B]\nY=2\n", "B", "X", absent},
        {"keys before any section are unreachable", "X=1\n[A]\n", "A", "X", absent},
        {"text after the header", "[BD] ; principal\nA=1\n", "BD", "A", "1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        put(c.file);
        const IniFile ini(path());
        EXPECT_EQ(ini.readString(q(c.section), q(c.key), q(absent)), q(c.expected));
    }
}

TEST_F(IniFileTest, IntegersAndBooleansFallBackOnJunk)
{
    struct IntCase { const char *value; int def; int expected; };
    const IntCase ints[] = {
        {"3050", 0, 3050},
        {"-12", 0, -12},
        {"+7", 0, 7},
        {"0x1F", 0, 31},
        {"$ff", 0, 255},
        {"$FFFFFFFF", 0, -1},
        {"\"42\"", 0, 42},
        {"2147483647", 0, 2147483647},
        {"-2147483648", 0, -2147483647 - 1},
        {"2147483648", -5, -5},
        {"$100000000", -5, -5},
        {"12abc", -5, -5},
        {"abc", -5, -5},
        {"", -5, -5},
        {"1.5", -5, -5},
        {"1 2", -5, -5},
        {"-", -5, -5},
        {"0x", -5, -5},
        {"0x1G", -5, -5},
        {"12", -5, 12},
        {"\xD9\xA3", -5, -5}, // a digit, but not one of 0-9
    };
    QByteArray file = "[N]\r\n";
    for (size_t i = 0; i < std::size(ints); ++i)
        file += "K" + QByteArray::number(qulonglong(i)) + "=" + ints[i].value + "\r\n";
    put(file);
    const IniFile ini(path());
    for (size_t i = 0; i < std::size(ints); ++i) {
        SCOPED_TRACE(ints[i].value);
        EXPECT_EQ(ini.readInteger(q("N"), q("K") + QString::number(i), ints[i].def), ints[i].expected);
        // Bounded to what its use allows: outside 1..100 (or unreadable) is the default.
        const int limitado = ints[i].expected >= 1 && ints[i].expected <= 100 && ints[i].expected != ints[i].def
                                 ? ints[i].expected : 9;
        EXPECT_EQ(ini.readInteger(q("N"), q("K") + QString::number(i), 9, 1, 100), limitado);
    }

    struct BoolCase { const char *value; bool def; bool expected; };
    const BoolCase bools[] = {
        {"1", false, true}, {"0", true, false}, {"2", false, true}, {"-1", false, true},
        {"true", false, false}, {"false", true, true}, {"", true, true}, {"sim", false, false},
    };
    for (const BoolCase &c : bools) {
        SCOPED_TRACE(c.value);
        put(QByteArray("[N]\nB=") + c.value + "\n");
        EXPECT_EQ(ini.readBool(q("N"), q("B"), c.def), c.expected);
    }
}

TEST_F(IniFileTest, ListsSectionsAndKeys)
{
    put("; config\n"
        "[BD]\n"
        "TIPO CONEXAO=Local\n"
        "; senha padrão\n"
        "PORTA=3050\n"
        "LINHA SEM IGUAL\n"
        "porta=9\n"
        "\n"
        "[Vazia]\n"
        "\n"
        "[bd]\n"
        "EXTRA=1\n"
        "[Impressora]\n"
        "MODELO=Epson\n");
    const IniFile ini(path());
    EXPECT_EQ(ini.sections(), QStringList({q("BD"), q("Vazia"), q("Impressora")}));
    EXPECT_EQ(ini.readSection(q("bd")), QStringList({q("TIPO CONEXAO"), q("PORTA")}));
    EXPECT_TRUE(ini.readSection(q("Vazia")).isEmpty());

    struct Case { const char *section; const char *key; bool sectionExists; bool valueExists; };
    const Case cases[] = {
        {"bd", "tipo conexao", true, true},
        {"BD", "LINHA SEM IGUAL", true, false},
        {"BD", "; senha padrão", true, false},
        {"BD", "EXTRA", true, false},  // lives in the second [bd], which is never consulted
        {"impressora", "modelo", true, true},
        {"Vazia", "x", false, false},  // a header without keys does not count
        {"Nada", "x", false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(ini.sectionExists(q(c.section)), c.sectionExists);
        EXPECT_EQ(ini.valueExists(q(c.section), q(c.key)), c.valueExists);
    }
}

TEST_F(IniFileTest, DecodesUtf8OrElseWindows1252)
{
    struct Case { QByteArray bytes; const char *expected; };
    const Case cases[] = {
        {"JO\xC3O", "JOÃO"},
        {"\x80", "€"},
        {"\x93x\x94", "“x”"},
        {"\x9C\x8A\x9F\x83\x99", "œŠŸƒ™"},
        {"\x81\x8D\x8F\x90\x9D", "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D"}, // the holes map to C1 controls
        {"Jos\xE9 \xA0\xFF", "José \xC2\xA0ÿ"},
        {"JO\xC3\x83O", "JOÃO"},  // valid UTF-8 stays UTF-8
        {"\xE2\x82\xAC", "€"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        put("[Caixa]\r\nNOME=" + c.bytes + "\r\n");
        EXPECT_EQ(IniFile(path()).readString(q("caixa"), q("nome")), q(c.expected));
    }

    // A sequence cut off by the end of the file is not UTF-8 either.
    put("[Caixa]\r\nNOME=JO\xC3");
    EXPECT_EQ(IniFile(path()).readString(q("Caixa"), q("NOME")), q("JOÃ"));
    // A UTF-8 byte order mark does not hide the first section.
    put("\xEF\xBB\xBF[Caixa]\r\nNOME=Ação\r\n");
    EXPECT_EQ(IniFile(path()).readString(q("Caixa"), q("NOME")), q("Ação"));
    EXPECT_EQ(IniFile(path()).sections(), QStringList({q("Caixa")}));
}

TEST_F(IniFileTest, WritesChangeOnlyWhatTheyMust)
{
    const QByteArray crlf =
        "; Configuração do caixa\r\n"
        "[BD]\r\n"
        "TIPO CONEXAO=Local\r\n"
        "  PORTA = 3050  \r\n"
        "; comentário\r\n"
        "CONEXAO=C:\\Dados\\TAVO.FDB\r\n"
        "\r\n"
        "; impressora da cozinha\r\n"
        "[Impressora]\r\n"
        "PORTA=COM1\r\n"
        "\r\n";
    const QByteArray lf = "[BD]\nA=1";
    auto replaced = [](QByteArray text, const QByteArray &from, const QByteArray &to) {
        EXPECT_TRUE(text.contains(from));
        return text.replace(from, to);
    };

    struct Case { const char *why; QByteArray before; const char *section; const char *key; const char *value; QByteArray after; };
    const Case cases[] = {
        {"rewrites the key in place", crlf, "bd", "porta", "3051",
         replaced(crlf, "  PORTA = 3050  \r\n", "  PORTA = 3051\r\n")},
        {"keeps the key's spelling from the file", crlf, "bd", "tipo conexao", "Remoto",
         replaced(crlf, "TIPO CONEXAO=Local", "TIPO CONEXAO=Remoto")},
        {"writes '=' and blanks raw", crlf, "BD", "CONEXAO", "host/3050:C:\\a=b c.fdb",
         replaced(crlf, "C:\\Dados\\TAVO.FDB", "host/3050:C:\\a=b c.fdb")},
        {"writes an empty value", crlf, "BD", "TIPO CONEXAO", "",
         replaced(crlf, "TIPO CONEXAO=Local", "TIPO CONEXAO=")},
        {"the same name in another section is another key", crlf, "Impressora", "Porta", "COM2",
         replaced(crlf, "PORTA=COM1", "PORTA=COM2")},
        {"an unchanged value leaves the file alone", crlf, "BD", "TIPO CONEXAO", "Local", crlf},
        {"the value a quoted one already gives leaves the file alone", "[BD]\r\nA = \"x y\"  \r\n", "BD", "A", "x y",
         "[BD]\r\nA = \"x y\"  \r\n"},
        {"new key ends its section, before its blank lines and the next section's comment", crlf,
         "BD", "USUARIO", "SYSDBA",
         replaced(crlf, "TAVO.FDB\r\n", "TAVO.FDB\r\nUSUARIO=SYSDBA\r\n")},
        {"new key in the last section", crlf, "IMPRESSORA", "MODELO", "Epson",
         replaced(crlf, "PORTA=COM1\r\n", "PORTA=COM1\r\nMODELO=Epson\r\n")},
        {"new section at the end with the file's line break", crlf, "STANDARD USER", "NOME", "caixa",
         crlf + "[STANDARD USER]\r\nNOME=caixa\r\n"},
        {"LF file gains an LF line", lf, "BD", "B", "2", "[BD]\nA=1\nB=2\n"},
        {"new section set off by a blank line", lf, "X", "Y", "1", "[BD]\nA=1\n\n[X]\nY=1\n"},
        {"no final line break stays that way on rewrite", lf, "BD", "A", "9", "[BD]\nA=9"},
        {"key into a section without keys", "[BD]\n; nada\n[X]\nY=1\n", "BD", "A", "1",
         "[BD]\nA=1\n; nada\n[X]\nY=1\n"},
        {"empty file", "", "BD", "A", "1", "[BD]\r\nA=1\r\n"},
        {"a byte order mark stays", "\xEF\xBB\xBF[BD]\r\nA=1\r\n", "BD", "A", "Ação",
         "\xEF\xBB\xBF[BD]\r\nA=Ação\r\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        put(c.before);
        IniFile ini(path());
        EXPECT_TRUE(ini.writeString(q(c.section), q(c.key), q(c.value)));
        EXPECT_EQ(contents(), c.after);
        EXPECT_EQ(ini.readString(q(c.section), q(c.key), q("<default>")), q(c.value));
    }
}

TEST_F(IniFileTest, NewFileIsWindows1252ForItsOwnerOnlyAndTypedWritesReadBack)
{
    IniFile ini(path(QStringLiteral("Novo.ini")));
    EXPECT_TRUE(ini.writeString(q("Caixa"), q("NOME"), q("Ação €")));
    EXPECT_TRUE(ini.writeInteger(q("Caixa"), q("NUMERO"), -5));
    EXPECT_TRUE(ini.writeBool(q("Caixa"), q("ATIVO"), true));
    EXPECT_TRUE(ini.writeBool(q("Caixa"), q("FISCAL"), false));
    EXPECT_EQ(contents(QStringLiteral("Novo.ini")),
              QByteArray("[Caixa]\r\nNOME=A\xE7\xE3o \x80\r\nNUMERO=-5\r\nATIVO=1\r\nFISCAL=0\r\n"));
    // It will hold the database password.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFileInfo(path(QStringLiteral("Novo.ini"))).permissions() & (others | QFile::ReadOwner),
              QFile::Permissions(QFile::ReadOwner));
    EXPECT_EQ(ini.readString(q("Caixa"), q("NOME")), q("Ação €"));
    EXPECT_EQ(ini.readInteger(q("Caixa"), q("NUMERO"), 0), -5);
    EXPECT_TRUE(ini.readBool(q("Caixa"), q("ATIVO"), false));
    EXPECT_FALSE(ini.readBool(q("Caixa"), q("FISCAL"), true));
    EXPECT_TRUE(ini.writeBool(q("Caixa"), q("ATIVO"), false));
    EXPECT_FALSE(ini.readBool(q("Caixa"), q("ATIVO"), true));
}

QByteArray utf16(const char *utf8, bool littleEndian)
{
    QByteArray bytes = littleEndian ? QByteArray("\xFF\xFE") : QByteArray("\xFE\xFF");
    for (const QChar c : q(utf8)) {
        const char hi = static_cast<char>(c.unicode() >> 8);
        const char lo = static_cast<char>(c.unicode() & 0xFF);
        bytes.append(littleEndian ? lo : hi);
        bytes.append(littleEndian ? hi : lo);
    }
    return bytes;
}

TEST_F(IniFileTest, RewritesInTheEncodingItWasReadIn)
{
    struct Case
    {
        const char *why;
        QByteArray before;
        const char *value;
        QByteArray after;
    };
    const Case cases[] = {
        {"UTF-16 LE with its mark (Notepad's \"Unicode\")", utf16("[BD]\r\nUSUARIO=José\r\nA=1\r\n", true), "Não 日本",
         utf16("[BD]\r\nUSUARIO=José\r\nA=Não 日本\r\n", true)},
        {"UTF-16 BE with its mark", utf16("[BD]\nUSUARIO=José\nA=1\n", false), "Não",
         utf16("[BD]\nUSUARIO=José\nA=Não\n", false)},
        {"UTF-8 with its mark", "\xEF\xBB\xBF[BD]\nUSUARIO=JOS\xC3\x89\nA=1\n", "Não",
         "\xEF\xBB\xBF[BD]\nUSUARIO=JOS\xC3\x89\nA=N\xC3\xA3o\n"},
        {"UTF-8 without a mark", "[BD]\r\nUSUARIO=JOS\xC3\x89\r\nA=1\r\n", "Não",
         "[BD]\r\nUSUARIO=JOS\xC3\x89\r\nA=N\xC3\xA3o\r\n"},
        {"Windows-1252", "[BD]\r\nUSUARIO=JOS\xC9\r\nA=1\r\n", "Não", "[BD]\r\nUSUARIO=JOS\xC9\r\nA=N\xE3o\r\n"},
        {"only ASCII: the ANSI code page, as Windows writes it", "[BD]\nUSUARIO=JOSE\nA=1\n", "Não",
         "[BD]\nUSUARIO=JOSE\nA=N\xE3o\n"},
        {"only ASCII and a text the code page cannot hold: UTF-16, which Windows reads",
         "[BD]\r\nA=1\r\n", "日本", utf16("[BD]\r\nA=日本\r\n", true)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        put(c.before);
        IniFile ini(path());
        EXPECT_EQ(ini.sections(), QStringList({q("BD")}));
        EXPECT_EQ(ini.readString(q("bd"), q("a")), q("1"));
        const QString usuario = ini.readString(q("BD"), q("USUARIO"), q("JOSÉ")).toUpper();
        EXPECT_TRUE(usuario == q("JOSÉ") || usuario == q("JOSE")) << usuario.toStdString();
        EXPECT_TRUE(ini.writeString(q("BD"), q("A"), q(c.value)));
        EXPECT_EQ(contents(), c.after);
        EXPECT_EQ(ini.readString(q("BD"), q("A")), q(c.value));
    }
}

TEST_F(IniFileTest, Windows1252FileStaysWindows1252)
{
    const QByteArray before = "; Configura\xE7\xE3o\r\n[Caixa]\r\nOPERADOR=JO\xC3O\r\nMOEDA=\x80\r\n";
    put(before);
    IniFile ini(path());
    EXPECT_TRUE(ini.writeString(q("Caixa"), q("OPERADOR"), q("MARIA JOSÉ “Zé” œ")));
    const QByteArray after = "; Configura\xE7\xE3o\r\n[Caixa]\r\nOPERADOR=MARIA JOS\xC9 \x93Z\xE9\x94 \x9C\r\nMOEDA=\x80\r\n";
    EXPECT_EQ(contents(), after);
    EXPECT_EQ(ini.readString(q("Caixa"), q("MOEDA")), q("€"));

    // Windows-1252 cannot hold these: the write fails instead of writing '?'.
    for (const char *value : {"日本", "\xC2\x80", "Ω"}) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(ini.writeString(q("Caixa"), q("NOTA"), q(value)));
        EXPECT_EQ(contents(), after);
    }
}

TEST_F(IniFileTest, FailedWritesReturnFalseAndChangeNothing)
{
    // Tests run as root, for whom permission bits stop nothing. A directory standing where
    // the file should be, or a missing folder, stops every user.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Config.ini")));
    put("guardado", QStringLiteral("Config.ini/dentro.txt"));
    IniFile blocked(path());
    EXPECT_FALSE(blocked.writeString(q("BD"), q("PORTA"), q("3050")));
    EXPECT_FALSE(blocked.writeInteger(q("BD"), q("PORTA"), 3050));
    EXPECT_FALSE(blocked.writeBool(q("BD"), q("ATIVO"), true));
    EXPECT_FALSE(blocked.eraseSection(q("BD")));
    EXPECT_FALSE(blocked.deleteKey(q("BD"), q("PORTA")));
    EXPECT_EQ(blocked.readString(q("BD"), q("PORTA"), q("x")), q("x"));
    EXPECT_TRUE(QFileInfo(path()).isDir());
    EXPECT_EQ(contents(QStringLiteral("Config.ini/dentro.txt")), QByteArray("guardado"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({q("Config.ini")}))
        << "no temporary file may be left behind";

    IniFile nowhere(path(QStringLiteral("nao/existe/Config.ini")));
    EXPECT_FALSE(nowhere.writeString(q("BD"), q("PORTA"), q("3050")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("nao"))));

    // Names and values that would break the line structure are refused.
    const QByteArray before = "[BD]\r\nA=1\r\n";
    put(before, QStringLiteral("Valido.ini"));
    IniFile ini(path(QStringLiteral("Valido.ini")));
    struct Case { const char *section; const char *key; const char *value; };
    const Case cases[] = {
        {"", "A", "1"}, {"  ", "A", "1"}, {"B\nD", "A", "1"},
        {"BD", "", "1"}, {"BD", "A=B", "1"}, {"BD", ";A", "1"}, {"BD", "[A]", "1"}, {"BD", "A\rB", "1"},
        {"BD", "A", "1\r\nB=2"}, {"BD", "A", "1\nB"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key + "=" + c.value);
        EXPECT_FALSE(ini.writeString(q(c.section), q(c.key), q(c.value)));
        EXPECT_EQ(contents(QStringLiteral("Valido.ini")), before);
    }
}

TEST_F(IniFileTest, ReadOnlyFileRefusesWritesForOrdinaryUsers)
{
    put("[BD]\r\nA=1\r\n");
    ASSERT_TRUE(QFile::setPermissions(path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QFile probe(path());
    if (probe.open(QIODevice::WriteOnly | QIODevice::Append))
        GTEST_SKIP() << "running with rights that ignore read-only files (root)";
    EXPECT_FALSE(IniFile(path()).writeString(q("BD"), q("A"), q("2")));
    EXPECT_EQ(contents(), QByteArray("[BD]\r\nA=1\r\n"));
}

TEST_F(IniFileTest, KeepsPermissionsAndLeavesNoTemporaryFile)
{
    put("[BD]\nA=1\n");
    const QFile::Permissions perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    ASSERT_TRUE(QFile::setPermissions(path(), perms));
    EXPECT_TRUE(IniFile(path()).writeString(q("BD"), q("A"), q("2")));
    EXPECT_EQ(QFileInfo(path()).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser), perms);
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({q("Config.ini")}));
}

TEST_F(IniFileTest, EveryObjectSeesTheLatestFile)
{
    IniFile writer(path());
    const IniFile reader(path());
    EXPECT_EQ(reader.readString(q("BD"), q("A"), q("x")), q("x"));
    EXPECT_TRUE(writer.writeString(q("BD"), q("A"), q("1")));
    EXPECT_EQ(reader.readString(q("BD"), q("A")), q("1"));
    // Same size, same second: a cache keyed on size or a coarse time would serve "1".
    put("[BD]\r\nA=2\r\n");
    EXPECT_EQ(reader.readString(q("BD"), q("A")), q("2"));
    EXPECT_TRUE(writer.writeString(q("BD"), q("A"), q("3")));
    EXPECT_EQ(reader.readString(q("BD"), q("A")), q("3"));
    EXPECT_TRUE(writer.eraseSection(q("BD")));
    EXPECT_FALSE(reader.sectionExists(q("BD")));
}

TEST_F(IniFileTest, EraseSectionAndDeleteKey)
{
    put("; topo\n"
        "[BD]\n"
        "A=1\n"
        "; nota\n"
        "a=5\n"
        "B=2\n"
        "\n"
        "[Caixa]\n"
        "A=3\n"
        "[bd]\n"
        "C=4\n");
    IniFile ini(path());
    enum Op { DeleteKey, EraseSection };
    struct Step { Op op; const char *section; const char *key; QByteArray after; };
    const Step steps[] = {
        {DeleteKey, "bd", "a", "; topo\n[BD]\n; nota\nB=2\n\n[Caixa]\nA=3\n[bd]\nC=4\n"},
        {DeleteKey, "Caixa", "nada", "; topo\n[BD]\n; nota\nB=2\n\n[Caixa]\nA=3\n[bd]\nC=4\n"},
        {DeleteKey, "nada", "A", "; topo\n[BD]\n; nota\nB=2\n\n[Caixa]\nA=3\n[bd]\nC=4\n"},
        {EraseSection, "nada", "", "; topo\n[BD]\n; nota\nB=2\n\n[Caixa]\nA=3\n[bd]\nC=4\n"},
        {EraseSection, "BD", "", "; topo\n[Caixa]\nA=3\n"},
        {DeleteKey, "CAIXA", "A", "; topo\n[Caixa]\n"},
        {EraseSection, "caixa", "", "; topo\n"},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(std::string(s.op == DeleteKey ? "delete " : "erase ") + s.section + "/" + s.key);
        EXPECT_TRUE(s.op == DeleteKey ? ini.deleteKey(q(s.section), q(s.key)) : ini.eraseSection(q(s.section)));
        EXPECT_EQ(contents(), s.after);
    }

    // Nothing to remove from a file that is not there: success, and still no file.
    IniFile missing(path(QStringLiteral("Nenhum.ini")));
    EXPECT_TRUE(missing.eraseSection(q("BD")));
    EXPECT_TRUE(missing.deleteKey(q("BD"), q("A")));
    EXPECT_FALSE(QFileInfo::exists(missing.fileName()));
}

} // namespace
