#pragma once

namespace tavo {

namespace db {
class Connection;
}

// While the connection attaches again after a lost link, a small window without buttons tells
// the user why the program waits ("Reconectando..."); it closes when the tries end, and the
// operation's own message says the rest.
void instalaAvisoReconexao(db::Connection &conexao);

} // namespace tavo
