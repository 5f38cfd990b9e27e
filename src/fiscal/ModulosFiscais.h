#pragma once

#include "DMEstoque.h"
#include "DmCTe.h"
#include "DmMDFe.h"
#include "DmNFe.h"
#include "DtmCBR.h"
#include "ModuloVazio.h"

namespace tavo {

// Modules of the fiscal side, created at start-up in their place of the order.

using TDadosSped = TModuloVazio<"DadosSped">;  // fiscal-bookkeeping staging
using TDMSat = TModuloVazio<"DMSat">;          // SAT and MF-e

extern TDadosSped *DadosSped;
extern TdtmCBR *dtmCBR;
extern TdmNFe *dmNFe;
extern TDMSat *DMSat;
extern TDmMDFe *DmMDFe;
extern TdmCTe *dmCTe;
extern TDMEstoque *DMEstoque;

} // namespace tavo
