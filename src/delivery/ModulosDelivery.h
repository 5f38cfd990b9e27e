#pragma once

#include "ModuloVazio.h"

namespace tavo {

// Modules of the delivery side, created at start-up in their place of the order.

using TDMRotinas = TModuloVazio<"DMRotinas">;      // company-registry lookup of the customer record
using TDMImpressao = TModuloVazio<"DMImpressao">;  // receipt printer configuration and printing
using TdmPDV = TModuloVazio<"dmPDV">;              // sale, customer and product queries nothing here opens

extern TDMRotinas *DMRotinas;
extern TDMImpressao *DMImpressao;
extern TdmPDV *dmPDV;

} // namespace tavo
