#pragma once

#include "DMImpressao.h"
#include "DMRotinas.h"
#include "ModuloVazio.h"

namespace tavo {

// Modules of the delivery side, created at start-up in their place of the order.

using TdmPDV = TModuloVazio<"dmPDV">;              // sale, customer and product queries nothing here opens

extern TDMRotinas *DMRotinas;
extern TDMImpressao *DMImpressao;
extern TdmPDV *dmPDV;

} // namespace tavo
