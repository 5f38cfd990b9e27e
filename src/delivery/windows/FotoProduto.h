#pragma once

#include <QPixmap>

namespace tavo {

namespace db {
class Field;
}

// A picture frame with a mountain and a sun, for a product without a picture.
QPixmap SemFoto(int lado);

// The product's picture (PRODUTO.FOTO) scaled into a square of `lado`; the empty frame when it
// has none or the bytes are no picture.
QPixmap FotoProduto(const db::Field &foto, int lado);

} // namespace tavo
