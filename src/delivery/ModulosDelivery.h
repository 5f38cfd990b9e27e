#pragma once

#include "DMRotinas.h"
#include "ModuloVazio.h"

namespace tavo {

// Modules of the delivery side, created at start-up in their place of the order.

using TDMImpressao = TModuloVazio<"DMImpressao">;  // receipt printer configuration and printing
using TdmPDV = TModuloVazio<"dmPDV">;              // sale, customer and product queries nothing here opens

extern TDMRotinas *DMRotinas;
extern TDMImpressao *DMImpressao;
extern TdmPDV *dmPDV;

} // namespace tavo
