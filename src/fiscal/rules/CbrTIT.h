#pragma once

#include <cstdint>

namespace tavo {

namespace db {
class Connection;
}

// The keys of the slips (CBR_TITULOS.ID_CBR_TITULOS).
class TCbrTIT
{
public:
    // The next key, on `conexao` (the main data module's when null), from the table's
    // generator. Throws "Erro na geração do identificador dos Titulos!" for a key below 1.
    std::int64_t GetNewID(db::Connection *conexao = nullptr) const;
};

// Alive for the whole run.
extern TCbrTIT *const ObjCbrTIT;

} // namespace tavo
