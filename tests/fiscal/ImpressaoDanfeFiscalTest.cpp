// The module's printouts on the program's DANFCe and DANFE: a stored document printed to PDF by
// the module's settings, and the printouts' errors told as the module's.

#include "ImpressaoDanfeFiscal.h"
#include "ImpressoraTerminal.h"

#include "../platform/nfe/Fixtures.h"
#include "nfe/NfeEngineImpl.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tavo::test {
namespace {

using nfe::teste::Caso;

QByteArray documento(Caso caso)
{
    nfe::NfeEngineImpl motor;
    motor.configura(nfe::teste::configuracaoTeste(caso == Caso::NfeNormalCnpj ? nfe::Modelo::NFe : nfe::Modelo::NFCe));
    nfe::NotaFiscal n = nfe::teste::nota(caso);
    return motor.gera(n).xml;
}

QString textoPdf(const QString &pdf)
{
    QByteArray saida;
    EXPECT_EQ(nfe::teste::executa("pdftotext", {"-layout", pdf, "-"}, &saida, true), 0);
    return QString::fromUtf8(saida);
}

TEST(ImpressaoDanfeFiscal, EachPrintoutKindMakesItsPdfWithTheModulesTexts)
{
    QTemporaryDir pasta;
    ImpressaoDanfeFiscal impressao(QStringLiteral(TAVO_RESOURCES_DIR));
    struct Caso_ { TipoImpresso tipo; Caso caso; const char *titulo; };
    for (const Caso_ &c : {Caso_{TipoImpresso::Bobina, Caso::NFCeSimplesSemDestinatario, "DANFE NFC-e"},
                           Caso_{TipoImpresso::A4NFCe, Caso::NFCeNormalCpfDescontoTaxa, "DANFE NFC-e"},
                           Caso_{TipoImpresso::A4NFe, Caso::NfeNormalCnpj, "DANFE"}}) {
        AjustesImpresso a;
        a.tipo = c.tipo;
        a.pastaPdf = pasta.filePath(QString::number(int(c.tipo)));
        a.textoSistema = QStringLiteral("PIZZARIA DO PORTO | 1140001234");
        a.cancelada = true;
        const QString pdf = impressao.salvaPdf(documento(c.caso), a);
        ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
        EXPECT_TRUE(pdf.startsWith(a.pastaPdf));
        const QString texto = textoPdf(pdf);
        EXPECT_TRUE(texto.contains(QLatin1String(c.titulo))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QLatin1String("PIZZARIA DO PORTO"))) << texto.toStdString();
    }
}

TEST(ImpressaoDanfeFiscal, APrinterOutOfReachIsTheModulesPrintingError)
{
    ImpressaoDanfeFiscal impressao(QStringLiteral(TAVO_RESOURCES_DIR));
    AjustesImpresso a;
    a.tipo = TipoImpresso::Bobina;
    a.porta = QStringLiteral("/dev/nao-existe-impressora");
    EXPECT_THROW(impressao.imprime(documento(Caso::NFCeSimplesSemDestinatario), a), ErroImpressora);
    try {
        impressao.imprimeEvento("<procEventoNFe/>", a);
        ADD_FAILURE() << "printed an event that is not there";
    } catch (const ErroImpressora &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  QStringLiteral("O XML não traz um evento de NF-e (falta o grupo evento/infEvento)."));
    }
}

} // namespace
} // namespace tavo::test
