#include "ModulosDelivery.h"

namespace tavo {

TDMRotinas *DMRotinas = nullptr;
TDMImpressao *DMImpressao = nullptr;
TdmPDV *dmPDV = nullptr;

} // namespace tavo
