#pragma once

// A picture of what an Epson-family receipt printer prints for a stream of ESC/POS bytes, to
// look at the roll printout without a printer: the text in font A (12 x 24 dots) or B (9 x 17),
// bold and centred, the code page 860, raster images (GS v 0), the QR code command (GS ( k), the
// Code 128 bar code (GS k 73), page mode (ESC L, ESC W, GS $, FF) and the cut as a dashed line.
// Other commands are skipped.

#include <QByteArray>
#include <QImage>

namespace tavo::danfe::teste {

QImage imagemEscPos(const QByteArray &bytes, int largura = 512);

} // namespace tavo::danfe::teste
