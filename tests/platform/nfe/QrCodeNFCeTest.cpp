// The NFC-e QR code: the address by state and environment, the text of each version with its
// hash or signature, and the image decoding back to the text.

#include "Fixtures.h"

#include "nfe/CertificadoA1.h"
#include "nfe/ErroNFe.h"
#include "nfe/QrCodeNFCe.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace tavo;
using namespace tavo::nfe;
using namespace tavo::nfe::teste;

namespace {

const QString Chave = "35261212345678000195650010000012341045213797";
const QString ChaveOffline = "35261212345678000195650010000012349045213792";
const QString Csc = "0123456789ABCDEF0123456789ABCDEF";

} // namespace

TEST(QrCodeNFCe, TextoPorEstadoEVersao)
{
    struct Caso
    {
        const char *uf;
        Ambiente amb;
        int versao;
        bool offline;
        const char *idCsc;
        const char *esperado;
    };
    const Caso casos[] = {
        {"SP", Ambiente::Homologacao, 2, false, "000001",
         "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica/Paginas/ConsultaQRCode.aspx"
         "?p=35261212345678000195650010000012341045213797|2|2|1|269E05B94FB552D3099D96C7889454FFFC16D1B5"},
        {"pr", Ambiente::Producao, 2, false, "000002",
         "http://www.fazenda.pr.gov.br/nfce/qrcode"
         "?p=35261212345678000195650010000012341045213797|2|1|2|755472033C26A102E5F91E99B8015B9402BE08B5"},
        {"RS", Ambiente::Homologacao, 2, true, "1",
         "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=35261212345678000195650010000012349045213792|2|2|12|47.00|"
         "773443542b644350615232787164324535547054483062346e4a513d|1|5BC1169BF3822FBADAB6A1EC01E903705C8A99C7"},
        {"MG", Ambiente::Producao, 3, false, "",
         "https://portalsped.fazenda.mg.gov.br/portalnfce/sistema/qrcode.xhtml"
         "?p=35261212345678000195650010000012341045213797|3|1"},
        {"CE", Ambiente::Homologacao, 3, false, "",
         "http://nfceh.sefaz.ce.gov.br/pages/ShowNFCe.html?p=35261212345678000195650010000012341045213797|3|2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.uf);
        DadosQrCode d;
        d.chave = c.offline ? ChaveOffline : Chave;
        d.tpAmb = c.amb;
        d.versao = c.versao;
        d.offline = c.offline;
        d.idCsc = c.idCsc;
        d.csc = Csc;
        d.dia = 12;
        d.vNF = *Currency::parse(u"47,00");
        d.digestValue = "w4CT+dCPaR2xqd2E5TpTH0b4nJQ=";
        EXPECT_EQ(montaQrCode(enderecosConsulta(c.uf, c.amb).qrCode, d).toStdString(), c.esperado);
    }
}

TEST(QrCodeNFCe, Versao3OfflineAssinadaComOCertificado)
{
    const CertificadoA1 cert = CertificadoA1::carrega(certificados().pfx, SenhaPfx);
    DadosQrCode d;
    d.chave = ChaveOffline;
    d.versao = 3;
    d.offline = true;
    d.dia = 5;
    d.vNF = *Currency::parse(u"1.234,5");
    d.tpIdDest = 2;
    d.idDest = "12345678909";
    const QString url = montaQrCode("https://exemplo.gov.br/qrcode", d, &cert);
    const QString base = "https://exemplo.gov.br/qrcode?p=" + ChaveOffline + "|3|2|05|1234.50|2|12345678909";
    ASSERT_TRUE(url.startsWith(base + "|")) << url.toStdString();

    // The signature is RSA-SHA1 of the parameters before it, with the certificate's key.
    QTemporaryDir dir;
    QFile dados(dir.filePath("dados")), assinatura(dir.filePath("assinatura"));
    dados.open(QIODevice::WriteOnly);
    dados.write(base.mid(base.indexOf("?p=") + 3).toUtf8());
    dados.close();
    assinatura.open(QIODevice::WriteOnly);
    assinatura.write(QByteArray::fromBase64(url.mid(base.size() + 1).toLatin1()));
    assinatura.close();
    QByteArray saida;
    EXPECT_EQ(executa("openssl", {"dgst", "-sha1", "-verify", certificados().chavePublica, "-signature",
                                  assinatura.fileName(), dados.fileName()}, &saida), 0)
        << saida.toStdString();

    d.idDest.clear();
    d.tpIdDest = 0;  // no recipient: the two fields stay empty
    EXPECT_TRUE(montaQrCode("https://x.gov.br/q", d, &cert).contains("|05|1234.50|||"));
    EXPECT_THROW(montaQrCode("https://x.gov.br/q", d, nullptr), ErroNFe);
}

TEST(QrCodeNFCe, SemCscVersaoDesconhecidaEEstadoSemEndereco)
{
    DadosQrCode d;
    d.chave = Chave;
    try {
        montaQrCode("https://x.gov.br/q", d);
        FAIL() << "a version 2 QR code without a CSC was made";
    } catch (const ErroNFe &e) {
        EXPECT_EQ(e.mensagem(), "Informe o CSC e o seu identificador para o QR Code da NFC-e.");
    }
    d.versao = 1;
    d.csc = Csc;
    d.idCsc = "1";
    EXPECT_THROW(montaQrCode("https://x.gov.br/q", d), ErroNFe);
    EXPECT_TRUE(enderecosConsulta("XX", Ambiente::Producao).qrCode.isEmpty());
}

TEST(QrCodeNFCe, VersaoDoAjusteEConsultaPorChave)
{
    EXPECT_EQ(versaoQrCodeDoAjuste(0), 2);
    EXPECT_EQ(versaoQrCodeDoAjuste(1), 2);
    EXPECT_EQ(versaoQrCodeDoAjuste(2), 2);
    EXPECT_EQ(versaoQrCodeDoAjuste(3), 3);

    struct Caso
    {
        const char *uf;
        Ambiente amb;
        const char *urlChave;
    };
    const Caso casos[] = {
        {"SP", Ambiente::Producao, "https://www.nfce.fazenda.sp.gov.br/consulta"},
        {"SP", Ambiente::Homologacao, "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta"},
        {"RS", Ambiente::Producao, "www.sefaz.rs.gov.br/nfce/consulta"},
        {"PB", Ambiente::Homologacao, "www.receita.pb.gov.br/nfcehom"},
        {"MG", Ambiente::Producao, "https://portalsped.fazenda.mg.gov.br/portalnfce"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(enderecosConsulta(c.uf, c.amb).urlChave.toStdString(), c.urlChave) << c.uf;
    // Every state has both addresses in both environments, within the layout's sizes.
    for (const char *uf : {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                           "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"})
        for (Ambiente a : {Ambiente::Producao, Ambiente::Homologacao}) {
            const EnderecosConsulta e = enderecosConsulta(uf, a);
            EXPECT_TRUE(e.qrCode.startsWith("http")) << uf;
            EXPECT_GE(e.urlChave.size(), 21) << uf;
            EXPECT_LE(e.urlChave.size(), 85) << uf;
        }
}

TEST(QrCodeNFCe, ImagemDecodificaDeVoltaNoZbar)
{
    const QString url = "https://www.sefaz.rs.gov.br/NFCE/NFCE-COM.aspx?p=35261212345678000195650010000012349045213792"
                        "|2|2|12|47.00|773443542b644350615232787164324535547054483062346e4a513d|1|"
                        "5BC1169BF3822FBADAB6A1EC01E903705C8A99C7";
    const QImage img = imagemQrCode(url, 4);
    ASSERT_FALSE(img.isNull());
    QTemporaryDir dir;
    const QString png = dir.filePath("qr.png");
    ASSERT_TRUE(img.save(png));
    QByteArray saida;
    ASSERT_EQ(executa("zbarimg", {"--raw", "-q", png}, &saida, true), 0) << saida.toStdString();
    EXPECT_EQ(QString::fromUtf8(saida).trimmed(), url);
}
