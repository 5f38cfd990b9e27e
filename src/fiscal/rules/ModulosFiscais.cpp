#include "ModulosFiscais.h"

namespace tavo {

TDadosSped *DadosSped = nullptr;
TdtmCBR *dtmCBR = nullptr;
TdmNFe *dmNFe = nullptr;
TDMSat *DMSat = nullptr;
TDmMDFe *DmMDFe = nullptr;
TdmCTe *dmCTe = nullptr;
TDMEstoque *DMEstoque = nullptr;

} // namespace tavo
