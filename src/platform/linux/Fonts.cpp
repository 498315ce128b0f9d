#include "platform/Fonts.h"

#include <QFontDatabase>
#include <QString>

namespace platform {

bool AddSessionFont(const std::string& fontFile, int, std::string& error) {
    // Only this program draws with the faces, so there is no one else to tell.
    if (QFontDatabase::addApplicationFont(QString::fromStdString(fontFile)) < 0) {
        error = fontFile + ": not a font the program can use";
        return false;
    }
    return true;
}

} // namespace platform
