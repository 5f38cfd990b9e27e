#pragma once

#include <QString>

#include <cstdint>
#include <functional>

namespace tavo {

namespace db {
class Connection;
}

// The connection the bank-slip keys are taken on: the given one, else the main data module's.
db::Connection &ConexaoCbr(db::Connection *conexao);

// A key of the bank-slip tables as `proximo` takes it; a key below 1 (a generator set back by
// hand) is refused with `erro` (boleto::ErroBoleto), the table's "Erro na geração do identificador …" message.
std::int64_t ChaveCbr(const std::function<std::int64_t()> &proximo, const QString &erro);

} // namespace tavo
