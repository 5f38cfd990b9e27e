#pragma once

#include "nfe/NotaFiscal.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tavo::nfe {

// An NF-e / NFC-e read back from its XML: the document, the parts outside infNFe, and the
// authority's protocol when the XML is the processed document (nfeProc).
struct NotaLida
{
    NotaFiscal nota;               // nota.chave from the Id, without "NFe"
    QString qrCode;                // infNFeSupl (NFC-e)
    QString urlChave;
    QString digestValue;           // of the signature; empty when unsigned
    // protNFe/infProt of an nfeProc; cStat 0 when the XML has no protocol
    int cStat = 0;
    QString xMotivo;
    QString protocolo;             // nProt
    QDateTime dhRecbto;
};

// Reads an <NFe> or an <nfeProc> (the document stored after authorisation) into the
// structures, for printouts, events and reprints; the stored bytes stay what they are. The
// elements the structures have no field for are skipped. Throws ErroNFe for XML that is not
// well-formed or holds no infNFe.
NotaLida leXmlNFe(const QByteArray &xml);

// A number of the layout ("1234.50", "0.2500") as exact money; more than four decimals are
// rounded half away from zero. Empty for text that is not such a number.
std::optional<Currency> decimalDoLeiaute(const QString &texto);

} // namespace tavo::nfe
