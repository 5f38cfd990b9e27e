// Reading a document back from its XML: every fixture document read and written again gives
// the same infNFe bytes; the processed document (nfeProc) gives the protocol and validates
// against the authority's schema.

#include "Fixtures.h"

#include "nfe/ErroNFe.h"
#include "nfe/LeitorNFe.h"
#include "nfe/ValidadorSchema.h"
#include "nfe/XmlNFe.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace tavo;
using namespace tavo::nfe;
using namespace tavo::nfe::teste;

TEST(LeitorNFe, CadaDocumentoLidoEEscritoDeNovoDaOsMesmosBytes)
{
    for (Caso caso : {Caso::NFCeSimplesSemDestinatario, Caso::NFCeNormalCpfDescontoTaxa, Caso::NFCeSimplesCnpjAcrescimo,
                      Caso::NFCeContingenciaOffline, Caso::NfeNormalCnpj}) {
        SCOPED_TRACE(nomeCaso(caso).toStdString());
        NotaFiscal n = nota(caso);
        NfeEngineImpl motor;
        motor.configura(configuracaoTeste(n.ide.mod));
        const DocumentoAssinado d = motor.gera(n);
        const NotaLida l = leXmlNFe(d.xml);
        EXPECT_EQ(l.nota.chave, d.chave);
        EXPECT_EQ(l.qrCode, d.qrCode);
        EXPECT_EQ(l.urlChave, d.urlChave);
        EXPECT_EQ(l.digestValue, d.digestValue);
        EXPECT_EQ(l.cStat, 0);
        const QByteArray infNFe = d.xml.left(d.xml.indexOf("</infNFe>") + 9) + "</NFe>";
        EXPECT_EQ(geraXmlNFe(l.nota), infNFe);
        EXPECT_EQ(l.nota.total.vNF, n.total.vNF);
        EXPECT_EQ(l.nota.det.size(), n.det.size());
    }
}

TEST(LeitorNFe, DocumentoProcessadoTrazOProtocolo)
{
    NotaFiscal n = nota(Caso::NFCeNormalCpfDescontoTaxa);
    NfeEngineImpl motor;
    motor.configura(configuracaoTeste());
    const DocumentoAssinado d = motor.gera(n);
    const QByteArray nfe = d.xml.mid(d.xml.indexOf("<NFe "));
    const QByteArray proc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
        + nfe.left(nfe.indexOf('>') + 1).replace(" xmlns=\"http://www.portalfiscal.inf.br/nfe\"", "") + nfe.mid(nfe.indexOf('>') + 1)
        + "<protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb><verAplic>SP_NFCE_PL_009_V400</verAplic><chNFe>"
        + d.chave.toLatin1() + "</chNFe><dhRecbto>2026-12-12T20:15:03-03:00</dhRecbto><nProt>135260000000001</nProt><digVal>"
        + d.digestValue.toLatin1() + "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></nfeProc>";
    EXPECT_EQ(validaContraSchema(proc, QDir(TAVO_NFE_SCHEMAS).filePath("procNFe_v4.00.xsd")), QStringList());
    const NotaLida l = leXmlNFe(proc);
    EXPECT_EQ(l.cStat, 100);
    EXPECT_EQ(l.xMotivo, "Autorizado o uso da NF-e");
    EXPECT_EQ(l.protocolo, "135260000000001");
    EXPECT_EQ(l.dhRecbto, QDateTime::fromString("2026-12-12T20:15:03-03:00", Qt::ISODate));
    EXPECT_EQ(l.nota.chave, d.chave);
    EXPECT_EQ(l.nota.dest->CPF, "12345678909");
    EXPECT_EQ(l.nota.pag.size(), 2);
    EXPECT_EQ(*l.nota.vTroco, *Currency::parse(u"7,60"));
}

TEST(LeitorNFe, XmlQueNaoENFeEDecimaisDoLeiaute)
{
    EXPECT_THROW(leXmlNFe("<a><b>"), ErroNFe);
    EXPECT_THROW(leXmlNFe("<?xml version=\"1.0\"?><retConsStatServ/>"), ErroNFe);
    // A stored document with a DOCTYPE is refused before anything of it is read.
    try {
        leXmlNFe("<?xml version=\"1.0\"?><!DOCTYPE nfeProc [<!ENTITY x \"NFe\">]><nfeProc><NFe>&x;</NFe></nfeProc>");
        ADD_FAILURE();
    } catch (const ErroNFe &e) {
        EXPECT_TRUE(e.mensagem().contains("DOCTYPE")) << e.mensagem().toStdString();
    }
    struct Caso
    {
        const char *texto;
        const char *esperado;  // Brazilian notation; null: refused
    };
    const Caso casos[] = {{"1234.50", "1.234,50"}, {"0.2500", "0,25"},   {"7", "7"},        {"-3.25", "-3,25"},
                          {"1.1234567890", "1,1235"}, {"", nullptr}, {"1,50", nullptr}, {"abc", nullptr}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto);
        const std::optional<Currency> v = decimalDoLeiaute(QString::fromLatin1(c.texto));
        if (c.esperado)
            EXPECT_EQ(v, Currency::parse(QString::fromLatin1(c.esperado)));
        else
            EXPECT_FALSE(v);
    }
}
