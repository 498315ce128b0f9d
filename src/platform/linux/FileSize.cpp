/*
 * Reports a file's size in bytes by opening it read-only with Qt; when opening fails, size stays
 * untouched and error names the path.
 */
#include "platform/FileSize.h"

#include <QFile>

namespace platform {

bool FileSize(const std::string& path, std::int64_t& size, std::string& error) {
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        error = "Cannot open file '" + path + "': " + file.errorString().toStdString();
        return false;
    }
    size = file.size();
    return true;
}

} // namespace platform
