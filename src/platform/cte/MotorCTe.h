#pragma once

#include "cte/CteEngine.h"
#include "cte/MotorConfiguracao.h"

namespace tavo::cte {

// The program's CT-e engine and the tests' one.
using MotorCTe = MotorConfiguracao<CteEngine, ConfiguracaoCTe>;
using CteFalso = FalsoConfiguracao<CteEngine, ConfiguracaoCTe>;

} // namespace tavo::cte
