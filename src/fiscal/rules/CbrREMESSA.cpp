#include "CbrREMESSA.h"

#include "ChavesCbr.h"
#include "db/KeyNumbering.h"

namespace tavo {

namespace {
TCbrREMESSA objeto;
}

TCbrREMESSA *const ObjCbrREMESSA = &objeto;

std::int64_t TCbrREMESSA::GetNewID(db::Connection *conexao) const
{
    return ChaveCbr([&] { return db::nextKey(ConexaoCbr(conexao), QStringLiteral("CBR_REMESSA"),
                                             QStringLiteral("ID_CBR_REMESSA")); },
                    QStringLiteral("Erro na geração do identificador das Remessas!"));
}

} // namespace tavo
