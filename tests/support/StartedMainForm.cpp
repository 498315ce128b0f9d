#include "StartedMainForm.h"

#include <stdexcept>

StartedMainForm::StartedMainForm() {
    // The guard is the only thing that ends the form's making before its language source.
    if (!LangSource)
        throw std::runtime_error("the tray form did not start: another copy holds the one-copy guard of "
                                 "the runtime folder " +
                                 qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString());
}
