#pragma once

#include "Pix.h"

class QWidget;

namespace tavo {

// Shows the Pix charge of `valor` for order `idVenda` (its QR code, amount and receiver) and
// waits for the attendant: true when the payment was confirmed (F5 or the button), false when
// the window was closed. `payload` receives the text the QR code carries.
bool CobraPix(QWidget *pai, const TConfiguraPix &pix, int idVenda, Currency valor, QString &payload);

} // namespace tavo
