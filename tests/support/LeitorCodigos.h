#pragma once

#include <QString>

namespace tavo::test {

// What a bar code and QR code reader (zbarimg) makes of an image file: the decoded text of
// each symbol, one per line, or "<não leu: …>" with the reader's complaint.
QString leCodigos(const QString &arquivoImagem);

} // namespace tavo::test
