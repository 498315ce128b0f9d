#pragma once
// The character sets (Windows code-page character-set numbers, 0 to 255) an installed font face
// offers.

#include <string>
#include <vector>

namespace platform {

// In the order the system reports them, possibly with repeats; empty for a face that is not
// installed.
std::vector<int> FontCharsets(const std::string& faceName);

} // namespace platform
