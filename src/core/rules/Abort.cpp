#include "Abort.h"

#include "Log.h"
#include "Mensagem.h"
#include "db/DbError.h"

namespace tavo {

QString TextoDoErro(const std::exception &e)
{
    if (const auto *erro = dynamic_cast<const db::DbError *>(&e)) {
        if (!erro->detail().isEmpty()) {
            try {
                ObjLog->Logar(erro->message() + QStringLiteral(" | ") + erro->detail());
            } catch (const std::exception &) {
                // a log that cannot be written does not hide the error itself
            }
        }
        return erro->message();
    }
    return QString::fromUtf8(e.what());
}

bool ProtegeEvento(const std::function<void()> &handler)
{
    try {
        handler();
        return true;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ExibirErro(TextoDoErro(e));
    }
    return false;
}

} // namespace tavo
