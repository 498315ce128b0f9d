#pragma once
// The size of a file.

#include <QString>
#include <cstdint>

// The size of a file in bytes (files above 2 GiB report 2 GiB - 1). Raises EInOutError when the file
// cannot be opened.
std::int32_t FileSizeOf(const QString& Path);
