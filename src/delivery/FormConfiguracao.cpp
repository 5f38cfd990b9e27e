#include "FormConfiguracao.h"
