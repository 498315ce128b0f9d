#pragma once
// Starting the program when the user logs in. Linux: an XDG autostart entry of the user; Windows: a
// string value under the machine-wide Run key.

#include <string>

namespace platform {

// Registers programPath, in double quotes so that folders with blanks start the right file, under
// name. Adding a name that is there already replaces its entry. False with error filled in when the
// entry cannot be written (for example without the rights for the machine-wide key).
bool AddAutostart(const std::string& name, const std::string& programPath, std::string& error);

// Removes the entry of that name; a name that is not registered is no error.
bool RemoveAutostart(const std::string& name, std::string& error);

} // namespace platform
