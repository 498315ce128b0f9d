#pragma once
// The size of a file.

#include <cstdint>
#include <string>

namespace platform {

// False with error filled in when the file cannot be opened.
bool FileSize(const std::string& path, std::int64_t& size, std::string& error);

} // namespace platform
