// The DANFCe on the receipt printer: the bytes written to a capture-file port for the fixture
// documents, read back as the printer gets them.

#include "FixtureDanfe.h"
#include "ImagemEscPos.h"
#include "LeitorCodigos.h"
#include "danfe/DanfceBobina.h"
#include "danfe/FormatosDanfe.h"
#include "danfe/ImpressaoDanfe.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace tavo;
using namespace tavo::danfe;
using teste::Caso;

class DanfceBobinaTest : public ::testing::Test
{
protected:
    QTemporaryDir pasta;
    QString porta = pasta.filePath("impressora.prn");

    // What the printer receives for the document, through the real printout on the capture file.
    QByteArray imprime(const nfe::NotaLida &nota, const AjustesBobina &ajustes)
    {
        QFile::remove(ajustes.porta);
        ImpressaoDanfe impressao(pasta.path());
        impressao.imprimeBobina(nota, ajustes);
        aviso = impressao.aviso();
        QFile f(ajustes.porta);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // Text as the printer's code page has it.
    static QByteArray cp(const QString &texto) { return escpos::EscPosWriter({}).converte(texto); }
    // GS ( k: store the QR code's data (fn 80), as the printers with the command take it.
    static QByteArray comandoQr(const QString &texto)
    {
        const QByteArray dados = texto.toUtf8();
        const int n = int(dados.size()) + 3;
        return QByteArray("\x1d(k") + char(n & 0xFF) + char(n >> 8) + "1P0" + dados;
    }
    static QByteArray linha(const QString &rotulo, const QString &valor)
    {
        return cp(rotulo.leftJustified(42 - int(valor.size()), QLatin1Char(' ')) + valor);
    }

    // What a reader makes of the printed paper.
    QString leitura(const QByteArray &bytes)
    {
        const QString png = pasta.filePath("papel.png");
        EXPECT_TRUE(teste::imagemEscPos(bytes).save(png));
        return test::leCodigos(png);
    }

    QString aviso;
};

TEST_F(DanfceBobinaTest, AuthorisedReceiptWithoutConsumerOnAnEpson)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeSimplesSemDestinatario);
    const QByteArray b = imprime(nota, teste::ajustesBobina(porta));

    EXPECT_TRUE(b.startsWith("\x1b@\x1bt\x03")) << "reset and code page 860";
    EXPECT_TRUE(b.contains(cp("Pizzaria São João")));
    EXPECT_TRUE(b.contains(cp("CNPJ: 12.345.678/0001-95")));
    EXPECT_TRUE(b.contains(cp("DANFE NFC-e - Documento Auxiliar da Nota")));
    const QString grupos = chaveEmGrupos(nota.nota.chave);
    EXPECT_TRUE(b.contains(grupos.left(39).toLatin1()) && b.contains(grupos.mid(40).toLatin1())) << grupos.toStdString();
    EXPECT_TRUE(b.contains(comandoQr(nota.qrCode))) << "the QR code by the printer's own command";
    EXPECT_TRUE(b.contains(QByteArray("\x1d(k\x03\x00" "1Q0", 8))) << "and printed";
    EXPECT_TRUE(b.contains(linha("Qtde. total de itens", "2")));
    EXPECT_TRUE(b.contains(linha("Valor total R$", "47,00")));
    EXPECT_TRUE(b.contains("\x1b" "E\x01" + linha("Valor a Pagar R$", "47,00") + QByteArray("\x1b" "E\x00", 3)));
    EXPECT_TRUE(b.contains(linha("Dinheiro", "50,00")));
    EXPECT_TRUE(b.contains(linha("Troco R$", "3,00")));
    EXPECT_FALSE(b.contains("Desconto")) << "no discount, no line";
    EXPECT_TRUE(b.contains(cp("CONSUMIDOR NÃO IDENTIFICADO")));
    EXPECT_TRUE(b.contains(cp("NFC-e nº 000001234 Série 001 12/12/2026")));
    EXPECT_TRUE(b.contains(cp("Protocolo de autorização: 135260001234567")));
    EXPECT_TRUE(b.contains(cp("Data de autorização: 12/12/2026 20:15:42")));
    EXPECT_TRUE(b.contains(cp("EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM")) && b.contains("VALOR FISCAL"));
    EXPECT_FALSE(b.contains("CANCELADA"));
    EXPECT_FALSE(b.contains(cp("CONTINGÊNCIA")));
    EXPECT_FALSE(b.contains("Tributos")) << "no tax totals given";
    EXPECT_TRUE(b.contains("Tavo Delivery | (11) 4000-1234") && b.contains("www.tavo.example"));
    EXPECT_TRUE(b.endsWith(QByteArray(10, '\n') + "\x1dV\x01")) << "5 final lines, 5 between receipts, the cut";
}

TEST_F(DanfceBobinaTest, ContingencyCancelledTaxesAndProduction)
{
    nfe::NotaLida contingencia = teste::notaLida(Caso::NFCeContingenciaOffline);
    AjustesBobina a = teste::ajustesBobina(porta);
    a.cancelada = true;
    a.tributosFederais = *Currency::parse(u"5,12");
    a.tributosEstaduais = *Currency::parse(u"8,46");
    a.viaConsumidor = false;
    QByteArray b = imprime(contingencia, a);
    EXPECT_TRUE(b.contains(cp("EMITIDA EM CONTINGÊNCIA")));
    EXPECT_TRUE(b.contains(cp("Pendente de autorização")));
    EXPECT_TRUE(b.contains("Via Estabelecimento"));
    EXPECT_FALSE(b.contains("Protocolo"));
    EXPECT_TRUE(b.contains("*** NFC-e CANCELADA ***"));
    EXPECT_TRUE(b.contains(cp("Tributos Totais Incidentes (Lei Federal")));
    EXPECT_TRUE(b.contains("Federal R$ 5,12 Estadual R$ 8,46"));
    EXPECT_TRUE(b.contains("Municipal R$ 0,00"));
    EXPECT_TRUE(b.contains(comandoQr(contingencia.qrCode)));

    contingencia.nota.ide.tpAmb = nfe::Ambiente::Producao;
    b = imprime(contingencia, teste::ajustesBobina(porta));
    EXPECT_FALSE(b.contains(cp("HOMOLOGAÇÃO")));
    EXPECT_TRUE(b.contains("Via Consumidor"));
}

TEST_F(DanfceBobinaTest, ConsumerDiscountSurchargeAndItemDetails)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeNormalCpfDescontoTaxa);
    AjustesBobina a = teste::ajustesBobina(porta);
    QByteArray b = imprime(nota, a);
    EXPECT_TRUE(b.contains(cp("CONSUMIDOR - CPF 123.456.789-09")));
    EXPECT_TRUE(b.contains(cp("Av. Paulista, 1000, Ap 12, Bela Vista")));
    EXPECT_TRUE(b.contains(linha("Valor total R$", "129,40")));
    EXPECT_TRUE(b.contains(linha("Desconto R$", "-5,00")));
    EXPECT_TRUE(b.contains(linha(QStringLiteral("Acréscimos R$"), "8,00")));
    EXPECT_TRUE(b.contains(linha("Valor a Pagar R$", "132,40")));
    EXPECT_TRUE(b.contains(linha(QStringLiteral("Cartão de Crédito"), "100,00")));
    EXPECT_TRUE(b.contains(linha("Troco R$", "7,60")));
    EXPECT_TRUE(b.contains("002 410 REFRIGERANTE    2 UN x 12,00 24,00")) << "one line, the values lined up";
    EXPECT_FALSE(b.contains("desconto")) << "item discounts are not printed by default";

    a.descontoAcrescimoItem = true;
    b = imprime(nota, a);
    EXPECT_TRUE(b.contains(linha("  desconto", "-5,00")));
    EXPECT_TRUE(b.contains(linha(QStringLiteral("  acréscimo"), "+4,00")));
}

TEST_F(DanfceBobinaTest, TextsTypedByPeopleNeverBecomePrinterCommands)
{
    nfe::NotaLida nota = teste::notaLida(Caso::NFCeSimplesSemDestinatario);
    nota.nota.infAdic.infCpl = QStringLiteral("Entregar </CORTE> no portão <qrcode>x</qrcode>");
    nota.nota.det[1].prod.xProd = QStringLiteral("<n>LASANHA</n>");
    const QByteArray b = imprime(nota, teste::ajustesBobina(porta));
    EXPECT_EQ(b.count("\x1dV"), 1) << "one cut, at the end";
    EXPECT_EQ(b.count("1P0"), 1) << "one QR code, the document's";
    EXPECT_TRUE(b.contains("< /CORTE>") && b.contains("< qrcode>x<")) << "printed as written";
    EXPECT_TRUE(b.contains("002 205 < n>LASANHA"));
}

TEST_F(DanfceBobinaTest, EveryLineFitsTheColumns)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeNormalCpfDescontoTaxa);
    for (int colunas : {32, 42, 48}) {
        for (bool umaLinha : {true, false}) {
            AjustesBobina a = teste::ajustesBobina(porta);
            a.impressora.colunas = colunas;
            a.umaLinhaPorItem = umaLinha;
            a.tributosFederais = *Currency::parse(u"1.234,56");
            QString texto = textoDanfce(nota, a).tudo();
            texto.remove(QRegularExpression(QStringLiteral("<qrcode>.*</qrcode>")));
            texto.remove(QRegularExpression(QStringLiteral("</?(n|ce)>")));
            for (const QString &l : texto.split('\n')) {
                if (!l.startsWith(QStringLiteral("</linha"))) {
                    EXPECT_LE(l.size(), colunas) << colunas << " columns: " << l.toStdString();
                }
            }
        }
    }
}

TEST_F(DanfceBobinaTest, QrCodeByFamilyAndBesideTheText)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeSimplesSemDestinatario);
    AjustesBobina a = teste::ajustesBobina(porta, escpos::Protocolo::EscBematech);
    QByteArray b = imprime(nota, a);
    EXPECT_FALSE(b.contains("\x1d(k")) << "no QR command on this family";
    const qsizetype raster = b.indexOf("\x1dv0");
    ASSERT_GE(raster, 0) << "the QR code as a raster";
    EXPECT_EQ(leitura(b.mid(raster)), nota.qrCode);

    a.impressora.protocolo = escpos::Protocolo::Texto;
    b = imprime(nota, a);
    EXPECT_TRUE(b.contains(nota.qrCode.toUtf8() + '\n')) << "plain text prints the address";
    EXPECT_FALSE(b.contains('\x1b'));

    a = teste::ajustesBobina(porta);
    a.qrLateral = true;
    b = imprime(nota, a);
    EXPECT_EQ(leitura(b), nota.qrCode) << "the QR code as the printer draws it from its command";
    const qsizetype pagina = b.indexOf("\x1bL");
    ASSERT_GE(pagina, 0) << "page mode";
    const qsizetype qr = b.indexOf(comandoQr(nota.qrCode));
    const qsizetype fim = b.indexOf('\x0c', pagina);
    const qsizetype consumidor = b.indexOf(cp("CONSUMIDOR NÃO IDENTIFICADO"));
    EXPECT_TRUE(pagina < qr && qr < consumidor && consumidor < fim) << pagina << " " << qr << " " << consumidor << " " << fim;
    EXPECT_TRUE(b.contains("\x1bM\x01")) << "the small font beside the QR code";

    a.impressora.larguraPontos = 384;  // 58 mm: no room beside it
    b = imprime(nota, a);
    EXPECT_FALSE(b.contains("\x1bL"));
    EXPECT_TRUE(b.contains(comandoQr(nota.qrCode)));

    a = teste::ajustesBobina(porta, escpos::Protocolo::EscBematech);
    a.qrLateral = true;
    EXPECT_FALSE(imprime(nota, a).contains("\x1bL")) << "no page mode on this family: below the text";
}

TEST_F(DanfceBobinaTest, LogoAndWhatCannotBePrinted)
{
    const nfe::NotaLida nota = teste::notaLida(Caso::NFCeSimplesSemDestinatario);
    AjustesBobina a = teste::ajustesBobina(porta);
    QImage logo(64, 32, QImage::Format_RGB32);
    logo.fill(Qt::black);
    a.logotipo = pasta.filePath("logo.png");
    ASSERT_TRUE(logo.save(a.logotipo));
    QByteArray b = imprime(nota, a);
    EXPECT_TRUE(b.startsWith(QByteArray("\x1b@\x1bt\x03\x1b" "a\x01\x1dv0\x00\x08\x00\x20\x00", 16)))
        << "the logo centred on top: 8 bytes by 32 rows";
    EXPECT_TRUE(aviso.isEmpty());

    a.logotipo = pasta.filePath("nao-existe.png");
    b = imprime(nota, a);
    EXPECT_TRUE(b.contains(cp("CONSUMIDOR NÃO IDENTIFICADO"))) << "the receipt prints without its logo";
    EXPECT_TRUE(aviso.contains("nao-existe.png")) << aviso.toStdString();

    ImpressaoDanfe impressao(pasta.path());
    try {
        impressao.imprimeBobina(teste::notaLida(Caso::NfeNormalCnpj), teste::ajustesBobina(porta));
        ADD_FAILURE() << "an NF-e on the roll";
    } catch (const ErroDanfe &e) {
        EXPECT_TRUE(e.mensagem().contains("modelo 65")) << e.mensagem().toStdString();
    }
    a = teste::ajustesBobina(pasta.filePath("sem-pasta/impressora.prn"));
    EXPECT_THROW(impressao.imprimeBobina(nota, a), ErroDanfe) << "a port that cannot be written";
    a.porta.clear();
    EXPECT_THROW(impressao.imprimeBobina(nota, a), ErroDanfe);
}

} // namespace
