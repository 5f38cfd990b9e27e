// The signature of any element the authority asks signed: a cancellation event, checked by the
// event's schema and by xmlsec1; the failures of an XML without the element or its Id.

#include "Fixtures.h"

#include "nfe/AssinaturaXml.h"
#include "nfe/ErroNFe.h"
#include "nfe/ValidadorSchema.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tavo::nfe;
using namespace tavo::nfe::teste;

namespace {

const QByteArray Chave = "35261212345678000195650010000012341045213797";

QByteArray eventoCancelamento()
{
    return "<envEvento xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><idLote>1</idLote>"
           "<evento versao=\"1.00\"><infEvento Id=\"ID110111" + Chave + "01\"><cOrgao>35</cOrgao><tpAmb>2</tpAmb>"
           "<CNPJ>12345678000195</CNPJ><chNFe>" + Chave + "</chNFe><dhEvento>2026-12-12T21:00:00-03:00</dhEvento>"
           "<tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
           "<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento><nProt>135260000000001</nProt>"
           "<xJust>Cliente desistiu da compra na entrega</xJust></detEvento></infEvento></evento></envEvento>";
}

} // namespace

TEST(AssinaturaXml, EventoDeCancelamentoAssinadoValidaEConfere)
{
    const CertificadoA1 cert = CertificadoA1::carrega(certificados().pfx, SenhaPfx);
    const QByteArray assinado = assinaXml(eventoCancelamento(), "infEvento", cert);
    EXPECT_TRUE(assinado.contains("URI=\"#ID110111" + Chave + "01\""));
    EXPECT_TRUE(assinado.contains("</infEvento><Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">"));
    EXPECT_EQ(validaContraSchema(assinado, QDir(TAVO_NFE_SCHEMAS).filePath("envEventoCancNFe_v1.00.xsd")), QStringList());
    QByteArray saida;
    EXPECT_TRUE(xmlsecVerifica(assinado, &saida, "infEvento")) << saida.toStdString();
    EXPECT_EQ(digestValue(assinado), valorXml(assinado, "DigestValue"));
    EXPECT_EQ(digestValue(assinado).size(), 28);

    QByteArray mudado = assinado;
    mudado.replace("Cliente desistiu", "Cliente desistia");
    EXPECT_FALSE(xmlsecVerifica(mudado, nullptr, "infEvento"));
}

TEST(AssinaturaXml, SemOElementoOuSemIdNaoAssina)
{
    const CertificadoA1 cert = CertificadoA1::carrega(certificados().pfx, SenhaPfx);
    struct Caso
    {
        QByteArray xml;
        const char *elemento;
        QString mensagem;
    };
    const Caso casos[] = {
        {eventoCancelamento(), "infInut", "O XML não tem o elemento infInut para assinar."},
        {"<a><infEvento/></a>", "infEvento", "O elemento infEvento não tem Id para a assinatura."},
        {"<a><b>", "b", "XML inválido para assinar: Premature end of data in tag b line 1"},
    };
    for (const Caso &c : casos) {
        try {
            assinaXml(c.xml, c.elemento, cert);
            ADD_FAILURE() << "signed: " << c.elemento;
        } catch (const ErroNFe &e) {
            EXPECT_EQ(e.mensagem(), c.mensagem);
        }
    }
}
