#pragma once

#include "cte/MdfeEngine.h"
#include "cte/MotorConfiguracao.h"

namespace tavo::cte {

// The program's MDF-e engine and the tests' one.
using MotorMDFe = MotorConfiguracao<MdfeEngine, ConfiguracaoMDFe>;
using MdfeFalso = FalsoConfiguracao<MdfeEngine, ConfiguracaoMDFe>;

} // namespace tavo::cte
