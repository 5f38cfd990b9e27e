// The fixture documents made by the engine: each validates against the authority's schemas and
// its signature verifies with the xmlsec1 tool; a changed byte breaks the signature; the values
// are written in the layout's formats.

#include "Fixtures.h"

#include "nfe/AssinaturaXml.h"
#include "nfe/ChaveAcesso.h"
#include "nfe/LeitorNFe.h"
#include "nfe/ValidadorSchema.h"
#include "nfe/XmlNFe.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace tavo;
using namespace tavo::nfe;
using namespace tavo::nfe::teste;

namespace {

// Parameterized by Caso; the tests only read GetParam().
class DocumentoFixture : public ::testing::TestWithParam<Caso>
{
};

// Builds the configuration for the note's own model. The note is copied out after gera, so the
// caller sees it as gera left it; the key comparison in the first test reads it.
DocumentoAssinado gera(Caso caso, NotaFiscal *saida = nullptr, int versaoQr = 2)
{
    NotaFiscal n = nota(caso);
    NfeEngineImpl motor;
    ConfiguracaoNFe c = configuracaoTeste(n.ide.mod);
    c.versaoQrCode = versaoQr;
    motor.configura(c);
    DocumentoAssinado d = motor.gera(n);
    if (saida)
        *saida = n;
    return d;
}

} // namespace

TEST_P(DocumentoFixture, ValidaNoSchemaEAssinaturaConfereNoXmlsec)
{
    NotaFiscal n;
    const DocumentoAssinado d = gera(GetParam(), &n);
    // The key's check digit is valid, and it matches the key in the note.
    EXPECT_TRUE(chaveValida(d.chave));
    EXPECT_EQ(d.chave, n.chave);
    // The infNFe Id and the signature's reference URI both carry "NFe" plus the key.
    EXPECT_TRUE(d.xml.contains("Id=\"NFe" + d.chave.toLatin1() + "\""));
    EXPECT_TRUE(d.xml.contains("URI=\"#NFe" + d.chave.toLatin1() + "\""));
    // The declaration is followed by exactly one newline before the root.
    EXPECT_TRUE(d.xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<NFe xmlns="));
    // No formatting characters between the tags, the signature's included.
    EXPECT_EQ(d.xml.count('\n'), 1);
    EXPECT_FALSE(d.xml.contains('\r'));
    // For NFC-e, infNFeSupl comes right after infNFe; for NFe, the Signature does.
    EXPECT_TRUE(d.xml.contains("</infNFe>" + QByteArray(n.ide.mod == Modelo::NFCe ? "<infNFeSupl>" : "<Signature"))); 
    EXPECT_EQ(validaContraSchema(d.xml, arquivoSchemaNFe(TAVO_NFE_SCHEMAS)), QStringList());
    QByteArray saida;
    EXPECT_TRUE(xmlsecVerifica(d.xml, &saida)) << saida.toStdString();
    // The digest stored in the document equals the one the engine returns.
    EXPECT_EQ(valorXml(d.xml, "DigestValue"), d.digestValue);
    // Exactly one certificate is embedded in the signature.
    EXPECT_EQ(contaXml(d.xml, "X509Certificate"), 1);
    EXPECT_EQ(valorXml(d.xml, "cNF"), n.ide.cNF);
    // cDV is the last character of the key.
    EXPECT_EQ(valorXml(d.xml, "cDV"), d.chave.right(1));
    if (n.ide.mod == Modelo::NFCe) {
        EXPECT_EQ(valorXml(d.xml, "qrCode"), d.qrCode);
        // The first number after the key is the QR code version passed to gera, here 2.
        EXPECT_TRUE(d.qrCode.contains("?p=" + d.chave + "|2|2|")) << d.qrCode.toStdString();
        EXPECT_EQ(valorXml(d.xml, "urlChave"), "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta");
    } else {
        // An NFe model document has no supplementary group and no QR code.
        EXPECT_EQ(contaXml(d.xml, "infNFeSupl"), 0);
        EXPECT_TRUE(d.qrCode.isEmpty());
    }
}

TEST_P(DocumentoFixture, UmByteMudadoQuebraAAssinatura)
{
    const DocumentoAssinado d = gera(GetParam());
    // The whole element, so the replace changes only the total and not another field with the same
    // value.
    const QByteArray vNF = "<vNF>" + valorXml(d.xml, "vNF").toLatin1() + "</vNF>";
    QByteArray mudado = d.xml;
    mudado.replace(vNF, "<vNF>0.01</vNF>");
    // Guards against a case whose total is already 0.01, where nothing would change.
    ASSERT_NE(mudado, d.xml);
    EXPECT_FALSE(xmlsecVerifica(mudado));
}

// Runs both tests on all five cases, naming each instance with nomeCaso.
INSTANTIATE_TEST_SUITE_P(Casos, DocumentoFixture,
                         ::testing::Values(Caso::NFCeSimplesSemDestinatario, Caso::NFCeNormalCpfDescontoTaxa,
                                           Caso::NFCeSimplesCnpjAcrescimo, Caso::NFCeContingenciaOffline,
                                           Caso::NfeNormalCnpj),
                         [](const ::testing::TestParamInfo<Caso> &p) { return nomeCaso(p.param).toStdString(); });

TEST(DocumentoFiscal, DescontoTaxaComoOutrasDespesasEPagamentosComTroco)
{
    const DocumentoAssinado d = gera(Caso::NFCeNormalCpfDescontoTaxa);
    EXPECT_EQ(valorXml(d.xml, "CPF"), "12345678909");
    // The first xNome in document order is the issuer's; the recipient's is replaced below.
    EXPECT_EQ(valorXml(d.xml, "xNome").toStdString(), "PIZZARIA TESTE LTDA");
    // In homologation the recipient's name is the authority's fixed text.
    EXPECT_TRUE(d.xml.contains("<dest><CPF>12345678909</CPF><xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"));
    EXPECT_TRUE(d.xml.contains("<ICMSTot><vBC>90.57</vBC><vICMS>16.30</vICMS><vICMSDeson>0.00</vICMSDeson>"));
    EXPECT_TRUE(d.xml.contains("<vProd>129.40</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>5.00</vDesc>"));
    // Worked total: vProd 129.40 − vDesc 5.00 + vOutro 8.00 = vNF 132.40.
    EXPECT_TRUE(d.xml.contains("<vOutro>8.00</vOutro><vNF>132.40</vNF>"));
    // Paid 100.00 + 40.00 = 140.00; change 140.00 − 132.40 = 7.60.
    EXPECT_TRUE(d.xml.contains("<detPag><indPag>0</indPag><tPag>03</tPag><vPag>100.00</vPag><card><tpIntegra>2</tpIntegra></card></detPag>"
                               "<detPag><indPag>0</indPag><tPag>01</tPag><vPag>40.00</vPag></detPag><vTroco>7.60</vTroco>"));
    EXPECT_TRUE(d.xml.contains("<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>33.33</pRedBC>"));
    EXPECT_TRUE(d.xml.contains("<ICMS60><orig>0</orig><CST>60</CST></ICMS60>"));
    EXPECT_TRUE(d.xml.contains("<PIS><PISNT><CST>04</CST></PISNT></PIS>"));
    // 2 × 12.0000 = 24.00, with quantity and unit price at four decimals.
    EXPECT_TRUE(d.xml.contains("<qCom>2.0000</qCom><vUnCom>12.0000</vUnCom><vProd>24.00</vProd>"));
    EXPECT_TRUE(d.xml.contains("<xProd>REFRIGERANTE 2L</xProd>"));
    // The "&" in the product name is escaped in the XML.
    EXPECT_TRUE(d.xml.contains("PIZZA DOCE BANANA &amp; CANELA"));
    EXPECT_EQ(contaXml(d.xml, "infCpl"), 0);
    EXPECT_EQ(valorXml(d.xml, "enderDest").left(12), "Av. Paulista");
}

TEST(DocumentoFiscal, SimplesNacionalSemDestinatarioComObservacaoEmDuasLinhas)
{
    const DocumentoAssinado d = gera(Caso::NFCeSimplesSemDestinatario);
    EXPECT_EQ(contaXml(d.xml, "dest"), 0);
    // Both items fall under ICMSSN102.
    EXPECT_EQ(contaXml(d.xml, "ICMSSN102"), 2);
    EXPECT_TRUE(d.xml.contains("<CRT>1</CRT>"));
    EXPECT_TRUE(d.xml.contains("<vPag>50.00</vPag></detPag><vTroco>3.00</vTroco>"));
    // The two-line observation is joined with "; ", as textoLeiaute does in FormatosDoLeiaute.
    EXPECT_EQ(valorXml(d.xml, "infCpl"), "Pedido 8812; Entregar no portão lateral");
    EXPECT_TRUE(d.xml.contains("<xProd>LASANHA À BOLONHESA</xProd>"));
    // Local time with its −03:00 offset.
    EXPECT_EQ(valorXml(d.xml, "dhEmi"), "2026-12-12T20:15:00-03:00");
    EXPECT_EQ(valorXml(d.xml, "CEP"), "01001000");
    EXPECT_EQ(valorXml(d.xml, "IE"), "123456789110");
}

TEST(DocumentoFiscal, SimplesComCreditoAcrescimoDestinatarioCnpjEPix)
{
    const DocumentoAssinado d = gera(Caso::NFCeSimplesCnpjAcrescimo);
    EXPECT_TRUE(d.xml.contains("<dest><CNPJ>11222333000181</CNPJ>"));
    EXPECT_TRUE(d.xml.contains("<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5623</pCredSN><vCredICMSSN>0.65</vCredICMSSN></ICMSSN101>"));
    EXPECT_TRUE(d.xml.contains("<ICMSSN500><orig>0</orig><CSOSN>500</CSOSN></ICMSSN500>"));
    EXPECT_TRUE(d.xml.contains("<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900>"));
    // 0.25 × 18.90 = 4.725, rounded to 4.73.
    EXPECT_TRUE(d.xml.contains("<qCom>0.2500</qCom><vUnCom>18.9000</vUnCom><vProd>4.73</vProd>"));
    EXPECT_TRUE(d.xml.contains("<vOutro>3.50</vOutro><vNF>45.73</vNF>"));
    // Payments 20.00 + 25.73 = 45.73 = vNF, so there is no change. The tPag 99 payment has no
    // indPag and carries its description in xPag.
    EXPECT_TRUE(d.xml.contains("<detPag><indPag>0</indPag><tPag>17</tPag><vPag>20.00</vPag></detPag>"
                               "<detPag><tPag>99</tPag><xPag>VALE FUNCIONARIO</xPag><vPag>25.73</vPag></detPag></pag>"));
}

TEST(DocumentoFiscal, BotijaoDeGasComGrupoDeCombustivel)
{
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    // The second item is turned into a gas cylinder.
    Produto &p = n.det[1].prod;
    p.xProd = "GAS LIQUEFEITO DE PETROLEO P13";
    p.NCM = "27111910";
    p.CFOP = "5656";
    p.CEST = "0600100";
    // Currency parses a comma decimal: "95,5" is 95.50.
    p.comb = Combustivel{"210203001", "GLP", *Currency::parse(u"100"), *Currency::parse(u"0"),
                         *Currency::parse(u"0"), *Currency::parse(u"95,5"), "SP"};
    n.det[1].icms.cst = "500";
    NfeEngineImpl motor;
    motor.configura(configuracaoTeste());
    const DocumentoAssinado d = motor.gera(n);
    // The fuel group sits inside prod, right after indTot.
    EXPECT_TRUE(d.xml.contains("<indTot>1</indTot><comb><cProdANP>210203001</cProdANP><descANP>GLP</descANP>"
                               "<pGLP>100.00</pGLP><pGNn>0.00</pGNn><pGNi>0.00</pGNi><vPart>95.50</vPart>"
                               "<UFCons>SP</UFCons></comb></prod>"));
    // Reading the document back gives the same vPart.
    EXPECT_EQ(leXmlNFe(d.xml).nota.det[1].prod.comb->vPart, *Currency::parse(u"95,5"));
}

TEST(DocumentoFiscal, ContingenciaOfflineLevaDataJustificativaEQrCodeComDigest)
{
    NotaFiscal n;
    const DocumentoAssinado d = gera(Caso::NFCeContingenciaOffline, &n);
    // tpEmis 9 also sits at position 34 of the key, the position chama rewrites for the substitute
    // key.
    EXPECT_EQ(valorXml(d.xml, "tpEmis"), "9");
    EXPECT_EQ(d.chave.mid(34, 1), "9");
    EXPECT_EQ(valorXml(d.xml, "dhCont"), "2026-12-12T20:10:00-03:00");
    EXPECT_EQ(valorXml(d.xml, "xJust"), "Problema de conexão Internet");
    // The DigestValue text, as Latin-1 bytes, written in hexadecimal.
    const QString hexDigest = QString::fromLatin1(d.digestValue.toLatin1().toHex());
    EXPECT_TRUE(d.qrCode.contains("?p=" + d.chave + "|2|2|12|47.00|" + hexDigest + "|1|")) << d.qrCode.toStdString();
}

TEST(DocumentoFiscal, NFeModelo55ComTransportadorEResponsavelTecnico)
{
    const DocumentoAssinado d = gera(Caso::NfeNormalCnpj);
    EXPECT_EQ(valorXml(d.xml, "mod"), "55");
    EXPECT_EQ(valorXml(d.xml, "tpImp"), "1");
    EXPECT_EQ(valorXml(d.xml, "dhSaiEnt"), "2026-12-12T20:30:00-03:00");
    EXPECT_TRUE(d.xml.contains("<indIEDest>1</indIEDest><IE>9012345678</IE>"));
    EXPECT_TRUE(d.xml.contains("<infRespTec><CNPJ>98765432000198</CNPJ><xContato>Suporte Tavo</xContato>"
                               "<email>suporte@tavo.example</email><fone>1140001234</fone></infRespTec>"));
    EXPECT_TRUE(d.xml.contains("<transp><modFrete>0</modFrete><transporta><CNPJ>12345678000195</CNPJ>"));
    // 504.00 × 0.65% = 3.276, rounded to 3.28.
    EXPECT_TRUE(d.xml.contains("<PISAliq><CST>01</CST><vBC>504.00</vBC><pPIS>0.65</pPIS><vPIS>3.28</vPIS></PISAliq>"));
}

TEST(DocumentoFiscal, NomeComTravessaoAspasEEmojiValidaNoSchema)
{
    NotaFiscal n = nota(Caso::NFCeSimplesSemDestinatario);
    n.det[1].prod.xProd = QString::fromUtf8("PIZZA ½ – “MEIO A MEIO” 🍕");
    NfeEngineImpl motor;
    motor.configura(configuracaoTeste());
    const DocumentoAssinado d = motor.gera(n);
    // The en dash becomes "-", the curly quotes straight ones, and the emoji is dropped with the
    // space before it; "½" is kept.
    EXPECT_TRUE(d.xml.contains(QString::fromUtf8("<xProd>PIZZA ½ - \"MEIO A MEIO\"</xProd>").toUtf8()));
}

TEST(DocumentoFiscal, HomologacaoTrocaNomeDoDestinatarioEPrimeiroItemDaNFCe)
{
    // The trailing underscore keeps the struct from clashing with the enum Caso that it holds as a
    // field.
    struct Caso_
    {
        Caso caso;
        Ambiente ambiente;
        const char *primeiroItem;
        const char *destinatario;
    };
    // NFC-e in homologation replaces both the first item's name and the recipient's name.
    // Production keeps both. NFe in homologation keeps the item but still replaces the recipient.
    const Caso_ casos[] = {
        {Caso::NFCeNormalCpfDescontoTaxa, Ambiente::Homologacao,
         "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL",
         "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
        {Caso::NFCeNormalCpfDescontoTaxa, Ambiente::Producao, "PIZZA GRANDE CALABRESA", "MARIA DA SILVA"},
        {Caso::NfeNormalCnpj, Ambiente::Homologacao, "MASSA PRÉ-ASSADA 35CM CX 10",
         "NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"},
    };
    for (const Caso_ &c : casos) {
        SCOPED_TRACE(nomeCaso(c.caso).toStdString() + (c.ambiente == Ambiente::Producao ? " produção" : " homologação"));
        NotaFiscal n = nota(c.caso);
        NfeEngineImpl motor;
        ConfiguracaoNFe cfg = configuracaoTeste(n.ide.mod);
        cfg.ambiente = c.ambiente;
        motor.configura(cfg);
        const DocumentoAssinado d = motor.gera(n);
        // valorXml gives the first xProd, that of the first item.
        EXPECT_EQ(valorXml(d.xml, "xProd"), QString::fromUtf8(c.primeiroItem));
        EXPECT_TRUE(d.xml.contains("<xNome>" + QByteArray(c.destinatario) + "</xNome><enderDest>"));
        // tpAmb is written as the Ambiente value's integer.
        EXPECT_EQ(valorXml(d.xml, "tpAmb"), QString::number(int(c.ambiente)));
    }
}

TEST(DocumentoFiscal, QrCodeVersao3OnlineEOfflineValidamNoSchema)
{
    for (Caso caso : {Caso::NFCeNormalCpfDescontoTaxa, Caso::NFCeContingenciaOffline}) {
        const DocumentoAssinado d = gera(caso, nullptr, 3);
        // Everything after "?p=", three characters.
        const QString p = d.qrCode.mid(d.qrCode.indexOf("?p=") + 3);
        if (caso == Caso::NFCeContingenciaOffline)
            EXPECT_TRUE(p.startsWith(d.chave + "|3|2|12|47.00|||")) << p.toStdString();
        else
            EXPECT_EQ(p, d.chave + "|3|2");
        EXPECT_EQ(validaContraSchema(d.xml, arquivoSchemaNFe(TAVO_NFE_SCHEMAS)), QStringList());
    }
}

TEST(DocumentoFiscal, FormatosDoLeiaute)
{
    EXPECT_EQ(decimal(*Currency::parse(u"1.234,5"), 2), "1234.50");
    // 0,005 rounds up to 0.01 at two decimals.
    EXPECT_EQ(decimal(*Currency::parse(u"0,005"), 2), "0.01");
    EXPECT_EQ(decimal(*Currency::parse(u"0"), 2), "0.00");
    EXPECT_EQ(decimal(*Currency::parse(u"2"), 4), "2.0000");
    EXPECT_EQ(decimal(*Currency::parse(u"-3,25"), 2), "-3.25");
    EXPECT_EQ(dataHoraLeiaute(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone(-4 * 3600))),
              "2026-01-02T03:04:05-04:00");
    EXPECT_EQ(dataHoraLeiaute(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), QTimeZone(0))), "2026-01-02T03:04:05+00:00");
    // The ends are trimmed, each line break with the spaces around it becomes "; ", and the tab
    // becomes a space, leaving two spaces before "fim".
    EXPECT_EQ(textoLeiaute("  linha 1 \r\n linha 2\nlinha 3\t fim  "), "linha 1; linha 2; linha 3  fim");
    // Typographic marks become ASCII, "ő" becomes "o" while "ö" is kept, and the emoji is dropped
    // with its leading space.
    EXPECT_EQ(textoLeiaute(QString::fromUtf8("Pizza ½ – “Especial” ‘da casa’… Gödel Erdős 🍕")),
              QString::fromUtf8("Pizza ½ - \"Especial\" 'da casa'... Gödel Erdos"));
}

TEST(DocumentoFiscal, ProblemasDoSchemaEmPalavrasDoPrograma)
{
    // A document prefix through cUF; each row completes it with a broken rest.
    const QByteArray inicio = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"4.00\" "
                              "Id=\"NFe35261212345678000195650010000012341045213797\"><ide><cUF>35</cUF>";
    struct Caso
    {
        QByteArray corpo;
        QStringList esperado;
    };
    // First row: a cNF that is too short, an empty natOp (two messages), an unlisted mod, and
    // missing groups. Second row: a natOp of 61 characters and a repeated natOp where mod was
    // expected.
    const Caso casos[] = {
        {"<cNF>1234</cNF><natOp></natOp><mod>77</mod><serie>1</serie></ide></infNFe></NFe>",
         {"Campo cNF: valor \"1234\" fora do formato do leiaute.", "Campo natOp vazio.",
          "Campo natOp: valor \"\" fora do formato do leiaute.",
          "Campo mod: valor \"77\" não aceito (aceitos: '55', '65').", "Grupo ide: falta nNF.",
          "Grupo infNFe: falta emit.", "Grupo NFe: falta infNFeSupl ou Signature."}},
        {"<cNF>12345678</cNF><natOp>" + QByteArray(61, 'V') + "</natOp><natOp>x</natOp></ide></infNFe></NFe>",
         {"Campo natOp: texto de 61 caracteres, o máximo é 60.", "Campo natOp não esperado neste lugar; esperado: mod.",
          "Grupo infNFe: falta emit.", "Grupo NFe: falta infNFeSupl ou Signature."}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(validaContraSchema(inicio + c.corpo, arquivoSchemaNFe(TAVO_NFE_SCHEMAS)), c.esperado);
}
