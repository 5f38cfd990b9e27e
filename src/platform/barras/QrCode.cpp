#include "barras/QrCode.h"

#include <qrencode.h>

#include <memory>

namespace tavo::barras {

namespace {

constexpr int kZonaDeSilencio = 4;

QRecLevel nivelQr(NivelCorrecao n)
{
    switch (n) {
    case NivelCorrecao::L: return QR_ECLEVEL_L;
    case NivelCorrecao::M: return QR_ECLEVEL_M;
    case NivelCorrecao::Q: return QR_ECLEVEL_Q;
    case NivelCorrecao::H: return QR_ECLEVEL_H;
    }
    return QR_ECLEVEL_M;
}

} // namespace

QImage imagemQrCode(const QByteArray &dados, NivelCorrecao nivel)
{
    if (dados.isEmpty())
        return {};
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> codigo(
        QRcode_encodeString(dados.constData(), 0, nivelQr(nivel), QR_MODE_8, 1), &QRcode_free);
    if (!codigo)
        return {};
    const int modulos = codigo->width;
    const int lado = modulos + 2 * kZonaDeSilencio;
    QImage imagem(lado, lado, QImage::Format_RGB32);
    imagem.fill(qRgb(255, 255, 255));
    for (int y = 0; y < modulos; ++y) {
        for (int x = 0; x < modulos; ++x) {
            if (codigo->data[y * modulos + x] & 1)  // bit 0: a dark module
                imagem.setPixel(x + kZonaDeSilencio, y + kZonaDeSilencio, qRgb(0, 0, 0));
        }
    }
    return imagem;
}

} // namespace tavo::barras
