#include "CbrRETORNO.h"

#include "ChavesCbr.h"
#include "db/KeyNumbering.h"

namespace tavo {

namespace {
TCbrRETORNO objeto;
}

TCbrRETORNO *const ObjCbrRETORNO = &objeto;

std::int64_t TCbrRETORNO::GetNewIDCBR_RETORNO(db::Connection *conexao) const
{
    return ChaveCbr([&] { return db::nextKey(ConexaoCbr(conexao), QStringLiteral("CBR_RETORNO"),
                                             QStringLiteral("ID_CBR_RETORNO")); },
                    QStringLiteral("Erro na geração do identificador dos Retornos!"));
}

std::int64_t TCbrRETORNO::GetNewIDCBR_RETORNO_TITULOS(std::int64_t vID_CBR_RETORNO, db::Connection *conexao) const
{
    return ChaveCbr(
        [&] {
            return db::nextNumber(ConexaoCbr(conexao), QStringLiteral("CBR_RETORNO_TITULOS"),
                                  QStringLiteral("ID_CBR_RETORNO_TITULOS"),
                                  {{QStringLiteral("ID_CBR_RETORNO"), db::Value(vID_CBR_RETORNO)}});
        },
        QStringLiteral("Erro na geração do identificador dos Títulos do Retorno!"));
}

} // namespace tavo
