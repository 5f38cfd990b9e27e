#pragma once

#include <QString>

namespace tavo {

// The Pix values as the payment's QR code carries them: what a banking app reads is limited,
// so an overlong value is refused on save instead of giving a code no app accepts.
struct TValoresPix
{
    QString chave, beneficiario, cidade, identificacao;
    QString tipo = {};  // the key's kind (ChavePixDoTipo)
};
// Empty when the values fit; otherwise the message that tells the user what to shorten, or
// that the key does not fit its kind.
QString ConfereValoresPix(const TValoresPix &v);

} // namespace tavo
