/*
 * Asks the platform for a 64-bit size and clamps it into 32 bits, so 3 GiB reports 2147483647. A
 * failure raises EInOutError with the platform's text.
 */
#include "core/services/FileSize.h"

#include "core/Exceptions.h"
#include "platform/FileSize.h"

#include <QtGlobal>
#include <limits>

std::int32_t FileSizeOf(const QString& Path) {
    std::int64_t size = 0;
    std::string error;
    if (!platform::FileSize(Path.toStdString(), size, error))
        throw EInOutError(QString::fromStdString(error));
    return static_cast<std::int32_t>(qMin<std::int64_t>(size, std::numeric_limits<std::int32_t>::max()));
}
