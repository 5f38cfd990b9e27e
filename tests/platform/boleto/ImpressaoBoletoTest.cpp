// The slips' printout from the layout beside the program: one page a slip, its texts, and the
// bar code read back from the page the PDF renders to.

#include "boleto/ImpressaoBoleto.h"

#include "LeitorCodigos.h"
#include "report/Relatorio.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavo::boleto {
namespace {

QString roda(const QString &programa, const QStringList &argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

class ImpressaoBoletoTest : public ::testing::Test
{
protected:
    ConfiguracaoBoleto config()
    {
        ConfiguracaoBoleto c;
        c.tipoCobranca = QStringLiteral("cobBancoDoBrasil");
        c.localPagamento = QStringLiteral("Pagável em qualquer banco até o vencimento");
        c.especieDocumento = QStringLiteral("DM");
        c.aceite = QStringLiteral("N");
        c.instrucao1 = QStringLiteral("Não receber após 30 dias do vencimento");
        c.instrucao2 = QStringLiteral("Multa de 2% após o vencimento");
        c.cedente.nome = QStringLiteral("Padaria Pão Quente Ltda");
        c.cedente.documento = QStringLiteral("11222333000181");
        c.cedente.agencia = QStringLiteral("1234");
        c.cedente.agenciaDigito = QStringLiteral("3");
        c.cedente.conta = QStringLiteral("12345");
        c.cedente.contaDigito = QStringLiteral("6");
        c.cedente.convenio = QStringLiteral("7777777");
        c.cedente.carteira = QStringLiteral("18");
        c.cedente.cidade = QStringLiteral("Campinas");
        c.cedente.uf = QStringLiteral("SP");
        return c;
    }
    Boleto boleto(const ConfiguracaoBoleto &c, qint64 numero, const char16_t *valor)
    {
        Titulo t;
        t.nossoNumero = numero;
        t.numeroDocumento = QString::number(numero);
        t.emissao = QDate(2026, 12, 1);
        t.vencimento = QDate(2026, 12, 30);
        t.valor = Currency::parse(valor).value();
        t.sacado.nome = QStringLiteral("Maria das Dores");
        t.sacado.documento = QStringLiteral("12345678909");
        t.sacado.logradouro = QStringLiteral("Rua das Acácias, 45");
        t.sacado.cidade = QStringLiteral("Campinas");
        t.sacado.uf = QStringLiteral("SP");
        t.sacado.cep = QStringLiteral("13010000");
        return montaBoleto(*cobrancaDoTipo(c.tipoCobranca), c, t);
    }

    QTemporaryDir pasta;
    ImpressaoBoleto impressao{QCoreApplication::applicationDirPath()};
};

TEST_F(ImpressaoBoletoTest, EachSlipHasItsPageAndItsBarCodeReadsBackAsTheSameDigits)
{
    const ConfiguracaoBoleto c = config();
    const QList<Boleto> boletos{boleto(c, 87654, u"1.250,40"), boleto(c, 87655, u"99,90")};
    const QString pdf = pasta.filePath(QStringLiteral("boletos.pdf"));
    ASSERT_TRUE(impressao.exportaPdf(c, boletos, pdf)) << impressao.erro().toStdString();

    EXPECT_TRUE(roda(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n"))));
    // Words as they read, whatever the lines they fall on.
    const QString texto = roda(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    for (const QString &esperado :
         {boletos.at(0).linhaDigitavel, boletos.at(1).linhaDigitavel, QStringLiteral("001-9"),
          QStringLiteral("R$ 1.250,40"), QStringLiteral("mil duzentos e cinquenta reais e quarenta centavos"),
          QStringLiteral("Maria das Dores"), QStringLiteral("123.456.789-09"), QStringLiteral("11.222.333/0001-81"),
          QStringLiteral("Multa de 2% após o vencimento"), QStringLiteral("FICHA DE COMPENSAÇÃO")})
        EXPECT_TRUE(texto.contains(esperado)) << esperado.toStdString();

    for (int pagina = 1; pagina <= 2; ++pagina) {
        const QString base = pasta.filePath(QStringLiteral("pagina%1").arg(pagina));
        roda(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("300"),
                                          QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                          QString::number(pagina), QStringLiteral("-singlefile"), pdf, base});
        EXPECT_EQ(test::leCodigos(base + QStringLiteral(".png")).trimmed(), boletos.at(pagina - 1).codigoBarras);
    }
}

TEST_F(ImpressaoBoletoTest, NoSlipAndAMissingLayoutAreReportedAndNothingIsPrinted)
{
    report::SinkImpressao sink;
    EXPECT_FALSE(impressao.imprime(config(), {}, sink));
    EXPECT_EQ(impressao.erro(), QStringLiteral("Nenhum boleto para imprimir."));
    ImpressaoBoleto semLayout(pasta.path());
    EXPECT_FALSE(semLayout.imprime(config(), {boleto(config(), 1, u"10,00")}, sink));
    EXPECT_TRUE(semLayout.erro().contains(QStringLiteral("Boleto.html")));
    EXPECT_TRUE(sink.paginas.isEmpty());
}

} // namespace
} // namespace tavo::boleto
