#pragma once

#include <QString>

namespace tavo::cte {

// The checks every CT-e and MDF-e engine makes: the UF is one of the 27 (when given), the
// certificate file exists (when given), the attempts and waits are not negative.
void verificaConfiguracaoDFe(const QString &uf, const QString &certificado, int tentativas, int aguardarMs,
                             int intervaloMs);

} // namespace tavo::cte
