#include "PainelPedido.h"

namespace tavo {
} // namespace tavo
