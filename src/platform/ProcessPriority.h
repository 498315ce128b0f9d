#pragma once
// Running the program at the lowest priority so it never competes with the user's work.

namespace platform {

// Puts the whole process (every thread it has and will have) into the idle priority. True on
// success.
bool LowerProcessPriority();

} // namespace platform
