#pragma once
// Writes small ZIP archives for the tests, including the hostile kinds a real archive tool would refuse
// to make (names with "..", absolute names, symbolic-link entries).

#include <QString>
#include <string>
#include <vector>

struct ZipFixtureMember {
    std::string name;     // stored exactly as given; a name ending in "/" is a folder entry
    std::string data;     // the file's bytes (stored uncompressed, so tests can find and damage them)
    bool symlink = false; // marks the entry as a Unix symbolic link whose target is `data`
};

// Writes the archive; fails the current test when libzip refuses.
void WriteZip(const QString& path, const std::vector<ZipFixtureMember>& members);

// Every file below `folder` (relative paths, "/"-separated, sorted); folders are listed with a trailing "/".
std::vector<std::string> ListTree(const QString& folder);
