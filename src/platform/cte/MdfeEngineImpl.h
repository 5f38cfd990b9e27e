#pragma once

#include "cte/MdfeEngine.h"
#include "cte/EngineWithSettings.h"

namespace tavo::cte {

// The program's MDF-e engine and the tests' one.
using MdfeEngineImpl = EngineWithSettings<MdfeEngine, ConfiguracaoMDFe>;
using MdfeFalso = FalsoConfiguracao<MdfeEngine, ConfiguracaoMDFe>;

} // namespace tavo::cte
