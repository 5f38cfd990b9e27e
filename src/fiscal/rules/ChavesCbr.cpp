#include "ChavesCbr.h"

#include "Dados.h"

#include "boleto/ErroBoleto.h"

namespace tavo {

db::Connection &ConexaoCbr(db::Connection *conexao)
{
    return conexao ? *conexao : Dados->Conexao;
}

std::int64_t ChaveCbr(const std::function<std::int64_t()> &proximo, const QString &erro)
{
    const std::int64_t chave = proximo();
    if (chave < 1)
        throw boleto::ErroBoleto(erro);
    return chave;
}

} // namespace tavo
