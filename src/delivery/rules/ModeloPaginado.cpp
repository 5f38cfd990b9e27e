#include "ModeloPaginado.h"

namespace tavo {

bool TModeloPaginado::canFetchMore(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_fim;
}

} // namespace tavo
