#include "ValidadorDocumento.h"

namespace tavo::dfe {

QString validaDocumento(TipoDocumento, const QString &, const QString &)
{
    return {};
}

} // namespace tavo::dfe
