#include "Abort.h"

#include "Log.h"
#include "Mensagem.h"
#include "db/DbError.h"

namespace tavo {

namespace {

// The error's sentence with the field named, when the window shows the column it names.
QString comCampo(const db::DbError &erro, const RotuloDoCampo &rotulo)
{
    if (!rotulo || erro.columns().size() != 1)
        return erro.message();
    const QString campo = rotulo(erro.table(), erro.columns().front());
    if (campo.isEmpty())
        return erro.message();
    switch (erro.kind()) {
    case db::DbError::Kind::UniqueViolation:
        return QStringLiteral("Já existe um registro com este valor no campo %1.").arg(campo);
    case db::DbError::Kind::NotNull:
        return QStringLiteral("O campo %1 é obrigatório e ficou sem valor.").arg(campo);
    default:
        return erro.message();
    }
}

} // namespace

QString TextoDoErro(const std::exception &e, const RotuloDoCampo &rotulo)
{
    if (const auto *erro = dynamic_cast<const db::DbError *>(&e)) {
        const QString texto = comCampo(*erro, rotulo);
        if (!erro->detail().isEmpty())
            RegistraNoLog(texto + QStringLiteral(" | ") + erro->detail());
        return texto;
    }
    return QString::fromUtf8(e.what());
}

bool ProtegeEvento(const std::function<void()> &handler, const RotuloDoCampo &rotulo)
{
    try {
        handler();
        return true;
    } catch (const EAbort &) {
    } catch (const std::exception &e) {
        ExibirErro(TextoDoErro(e, rotulo));
    }
    return false;
}

} // namespace tavo
