#pragma once
// The desktop's message bus, used only when the session has one.
//
// Without a bus address, the bus library (and every helper program started from here) would start a
// bus of its own for the display: a pair of processes that outlive the program and a file under
// ~/.dbus on each start. A program in the tray must not leave that behind.

namespace platform {

// Call first thing in main, before anything can reach the bus. Leaves an address the session gives
// alone; names the session's bus socket when there is one; otherwise tells every bus user that there
// is no bus, so none is started.
void UseSessionBusOnlyWhenPresent();

} // namespace platform
