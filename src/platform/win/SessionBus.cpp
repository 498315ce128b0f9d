#include "platform/SessionBus.h"

namespace platform {

// Windows programs have no session message bus to start or leave behind.
void UseSessionBusOnlyWhenPresent() {}

} // namespace platform
