#pragma once

#include <cstdint>

namespace tavo {

namespace db {
class Connection;
}

// The keys of the remittances (CBR_REMESSA.ID_CBR_REMESSA, 64 bits).
class TCbrREMESSA
{
public:
    // The next key, on `conexao` (the main data module's when null): from the table's
    // generator, so two terminals never take the same one. Throws "Erro na geração do
    // identificador das Remessas!" for a key below 1.
    std::int64_t GetNewID(db::Connection *conexao = nullptr) const;
};

// Alive for the whole run.
extern TCbrREMESSA *const ObjCbrREMESSA;

} // namespace tavo
