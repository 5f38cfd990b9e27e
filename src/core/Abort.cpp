#include "Abort.h"

#include "ViewMensagem.h"

namespace tavo {

bool ProtegeEvento(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ExibirErro(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace tavo
