#include "FormConfiguracaoBaseDados.h"
