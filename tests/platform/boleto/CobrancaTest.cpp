// The slips' numbers: the due-date factor, the bar code and its digitable line, and each
// covered bank's free field and own number, against slips and worked examples the banks and
// the interbank rules publish.

#include "boleto/Cobranca.h"
#include "boleto/CodigoBoleto.h"
#include "boleto/ErroBoleto.h"

#include <gtest/gtest.h>

namespace tavo::boleto {
namespace {

TEST(CodigoBoletoTest, TheDueDateFactorStartsAgainAt1000After9999)
{
    const struct
    {
        QDate data;
        int fator;
    } casos[] = {
        {QDate(2000, 7, 3), 1000},   {QDate(2000, 7, 5), 1002},   {QDate(2010, 11, 17), 4789},
        {QDate(2025, 2, 21), 9999},  {QDate(2025, 2, 22), 1000},  {QDate(2025, 2, 23), 1001},
        {QDate(2049, 10, 13), 9999}, {QDate(2049, 10, 14), 1000}, {QDate(), 0},
    };
    for (const auto &c : casos)
        EXPECT_EQ(fatorVencimento(c.data), c.fator) << c.data.toString(Qt::ISODate).toStdString();
    EXPECT_THROW(fatorVencimento(QDate(2000, 7, 2)), ErroBoleto);
}

TEST(CodigoBoletoTest, AmountsFromOneCentavoToTheLargestTheCodeHoldsAndNoFurther)
{
    const QString livre(25, QLatin1Char('0'));
    const QString minimo = codigoDeBarras(QStringLiteral("001"), QDate(2025, 2, 22), Currency::parse(u"0,01").value(), livre);
    EXPECT_EQ(minimo.mid(5, 14), QStringLiteral("10000000000001"));
    const QString maximo =
        codigoDeBarras(QStringLiteral("001"), QDate(2025, 2, 22), Currency::parse(u"99.999.999,99").value(), livre);
    EXPECT_EQ(maximo.mid(5, 14), QStringLiteral("10009999999999"));
    for (const char16_t *fora : {u"100.000.000,00", u"-0,01"})
        EXPECT_THROW(codigoDeBarras(QStringLiteral("001"), QDate(2025, 2, 22), Currency::parse(fora).value(), livre),
                     ErroBoleto);
    EXPECT_THROW(codigoDeBarras(QStringLiteral("001"), QDate(2025, 2, 22), Currency(), livre.left(24)), ErroBoleto);
}

// A receivable's settings and numbers, and the slip expected of it.
struct Caso
{
    const char *nome;
    const char *tipo;
    Cedente cedente;
    qint64 nossoNumero;
    QDate emissao;
    QDate vencimento;
    const char16_t *valor;
    const char *codigo;
    const char *linha;   // "" where the source gives only the bar code
    const char *nossoNumeroImpresso;
};

Cedente cedente(const char *agencia, const char *agenciaDigito, const char *conta, const char *convenio,
                const char *codigo, const char *carteira, const char *modalidade = "")
{
    Cedente c;
    c.agencia = QLatin1String(agencia);
    c.agenciaDigito = QLatin1String(agenciaDigito);
    c.conta = QLatin1String(conta);
    c.convenio = QLatin1String(convenio);
    c.codigoCedente = QLatin1String(codigo);
    c.carteira = QLatin1String(carteira);
    c.modalidade = QLatin1String(modalidade);
    return c;
}

TEST(CobrancaTest, EachCoveredKindBuildsTheSlipTheBankPublishes)
{
    const Caso casos[] = {
        // Agreement of 7 digits: six zeros, agreement and a 10-digit sequence, portfolio.
        {"BB convênio 7", "cobBancoDoBrasil", cedente("9999", "", "99999", "7777777", "", "18"), 87654,
         QDate(2011, 3, 1), QDate(2011, 3, 8), u"2.952,95", "00196490000002952950000007777777000008765418",
         "00190.00009 07777.777009 00087.654182 6 49000000295295", "77777770000087654"},
        // Agreements of 6 and 4 digits: the number, branch, account and portfolio.
        {"BB convênio 6", "cobBancoDoBrasil", cedente("1234", "", "12345", "123456", "", "18"), 12,
         QDate(2025, 2, 1), QDate(2025, 2, 22), u"0,01", "00197100000000000011234560001212340001234518", "",
         "12345600012-2"},
        {"BB convênio 4", "cobBancoDoBrasil", cedente("1234", "", "12345", "1234", "", "18"), 12,
         QDate(2025, 2, 1), QDate(2025, 2, 22), u"99.999.999,99", "00197100099999999991234000001212340001234518", "",
         "12340000012-7"},
        // SIGCB: beneficiary 005507-7, number 14 000000000000019.
        {"Caixa SIGCB", "cobCaixaEconomica", cedente("1234", "", "", "", "005507", "1"), 19, QDate(2006, 8, 1),
         QDate(2006, 8, 23), u"321,12", "10491324200000321120055077000100040000000190", "", "14000000000000019-7"},
        {"Bradesco", "cobBradesco", cedente("278", "", "39232", "", "", "06"), 2125525, QDate(2011, 1, 18),
         QDate(2011, 2, 5), u"8.280,00", "23794486900008280000278060000212552500392320",
         "23790.27804 60000.212559 25003.923205 4 48690000828000", "06/00002125525-6"},
        {"Itaú 109", "cobItau", cedente("0293", "", "01328", "", "", "109"), 157, QDate(2009, 10, 19),
         QDate(2009, 10, 19), u"29,80", "34199439500000029801090000015710293013280000",
         "34191.09008 00015.710296 30132.800001 9 43950000002980", "109/00000157-1"},
        {"Santander 102", "cobSantander", cedente("1333", "", "", "", "0707077", "102"), 1234567, QDate(2012, 7, 17),
         QDate(2012, 7, 22), u"2.952,95", "03395540200002952959070707700000123456790102",
         "03399.07073 07700.000123 34567.901029 5 54020000295295", "000001234567-9"},
        // Portfolio 3, modality 03, client 225, number 3-5.
        {"Sicoob", "cobBancoob", cedente("3069", "", "", "", "225", "3", "03"), 3, QDate(2016, 4, 8), QDate(2016, 5, 6),
         u"97,50", "75693678600000097503306903000022500000035001",
         "75693.30694 03000.022503 00000.350017 3 67860000009750", "0000003-5"},
        // Cooperative 0434, post 08, beneficiary 36699, byte 3, number 18/324121-9.
        {"Sicredi", "cobSicred", cedente("0434", "08", "", "", "36699", "1", "3"), 24121, QDate(2018, 1, 2),
         QDate(2018, 1, 25), u"90,75", "74891741500000090751118324121904340836699106",
         "74891.11836 24121.904346 08366.991068 1 74150000009075", "18/324121-9"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        ConfiguracaoBoleto config;
        config.tipoCobranca = QLatin1String(c.tipo);
        config.cedente = c.cedente;
        Titulo t;
        t.nossoNumero = c.nossoNumero;
        t.emissao = c.emissao;
        t.vencimento = c.vencimento;
        t.valor = Currency::parse(c.valor).value();
        const Boleto b = montaBoleto(*cobrancaDoTipo(config.tipoCobranca), config, t);
        EXPECT_EQ(b.codigoBarras, QLatin1String(c.codigo));
        EXPECT_EQ(b.linhaDigitavel.size(), 54);
        if (*c.linha) {
            EXPECT_EQ(b.linhaDigitavel, QLatin1String(c.linha));
        }
        EXPECT_EQ(b.nossoNumero, QLatin1String(c.nossoNumeroImpresso));
    }
}

TEST(CobrancaTest, TheBanksWorkedExamplesOfTheirOwnCheckDigits)
{
    ConfiguracaoBoleto config;
    Titulo t;
    t.vencimento = QDate(2026, 1, 10);
    // Bradesco's manual: portfolio 19, number 00000000002, digit 8; portfolio 09 gives P.
    config.cedente = cedente("1234", "", "1234567", "", "", "19");
    t.nossoNumero = 2;
    EXPECT_EQ(montaBoleto(*cobrancaDoTipo(QStringLiteral("cobBradesco")), config, t).nossoNumero,
              QStringLiteral("19/00000000002-8"));
    config.cedente.carteira = QStringLiteral("09");
    EXPECT_EQ(montaBoleto(*cobrancaDoTipo(QStringLiteral("cobBradesco")), config, t).nossoNumero,
              QStringLiteral("09/00000000002-P"));
    // Itaú's manual: branch 0057, account 12345, portfolio 110, number 12345678, DAC 8.
    config.cedente = cedente("0057", "", "12345", "", "", "110");
    t.nossoNumero = 12345678;
    EXPECT_EQ(montaBoleto(*cobrancaDoTipo(QStringLiteral("cobItau")), config, t).nossoNumero,
              QStringLiteral("110/12345678-8"));
}

TEST(CobrancaTest, KindsAndSettingsOutsideTheRulesAreRefusedNamingWhatIsWrong)
{
    const auto erro = [](const QString &tipo, const Cedente &c, qint64 numero, const QString &banco = {}) {
        ConfiguracaoBoleto config;
        config.tipoCobranca = tipo;
        config.codigoBanco = banco;
        config.cedente = c;
        Titulo t;
        t.nossoNumero = numero;
        t.numeroDocumento = QStringLiteral("77");
        t.emissao = t.vencimento = QDate(2026, 1, 10);
        t.valor = Currency::fromInt(10);
        try {
            montaBoleto(*cobrancaDoTipo(tipo), config, t);
        } catch (const ErroBoleto &e) {
            return e.mensagem();
        }
        return QStringLiteral("<sem erro>");
    };
    EXPECT_TRUE(erro(QStringLiteral("cobBanrisul"), {}, 1).contains(QStringLiteral("\"cobBanrisul\" não é emitido")));
    EXPECT_TRUE(erro(QStringLiteral("cobBancoDoBrasil"), cedente("1234", "", "1", "12345", "", "18"), 1)
                    .contains(QStringLiteral("convênios de 4, 6 ou 7 dígitos")));
    EXPECT_TRUE(erro(QStringLiteral("cobBancoDoBrasil"), cedente("1234", "", "1", "123456", "", "18"), 123456)
                    .contains(QStringLiteral("Nosso número 123456 do título 77")));
    EXPECT_TRUE(erro(QStringLiteral("cobBradesco"), cedente("12A4", "", "1", "", "", "09"), 1)
                    .contains(QStringLiteral("Agência \"12A4\"")));
    EXPECT_TRUE(erro(QStringLiteral("cobItau"), cedente("0057", "", "12345", "", "", "198"), 1)
                    .contains(QStringLiteral("carteira 198")));
    EXPECT_TRUE(erro(QStringLiteral("cobSicred"), cedente("0434", "", "", "", "36699", "1"), 1)
                    .contains(QStringLiteral("Posto")));
    EXPECT_TRUE(erro(QStringLiteral("cobItau"), cedente("0057", "", "12345", "", "", "109"), 1, QStringLiteral("237"))
                    .contains(QStringLiteral("banco 237")));
}

} // namespace
} // namespace tavo::boleto
