#pragma once

#include "DMEstoque.h"
#include "DMSat.h"
#include "DadosSped.h"
#include "DmNFe.h"
#include "ModuloVazio.h"

namespace tavo {

// Modules of the fiscal side, created at start-up in their place of the order.

using TdtmCBR = TModuloVazio<"dtmCBR">;        // bank slips
using TDmMDFe = TModuloVazio<"DmMDFe">;        // cargo manifest
using TdmCTe = TModuloVazio<"dmCTe">;          // transport document

extern TDadosSped *DadosSped;
extern TdtmCBR *dtmCBR;
extern TdmNFe *dmNFe;
extern TDMSat *DMSat;
extern TDmMDFe *DmMDFe;
extern TdmCTe *dmCTe;
extern TDMEstoque *DMEstoque;

} // namespace tavo
