#include "FormPix.h"

namespace tavo {

bool CobraPix(QWidget *, const TConfiguraPix &, int, Currency, QString &payload)
{
    payload.clear();
    return false;
}

} // namespace tavo
