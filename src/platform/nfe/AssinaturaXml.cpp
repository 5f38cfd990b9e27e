#include "nfe/AssinaturaXml.h"

#include "nfe/CertificadoDados.h"
#include "nfe/ErroNFe.h"
#include "nfe/XmlInterno.h"

#include <xmlsec/xmlsec.h>
#include <xmlsec/xmldsig.h>
#include <xmlsec/xmltree.h>
#include <xmlsec/templates.h>
#include <xmlsec/base64.h>
#include <xmlsec/crypto.h>
#include <xmlsec/openssl/app.h>
#include <xmlsec/openssl/evp.h>

#include <openssl/evp.h>

#include <mutex>

namespace tavo::nfe {

using namespace interno;

namespace {

void iniciaXmlsec()
{
    static std::once_flag uma;
    static bool pronto = false;
    std::call_once(uma, [] {
        iniciaLibxml();
        pronto = xmlSecInit() >= 0 && xmlSecOpenSSLAppInit(nullptr) >= 0 && xmlSecOpenSSLInit() >= 0;
        // The authority's examples carry base64 without line breaks.
        xmlSecBase64SetDefaultLineSize(0);
    });
    if (!pronto)
        throw ErroNFe(QStringLiteral("A biblioteca de assinatura XML não pôde ser iniciada."));
}

const xmlChar *DsigNs = BAD_CAST "http://www.w3.org/2000/09/xmldsig#";

// The template's line breaks between elements: the authority takes no formatting characters
// between tags, and SignedInfo is signed as it stands, so they go before signing.
void tiraEspacos(xmlNodePtr no)
{
    for (xmlNodePtr c = no->children; c;) {
        xmlNodePtr proximo = c->next;
        if (c->type == XML_TEXT_NODE && xmlIsBlankNode(c)) {
            xmlUnlinkNode(c);
            xmlFreeNode(c);
        } else if (c->type == XML_ELEMENT_NODE) {
            tiraEspacos(c);
        }
        c = proximo;
    }
}

} // namespace

namespace interno {

QString assinaNo(xmlDocPtr doc, xmlNodePtr elemento, const CertificadoA1 &certificado)
{
    iniciaXmlsec();
    xmlAttrPtr atributo = xmlHasProp(elemento, BAD_CAST "Id");
    xmlChar *idTexto = atributo ? xmlNodeListGetString(doc, atributo->children, 1) : nullptr;
    const QByteArray id = idTexto ? QByteArray(reinterpret_cast<const char *>(idTexto)) : QByteArray();
    xmlFree(idTexto);
    if (id.isEmpty())
        throw ErroNFe(QStringLiteral("O elemento %1 não tem Id para a assinatura.")
                          .arg(QString::fromUtf8(reinterpret_cast<const char *>(elemento->name))));
    if (!xmlGetID(doc, BAD_CAST id.constData()))
        xmlAddID(nullptr, doc, BAD_CAST id.constData(), atributo);

    xmlNodePtr assinatura = xmlSecTmplSignatureCreate(doc, xmlSecTransformInclC14NId, xmlSecTransformRsaSha1Id, nullptr);
    xmlAddChild(elemento->parent, assinatura);
    const QByteArray uri = '#' + id;
    xmlNodePtr referencia = xmlSecTmplSignatureAddReference(assinatura, xmlSecTransformSha1Id, nullptr,
                                                           BAD_CAST uri.constData(), nullptr);
    xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformEnvelopedId);
    xmlSecTmplReferenceAddTransform(referencia, xmlSecTransformInclC14NId);
    tiraEspacos(assinatura);

    EVP_PKEY *chave = certificado.dados().chave;
    EVP_PKEY_up_ref(chave);
    xmlSecKeyDataPtr dadosChave = xmlSecOpenSSLEvpKeyAdopt(chave);
    if (!dadosChave)
        EVP_PKEY_free(chave);
    xmlSecKeyPtr chaveXmlsec = xmlSecKeyCreate();
    xmlSecDSigCtxPtr ctx = xmlSecDSigCtxCreate(nullptr);
    bool ok = dadosChave && chaveXmlsec && ctx && xmlSecKeySetValue(chaveXmlsec, dadosChave) >= 0;
    if (!ok) {
        if (dadosChave) xmlSecKeyDataDestroy(dadosChave);
        if (chaveXmlsec) xmlSecKeyDestroy(chaveXmlsec);
    } else {
        ctx->signKey = chaveXmlsec;
        ok = xmlSecDSigCtxSign(ctx, assinatura) >= 0;
    }
    if (ctx)
        xmlSecDSigCtxDestroy(ctx);
    if (!ok)
        throw ErroNFe(QStringLiteral("Falha ao assinar o documento fiscal."));

    // One certificate, the signer's, as the authority's schema takes it.
    xmlNsPtr ns = xmlSearchNsByHref(doc, assinatura, DsigNs);
    xmlNodePtr dadosX509 = xmlNewChild(xmlNewChild(assinatura, ns, BAD_CAST "KeyInfo", nullptr), ns,
                                       BAD_CAST "X509Data", nullptr);
    const QByteArray certificadoBase64 = certificado.der().toBase64();
    xmlNewTextChild(dadosX509, ns, BAD_CAST "X509Certificate", BAD_CAST certificadoBase64.constData());

    return texto(xmlSecFindNode(assinatura, BAD_CAST "DigestValue", DsigNs)).trimmed();
}

} // namespace interno

QByteArray assinaXml(const QByteArray &xml, const char *elemento, const CertificadoA1 &certificado)
{
    QString erro;
    DocXml doc = leXml(xml, &erro);
    if (!doc)
        throw ErroNFe(QStringLiteral("XML inválido para assinar: %1").arg(erro));
    xmlNodePtr no = procura(xmlDocGetRootElement(doc.get()), elemento);
    if (!no)
        throw ErroNFe(QStringLiteral("O XML não tem o elemento %1 para assinar.").arg(QLatin1String(elemento)));
    assinaNo(doc.get(), no, certificado);
    return gravaXml(doc.get());
}

QString digestValue(const QByteArray &xmlAssinado)
{
    DocXml doc = leXml(xmlAssinado, nullptr);
    if (!doc)
        return {};
    xmlNodePtr no = procura(xmlDocGetRootElement(doc.get()), "DigestValue");
    return no ? texto(no).trimmed() : QString();
}

} // namespace tavo::nfe
