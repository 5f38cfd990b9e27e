#include "CbrTIT.h"

#include "ChavesCbr.h"
#include "db/KeyNumbering.h"

namespace tavo {

namespace {
TCbrTIT objeto;
}

TCbrTIT *const ObjCbrTIT = &objeto;

std::int64_t TCbrTIT::GetNewID(db::Connection *conexao) const
{
    return ChaveCbr([&] { return db::nextKey(ConexaoCbr(conexao), QStringLiteral("CBR_TITULOS"),
                                             QStringLiteral("ID_CBR_TITULOS")); },
                    QStringLiteral("Erro na geração do identificador dos Titulos!"));
}

} // namespace tavo
