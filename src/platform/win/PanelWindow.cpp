#include "platform/PanelWindow.h"

namespace platform {

void MarkAsPanelWindow(std::uintptr_t) {
    // Windows draws the title bar's buttons from the window's styles, which already leave them out.
}

} // namespace platform
