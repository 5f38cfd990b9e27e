#pragma once

#include "cte/CteEngine.h"
#include "cte/EngineWithSettings.h"

namespace tavo::cte {

// The program's CT-e engine and the tests' one.
using CteEngineImpl = EngineWithSettings<CteEngine, ConfiguracaoCTe>;
using FakeCteEngine = FakeEngineWithSettings<CteEngine, ConfiguracaoCTe>;

} // namespace tavo::cte
