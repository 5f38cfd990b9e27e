// The static Pix charge: its checksum, the payload field by field as a banking app reads it, the
// texts cut and unaccented to the fields' limits, the transaction id, the refusals, and the
// active receiving row read from a real database.

#include "Pix.h"

#include "ModuloTest.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace tavo::test {
namespace {

using Campos = std::vector<std::pair<QString, QString>>;

// The payload read back as an app reads it: id, two-digit length, value, to the last character;
// a length that runs past the end fails the test.
Campos leCampos(const QString &texto)
{
    Campos campos;
    int i = 0;
    while (i < texto.size()) {
        bool ok = false;
        const int n = texto.mid(i + 2, 2).toInt(&ok);
        EXPECT_TRUE(ok && i + 4 + n <= texto.size()) << texto.toStdString() << " at " << i;
        if (!ok || i + 4 + n > texto.size())
            return {};
        campos.emplace_back(texto.mid(i, 2), texto.mid(i + 4, n));
        i += 4 + n;
    }
    return campos;
}

QString valorDe(const Campos &campos, const char *id)
{
    for (const auto &[chave, valor] : campos) {
        if (chave == QLatin1String(id))
            return valor;
    }
    return QStringLiteral("<ausente>");
}

// The checksum at the end is the one of everything before it.
void confereCrc(const QString &payload)
{
    ASSERT_GT(payload.size(), 8);
    const QString hex = payload.right(4);
    EXPECT_EQ(hex, hex.toUpper());
    EXPECT_EQ(hex.toUShort(nullptr, 16), Calcular_CRC16(payload.chopped(4).toLatin1())) << payload.toStdString();
}

const QString Golden = QStringLiteral(
    "00020126330014br.gov.bcb.pix011112345678900520400005303986540512.505802BR5910LOJA TESTE6005BELEM"
    "62130509LOJA0012363043A82");

TEST(PixTest, ChecksumOfThePublishedExamplesAndOfEachByte)
{
    struct Caso
    {
        const char *nome;
        QByteArray texto;
        quint16 crc;
    };
    const Caso casos[] = {
        // The check value of CRC-16/CCITT-FALSE.
        {"check value", "123456789", 0x29B1},
        // The central bank's static charge example (random key, no amount, no transaction id),
        // published with the checksum 1D3D.
        {"central bank example",
         "00020126580014br.gov.bcb.pix0136123e4567-e12b-12d1-a456-4266554400005204000053039865802BR"
         "5913Fulano de Tal6008BRASILIA62070503***6304",
         0x1D3D},
        {"our payload", Golden.chopped(4).toLatin1(), 0x3A82},
        // A letter above 127 counts as its one ISO-8859-1 byte.
        {"É as one byte", QString(Golden.chopped(4)).replace("BELEM", QString::fromUtf8("BELÉM")).toLatin1(), 0x3525},
        {"empty", "", 0xFFFF},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(Calcular_CRC16(c.texto), c.crc) << c.nome;
}

TEST(PixTest, PayloadOfTheExampleValues)
{
    EXPECT_EQ(Gerar_Payload_Pix("12345678900", "LOJA TESTE", "BELEM", "LOJA00123", money("12,50")), Golden);
    // The accent is taken off: the same bytes as the plain city, so the same checksum.
    EXPECT_EQ(Gerar_Payload_Pix("12345678900", "LOJA TESTE", QString::fromUtf8("BELÉM"), "LOJA00123", money("12,50")),
              Golden);
    // A checksum below 0x1000 keeps its leading zero.
    const QString pequeno = Gerar_Payload_Pix("12345678900", "LOJA TESTE", "BELEM", "LOJA00123", money("0,10"));
    EXPECT_TRUE(pequeno.endsWith("63040FC5")) << pequeno.toStdString();
    confereCrc(pequeno);
}

TEST(PixTest, KeysOfEachKindInTheAccountField)
{
    struct Caso
    {
        const char *tipo;
        QString chave;     // as stored
        QString escrita;   // as written in sub-field 01
    };
    const Caso casos[] = {
        {"9 characters", "123456789", "123456789"},
        {"CPF", "12345678909", "12345678909"},
        {"CNPJ", "12345678000195", "12345678000195"},
        {"e-mail", "financeiro@pizzariadoporto.com.br", "financeiro@pizzariadoporto.com.br"},
        {"phone", "+5591988887777", "+5591988887777"},
        {"random key", "123e4567-e12b-12d1-a456-426655440000", "123e4567-e12b-12d1-a456-426655440000"},
        {"blanks around", "  12345678909 ", "12345678909"},
        {"longest", QString(77, 'k'), QString(77, 'k')},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const QString payload = Gerar_Payload_Pix(c.chave, "LOJA", "BELEM", "LOJA00001", money("10,00"));
        const Campos campos = leCampos(payload);
        QStringList ids;
        for (const auto &campo : campos)
            ids << campo.first;
        EXPECT_EQ(ids, QStringList({"00", "26", "52", "53", "54", "58", "59", "60", "62", "63"}));
        const QString conta = valorDe(campos, "26");
        EXPECT_EQ(conta.size(), 22 + c.escrita.size());
        EXPECT_EQ(leCampos(conta), (Campos{{"00", "br.gov.bcb.pix"}, {"01", c.escrita}}));
        EXPECT_EQ(valorDe(campos, "00"), "01");
        EXPECT_EQ(valorDe(campos, "52"), "0000");
        EXPECT_EQ(valorDe(campos, "53"), "986");
        EXPECT_EQ(valorDe(campos, "58"), "BR");
        confereCrc(payload);
    }
    EXPECT_TRUE(Gerar_Payload_Pix("123456789", "L", "C", "T", money("1,00")).contains("26310014br.gov.bcb.pix0109123456789"));
    EXPECT_TRUE(Gerar_Payload_Pix("12345678909", "L", "C", "T", money("1,00")).contains("26330014br.gov.bcb.pix0111"));
}

TEST(PixTest, AmountWithAPointAndTwoDecimals)
{
    struct Caso
    {
        const char *valor;
        const char *campo;  // field 54 as written; "" when refused
    };
    const Caso casos[] = {
        {"0,50", "54040.50"},          {"1234,50", "54071234.50"},  {"12,5", "540512.50"},
        {"1", "54041.00"},             {"0,005", "54040.01"},       {"0,0049", ""},
        {"0", ""},                     {"-1,00", ""},               {"9.999.999.999,99", "54139999999999.99"},
        {"10.000.000.000,00", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.valor);
        const QString payload = Gerar_Payload_Pix("12345678909", "LOJA", "BELEM", "LOJA00001", money(c.valor));
        if (!*c.campo) {
            EXPECT_TRUE(payload.isEmpty()) << payload.toStdString();
            EXPECT_FALSE(ConfereCobrancaPix({"12345678909", "LOJA", "BELEM", "LOJA", ""}, money(c.valor)).isEmpty());
            continue;
        }
        EXPECT_TRUE(payload.contains(QStringLiteral("5303986") + QLatin1String(c.campo) + QStringLiteral("5802BR")))
            << payload.toStdString();
        EXPECT_TRUE(ConfereCobrancaPix({"12345678909", "LOJA", "BELEM", "LOJA", ""}, money(c.valor)).isEmpty());
        confereCrc(payload);
    }
}

TEST(PixTest, NamesAndCitiesUnaccentedAndCutToTheirFields)
{
    struct Caso
    {
        const char *nome;
        const char *cidade;
        const char *nomeEscrito;
        const char *cidadeEscrita;
    };
    const Caso casos[] = {
        {"PIZZARIA DO PORTO", "BELEM", "PIZZARIA DO PORTO", "BELEM"},
        {"Padaria São João da Esquina Ltda", "São José dos Campos", "Padaria Sao Joao da Esqui", "Sao Jose dos Ca"},
        {"AÇAÍ & CIA", "MACEIÓ", "ACAI & CIA", "MACEIO"},
        {"Lanchonete Nº 1 ª", "Rio de Janeiro - RJ", "Lanchonete No 1 a", "Rio de Janeiro"},  // a blank left at the cut
        {"  Doces   da   Vovó ", " Itú ", "Doces da Vovo", "Itu"},
        {"Pizza 🍕 Bella", "Curitiba", "Pizza Bella", "Curitiba"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP", "ABCDEFGHIJKLMNOPQRSTUVWXY", "ABCDEFGHIJKLMNO"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QString payload = Gerar_Payload_Pix("12345678909", QString::fromUtf8(c.nome), QString::fromUtf8(c.cidade),
                                                  "LOJA00001", money("10,00"));
        const Campos campos = leCampos(payload);
        EXPECT_EQ(valorDe(campos, "59"), QString::fromUtf8(c.nomeEscrito));
        EXPECT_EQ(valorDe(campos, "60"), QString::fromUtf8(c.cidadeEscrita));
        // Plain ASCII: the bytes a QR code in ISO-8859-1 carries are the ones checksummed.
        EXPECT_EQ(QString::fromLatin1(payload.toLatin1()), payload);
        EXPECT_EQ(payload.toLatin1(), payload.toUtf8());
        confereCrc(payload);
    }
}

TEST(PixTest, TransactionIdFromTheIdentificationAndTheSale)
{
    struct Caso
    {
        const char *identificacao;
        int venda;
        const char *txid;
    };
    const Caso casos[] = {
        {"LOJA", 123, "LOJA00123"},
        {"LOJA", 1234567, "LOJA1234567"},
        {"Loja-Centro 1", 42, "LojaCentro100042"},
        {"AÇÃO", 5, "ACAO00005"},
        {"", 7, "00007"},
        {"ABCDEFGHIJKLMNOPQRST", 123, "ABCDEFGHIJKLMNOPQRST00123"},     // 25: the whole
        {"ABCDEFGHIJKLMNOPQRST", 123456, "ABCDEFGHIJKLMNOPQRS123456"},  // the sale is never cut
    };
    for (const Caso &c : casos)
        EXPECT_EQ(TxidPix(QString::fromUtf8(c.identificacao), c.venda), QLatin1String(c.txid)) << c.identificacao;

    struct Campo
    {
        QString txid;
        const char *campo62;
    };
    const Campo campos[] = {
        {"LOJA00123", "62130509LOJA00123"},
        {"", "62070503***"},                      // no transaction id, as the standard writes it
        {"LOJA-001 23", "62130509LOJA00123"},     // letters and digits only
        {QString(30, 'T'), "62290525TTTTTTTTTTTTTTTTTTTTTTTTT"},
    };
    for (const Campo &c : campos) {
        const QString payload = Gerar_Payload_Pix("12345678909", "LOJA", "BELEM", c.txid, money("1,00"));
        EXPECT_TRUE(payload.contains(QLatin1String(c.campo62) + QStringLiteral("6304"))) << payload.toStdString();
    }
}

// Payment apps read a key by its form: a masked CPF or a phone without "+55" is another key.
// Each kind is written the one way the directory holds it; a key that does not fit its kind is
// refused with what is wrong.
TEST(PixTest, KeysAreWrittenAsTheirKindIsHeld)
{
    struct Caso
    {
        const char *tipo;
        const char *chave;
        const char *escrita;  // "" when refused
        const char *mensagem;
    };
    const char *cpf = "A chave Pix do tipo CPF";
    const char *cnpj = "A chave Pix do tipo CNPJ";
    const char *celular = "A chave Pix do tipo CELULAR";
    const char *email = "A chave Pix do tipo EMAIL";
    const Caso casos[] = {
        {"CPF", "123.456.789-09", "12345678909", ""},
        {"CPF", " 12345678909 ", "12345678909", ""},
        {"cpf", "123 456 789 09", "12345678909", ""},
        {"CPF", "123.456.789-00", "", cpf},             // wrong check digits
        {"CPF", "1234567890", "", cpf},                 // ten digits
        {"CPF", "12345678000195", "", cpf},             // a CNPJ under the CPF kind
        {"CPF", "CPF 12345678909", "", cpf},
        {"CNPJ", "12.345.678/0001-95", "12345678000195", ""},
        {"CNPJ", "12.345.678/0001-96", "", cnpj},
        {"CNPJ", "12345678909", "", cnpj},
        {"CELULAR", "(91) 98888-7777", "+5591988887777", ""},
        {"CELULAR", "91988887777", "+5591988887777", ""},
        {"CELULAR", "+55 91 98888-7777", "+5591988887777", ""},
        {"CELULAR", "5591988887777", "+5591988887777", ""},
        {"CELULAR", "+1 91 98888-7777", "", celular},   // another country
        {"CELULAR", "9198888777", "", celular},         // ten digits
        {"CELULAR", "91388887777", "", celular},        // not a mobile number
        {"CELULAR", "09988887777", "", celular},        // no such area code
        {"CELULAR", "(91) 98888-7777 r.2", "", celular},
        {"CELULAR", "91+988887777", "", celular},
        {"EMAIL", "Financeiro@PizzariaDoPorto.com.BR", "financeiro@pizzariadoporto.com.br", ""},
        {"EMAIL", "financeiro.pizzaria.com", "", email},
        {"EMAIL", "a@b@c.com", "", email},
        {"EMAIL", "financeiro@", "", email},
        {"EMAIL", "@loja.com", "", email},
        {"ALEATORIA", "123e4567-E12B-12d1-a456-426655440000", "123e4567-E12B-12d1-a456-426655440000", ""},
        {"", " Qualquer-Chave ", "Qualquer-Chave", ""},  // no kind stored: as stored
        {"CPF", "", "", ""},                              // no key: ConfereCobrancaPix says so
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.tipo) + " " + c.chave);
        QString problema = QStringLiteral("<não limpo>");
        EXPECT_EQ(ChavePixDoTipo(QString::fromUtf8(c.tipo), QString::fromUtf8(c.chave), &problema),
                  QString::fromUtf8(c.escrita));
        if (!*c.mensagem) {
            EXPECT_EQ(problema, "");
            continue;
        }
        EXPECT_TRUE(problema.startsWith(QString::fromUtf8(c.mensagem))) << problema.toStdString();
        const TConfiguraPix pix{QString::fromUtf8(c.chave), "LOJA", "BELEM", "LOJA", "BANCO", QString::fromUtf8(c.tipo)};
        EXPECT_EQ(ConfereCobrancaPix(pix, money("1,00")), problema);
    }
}

TEST(PixTest, ChargesThatCannotBeMadeAreRefusedWithTheReason)
{
    const TConfiguraPix bom{"12345678909", "LOJA", "BELEM", "LOJA", "BANCO"};
    EXPECT_EQ(ConfereCobrancaPix(bom, money("10,00")), "");
    struct Caso
    {
        const char *nome;
        TConfiguraPix pix;
        const char *inicio;
    };
    const Caso casos[] = {
        {"no key", {"", "LOJA", "BELEM", "LOJA", ""}, "Nenhuma chave Pix configurada"},
        {"blank key", {"   ", "LOJA", "BELEM", "LOJA", ""}, "Nenhuma chave Pix configurada"},
        {"key of 78", {QString(78, 'k'), "LOJA", "BELEM", "LOJA", ""}, "A chave Pix deve ter no máximo 77"},
        {"blank inside", {"123 456", "LOJA", "BELEM", "LOJA", ""}, "A chave Pix não pode ter espaços"},
        {"accent", {QString::fromUtf8("joão@loja.com"), "LOJA", "BELEM", "LOJA", ""}, "A chave Pix não pode ter"},
        {"no name", {"k", "", "BELEM", "LOJA", ""}, "Informe o nome do beneficiário"},
        {"name with nothing writable", {"k", QString::fromUtf8("🍕"), "BELEM", "LOJA", ""}, "Informe o nome"},
        {"no city", {"k", "LOJA", " ", "LOJA", ""}, "Informe a cidade"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_TRUE(ConfereCobrancaPix(c.pix, money("10,00")).startsWith(QString::fromUtf8(c.inicio)))
            << ConfereCobrancaPix(c.pix, money("10,00")).toStdString();
    }
    // A key that cannot be written gives no payload at all, never a corrupt one.
    for (const QString &chave : {QString(), QString(78, 'k'), QStringLiteral("123 456")})
        EXPECT_EQ(Gerar_Payload_Pix(chave, "LOJA", "BELEM", "T", money("1,00")), "");
}

class ConfiguraPixTest : public ModuloTest
{
};

TEST_F(ConfiguraPixTest, TheFirstActiveRow)
{
    EXPECT_FALSE(ConfiguraPixAtivo().has_value());
    sql("INSERT INTO CONFIGURA_PIX (CODIGO, CHAVE_PIX, SITUACAO) VALUES (1, 'inativa', 'INATIVO')");
    EXPECT_FALSE(ConfiguraPixAtivo().has_value());
    sql("INSERT INTO CONFIGURA_PIX (CODIGO, CHAVE_PIX, SITUACAO) VALUES (5, 'quinta', 'ATIVO')");
    sql(QString::fromUtf8("INSERT INTO CONFIGURA_PIX (CODIGO, TIPO_CHAVE, CHAVE_PIX, BANCO_RECEBER, BENEFICIARIO, "
                          "IDENTIFICACAO, CIDADE, SITUACAO) VALUES (3, 'CPF', '12345678909', 'BANCO DO PARÁ', "
                          "'PIZZARIA DO PORTO', 'LOJA', 'BELÉM', 'ATIVO')"));
    const std::optional<TConfiguraPix> pix = ConfiguraPixAtivo();
    ASSERT_TRUE(pix.has_value());
    EXPECT_EQ(pix->chave, "12345678909");
    EXPECT_EQ(pix->beneficiario, "PIZZARIA DO PORTO");
    EXPECT_EQ(pix->cidade, QString::fromUtf8("BELÉM"));
    EXPECT_EQ(pix->identificacao, "LOJA");
    EXPECT_EQ(pix->banco, QString::fromUtf8("BANCO DO PARÁ"));
    EXPECT_EQ(pix->tipo, "CPF");

    // Empty columns read as empty texts, and the charge says what is missing.
    sql("UPDATE CONFIGURA_PIX SET SITUACAO = 'INATIVO' WHERE CODIGO = 3");
    const std::optional<TConfiguraPix> quinta = ConfiguraPixAtivo();
    ASSERT_TRUE(quinta.has_value());
    EXPECT_EQ(quinta->chave, "quinta");
    EXPECT_TRUE(quinta->beneficiario.isEmpty() && quinta->cidade.isEmpty() && quinta->banco.isEmpty());
    EXPECT_TRUE(ConfereCobrancaPix(*quinta, money("1,00")).startsWith("Informe o nome"));
}

} // namespace
} // namespace tavo::test
