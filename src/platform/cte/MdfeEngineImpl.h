#pragma once

#include "cte/EngineWithSettings.h"
#include "cte/MdfeEngine.h"

namespace tavo::cte {

// The program's MDF-e engine and the tests' one.
using MdfeEngineImpl = EngineWithSettings<MdfeEngine, ConfiguracaoMDFe>;
using FakeMdfeEngine = FakeEngineWithSettings<MdfeEngine, ConfiguracaoMDFe>;

} // namespace tavo::cte
