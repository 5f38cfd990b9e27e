#pragma once

#include <QString>

namespace tavo {

// The tax codes of a receipt line as the NFC-e writes them, and what the authority accepts of
// them on a model 65 document. One place for both: the numbering refuses before a number is
// taken what the build would write and the authority would refuse.

// The ICMS CST without the origin digit the product may keep in front ("060" is "60").
QString cstIcmsDoDocumento(const QString &gravado);
// The CSOSN the document carries: the product's, 102 for one the layout does not know.
QString csosnDoDocumento(const QString &gravado);

// Whether the ICMS group of a CST carries a base and a value of the operation's own ICMS
// (00, 10, 20, 51, 70, 90); a CSOSN never does here (Simples Nacional pays no ICMS of its own
// on the receipt). Lines of any other code keep base and value at zero, so the totals, which
// add the lines, are what the items declare.
bool icmsTemBase(const QString &cstOuCsosn);
// Whether the PIS/COFINS group of a CST carries base and value (01, 02, 49 to 99); 04 to 09
// write none.
bool pisCofinsTemBase(const QString &cst);

// cEAN / cEANTrib: the bar code only when the company declares GTINs and the product has a
// numeric one (zeros in front up to 13 digits); anything else is "SEM GTIN".
QString gtinDoDocumento(const QString &codBarra, bool informarGtin);

// The CEST as the document carries it: its digits only (the product may keep it masked,
// "03.007.00").
QString cestDoDocumento(const QString &gravado);
// Whether a CST or CSOSN is one of substitution (10, 30, 60, 70; 201, 202, 203, 500), whose
// item the authority refuses without a CEST.
bool icmsDeSubstituicao(const QString &cstOuCsosn);

// What the authority refuses of one line of an NFC-e, as the attendant reads it: a CST or
// CSOSN not allowed on the model, a CFOP not allowed for its CST or CSOSN, a GTIN whose check
// digit is wrong, a substituted item without its CEST of 7 digits. `produto` names the product ("<code> - <description>"); `simples` the
// company's regime (CRT 1), which decides between `cst` and `csosn` as stored on the product.
// Empty when the line is accepted.
struct TLinhaFiscal
{
    QString produto;
    bool simples = false;
    QString cst;
    QString csosn;
    QString cfop;
    QString gtin;     // as the document will carry it (gtinDoDocumento)
    QString cest;     // as stored on the product
};
QString recusaNaNFCe(const TLinhaFiscal &linha);

} // namespace tavo
