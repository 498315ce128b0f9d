#pragma once
// The connection to the window system.

namespace platform {

// Sends the requests the program has made of the window system so far, without waiting for the event
// loop to do it: a tray icon asks the tray to take it in as soon as it is shown, while start-up goes on.
void SendWindowRequests();

} // namespace platform
