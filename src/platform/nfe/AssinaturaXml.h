#pragma once

#include "nfe/CertificadoA1.h"

#include <QByteArray>
#include <QString>

namespace tavo::nfe {

// The enveloped XML signature the authority asks for: canonical XML 1.0 (C14N), RSA-SHA1,
// SHA-1 digest of the element named `elemento` (infNFe, infEvento, infInut, …) through its Id
// ("#NFe<key>"), the transforms enveloped-signature and C14N, and the certificate in
// KeyInfo/X509Data. The Signature goes last in the element's parent. Returns the signed bytes;
// throws ErroNFe when the XML cannot be read, has no such element or Id, or signing fails.
QByteArray assinaXml(const QByteArray &xml, const char *elemento, const CertificadoA1 &certificado);

// The DigestValue (base64) of a signed document; empty when it has none.
QString digestValue(const QByteArray &xmlAssinado);

} // namespace tavo::nfe
