#pragma once

namespace tavo {

namespace db {
class Connection;
}

// What an issued fiscal receipt does to its sale, inside the caller's transaction: the sale
// finished and marked as having its receipt (number `numero`) in the till batch `lote`.
void AtualizarVenda(db::Connection &conn, int venda, int lote, int numero);

// The sale's payment rows of value 0 that no card terminal made are dropped.
void LimparPagamentosZerados(db::Connection &conn, int venda);

} // namespace tavo
