#pragma once

// libxml2 inside the engine only: the document owner and the reading and writing of bytes.

#include <QByteArray>
#include <QString>

#include <libxml/tree.h>

#include <memory>

namespace tavo::nfe::interno {

struct LiberaDoc
{
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
using DocXml = std::unique_ptr<xmlDoc, LiberaDoc>;

// Parses XML bytes (no network, no entities from outside); null and *erro set when they are
// not well-formed XML.
DocXml leXml(const QByteArray &xml, QString *erro);
// The document as UTF-8 bytes with the XML declaration, without indentation.
QByteArray gravaXml(xmlDocPtr doc);
// An element of a tree as a document of its own (its namespaces declared on it), without the
// XML declaration: how an answer's part goes into a stored document.
QByteArray gravaElemento(xmlNodePtr elemento);
// XML bytes without their declaration, to go inside another document as they are.
QByteArray semDeclaracao(const QByteArray &xml);
// The first element named `nome` (any namespace) below `de`, depth first; null when none.
xmlNodePtr procura(xmlNodePtr de, const char *nome);
// The text of a node.
QString texto(xmlNodePtr no);
// libxml2's parser set up once for the process.
void iniciaLibxml();

} // namespace tavo::nfe::interno

namespace tavo::nfe {
struct NotaFiscal;
class CertificadoA1;
namespace interno {
// The document tree of geraXmlNFe.
DocXml montaDocumento(const NotaFiscal &nota);
// Signs `elemento` inside the tree (AssinaturaXml.h); returns the DigestValue (base64).
QString assinaNo(xmlDocPtr doc, xmlNodePtr elemento, const CertificadoA1 &certificado);
} // namespace interno
} // namespace tavo::nfe
