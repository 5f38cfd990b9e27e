#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tavo::nfe {

// Validation of XML against the authority's XSD schemas with libxml2. A schema is compiled
// once per file for the whole run. Returns the problems found, one sentence each naming the
// field (and the item inside det), e.g. "Campo NCM (item 2): valor \"123\" fora do formato do
// leiaute."; empty when the XML is valid. Throws ErroNFe when the schema file is
// missing or cannot be compiled.
QStringList validaContraSchema(const QByteArray &xml, const QString &arquivoXsd);

// The schema folder the build puts beside the program: <program folder>/Schemas/NFe.
QString pastaSchemasPadrao();

// The schema of a signed NF-e / NFC-e (the <NFe> element): nfe_v4.00.xsd in `pasta`.
QString arquivoSchemaNFe(const QString &pasta);

} // namespace tavo::nfe
