#pragma once

#include <QByteArray>
#include <QString>

namespace tavo {

// The reading rule of every XML the program gets from outside (the authority's answers,
// stored documents, the SAT's and the integrator's files): none of them has any use for a
// DOCTYPE, and a DOCTYPE is how entities are declared that expand without limit while the
// text is read. A document that has one is refused whole, before any reader builds it.

// True when the prolog (what comes before the root element) holds a DOCTYPE.
bool xmlTemDoctype(const QByteArray &xml);

// The reason given for refusing such a document.
QString motivoXmlComDoctype();

} // namespace tavo
