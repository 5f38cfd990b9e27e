#pragma once

// A CF-e as the SAT emulator issues it, for the extract's tests and pictures: two items with a
// discount and a surcharge, the delivery fee on the subtotal, cash with change and a card, a
// consumer's CPF and a note.

#include <QByteArray>

namespace tavo::danfe::teste {

QByteArray cfeDoEmulador();

} // namespace tavo::danfe::teste
