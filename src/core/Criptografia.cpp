#include "Dados.h"

namespace tavo {

void TDados::afterSettingsRowsOpened()
{
}

} // namespace tavo
