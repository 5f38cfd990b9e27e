#pragma once

#include <cstdint>

namespace tavo {

namespace db {
class Connection;
}

// The keys of the bank returns (CBR_RETORNO) and of their slips (CBR_RETORNO_TITULOS, numbered
// within their return).
class TCbrRETORNO
{
public:
    // The next return, on `conexao` (the main data module's when null), from the table's
    // generator. Throws "Erro na geração do identificador dos Retornos!" for a key below 1.
    std::int64_t GetNewIDCBR_RETORNO(db::Connection *conexao = nullptr) const;
    // The next slip of return `vID_CBR_RETORNO`: its largest plus one, 1 for the first (the
    // table's key refuses a number another terminal wrote first). Throws "Erro na geração do
    // identificador dos Títulos do Retorno!" for a number below 1.
    std::int64_t GetNewIDCBR_RETORNO_TITULOS(std::int64_t vID_CBR_RETORNO, db::Connection *conexao = nullptr) const;
};

// Alive for the whole run.
extern TCbrRETORNO *const ObjCbrRETORNO;

} // namespace tavo
