#include "platform/Fonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QSet>
#include <QString>

namespace platform {

namespace {

// The files added in this run, by their full path.
QSet<QString>& AddedFiles() {
    static QSet<QString> files;
    return files;
}

bool AddFont(const std::string& fontFile, std::string& error) {
    const QString file = QString::fromStdString(fontFile);
    const QString key = QFileInfo(file).absoluteFilePath();
    if (!fontFile.empty() && AddedFiles().contains(key)) return true;
    if (fontFile.empty() || QFontDatabase::addApplicationFont(file) < 0) {
        error = fontFile + ": not a font the program can use";
        return false;
    }
    AddedFiles().insert(key);
    return true;
}

} // namespace

bool AddSessionFont(const std::string& fontFile, int, std::string& error) {
    // Only this program draws with the faces, so there is no one else to tell.
    return AddFont(fontFile, error);
}

bool AddProgramFont(const std::string& fontFile, std::string& error) {
    return AddFont(fontFile, error);
}

} // namespace platform
