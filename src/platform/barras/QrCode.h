#pragma once

#include <QByteArray>
#include <QImage>

namespace tavo::barras {

// The error correction levels of a QR code: about 7 %, 15 %, 25 % and 30 % of the symbol.
enum class NivelCorrecao { L, M, Q, H };

// The QR code of the bytes (the automatic modes: digits and capitals packed, other bytes as
// they are), one pixel per module, with four modules of white quiet zone on each side. A null
// image for empty data or data too long for a QR code.
QImage imagemQrCode(const QByteArray &dados, NivelCorrecao nivel = NivelCorrecao::M);

} // namespace tavo::barras
