#include "Dados.h"

namespace tavo {
} // namespace tavo
