#pragma once

#include "DMEstoque.h"
#include "DMSat.h"
#include "DadosSped.h"
#include "DmCTe.h"
#include "DmMDFe.h"
#include "DmNFe.h"
#include "DtmCBR.h"

namespace tavo {

// Modules of the fiscal side, created at start-up in their place of the order.

extern TDadosSped *DadosSped;
extern TdtmCBR *dtmCBR;
extern TdmNFe *dmNFe;
extern TDMSat *DMSat;
extern TDmMDFe *DmMDFe;
extern TdmCTe *dmCTe;
extern TDMEstoque *DMEstoque;

} // namespace tavo
