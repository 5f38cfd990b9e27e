#pragma once

#include <functional>

namespace tavo {

// SIGTERM and SIGINT (the system, or Ctrl+C, asking the program to end) end it through its
// normal path, as closing the main window does without the closing question: every running
// event loop quits, so exec() returns and what follows it (closing the connection, which
// commits, releasing the lock) runs as on a normal close, and the exit code is 0. The handler
// only writes a byte to a pipe; the event loop reads it. Call once, after the application
// object exists; later calls do nothing. `ending` runs once, on the event loop, when the first
// signal arrives and before any loop quits: what must know that the program is ending (the
// code after a modal window still runs) learns it there.
void endOnTerminationSignals(std::function<void()> ending = {});

} // namespace tavo
