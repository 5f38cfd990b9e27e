#pragma once

#include <QString>

namespace tavo::Machine {

// The computer's name as the terminal settings know it: the host name up to its first ".",
// upper case, at most 15 characters (the length Windows gave its computer names).
QString computerName();
// The rule applied to any host name.
QString computerNameFrom(const QString &hostName);
// For tests: a fixed name; an empty one returns to the real host name.
void setComputerName(const QString &name);
// This computer's first IPv4 address on the network (not the loopback); "127.0.0.1" when it
// has none.
QString localAddress();

} // namespace tavo::Machine
