#pragma once

#include "nfe/NotaFiscal.h"

#include <QByteArray>
#include <QString>

namespace tavo::nfe {

inline constexpr char NamespaceNFe[] = "http://www.portalfiscal.inf.br/nfe";
inline constexpr char VersaoLeiaute[] = "4.00";

// The layout's number formats: a point, no grouping, exactly `casas` decimals, rounded half
// away from zero ("1234.50").
QString decimal(Currency valor, int casas);
// Date and time with the offset from UTC, as the layout writes them: "2026-12-12T20:15:00-03:00".
QString dataHoraLeiaute(const QDateTime &momento);
// The digits of a document, postal code or phone number, without its punctuation.
QString digitos(const QString &texto);
// Free text as the layout takes it (Latin-1 without control characters): ends trimmed, each
// line break (CR LF, CR or LF) made "; ", a tab a space; beyond Latin-1, quotes, dashes and
// the ellipsis in their plain form, a letter with a mark by its letter ("ő" is "o"), anything
// else (emoji, other scripts) left out.
QString textoLeiaute(const QString &texto);

// The <NFe> element of the document (infNFe, without infNFeSupl and signature) as UTF-8 XML
// bytes, every element in the layout's order. The key must be made first (preencheChave).
// Throws ErroNFe for a document that cannot be written (no key, no item, unknown ICMS code).
QByteArray geraXmlNFe(const NotaFiscal &nota);

} // namespace tavo::nfe
